/*
 * Builds the request frames of the AXO880 command set and decodes their answers, with one
 * stateless free function per request or per answer. Builders pair a command code with a
 * sub-command from this file's sub namespaces and pass them to the shared Make helpers; guarded
 * requests add AXO880 guard values from device. Each decoder checks the answer length with
 * CheckLength before reading fixed byte positions. Several decoders serve more than one request;
 * for example, DecodeName decodes the answers to ReadName and ReadUserName. Text goes through
 * wire::TextToWire and wire::TextFromWire, and numbers through wire::Word, wire::SignedWord and
 * wire::Single4.
 */
#include "loggers/uCommandSetAXO880.h"

#include "link/uDeviceConstants.h"

namespace axo::cmd::f880 {
TRequest ReadHardwareInfo()
{
    return MakeSub(code::kIdentify, sub::identify::kReadHardwareInfo);
}

uint16_t DecodeHardwareInfo(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // The hardware info is the word starting at answer byte 1.
    return wire::Word(a, 1);
}

TRequest ReadDisplay()
{
    return MakeSub(code::kReadConfig, sub::readconfig::kReadDisplay);
}

TDisplayAnswer DecodeDisplay(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // Only a 1 in byte 1 counts as present, so any other value reads as absent. Mode, view and
    // channel come from bytes 3 to 5 whether the display is present or not.
    return {a[1] == 1, a[3], a[4], a[5]};
}

TRequest ReadDisplaySlots(uint8_t group)
{
    return MakeSub(code::kReadConfig, sub::readconfig::kReadDisplaySlots, group);
}

TDisplaySlots DecodeDisplaySlots(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // The four slots of the group are bytes 3 to 6, and WriteDisplaySlots sends them in the same
    // order.
    return {a[3], a[4], a[5], a[6]};
}

TRequest ReadFastPeak()
{
    return MakeSub(code::kReadConfig, sub::readconfig::kReadFastPeak);
}

TFastPeakAnswer DecodeFastPeak(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // Any mode byte other than 1 or 2 collapses to 0; for example, 3 or 0xFF both decode as 0.
    return {a[1] == 1, a[2] == 1 || a[2] == 2 ? a[2] : uint8_t{0}};
}

TRequest ReadAnalog()
{
    return MakeSub(code::kReadConfig, sub::readconfig::kReadAnalog);
}

TAnalogAnswer DecodeAnalog(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // Enabled accepts any non-zero byte 2, unlike Present, which needs exactly 1. Value and
    // pre-value are the words starting at bytes 3 and 5.
    return {a[1] == 1, a[2] != 0, wire::Word(a, 3), wire::Word(a, 5)};
}

TRequest WriteDisplay(uint8_t mode, uint8_t view, uint8_t channel)
{
    return MakeRequest(code::kWriteConfig, {sub::writeconfig::kWriteDisplay, 0, mode, view, channel, 0});
}

TRequest WriteDisplaySlots(uint8_t group, const TDisplaySlots& s)
{
    return MakeRequest(code::kWriteConfig, {sub::writeconfig::kWriteDisplaySlots, group, s[0], s[1], s[2], s[3]});
}

TRequest WriteFastPeakMode(uint8_t mode)
{
    return MakeRequest(code::kWriteConfig, {sub::writeconfig::kWriteFastPeakMode, 0, mode, 0, 0, 0});
}

TRequest WriteAnalogValue(uint16_t value)
{
    return MakeWordWrite(code::kWriteConfig, sub::writeconfig::kWriteAnalog, 0, value);
}

TRequest WriteAnalogPreValue(uint16_t value)
{
    // This uses the same sub-command as WriteAnalogValue; only the parameter byte, 1 instead of 0,
    // selects the pre-value.
    return MakeWordWrite(code::kWriteConfig, sub::writeconfig::kWriteAnalog, 1, value);
}

TRequest WriteRateFlag(bool on)
{
    return MakeRequest(code::kWriteConfig,
                       {sub::writeconfig::kWriteRateFlag, 0, on ? uint8_t{1} : uint8_t{0}, 0, 0, 0});
}

TRequest Restart()
{
    // The request uses the shared cmd::sub::system::kRestart with the AXO880 guard and kNoAnswer,
    // so no reply is awaited.
    return MakeGuarded(code::kSystem, cmd::sub::system::kRestart, 0, device::kRestartGuardAxo880, kNoAnswer);
}

TRequest StoreBlock(uint8_t block)
{
    // Unlike on the AXO4x, storing and opening a block are guarded, and the block number goes in
    // the parameter byte.
    return MakeGuarded(code::kSystem, sub::system::kStoreBlock, block, device::kStoreBlockGuardAxo880);
}

TRequest OpenBlock(uint8_t block)
{
    return MakeGuarded(code::kSystem, sub::system::kOpenBlock, block, device::kOpenBlockGuardAxo880);
}

TRequest ReadInput(uint8_t ch)
{
    return MakeSub(code::kChannels, sub::channels::kReadInput, ch);
}

TInputAnswer DecodeInput(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // The input number and the input byte are answer bytes 2 and 3.
    return {a[2], a[3]};
}

TRequest ReadName(uint8_t ch)
{
    return MakeSub(code::kChannels, sub::channels::kReadName, ch);
}

TRequest ReadUnit(uint8_t ch)
{
    return MakeSub(code::kChannels, sub::channels::kReadUnit, ch);
}

TRequest ReadGain(uint8_t ch)
{
    return MakeSub(code::kChannels, sub::channels::kReadGain, ch);
}

TRequest ReadOffset(uint8_t ch)
{
    return MakeSub(code::kChannels, sub::channels::kReadOffset, ch);
}

TRequest ReadBaseName(uint8_t ch)
{
    // Base descriptions use sub-commands 5 to 8, each four above the matching in-use sub-command:
    // name 1 becomes 5, and offset 4 becomes 8.
    return MakeSub(code::kChannels, sub::channels::kReadBaseName, ch);
}

TRequest ReadBaseUnit(uint8_t ch)
{
    return MakeSub(code::kChannels, sub::channels::kReadBaseUnit, ch);
}

TRequest ReadBaseGain(uint8_t ch)
{
    return MakeSub(code::kChannels, sub::channels::kReadBaseGain, ch);
}

TRequest ReadBaseOffset(uint8_t ch)
{
    return MakeSub(code::kChannels, sub::channels::kReadBaseOffset, ch);
}

TNameAnswer DecodeName(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // The decimals come from the low three bits of byte 1, so they range from 0 to 7. Name bytes 3
    // to 6 are converted by wire::TextFromWire.
    return {static_cast<uint8_t>(a[1] & 7), wire::TextFromWire(a.subspan(3, 4))};
}

std::string DecodeUnit(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // The unit uses six bytes, from 1 to 6, whereas a name has four.
    return wire::TextFromWire(a.subspan(1, 6));
}

float DecodeSingle(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return wire::Single4(a, 3);
}

TRequest ReadChannelMasks()
{
    return MakeSub(code::kReadHardware, sub::readhardware::kReadChannelMasks);
}

TChannelMasks DecodeChannelMasks(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // The present, user-format and user-calibration masks are the words starting at bytes 1, 3 and
    // 5; WriteUserMasks writes only the last two.
    return {wire::Word(a, 1), wire::Word(a, 3), wire::Word(a, 5)};
}

TRequest ReadUserName(uint8_t ch)
{
    return MakeSub(code::kReadHardware, sub::readhardware::kReadUserName, ch);
}

TRequest ReadUserUnit(uint8_t ch)
{
    return MakeSub(code::kReadHardware, sub::readhardware::kReadUserUnit, ch);
}

TRequest ReadCalPoint(uint8_t ch, bool high)
{
    // The high point selects sub-command 5 and the low point 4, and WriteCalPoint uses the same
    // split for writing.
    const uint8_t s = high ? sub::readhardware::kReadCalPointHigh : sub::readhardware::kReadCalPointLow;
    return MakeSub(code::kReadHardware, s, ch);
}

TCalPointAnswer DecodeCalPoint(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // Out and ADC are signed words starting at bytes 3 and 5, in the same order that WriteCalPoint
    // sends them.
    return {wire::SignedWord(a, 3), wire::SignedWord(a, 5)};
}

TRequest ReadLimitMask()
{
    return MakeSub(code::kReadHardware, sub::readhardware::kReadLimitMask);
}

TRequest ReadLimits(uint8_t ch)
{
    return MakeSub(code::kReadHardware, sub::readhardware::kReadLimits, ch);
}

TRequest WriteUserMasks(uint16_t userFormat, uint16_t userCal)
{
    return MakePairWrite(code::kWriteHardware, sub::writehardware::kWriteUserMasks, userFormat, userCal);
}

TRequest WriteUserName(uint8_t ch, const std::string& name)
{
    // wire::TextToWire fits the name into four bytes for the request.
    const auto t = wire::TextToWire(name, 4);
    return MakeRequest(code::kWriteHardware, {sub::writehardware::kWriteUserName, ch, t[0], t[1], t[2], t[3]});
}

TRequest WriteUserDecimals(uint8_t ch, uint8_t decimals)
{
    return MakeRequest(code::kWriteHardware, {sub::writehardware::kWriteUserDecimals, ch, decimals, 0, 0, 0});
}

std::array<TRequest, 2> WriteUserUnit(uint8_t ch, const std::string& unit)
{
    // A unit needs six bytes but each request carries only three text bytes, so it is split in
    // two. Part 0 carries bytes 0 to 2 and part 1 carries bytes 3 to 5, and both requests must be
    // sent to write the whole unit.
    const auto u = wire::TextToWire(unit, 6);
    constexpr uint8_t s = sub::writehardware::kWriteUserUnit;
    return {MakeRequest(code::kWriteHardware, {s, ch, 0, u[0], u[1], u[2]}),
            MakeRequest(code::kWriteHardware, {s, ch, 1, u[3], u[4], u[5]})};
}

TRequest WriteCalPoint(uint8_t ch, bool high, int16_t out, int16_t adc)
{
    // Both values go out as two's complement words, low byte first; for example, adc -2 is sent as
    // 0xFE 0xFF.
    const auto o = static_cast<uint16_t>(out);
    const auto c = static_cast<uint16_t>(adc);
    const uint8_t s = high ? sub::writehardware::kWriteCalPointHigh : sub::writehardware::kWriteCalPointLow;
    return MakeRequest(code::kWriteHardware, {s, ch, Lo(o), Hi(o), Lo(c), Hi(c)});
}

TRequest ClearLimits()
{
    return MakeRequest(code::kWriteHardware, {sub::writehardware::kClearLimits, 0, 0xFF, 0xFF, 0xFF, 0xFF});
}

TRequest WriteLimit1(uint8_t ch, uint8_t code, int16_t raw)
{
    const auto w = static_cast<uint16_t>(raw);
    // Both limits share kWriteLimit, and the byte after the channel selects the limit: 0 here, 1
    // in WriteLimit2. The code byte therefore sits one place later than in the AXO4x WriteLimit1.
    return MakeRequest(code::kWriteHardware, {sub::writehardware::kWriteLimit, ch, 0, code, Lo(w), Hi(w)});
}

TRequest WriteLimit2(uint8_t ch, int16_t raw)
{
    const auto w = static_cast<uint16_t>(raw);
    return MakeRequest(code::kWriteHardware, {sub::writehardware::kWriteLimit, ch, 1, 0, Lo(w), Hi(w)});
}

TRequest UnlockInternal()
{
    // Unlock and lock share sub-command 0. The guard values unlock, while LockInternal sends the
    // bare sub-command.
    return MakeGuarded(code::kInternal, sub::internal::kUnlockInternal, 0, device::kUnlockInternalGuardAxo880);
}

TRequest LockInternal()
{
    return MakeSub(code::kInternal, sub::internal::kLockInternal);
}

TRequest ReadInternalChannels()
{
    return MakeSub(code::kInternal, sub::internal::kReadInternalChannels);
}

TRequest WriteInternalChannels(uint16_t hardware, uint16_t active)
{
    return MakePairWrite(code::kInternal, sub::internal::kWriteInternalChannels, hardware, active);
}

TRequest ReadInternalSettings()
{
    return MakeSub(code::kInternal, sub::internal::kReadInternalSettings);
}

TRequest WriteInternalSettings(uint16_t flagsWord, uint16_t batteryCapacity)
{
    // The flags word and the battery capacity are sent as a pair, in the order that
    // ReadInternalSettings returns them.
    return MakePairWrite(code::kInternal, sub::internal::kWriteInternalSettings, flagsWord, batteryCapacity);
}

TRequest WriteNewSerial(uint32_t serial)
{
    // On the AXO880 the new serial is written through the internal command rather than the system
    // command.
    return MakeLongWrite(code::kInternal, sub::internal::kWriteNewSerial, serial);
}

TRequest OpenInternal()
{
    // Opening and storing the internal block are guarded, each with its own AXO880 guard value.
    return MakeGuarded(code::kInternal, sub::internal::kOpenInternal, 0, device::kOpenInternalGuardAxo880);
}

TRequest StoreInternal()
{
    return MakeGuarded(code::kInternal, sub::internal::kStoreInternal, 0, device::kStoreInternalGuardAxo880);
}

}  // namespace axo::cmd::f880
