// The AXO40 logger record, its program-wide list and the conversions of its 15 channels.
#pragma once

#include "loggers/uLoggerCommon.h"

#include <array>
#include <cstdint>
#include <string>

namespace axo::axo40 {

inline constexpr uint16_t kDeviceClass = 0x660B;

struct TAXO : TLoggerCommon {
    std::array<uint16_t, 2> SensorMask{};
    std::array<int16_t, kChannelCount> RawValue{};
    std::array<bool, kChannelCount> ChannelPresent{};
    uint8_t HardwareFlags = 0;   // bit 0 pressure limits in whole mbar, bit 5 control input
    uint8_t AccOptions = 0;      // bit 0 calibration set B, bit 2 peak option
    uint8_t AccRangeWanted = 0;  // 6 or less: set A
    TAccCalibration FactoryCal{};
    TAccCalibration UserCal{};
    std::string LoggerName;
    uint8_t LimitKind = 0;       // 0 none, 1 two-state modes, 2 three-bit codes
    std::array<TLimitEntry, kChannelCount> Limits{};
    uint16_t BatteryCapacity = 0;
    int16_t CompactLimit1 = 0;   // 0.1 mbar
    int16_t CompactLimit2 = 0;
    bool CompactRecording = false;
    bool CompactInputModes = false;
    bool CompactClockOk = false;
    double CompactClockDifference = 0;  // days
};

using TAXOList = TRecordList<TAXO>;
// The program-wide list, empty at start.
TAXOList& AXOList();

bool IsKnownModule(uint16_t deviceClass, uint16_t structure);
bool HasRecordInput(const TAXO& rec);
bool IsNewFirmware(const TAXO& rec);
std::string ChannelName(const TAXO& rec, int type);
std::string ChannelUnit(const TAXO& rec, int type);
bool InRange(const TAXO& rec, int type, float value);
// Bits 0 to 13 as a signed number, bit 14 the calibration set.
TAccWord DecodeAccWord(uint16_t word);
// Never undefined: NaN gives 0, everything beyond the word is clamped to -32000..32000.
int16_t PhysToRaw(const TAXO& rec, int type, float value);
// Configuration values such as limits.
float RawToPhys(const TAXO& rec, int type, int16_t raw);
// Sample words of memory pages and live values.
float DecodeRaw(const TAXO& rec, int type, int16_t word);
float ChannelValue(const TAXO& rec, int channel);
std::string FormatValue(const TAXO& rec, int type, float value);
// ChannelPresent from the answers of the two presence requests (0xFF: not fitted).
void ApplyPresence(TAXO& rec, const std::array<uint8_t, 5>& first, const std::array<uint8_t, 5>& second);
// Chooses "g" or "G" from the user-interface language; called once after it was set.
void ApplyLanguageToUnits();

}  // namespace axo::axo40
