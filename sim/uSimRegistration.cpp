/*
 * Turns a family, serial number, name, wave and optional firmware into a configured register model
 * with live values that its plausibility ranges accept. It also ties a port path to a device-map
 * entry whose lifetime follows a TSimRegistration object.
 */
#include "sim/uSimRegistration.h"

#include "loggers/uLoggerWire.h"
#include "platform/uDeviceMap.h"
#include "sim/uSimLoggerAXO4x.h"
#include "sim/uSimLoggerAXO880.h"

#include <algorithm>
#include <cctype>

namespace axo::sim {

namespace {

// The info area is decoded, given the new name and encoded again, so its other decoded fields are
// written back as they were.
template <class TState>
TState WithIdentity(TState state, uint32_t serial, const std::string& name)
{
    state.SerialNumber = serial;
    wire::TInfoContent info = wire::DecodeInfoArea(state.Info);
    info.Name = name;
    state.Info = wire::EncodeInfoArea(info);
    return state;
}

// The firmware is replaced only when given, and the restart silence is set only on this
// AXO40/AXO42 path.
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
    // AXO880 falls out of the switch, so any value outside the enum is named AXO880 too.
    case TSimFamily::Axo880: break;
    }
    return "AXO880";
}

std::array<TSimLiveValue, 15> PlausibleLiveValues(TSimFamily family, TSimWave wave)
{
    // Base and swing as raw words; a ramp climbs the swing in a minute of measurements.
    struct TBaseStep {
        int ch;
        int16_t base;
        int16_t step;
    };
    // Entries are channel, base and swing; on an AXO40 or AXO42 only channels 0, 1, 5, 6 and the
    // battery move.
    static constexpr TBaseStep kAxo4x[] = {{0, 9800, 200}, {1, 215, 30}, {5, 4500, 1000}, {6, 2200, 300}};
    constexpr int kPeriod = 60;
    std::array<TSimLiveValue, 15> live{};
    // Still leaves all 15 entries default.
    if (wave == TSimWave::Still)
        return live;
    // A ramp steps by a thirtieth of the swing, at least 1 (200 gives 6, 30 gives 1); a sine uses
    // the swing itself, and every entry shares the 60-measurement period.
    const auto set = [&](int ch, int16_t base, int16_t step) {
        live[static_cast<std::size_t>(ch)] = {
            wave, base, static_cast<int16_t>(wave == TSimWave::Ramp ? std::max(1, step / 30) : step), kPeriod};
    };
    if (family == TSimFamily::Axo880) {
        // Channel ch starts at 400 + 20·ch, so channel 13 starts at 660.
        for (int ch = 0; ch < 14; ++ch)
            set(ch, static_cast<int16_t>(400 + 20 * ch), 150);
        set(14, 50, 20);  // the battery: 5.0 V
    } else {
        for (const auto& b : kAxo4x)
            set(b.ch, b.base, b.step);
        set(14, 2048, 40);  // the battery: about 3.0 V
    }
    return live;
}

std::optional<TSimWave> SimWaveOf(std::string_view text)
{
    std::string t(text);
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "still")
        return TSimWave::Still;
    if (t == "ramp")
        return TSimWave::Ramp;
    if (t == "sine")
        return TSimWave::Sine;
    return std::nullopt;
}

std::shared_ptr<ISimDevice> MakeSimLogger(TSimFamily family, uint32_t serial, const std::string& name, TSimWave wave,
                                          std::optional<uint16_t> firmware)
{
    using F = TSimAXO4x::TFamily;
    const auto live = PlausibleLiveValues(family, wave);
    // Only moving channels get their base as the raw value, so Still channels keep the state's
    // defaults.
    const auto withLive = [&](auto state) {
        state.Live = live;
        for (std::size_t ch = 0; ch < live.size(); ++ch)
            if (live[ch].Wave != TSimWave::Still)
                state.RawValue[ch] = live[ch].Base;
        return WithIdentity(state, serial, name);
    };
    switch (family) {
    case TSimFamily::Axo40:
        return std::make_shared<TSimAXO4x>(F::Axo40, withLive(Axo4xState(F::Axo40, serial, name, firmware)));
    case TSimFamily::Axo42:
        return std::make_shared<TSimAXO4x>(F::Axo42, withLive(Axo4xState(F::Axo42, serial, name, firmware)));
    case TSimFamily::Axo880: break;
    }
    // The AXO880 takes neither the firmware nor the restart silence.
    return std::make_shared<TSimAXO880>(withLive(TSimAXO880::DefaultState()));
}

// registered_ is declared after valueName_, so the registration sees the name already moved in.
TSimRegistration::TSimRegistration(std::string valueName, const std::string& portPath)
    : valueName_(std::move(valueName)), registered_(RegisterSerialPort(valueName_, portPath))
{
}

TSimRegistration::~TSimRegistration()
{
    Remove();
}

// True as well when nothing was registered; a failed removal keeps registered_ set, so a later
// call or the destructor tries again.
bool TSimRegistration::Remove()
{
    if (registered_ && UnregisterSerialPort(valueName_))
        registered_ = false;
    return !registered_;
}

}  // namespace axo::sim
