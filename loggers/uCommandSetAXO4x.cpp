/*
 * Builds the request frames of the AXO40 and AXO42 command set and decodes their answers, with one
 * stateless free function per request or per answer. Each builder pairs a command code with a
 * sub-command from the sub namespaces and hands them to the shared MakeSub, MakeRequest,
 * MakeWordWrite, MakePairWrite, MakeLongWrite or MakeGuarded helpers. Most decoders check the
 * answer length with CheckLength and then read bytes at fixed positions. Argument checks in
 * AdjustSub, Hundredths and WriteCalEntry throw EAxo with err::kValueRange before any request is
 * built.
 */
#include "loggers/uCommandSetAXO4x.h"

#include "link/uDeviceConstants.h"
#include "link/uExceptions1V0.h"
#include "loggers/uLoggerCommon.h"

#include <cmath>
#include <limits>

namespace axo::cmd::f4x {
namespace {

// Maps adjustment point 1 or 2 onto two consecutive sub-commands. With base kReadAdjustPoint1 =
// 12, point 1 gives 12 and point 2 gives 13, which equals kReadAdjustPoint2; any other point
// throws rather than reaching the next sub-command.
uint8_t AdjustSub(uint8_t base, int point)
{
    if (point != 1 && point != 2)
        throw EAxo(err::kValueRange, "adjustment point " + std::to_string(point));
    return static_cast<uint8_t>(base + point - 1);
}

// x 100, rounded; refused when it does not fit the signed word rather than wrapped.
uint16_t Hundredths(float value)
{
    // The float is widened to double before scaling and then rounded with nearbyint. For example,
    // 327.67f gives 32767, which fits, while 327.68f gives 32768 and is refused.
    const double r = std::nearbyint(double{value} * 100);
    // The condition is written negated so that NaN is refused too, because every comparison with
    // NaN is false.
    if (!(r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max()))
        throw EAxo(err::kValueRange, "adjustment value " + std::to_string(value) + " does not fit the word");
    // Casting through int16_t first keeps a negative value as its two's complement word; for
    // example, -1.5 becomes -150, which is sent as 0xFF6A.
    return static_cast<uint16_t>(static_cast<int16_t>(r));
}

}  // namespace

TRequest ReadBatteryCapacity()
{
    return MakeSub(code::kReadConfig, sub::readconfig::kReadBatteryCapacity);
}

uint16_t DecodeBatteryCapacity(TAnswer a)
{
    // Only the first of the two words returned by DecodeWordPair is used; the second is ignored.
    return DecodeWordPair(a)[0];
}

TRequest WriteBatteryCapacity(uint16_t capacity)
{
    return MakeWordWrite(code::kWriteConfig, sub::writeconfig::kWriteBatteryCapacity, 0, capacity);
}

TRequest Restart()
{
    // The sub-command comes from the shared cmd::sub::system rather than this file's sub
    // namespace. The request carries the AXO4x restart guard and kNoAnswer, so no reply is
    // expected.
    return MakeGuarded(code::kSystem, cmd::sub::system::kRestart, 0, device::kRestartGuardAxo4x, kNoAnswer);
}

TRequest OpenBlock(uint8_t block)
{
    // The block number goes into the parameter byte without any check.
    return MakeSub(code::kSystem, sub::system::kOpenBlock, block);
}

TRequest OpenInternal()
{
    // Opening and storing the internal block go through MakeGuarded with model-specific guard
    // values, unlike the plain block requests.
    return MakeGuarded(code::kSystem, sub::system::kOpenInternal, 0, device::kOpenInternalGuardAxo4x);
}

TRequest StoreBlock(uint8_t block)
{
    return MakeSub(code::kSystem, sub::system::kStoreBlock, block);
}

TRequest StoreInternal()
{
    return MakeGuarded(code::kSystem, sub::system::kStoreInternal, 0, device::kStoreInternalGuardAxo4x);
}

TRequest WriteNewSerial(uint32_t serial)
{
    return MakeLongWrite(code::kSystem, sub::system::kWriteNewSerial, serial);
}

TRequest WriteVariant(uint16_t variant)
{
    return MakeWordWrite(code::kSystem, sub::system::kWriteVariant, 0, variant);
}

TRequest ReadPresence(const TPresence& c)
{
    // The five channel numbers are copied in order after the sub-command, for example from
    // kPresenceFirst or one of the second tables.
    return MakeRequest(code::kChannels, {sub::channels::kReadPresence, c[0], c[1], c[2], c[3], c[4]});
}

TPresence DecodePresence(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // Answer bytes 2 to 6 hold the five presence entries.
    return {a[2], a[3], a[4], a[5], a[6]};
}

TRequest ReadSensorMasks()
{
    return MakeSub(code::kReadHardware, sub::readhardware::kReadSensorMasks);
}

TRequest ReadHardwareFlags()
{
    return MakeSub(code::kReadHardware, sub::readhardware::kReadHardwareFlags);
}

uint8_t DecodeHardwareFlags(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // Only bits 0 to 6 of byte 3 are kept, and WriteHardwareFlags masks with the same 0x7F.
    return a[3] & 0x7F;
}

TRequest ReadAccOptions()
{
    // Pair 0 is not a calibration pair. It holds the acceleration options and is decoded by
    // DecodeAccOptions, not DecodeCalPair.
    return ReadCalPair(0);
}

TAccOptionsAnswer DecodeAccOptions(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // Bit 0 of byte 3 gives SetB and bit 1 gives Peak, matching the values 1 and 2 that
    // WriteAccRange and WritePeakOption send.
    return {(a[3] & 1) != 0, (a[3] & 2) != 0};
}

TRequest ReadCalPair(uint8_t n)
{
    return MakeSub(code::kReadHardware, sub::readhardware::kReadCalPair, n);
}

std::array<float, 2> DecodeCalPair(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // The two 3-byte singles start at answer bytes 1 and 4.
    return {wire::Single3(a, 1), wire::Single3(a, 4)};
}

TRequest ReadMarker()
{
    return MakeSub(code::kReadHardware, sub::readhardware::kReadMarker);
}

TMarkerAnswer DecodeMarker(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {a[2], a[3]};
}

TRequest ReadLimitMask()
{
    return MakeSub(code::kReadHardware, sub::readhardware::kReadLimitMask);
}

TRequest ReadLimits(uint8_t ch)
{
    return MakeSub(code::kReadHardware, sub::readhardware::kReadLimits, ch);
}

TRequest ReadAdjustPoint(uint8_t ch, int point)
{
    return MakeRequest(code::kReadHardware, {AdjustSub(sub::readhardware::kReadAdjustPoint1, point), ch, 0, 0, 0, 0});
}

TAdjustPointAnswer DecodeAdjustPoint(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // Both signed words are in hundredths, the inverse of Hundredths: the word 0xFF6A reads as
    // -150 and decodes to -1.5.
    return {static_cast<float>(wire::SignedWord(a, 3) / 100.0), static_cast<float>(wire::SignedWord(a, 5) / 100.0)};
}

TRequest WriteSensorMasks(uint16_t a, uint16_t b)
{
    return MakePairWrite(code::kWriteHardware, sub::writehardware::kWriteSensorMasks, a, b);
}

TRequest WriteHardwareFlags(uint8_t flags)
{
    return MakeRequest(code::kWriteHardware,
                       {sub::writehardware::kWriteHardwareFlags, 0, static_cast<uint8_t>(flags & 0x7F), 0, 0, 0});
}

TRequest WriteAccRange(bool setB)
{
    return MakeRequest(code::kWriteHardware,
                       {sub::writehardware::kWriteCalEntry, 0, 0, setB ? uint8_t{1} : uint8_t{0}, 0, 0});
}

TRequest WritePeakOption(bool on)
{
    return MakeRequest(code::kWriteHardware,
                       {sub::writehardware::kWriteCalEntry, 0, 1, on ? uint8_t{2} : uint8_t{0}, 0, 0});
}

TRequest WriteCalEntry(uint8_t n, float value)
{
    // The accepted range is 2 to 25. Entry numbers 0 and 1 are refused here, and 0 is reached only
    // through WriteAccRange and WritePeakOption.
    if (n < kFirstUserCal || n > kFirstFactoryCal + 11)
        throw EAxo(err::kValueRange, "calibration entry " + std::to_string(n));
    std::array<uint8_t, 3> b{};
    // wire::PutSingle3 packs the float into three bytes, which follow the entry number in the
    // request.
    wire::PutSingle3(b, 0, value);
    return MakeRequest(code::kWriteHardware, {sub::writehardware::kWriteCalEntry, n, b[0], b[1], b[2], 0});
}

TRequest WriteMarker(uint8_t markerMode, uint8_t alarmAcknowledge)
{
    return MakeRequest(code::kWriteHardware, {sub::writehardware::kWriteMarker, markerMode, alarmAcknowledge, 0, 0, 0});
}

TRequest ClearLimits()
{
    // The channel byte is 0 and no channel argument is taken.
    return MakeRequest(code::kWriteHardware, {sub::writehardware::kClearLimits, 0, 0xFF, 0xFF, 0xFF, 0xFF});
}

TRequest WriteLimit1(uint8_t ch, uint8_t code, int16_t raw)
{
    // The signed limit is sent as its two's complement word, low byte first; for example, -1 goes
    // out as 0xFF 0xFF.
    const auto w = static_cast<uint16_t>(raw);
    return MakeRequest(code::kWriteHardware, {sub::writehardware::kWriteLimit1, ch, code, 0, Lo(w), Hi(w)});
}

TRequest WriteLimit2(uint8_t ch, int16_t raw)
{
    const auto w = static_cast<uint16_t>(raw);
    return MakeRequest(code::kWriteHardware, {sub::writehardware::kWriteLimit2, ch, 0, 0, Lo(w), Hi(w)});
}

TRequest WriteAdjustPoint(uint8_t ch, int point, float reference, float measured)
{
    // Both values are converted before the request is built, so an out-of-range measured value
    // throws even when the reference fits.
    const uint16_t r = Hundredths(reference);
    const uint16_t m = Hundredths(measured);
    return MakeRequest(code::kWriteHardware,
                       {AdjustSub(sub::writehardware::kWriteAdjustPoint1, point), ch, Lo(r), Hi(r), Lo(m), Hi(m)});
}

}  // namespace axo::cmd::f4x
