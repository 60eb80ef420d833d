// The requests of the command set that only the AXO880 speaks, or speaks in its own way: channel
// descriptions, user calibration, display, options, guarded write blocks and internal settings.
#pragma once

#include "loggers/uCommandSet.h"

#include <string>

namespace axo::cmd::f880 {

// Sub-commands of the AXO880, one namespace per command, each named after its builder.
namespace sub {
namespace identify {
inline constexpr uint8_t kReadHardwareInfo = 4;
}  // namespace identify
namespace readconfig {
inline constexpr uint8_t kReadDisplay = 6;
inline constexpr uint8_t kReadDisplaySlots = 7;
inline constexpr uint8_t kReadFastPeak = 8;
inline constexpr uint8_t kReadAnalog = 10;
}  // namespace readconfig
namespace writeconfig {
inline constexpr uint8_t kWriteDisplay = 6;
inline constexpr uint8_t kWriteDisplaySlots = 7;
inline constexpr uint8_t kWriteFastPeakMode = 8;
inline constexpr uint8_t kWriteAnalog = 10;  // parameter byte 2: 0 the value, 1 the pre-value
inline constexpr uint8_t kWriteRateFlag = 12;
}  // namespace writeconfig
namespace system {
inline constexpr uint8_t kStoreBlock = 4;
inline constexpr uint8_t kOpenBlock = 5;
}  // namespace system
namespace channels {
inline constexpr uint8_t kReadInput = 0;
inline constexpr uint8_t kReadName = 1;
inline constexpr uint8_t kReadUnit = 2;
inline constexpr uint8_t kReadGain = 3;
inline constexpr uint8_t kReadOffset = 4;
inline constexpr uint8_t kReadBaseName = 5;
inline constexpr uint8_t kReadBaseUnit = 6;
inline constexpr uint8_t kReadBaseGain = 7;
inline constexpr uint8_t kReadBaseOffset = 8;
}  // namespace channels
namespace readhardware {
inline constexpr uint8_t kReadChannelMasks = 0;
inline constexpr uint8_t kReadUserName = 1;
inline constexpr uint8_t kReadUserUnit = 3;
inline constexpr uint8_t kReadCalPointLow = 4;
inline constexpr uint8_t kReadCalPointHigh = 5;
inline constexpr uint8_t kReadLimitMask = 6;
inline constexpr uint8_t kReadLimits = 7;
}  // namespace readhardware
namespace writehardware {
inline constexpr uint8_t kWriteUserMasks = 0;
inline constexpr uint8_t kWriteUserName = 1;
inline constexpr uint8_t kWriteUserDecimals = 2;
inline constexpr uint8_t kWriteUserUnit = 3;
inline constexpr uint8_t kWriteCalPointLow = 4;
inline constexpr uint8_t kWriteCalPointHigh = 5;
inline constexpr uint8_t kClearLimits = 6;
inline constexpr uint8_t kWriteLimit = 7;  // parameter byte 3: 0 limit 1, 1 limit 2
}  // namespace writehardware
namespace internal {
inline constexpr uint8_t kUnlockInternal = 0;  // without the guard bytes it locks them again
inline constexpr uint8_t kLockInternal = kUnlockInternal;
inline constexpr uint8_t kReadInternalChannels = 1;
inline constexpr uint8_t kWriteInternalChannels = 2;
inline constexpr uint8_t kReadInternalSettings = 3;
inline constexpr uint8_t kWriteInternalSettings = 4;
inline constexpr uint8_t kWriteNewSerial = 5;
inline constexpr uint8_t kStoreInternal = 6;
inline constexpr uint8_t kOpenInternal = 7;
}  // namespace internal
}  // namespace sub

// ---- command 1
TRequest ReadHardwareInfo();  // [1:4]
uint16_t DecodeHardwareInfo(TAnswer a);

// ---- command 3 and 4: display, fast peak, analog option, rate flag
struct TDisplayAnswer {
    bool Present;
    uint8_t Mode;
    uint8_t View;
    uint8_t Channel;
};
using TDisplaySlots = std::array<uint8_t, 4>;
TRequest ReadDisplay();  // [3:6]
TDisplayAnswer DecodeDisplay(TAnswer a);
TRequest ReadDisplaySlots(uint8_t group);  // [3:7 i], i = 0 to 3
TDisplaySlots DecodeDisplaySlots(TAnswer a);
struct TFastPeakAnswer {
    bool Present;
    uint8_t Mode;  // 1 or 2, else 0
};
TRequest ReadFastPeak();  // [3:8]
TFastPeakAnswer DecodeFastPeak(TAnswer a);
struct TAnalogAnswer {
    bool Present;
    bool Enabled;
    uint16_t Value;
    uint16_t PreValue;
};
TRequest ReadAnalog();  // [3:10]
TAnalogAnswer DecodeAnalog(TAnswer a);
TRequest WriteDisplay(uint8_t mode, uint8_t view, uint8_t channel);     // [4:6 0 m v ch]
TRequest WriteDisplaySlots(uint8_t group, const TDisplaySlots& slots);  // [4:7 i s0 s1 s2 s3]
TRequest WriteFastPeakMode(uint8_t mode);                               // [4:8 0 m]
TRequest WriteAnalogValue(uint16_t value);                              // [4:10 0 lo hi]
TRequest WriteAnalogPreValue(uint16_t value);                           // [4:10 1 lo hi]
TRequest WriteRateFlag(bool on);                                        // [4:12 0 f]

// ---- command 5, system
inline constexpr uint8_t kSettingsBlock = 0;
inline constexpr uint8_t kDisplayBlock = 1;
TRequest Restart();                  // [5:2 0 G G], no answer
TRequest StoreBlock(uint8_t block);  // [5:4 n G G]
TRequest OpenBlock(uint8_t block);   // [5:5 n G G]

// ---- command 7, channel descriptions in use and base descriptions
struct TInputAnswer {
    uint8_t InputNumber;
    uint8_t InputByte;
};
struct TNameAnswer {
    uint8_t Decimals;
    std::string Name;
};
TRequest ReadInput(uint8_t ch);  // [7:0 i]
TInputAnswer DecodeInput(TAnswer a);
TRequest ReadName(uint8_t ch);        // [7:1 i]
TRequest ReadUnit(uint8_t ch);        // [7:2 i]
TRequest ReadGain(uint8_t ch);        // [7:3 i]
TRequest ReadOffset(uint8_t ch);      // [7:4 i]
TRequest ReadBaseName(uint8_t ch);    // [7:5 i]
TRequest ReadBaseUnit(uint8_t ch);    // [7:6 i]
TRequest ReadBaseGain(uint8_t ch);    // [7:7 i]
TRequest ReadBaseOffset(uint8_t ch);  // [7:8 i]
// r1 AND 7 decimals, r3 to r6 the name.
TNameAnswer DecodeName(TAnswer a);
// r1 to r6 the unit.
std::string DecodeUnit(TAnswer a);
// r3 to r6 a 4-byte single.
float DecodeSingle(TAnswer a);

// ---- command 8, masks, user descriptions, user calibration, limits
struct TChannelMasks {
    uint16_t Present;
    uint16_t UserFormat;
    uint16_t UserCal;
};
struct TCalPointAnswer {
    int16_t Out;
    int16_t Adc;
};
TRequest ReadChannelMasks();  // [8:0]
TChannelMasks DecodeChannelMasks(TAnswer a);
TRequest ReadUserName(uint8_t ch);             // [8:1 i]; answer: DecodeName
TRequest ReadUserUnit(uint8_t ch);             // [8:3 i]; answer: DecodeUnit
TRequest ReadCalPoint(uint8_t ch, bool high);  // [8:4 i] / [8:5 i]
TCalPointAnswer DecodeCalPoint(TAnswer a);
TRequest ReadLimitMask();         // [8:6]; answer: DecodeLimitMask
TRequest ReadLimits(uint8_t ch);  // [8:7 i]; answer: DecodeLimits

// ---- command 9
TRequest WriteUserMasks(uint16_t userFormat, uint16_t userCal);  // [9:0 0 alo ahi blo bhi]
TRequest WriteUserName(uint8_t ch, const std::string& name);     // [9:1 i t0 t1 t2 t3]
TRequest WriteUserDecimals(uint8_t ch, uint8_t decimals);        // [9:2 i d]
// [9:3 i 0 u0 u1 u2] and [9:3 i 1 u3 u4 u5]
std::array<TRequest, 2> WriteUserUnit(uint8_t ch, const std::string& unit);
TRequest WriteCalPoint(uint8_t ch, bool high, int16_t out, int16_t adc);  // [9:4 i ..] / [9:5 i ..]
TRequest ClearLimits();                                                   // [9:6 0 FF FF FF FF]
TRequest WriteLimit1(uint8_t ch, uint8_t code, int16_t raw);              // [9:7 i 0 code lo hi]
TRequest WriteLimit2(uint8_t ch, int16_t raw);                            // [9:7 i 1 0 lo hi]

// ---- command 15, internal settings
TRequest UnlockInternal();        // [15:0 0 G G]
TRequest LockInternal();          // [15:0]
TRequest ReadInternalChannels();  // [15:1]; answer: DecodeWordPair (hardware, active)
TRequest WriteInternalChannels(uint16_t hardware, uint16_t active);  // [15:2 0 ..]
TRequest ReadInternalSettings();  // [15:3]; answer: DecodeWordPair (flags word, battery capacity)
TRequest WriteInternalSettings(uint16_t flagsWord, uint16_t batteryCapacity);  // [15:4 0 ..]
TRequest WriteNewSerial(uint32_t serial);                                      // [15:5 0 s0 s1 s2 s3]
TRequest OpenInternal();                                                       // [15:7 0 G G]
TRequest StoreInternal();                                                      // [15:6 0 G G]

}  // namespace axo::cmd::f880
