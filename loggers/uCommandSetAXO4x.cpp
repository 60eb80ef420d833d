#include "loggers/uCommandSetAXO4x.h"

#include "link/uDeviceConstants.h"
#include "link/uExceptions1V0.h"
#include "loggers/uLoggerCommon.h"

#include <cmath>
#include <limits>

namespace axo::cmd::f4x {
namespace {

uint8_t AdjustSub(uint8_t base, int point)
{
    if (point != 1 && point != 2)
        throw EAxo(err::kValueRange, "adjustment point " + std::to_string(point));
    return static_cast<uint8_t>(base + point - 1);
}

// x 100, rounded; refused when it does not fit the signed word rather than wrapped.
uint16_t Hundredths(float value)
{
    const double r = std::nearbyint(double{value} * 100);
    if (!(r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max()))
        throw EAxo(err::kValueRange, "adjustment value " + std::to_string(value) + " does not fit the word");
    return static_cast<uint16_t>(static_cast<int16_t>(r));
}

}  // namespace

TRequest ReadBatteryCapacity()
{
    return MakeSub(3, 6);
}

uint16_t DecodeBatteryCapacity(TAnswer a)
{
    return DecodeWordPair(a)[0];
}

TRequest WriteBatteryCapacity(uint16_t capacity)
{
    return MakeWordWrite(4, 6, 0, capacity);
}

TRequest Restart()
{
    return MakeGuarded(5, 2, 0, device::kRestartGuardAxo4x, kNoAnswer);
}

TRequest OpenBlock(uint8_t block)
{
    return MakeSub(5, 6, block);
}

TRequest OpenInternal()
{
    return MakeGuarded(5, 7, 0, device::kOpenInternalGuardAxo4x);
}

TRequest StoreBlock(uint8_t block)
{
    return MakeSub(5, 8, block);
}

TRequest StoreInternal()
{
    return MakeGuarded(5, 9, 0, device::kStoreInternalGuardAxo4x);
}

TRequest WriteNewSerial(uint32_t serial)
{
    return MakeLongWrite(5, 10, serial);
}

TRequest WriteVariant(uint16_t variant)
{
    return MakeWordWrite(5, 11, 0, variant);
}

TRequest ReadPresence(const TPresence& c)
{
    return MakeRequest(7, {1, c[0], c[1], c[2], c[3], c[4]});
}

TPresence DecodePresence(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {a[2], a[3], a[4], a[5], a[6]};
}

TRequest ReadSensorMasks()
{
    return MakeSub(8, 0);
}

TRequest ReadHardwareFlags()
{
    return MakeSub(8, 6);
}

uint8_t DecodeHardwareFlags(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return a[3] & 0x7F;
}

TRequest ReadAccOptions()
{
    return ReadCalPair(0);
}

TAccOptionsAnswer DecodeAccOptions(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {(a[3] & 1) != 0, (a[3] & 2) != 0};
}

TRequest ReadCalPair(uint8_t n)
{
    return MakeSub(8, 7, n);
}

std::array<float, 2> DecodeCalPair(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {wire::Single3(a, 1), wire::Single3(a, 4)};
}

TRequest ReadMarker()
{
    return MakeSub(8, 8);
}

TMarkerAnswer DecodeMarker(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {a[2], a[3]};
}

TRequest ReadLimitMask()
{
    return MakeSub(8, 9);
}

TRequest ReadLimits(uint8_t ch)
{
    return MakeSub(8, 10, ch);
}

TRequest ReadAdjustPoint(uint8_t ch, int point)
{
    return MakeRequest(8, {AdjustSub(12, point), ch, 0, 0, 0, 0});
}

TAdjustPointAnswer DecodeAdjustPoint(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {static_cast<float>(wire::SignedWord(a, 3) / 100.0), static_cast<float>(wire::SignedWord(a, 5) / 100.0)};
}

TRequest WriteSensorMasks(uint16_t a, uint16_t b)
{
    return MakePairWrite(9, 0, a, b);
}

TRequest WriteHardwareFlags(uint8_t flags)
{
    return MakeRequest(9, {6, 0, static_cast<uint8_t>(flags & 0x7F), 0, 0, 0});
}

TRequest WriteAccRange(bool setB)
{
    return MakeRequest(9, {7, 0, 0, setB ? uint8_t{1} : uint8_t{0}, 0, 0});
}

TRequest WritePeakOption(bool on)
{
    return MakeRequest(9, {7, 0, 1, on ? uint8_t{2} : uint8_t{0}, 0, 0});
}

TRequest WriteCalEntry(uint8_t n, float value)
{
    if (n < kFirstUserCal || n > kFirstFactoryCal + 11)
        throw EAxo(err::kValueRange, "calibration entry " + std::to_string(n));
    std::array<uint8_t, 3> b{};
    wire::PutSingle3(b, 0, value);
    return MakeRequest(9, {7, n, b[0], b[1], b[2], 0});
}

TRequest WriteMarker(uint8_t markerMode, uint8_t alarmAcknowledge)
{
    return MakeRequest(9, {8, markerMode, alarmAcknowledge, 0, 0, 0});
}

TRequest ClearLimits()
{
    return MakeRequest(9, {9, 0, 0xFF, 0xFF, 0xFF, 0xFF});
}

TRequest WriteLimit1(uint8_t ch, uint8_t code, int16_t raw)
{
    const auto w = static_cast<uint16_t>(raw);
    return MakeRequest(9, {10, ch, code, 0, Lo(w), Hi(w)});
}

TRequest WriteLimit2(uint8_t ch, int16_t raw)
{
    const auto w = static_cast<uint16_t>(raw);
    return MakeRequest(9, {11, ch, 0, 0, Lo(w), Hi(w)});
}

TRequest WriteAdjustPoint(uint8_t ch, int point, float reference, float measured)
{
    const uint16_t r = Hundredths(reference);
    const uint16_t m = Hundredths(measured);
    return MakeRequest(9, {AdjustSub(12, point), ch, Lo(r), Hi(r), Lo(m), Hi(m)});
}

}  // namespace axo::cmd::f4x
