#include "sim/uSimRegistration.h"

#include "loggers/uLoggerWire.h"
#include "platform/uDeviceMap.h"
#include "sim/uSimLoggerAXO4x.h"
#include "sim/uSimLoggerAXO880.h"

#include <cctype>

namespace axo::sim {

namespace {

template <class TState>
TState WithIdentity(TState state, uint32_t serial, const std::string& name)
{
    state.SerialNumber = serial;
    wire::TInfoContent info = wire::DecodeInfoArea(state.Info);
    info.Name = name;
    state.Info = wire::EncodeInfoArea(info);
    return state;
}

TSimAxo4xState Axo4xState(TSimAXO4x::TFamily family, uint32_t serial, const std::string& name,
                           std::optional<uint16_t> firmware)
{
    TSimAxo4xState s = WithIdentity(TSimAXO4x::DefaultState(family), serial, name);
    if (firmware)
        s.FirmwareVersion = *firmware;
    s.RestartSilenceMs = kSimRestartSilenceMs;
    return s;
}

}  // namespace

std::optional<TSimFamily> SimFamilyOf(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "axo40")
        return TSimFamily::Axo40;
    if (lower == "axo42")
        return TSimFamily::Axo42;
    if (lower == "axo880")
        return TSimFamily::Axo880;
    return std::nullopt;
}

const char* SimFamilyName(TSimFamily family)
{
    switch (family) {
    case TSimFamily::Axo40: return "AXO40";
    case TSimFamily::Axo42: return "AXO42";
    case TSimFamily::Axo880: break;
    }
    return "AXO880";
}

std::shared_ptr<ISimDevice> MakeSimLogger(TSimFamily family, uint32_t serial, const std::string& name,
                                          std::optional<uint16_t> firmware)
{
    using F = TSimAXO4x::TFamily;
    switch (family) {
    case TSimFamily::Axo40: return std::make_shared<TSimAXO4x>(F::Axo40, Axo4xState(F::Axo40, serial, name, firmware));
    case TSimFamily::Axo42: return std::make_shared<TSimAXO4x>(F::Axo42, Axo4xState(F::Axo42, serial, name, firmware));
    case TSimFamily::Axo880:
        break;
    }
    return std::make_shared<TSimAXO880>(WithIdentity(TSimAXO880::DefaultState(), serial, name));
}

TSimRegistration::TSimRegistration(std::string valueName, const std::string& portPath)
    : valueName_(std::move(valueName)), registered_(RegisterSerialPort(valueName_, portPath))
{
}

TSimRegistration::~TSimRegistration()
{
    Remove();
}

bool TSimRegistration::Remove()
{
    if (registered_ && UnregisterSerialPort(valueName_))
        registered_ = false;
    return !registered_;
}

}  // namespace axo::sim
