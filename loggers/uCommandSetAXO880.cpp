#include "loggers/uCommandSetAXO880.h"

#include "link/uDeviceConstants.h"

namespace axo::cmd::f880 {
TRequest ReadHardwareInfo()
{
    return MakeSub(1, 4);
}

uint16_t DecodeHardwareInfo(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return wire::Word(a, 1);
}

TRequest ReadDisplay()
{
    return MakeSub(3, 6);
}

TDisplayAnswer DecodeDisplay(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {a[1] == 1, a[3], a[4], a[5]};
}

TRequest ReadDisplaySlots(uint8_t group)
{
    return MakeSub(3, 7, group);
}

TDisplaySlots DecodeDisplaySlots(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {a[3], a[4], a[5], a[6]};
}

TRequest ReadFastPeak()
{
    return MakeSub(3, 8);
}

TFastPeakAnswer DecodeFastPeak(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {a[1] == 1, a[2] == 1 || a[2] == 2 ? a[2] : uint8_t{0}};
}

TRequest ReadAnalog()
{
    return MakeSub(3, 10);
}

TAnalogAnswer DecodeAnalog(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {a[1] == 1, a[2] != 0, wire::Word(a, 3), wire::Word(a, 5)};
}

TRequest WriteDisplay(uint8_t mode, uint8_t view, uint8_t channel)
{
    return MakeRequest(4, {6, 0, mode, view, channel, 0});
}

TRequest WriteDisplaySlots(uint8_t group, const TDisplaySlots& s)
{
    return MakeRequest(4, {7, group, s[0], s[1], s[2], s[3]});
}

TRequest WriteFastPeakMode(uint8_t mode)
{
    return MakeRequest(4, {8, 0, mode, 0, 0, 0});
}

TRequest WriteAnalogValue(uint16_t value)
{
    return MakeWordWrite(4, 10, 0, value);
}

TRequest WriteAnalogPreValue(uint16_t value)
{
    return MakeWordWrite(4, 10, 1, value);
}

TRequest WriteRateFlag(bool on)
{
    return MakeRequest(4, {12, 0, on ? uint8_t{1} : uint8_t{0}, 0, 0, 0});
}

TRequest Restart()
{
    return MakeGuarded(5, 2, 0, device::kRestartGuardAxo880, kNoAnswer);
}

TRequest StoreBlock(uint8_t block)
{
    return MakeGuarded(5, 4, block, device::kStoreBlockGuardAxo880);
}

TRequest OpenBlock(uint8_t block)
{
    return MakeGuarded(5, 5, block, device::kOpenBlockGuardAxo880);
}

TRequest ReadInput(uint8_t ch)
{
    return MakeSub(7, 0, ch);
}

TInputAnswer DecodeInput(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {a[2], a[3]};
}

TRequest ReadName(uint8_t ch)
{
    return MakeSub(7, 1, ch);
}

TRequest ReadUnit(uint8_t ch)
{
    return MakeSub(7, 2, ch);
}

TRequest ReadGain(uint8_t ch)
{
    return MakeSub(7, 3, ch);
}

TRequest ReadOffset(uint8_t ch)
{
    return MakeSub(7, 4, ch);
}

TRequest ReadBaseName(uint8_t ch)
{
    return MakeSub(7, 5, ch);
}

TRequest ReadBaseUnit(uint8_t ch)
{
    return MakeSub(7, 6, ch);
}

TRequest ReadBaseGain(uint8_t ch)
{
    return MakeSub(7, 7, ch);
}

TRequest ReadBaseOffset(uint8_t ch)
{
    return MakeSub(7, 8, ch);
}

TNameAnswer DecodeName(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {static_cast<uint8_t>(a[1] & 7), wire::TextFromWire(a.subspan(3, 4))};
}

std::string DecodeUnit(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return wire::TextFromWire(a.subspan(1, 6));
}

float DecodeSingle(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return wire::Single4(a, 3);
}

TRequest ReadChannelMasks()
{
    return MakeSub(8, 0);
}

TChannelMasks DecodeChannelMasks(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {wire::Word(a, 1), wire::Word(a, 3), wire::Word(a, 5)};
}

TRequest ReadUserName(uint8_t ch)
{
    return MakeSub(8, 1, ch);
}

TRequest ReadUserUnit(uint8_t ch)
{
    return MakeSub(8, 3, ch);
}

TRequest ReadCalPoint(uint8_t ch, bool high)
{
    return MakeSub(8, high ? 5 : 4, ch);
}

TCalPointAnswer DecodeCalPoint(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {wire::SignedWord(a, 3), wire::SignedWord(a, 5)};
}

TRequest ReadLimitMask()
{
    return MakeSub(8, 6);
}

TRequest ReadLimits(uint8_t ch)
{
    return MakeSub(8, 7, ch);
}

TRequest WriteUserMasks(uint16_t userFormat, uint16_t userCal)
{
    return MakePairWrite(9, 0, userFormat, userCal);
}

TRequest WriteUserName(uint8_t ch, const std::string& name)
{
    const auto t = wire::TextToWire(name, 4);
    return MakeRequest(9, {1, ch, t[0], t[1], t[2], t[3]});
}

TRequest WriteUserDecimals(uint8_t ch, uint8_t decimals)
{
    return MakeRequest(9, {2, ch, decimals, 0, 0, 0});
}

std::array<TRequest, 2> WriteUserUnit(uint8_t ch, const std::string& unit)
{
    const auto u = wire::TextToWire(unit, 6);
    return {MakeRequest(9, {3, ch, 0, u[0], u[1], u[2]}), MakeRequest(9, {3, ch, 1, u[3], u[4], u[5]})};
}

TRequest WriteCalPoint(uint8_t ch, bool high, int16_t out, int16_t adc)
{
    const auto o = static_cast<uint16_t>(out);
    const auto c = static_cast<uint16_t>(adc);
    return MakeRequest(9, {static_cast<uint8_t>(high ? 5 : 4), ch, Lo(o), Hi(o), Lo(c), Hi(c)});
}

TRequest ClearLimits()
{
    return MakeRequest(9, {6, 0, 0xFF, 0xFF, 0xFF, 0xFF});
}

TRequest WriteLimit1(uint8_t ch, uint8_t code, int16_t raw)
{
    const auto w = static_cast<uint16_t>(raw);
    return MakeRequest(9, {7, ch, 0, code, Lo(w), Hi(w)});
}

TRequest WriteLimit2(uint8_t ch, int16_t raw)
{
    const auto w = static_cast<uint16_t>(raw);
    return MakeRequest(9, {7, ch, 1, 0, Lo(w), Hi(w)});
}

TRequest UnlockInternal()
{
    return MakeGuarded(15, 0, 0, device::kUnlockInternalGuardAxo880);
}

TRequest LockInternal()
{
    return MakeSub(15, 0);
}

TRequest ReadInternalChannels()
{
    return MakeSub(15, 1);
}

TRequest WriteInternalChannels(uint16_t hardware, uint16_t active)
{
    return MakePairWrite(15, 2, hardware, active);
}

TRequest ReadInternalSettings()
{
    return MakeSub(15, 3);
}

TRequest WriteInternalSettings(uint16_t flagsWord, uint16_t batteryCapacity)
{
    return MakePairWrite(15, 4, flagsWord, batteryCapacity);
}

TRequest WriteNewSerial(uint32_t serial)
{
    return MakeLongWrite(15, 5, serial);
}

TRequest OpenInternal()
{
    return MakeGuarded(15, 7, 0, device::kOpenInternalGuardAxo880);
}

TRequest StoreInternal()
{
    return MakeGuarded(15, 6, 0, device::kStoreInternalGuardAxo880);
}

}  // namespace axo::cmd::f880
