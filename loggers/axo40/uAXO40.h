// The AXO40 logger record, its program-wide list and the conversions of its 15 channels.
#pragma once

#include "loggers/uLoggerFamily.h"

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
    uint8_t LimitKind = 0;  // 0 none, 1 two-state modes, 2 three-bit codes
    std::array<TLimitEntry, kChannelCount> Limits{};
    uint16_t BatteryCapacity = 0;
    int16_t CompactLimit1 = 0;  // 0.1 mbar
    int16_t CompactLimit2 = 0;
    bool CompactRecording = false;
    bool CompactInputModes = false;
    bool CompactClockOk = false;
    double CompactClockDifference = 0;  // days
};

// The list and the routines this family shares with the AXO42, declared for this record.
#include "loggers/uAXO4xRoutines.h"

bool IsNewFirmware(const TAXO& rec);

}  // namespace axo::axo40
