#include "sim/uSimLoggerAXO880.h"

#include "loggers/axo880/uAXO880.h"
#include "loggers/uCommandSetAXO880.h"

namespace axo::sim {
namespace {

namespace code = cmd::code;
namespace sub = cmd::f880::sub;

constexpr int kDisplayBlock = 1;

TReply Ok()
{
    return TAnswer8().Finish();
}

TReply NameAnswer(uint8_t decimals, const std::string& name)
{
    return TAnswer8().Byte(1, decimals & 7).Bytes(3, wire::TextToWire(name, 4)).Finish();
}

TReply UnitAnswer(const std::string& unit)
{
    return TAnswer8().Bytes(1, wire::TextToWire(unit, 6)).Finish();
}

TReply SingleAnswer(float x)
{
    std::array<uint8_t, 4> b{};
    wire::PutSingle4(b, 0, x);
    return TAnswer8().Bytes(3, b).Finish();
}

TReply WordsAnswer(uint16_t w3, uint16_t w5)
{
    return TAnswer8().Word(3, w3).Word(5, w5).Finish();
}

bool Bit(uint16_t mask, int i)
{
    return (mask >> i) & 1;
}

}  // namespace

TSimAXO880::TSimAXO880() : TSimAXO880(DefaultState()) {}

TSimAXO880::TSimAXO880(const TSimAxo880State& initial) : TSimLogger(initial) {}

TSimAxo880State TSimAXO880::DefaultState()
{
    TSimAxo880State s;
    s.DeviceClass = axo880::kDeviceClass;
    s.FirmwareVersion = 0x0100;
    s.Structure = 0x0100;
    s.PresentMask = 0x7FFF;
    s.LimitMask = 0x7FFF;
    for (std::size_t i = 0; i < s.Channels.size(); ++i) {
        TSimChannel& c = s.Channels[i];
        c.InputNumber = static_cast<uint8_t>(i);
        c.BaseName = c.Name = "CH" + std::to_string(i);
        c.BaseUnit = c.Unit = "V";
        c.BaseDecimals = c.Decimals = 1;
        c.BaseGain = c.Gain = 0.1f;
    }
    return s;
}

void TSimAXO880::CommitBlock(const TSimAxo880State& from, TSimAxo880State& to, int block)
{
    switch (block) {
    case kSettingsBlock:
        to.Info = from.Info;
        to.AnalogPreValue = from.AnalogPreValue;
        to.UserFormatMask = from.UserFormatMask;
        to.UserCalMask = from.UserCalMask;
        for (std::size_t i = 0; i < to.Channels.size(); ++i) {
            const TSimChannel& f = from.Channels[i];
            TSimChannel& c = to.Channels[i];
            c.UserName = f.UserName;
            c.UserUnit = f.UserUnit;
            c.UserDecimals = f.UserDecimals;
            c.CalLowOut = f.CalLowOut;
            c.CalLowAdc = f.CalLowAdc;
            c.CalHighOut = f.CalHighOut;
            c.CalHighAdc = f.CalHighAdc;
            const bool user = Bit(to.UserFormatMask, static_cast<int>(i));
            c.Name = user ? c.UserName : c.BaseName;
            c.Unit = user ? c.UserUnit : c.BaseUnit;
            c.Decimals = user ? c.UserDecimals : c.BaseDecimals;
        }
        break;
    case kDisplayBlock:
        to.DisplayMode = from.DisplayMode;
        to.DisplayView = from.DisplayView;
        to.DisplayChannel = from.DisplayChannel;
        to.DisplaySlots = from.DisplaySlots;
        break;
    case kInternalBlock:
        to.HardwareChannels = from.HardwareChannels;
        to.ActiveChannels = from.ActiveChannels;
        to.InternalFlags = from.InternalFlags;
        to.BatteryCapacity = from.BatteryCapacity;
        to.SerialNumber = from.SerialNumber;
        break;
    default: break;
    }
}

TReply TSimAXO880::HandleFamily(const TSimRequest& r)
{
    TSimAxo880State& s = Live();
    switch (r.command) {
    case code::kIdentify:
        if (r.sub() == sub::identify::kReadHardwareInfo)
            return TAnswer8().Word(1, s.HardwareInfo).Finish();
        break;
    case code::kReadConfig:
        switch (r.sub()) {
        case sub::readconfig::kReadDisplay:
            return TAnswer8()
                .Byte(1, s.DisplayPresent ? 1 : 0)
                .Byte(3, s.DisplayMode)
                .Byte(4, s.DisplayView)
                .Byte(5, s.DisplayChannel)
                .Finish();
        case sub::readconfig::kReadDisplaySlots:
            if (r.p[1] > 3)
                return Refused();
            return TAnswer8().Bytes(3, std::span(s.DisplaySlots).subspan(r.p[1] * 4u, 4)).Finish();
        case sub::readconfig::kReadFastPeak:
            return TAnswer8().Byte(1, s.FastPeakPresent ? 1 : 0).Byte(2, s.FastPeakMode).Finish();
        case sub::readconfig::kReadAnalog:
            return TAnswer8()
                .Byte(1, s.AnalogPresent ? 1 : 0)
                .Byte(2, s.AnalogEnabled ? 1 : 0)
                .Word(3, s.AnalogValue)
                .Word(5, s.AnalogPreValue)
                .Finish();
        }
        break;
    case code::kWriteConfig:
        switch (r.sub()) {
        case sub::writeconfig::kWriteDisplay:
        case sub::writeconfig::kWriteDisplaySlots: {
            TSimAxo880State* t = Target(kDisplayBlock, false);
            if (!t || (r.sub() == sub::writeconfig::kWriteDisplaySlots && r.p[1] > 3))
                return Refused();
            if (r.sub() == sub::writeconfig::kWriteDisplay) {
                t->DisplayMode = r.p[2];
                t->DisplayView = r.p[3];
                t->DisplayChannel = r.p[4];
            } else {
                std::copy(r.p.begin() + 2, r.p.end(), t->DisplaySlots.begin() + r.p[1] * 4);
            }
            return Ok();
        }
        case sub::writeconfig::kWriteFastPeakMode: s.FastPeakMode = r.p[2]; return Ok();
        case sub::writeconfig::kWriteAnalog:
            if (r.p[1] == 0) {
                s.AnalogValue = r.Word(2);
                s.AnalogEnabled = s.AnalogValue != 0;
                return Ok();
            }
            if (r.p[1] == 1) {
                TSimAxo880State* t = Target(kSettingsBlock, false);
                if (!t)
                    return Refused();
                t->AnalogPreValue = r.Word(2);
                return Ok();
            }
            return Refused();
        case sub::writeconfig::kWriteRateFlag: s.RateFlag = r.p[2] != 0; return Ok();
        }
        break;
    case code::kSystem:
        switch (r.sub()) {
        case sub::system::kStoreBlock:
            return r.Guard(2, device::kStoreBlockGuardAxo880) && StoreBlock(r.p[1]) ? Ok() : Refused();
        case sub::system::kOpenBlock:
            if (r.p[1] > 1 || !r.Guard(2, device::kOpenBlockGuardAxo880))
                return Refused();
            OpenBlock(r.p[1]);
            return Ok();
        }
        break;
    case code::kChannels: return HandleChannelRead(r);
    case code::kReadHardware:
        switch (r.sub()) {
        case sub::readhardware::kReadChannelMasks:
            return TAnswer8().Word(1, s.PresentMask).Word(3, s.UserFormatMask).Word(5, s.UserCalMask).Finish();
        case sub::readhardware::kReadLimitMask: return WordsAnswer(s.LimitMask, 0);
        default: return HandleChannelRead(r);
        }
    case code::kWriteHardware:
        if (r.sub() == sub::writehardware::kClearLimits) {
            s.Limits = {};
            return Ok();
        }
        if (r.sub() == sub::writehardware::kWriteLimit) {
            if (r.p[1] >= 15 || r.p[2] > 1)
                return Refused();
            TSimLimit& l = s.Limits[r.p[1]];
            if (r.p[2] == 0) {
                l.Code = r.p[3];
                l.Raw1 = static_cast<int16_t>(r.Word(4));
            } else {
                l.Raw2 = static_cast<int16_t>(r.Word(4));
            }
            return Ok();
        }
        return HandleUserWrite(r);
    case code::kInternal: return HandleInternal(r);
    default: break;
    }
    return Refused();
}

TReply TSimAXO880::HandleChannelRead(const TSimRequest& r)
{
    const uint8_t ch = r.p[1];
    if (ch >= 15)
        return Refused();
    const TSimAxo880State& s = Live();
    const TSimChannel& c = s.Channels[ch];
    if (r.command == code::kChannels) {
        switch (r.sub()) {
        case sub::channels::kReadInput: return TAnswer8().Byte(2, c.InputNumber).Byte(3, c.InputByte).Finish();
        case sub::channels::kReadName: return NameAnswer(c.Decimals, c.Name);
        case sub::channels::kReadUnit: return UnitAnswer(c.Unit);
        case sub::channels::kReadGain: return SingleAnswer(c.Gain);
        case sub::channels::kReadOffset: return SingleAnswer(c.Offset);
        case sub::channels::kReadBaseName: return NameAnswer(c.BaseDecimals, c.BaseName);
        case sub::channels::kReadBaseUnit: return UnitAnswer(c.BaseUnit);
        case sub::channels::kReadBaseGain: return SingleAnswer(c.BaseGain);
        case sub::channels::kReadBaseOffset: return SingleAnswer(c.BaseOffset);
        }
        return Refused();
    }
    switch (r.sub()) {
    case sub::readhardware::kReadUserName: return NameAnswer(c.UserDecimals, c.UserName);
    case sub::readhardware::kReadUserUnit: return UnitAnswer(c.UserUnit);
    case sub::readhardware::kReadCalPointLow:
        return WordsAnswer(static_cast<uint16_t>(c.CalLowOut), static_cast<uint16_t>(c.CalLowAdc));
    case sub::readhardware::kReadCalPointHigh:
        return WordsAnswer(static_cast<uint16_t>(c.CalHighOut), static_cast<uint16_t>(c.CalHighAdc));
    case sub::readhardware::kReadLimits: {
        const TSimLimit& l = s.Limits[ch];
        return TAnswer8()
            .Byte(1, l.Code)
            .Word(3, static_cast<uint16_t>(l.Raw1))
            .Word(5, static_cast<uint16_t>(l.Raw2))
            .Finish();
    }
    }
    return Refused();
}

TReply TSimAXO880::HandleUserWrite(const TSimRequest& r)
{
    TSimAxo880State* t = Target(kSettingsBlock, false);
    if (!t || r.sub() > sub::writehardware::kWriteCalPointHigh)
        return Refused();
    if (r.sub() == sub::writehardware::kWriteUserMasks) {
        t->UserFormatMask = r.Word(2);
        t->UserCalMask = r.Word(4);
        return Ok();
    }
    const uint8_t ch = r.p[1];
    if (ch >= 15)
        return Refused();
    TSimChannel& c = t->Channels[ch];
    const std::span<const uint8_t> p(r.p);
    switch (r.sub()) {
    case sub::writehardware::kWriteUserName: c.UserName = wire::TextFromWire(p.subspan(2, 4)); break;
    case sub::writehardware::kWriteUserDecimals: c.UserDecimals = r.p[2]; break;
    case sub::writehardware::kWriteUserUnit: {
        if (r.p[2] > 1)
            return Refused();
        // The unit comes in two halves of three characters.
        std::vector<uint8_t> unit = wire::TextToWire(c.UserUnit, 6);
        std::copy(p.begin() + 3, p.end(), unit.begin() + r.p[2] * 3);
        c.UserUnit = wire::TextFromWire(unit);
        break;
    }
    case sub::writehardware::kWriteCalPointLow:
    case sub::writehardware::kWriteCalPointHigh: {
        const auto out = static_cast<int16_t>(r.Word(2));
        const auto adc = static_cast<int16_t>(r.Word(4));
        (r.sub() == sub::writehardware::kWriteCalPointLow ? c.CalLowOut : c.CalHighOut) = out;
        (r.sub() == sub::writehardware::kWriteCalPointLow ? c.CalLowAdc : c.CalHighAdc) = adc;
        break;
    }
    }
    return Ok();
}

TReply TSimAXO880::HandleInternal(const TSimRequest& r)
{
    TSimAxo880State& s = Live();
    if (r.sub() == sub::internal::kUnlockInternal) {
        if (r.Guard(2, device::kUnlockInternalGuardAxo880)) {
            s.InternalUnlocked = true;
            return Ok();
        }
        if (r.p[2] == 0 && r.p[3] == 0) {
            s.InternalUnlocked = false;
            return Ok();
        }
        return Refused();
    }
    if (!s.InternalUnlocked)
        return Refused();
    switch (r.sub()) {
    case sub::internal::kReadInternalChannels: return WordsAnswer(s.HardwareChannels, s.ActiveChannels);
    case sub::internal::kReadInternalSettings: return WordsAnswer(s.InternalFlags, s.BatteryCapacity);
    case sub::internal::kOpenInternal:
        if (!r.Guard(2, device::kOpenInternalGuardAxo880))
            return Refused();
        OpenBlock(kInternalBlock);
        return Ok();
    case sub::internal::kStoreInternal:
        return r.Guard(2, device::kStoreInternalGuardAxo880) && StoreBlock(kInternalBlock) ? Ok() : Refused();
    case sub::internal::kWriteInternalChannels:
    case sub::internal::kWriteInternalSettings:
    case sub::internal::kWriteNewSerial: {
        TSimAxo880State* t = Target(kInternalBlock, false);
        if (!t)
            return Refused();
        if (r.sub() == sub::internal::kWriteInternalChannels) {
            t->HardwareChannels = r.Word(2);
            t->ActiveChannels = r.Word(4);
        } else if (r.sub() == sub::internal::kWriteInternalSettings) {
            t->InternalFlags = r.Word(2);
            t->BatteryCapacity = r.Word(4);
        } else {
            t->SerialNumber = wire::Long(r.p, 2);
        }
        return Ok();
    }
    }
    return Refused();
}

}  // namespace axo::sim
