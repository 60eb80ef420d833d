// The requests of the command set that the AXO40 and AXO42 speak alike, and the adjustment
// requests of the AXO42.
#pragma once

#include "loggers/uCommandSet.h"

namespace axo::cmd::f4x {

// Sub-commands of the AXO40 and AXO42, one namespace per command, each named after its builder.
namespace sub {
namespace readconfig {
inline constexpr uint8_t kReadBatteryCapacity = 6;
}  // namespace readconfig
namespace writeconfig {
inline constexpr uint8_t kWriteBatteryCapacity = 6;
}  // namespace writeconfig
namespace system {
inline constexpr uint8_t kOpenBlock = 6;
inline constexpr uint8_t kOpenInternal = 7;
inline constexpr uint8_t kStoreBlock = 8;
inline constexpr uint8_t kStoreInternal = 9;
inline constexpr uint8_t kWriteNewSerial = 10;
inline constexpr uint8_t kWriteVariant = 11;
}  // namespace system
namespace channels {
inline constexpr uint8_t kReadPresence = 1;
}  // namespace channels
namespace readhardware {
inline constexpr uint8_t kReadSensorMasks = 0;
inline constexpr uint8_t kReadHardwareFlags = 6;
inline constexpr uint8_t kReadCalPair = 7;  // n = 0: the acceleration options
inline constexpr uint8_t kReadMarker = 8;
inline constexpr uint8_t kReadLimitMask = 9;
inline constexpr uint8_t kReadLimits = 10;
inline constexpr uint8_t kReadAdjustPoint1 = 12;
inline constexpr uint8_t kReadAdjustPoint2 = 13;
}  // namespace readhardware
namespace writehardware {
inline constexpr uint8_t kWriteSensorMasks = 0;
inline constexpr uint8_t kWriteHardwareFlags = 6;
inline constexpr uint8_t kWriteCalEntry = 7;  // n = 0: acceleration range and peak option
inline constexpr uint8_t kWriteMarker = 8;
inline constexpr uint8_t kClearLimits = 9;
inline constexpr uint8_t kWriteLimit1 = 10;
inline constexpr uint8_t kWriteLimit2 = 11;
inline constexpr uint8_t kWriteAdjustPoint1 = 12;
inline constexpr uint8_t kWriteAdjustPoint2 = 13;
}  // namespace writehardware
}  // namespace sub

// ---- command 3 and 4: battery capacity
TRequest ReadBatteryCapacity();  // [3:6]
uint16_t DecodeBatteryCapacity(TAnswer a);
TRequest WriteBatteryCapacity(uint16_t capacity);  // [4:6 0 lo hi]

// ---- command 5, system
TRequest Restart();                        // [5:2 0 G G], no answer
TRequest OpenBlock(uint8_t block);         // [5:6 n], 0 settings, 1 recording set-up
TRequest OpenInternal();                   // [5:7 0 G G]
TRequest StoreBlock(uint8_t block);        // [5:8 n]
TRequest StoreInternal();                  // [5:9 0 G G]
TRequest WriteNewSerial(uint32_t serial);  // [5:10 0 s0 s1 s2 s3]
TRequest WriteVariant(uint16_t variant);   // [5:11 0 lo hi]

// ---- command 7, channel presence
using TPresence = std::array<uint8_t, 5>;  // 0xFF: not fitted
inline constexpr TPresence kPresenceFirst{0, 2, 5, 7, 8};
inline constexpr TPresence kPresenceSecondAxo40{10, 14, 10, 10, 10};
inline constexpr TPresence kPresenceSecondAxo42{9, 14, 14, 14, 14};
TRequest ReadPresence(const TPresence& channels);  // [7:1 a b c d e]
TPresence DecodePresence(TAnswer a);

// ---- command 8, read hardware, calibration and limits
TRequest ReadSensorMasks();              // [8:0]; answer: DecodeWordPair
TRequest ReadHardwareFlags();            // [8:6]
uint8_t DecodeHardwareFlags(TAnswer a);  // bits 0 to 6
struct TAccOptionsAnswer {
    bool SetB;
    bool Peak;
};
TRequest ReadAccOptions();  // [8:7 0]
TAccOptionsAnswer DecodeAccOptions(TAnswer a);
// Calibration entries are read two at a time: n = 2, 4 .. 12 user entries n - 2 and n - 1,
// n = 14, 16 .. 24 factory entries n - 14 and n - 13.
inline constexpr uint8_t kFirstUserCal = 2;
inline constexpr uint8_t kFirstFactoryCal = 14;
TRequest ReadCalPair(uint8_t n);  // [8:7 n]
std::array<float, 2> DecodeCalPair(TAnswer a);
struct TMarkerAnswer {
    uint8_t MarkerMode;
    uint8_t AlarmAcknowledge;
};
TRequest ReadMarker();  // [8:8]
TMarkerAnswer DecodeMarker(TAnswer a);
TRequest ReadLimitMask();         // [8:9]; answer: DecodeLimitMask
TRequest ReadLimits(uint8_t ch);  // [8:10 i]; answer: DecodeLimits
// AXO42: point 1 or 2 of channel 5 (humidity) or 7 (temperature).
struct TAdjustPointAnswer {
    float Reference;
    float Measured;
};
TRequest ReadAdjustPoint(uint8_t ch, int point);  // [8:12 ch] / [8:13 ch]
TAdjustPointAnswer DecodeAdjustPoint(TAnswer a);

// ---- command 9, write hardware, calibration and limits
TRequest WriteSensorMasks(uint16_t a, uint16_t b);  // [9:0 0 alo ahi blo bhi]
TRequest WriteHardwareFlags(uint8_t flags);         // [9:6 0 f]
TRequest WriteAccRange(bool setB);                  // [9:7 0 0 r]
TRequest WritePeakOption(bool on);                  // [9:7 0 1 p]
// n = 2 to 13 user entry n - 2, n = 14 to 25 factory entry n - 14.
TRequest WriteCalEntry(uint8_t n, float value);                      // [9:7 n b1 b2 b3]
TRequest WriteMarker(uint8_t markerMode, uint8_t alarmAcknowledge);  // [9:8 m a]
TRequest ClearLimits();                                              // [9:9 0 FF FF FF FF]
TRequest WriteLimit1(uint8_t ch, uint8_t code, int16_t raw);         // [9:10 i code 0 lo hi]
TRequest WriteLimit2(uint8_t ch, int16_t raw);                       // [9:11 i 0 0 lo hi]
// AXO42: values in 0.01 units; a value beyond the signed word raises EAxo err::kValueRange.
TRequest WriteAdjustPoint(uint8_t ch, int point, float reference, float measured);  // [9:12 ch ..] / [9:13 ch ..]

}  // namespace axo::cmd::f4x
