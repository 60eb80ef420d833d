// The AXO42 logger record, its program-wide list, its capabilities and the conversions of its
// channels with the two-point adjustment of humidity and temperature.
#pragma once

#include "loggers/uLoggerFamily.h"

#include <array>
#include <cstdint>
#include <string>

namespace axo::axo42 {

inline constexpr uint16_t kDeviceClass = 0x660C;

// HardwareFlags bits.
inline constexpr uint8_t kHwPressure14Bar = 0x01;
inline constexpr uint8_t kHwDS620 = 0x08;
inline constexpr uint8_t kHwControlInput = 0x20;

struct TAXO : TLoggerCommon {
    std::array<uint16_t, 2> SensorMask{};
    std::array<int16_t, kChannelCount> RawValue{};
    std::array<bool, kChannelCount> ChannelPresent{};
    uint8_t HardwareFlags = 0;
    uint8_t AccOptions = 0;      // bit 0 calibration set B, bit 2 peak option
    uint8_t AccRangeWanted = 0;  // 6 or less: set A
    TAccCalibration FactoryCal{};
    TAccCalibration UserCal{};
    float A1Offset = 0, A1Gain = 0, A2Offset = 0, A2Gain = 0;
    std::string A1Unit, A2Unit;
    uint8_t A1Format = 0, A2Format = 0;  // 0 "0.0E+00", 1 "0", 2 "0.0", 3 "0.00", 4 "0.000", 5 "0.0000"
    float A3Offset = 0, A3Gain = 0, A4Offset = 0, A4Gain = 0;
    std::string A3Unit, A4Unit;
    uint8_t A3Format = 0, A4Format = 0;
    uint8_t AnalogPre = 0;
    std::string LoggerName;
    std::string CalibrationText;
    double CalibrationDate = 0;
    bool AdjustRH = false;
    bool AdjustTRH = false;
    bool AdjustT = false;
    // Humidity reference 1, measured 1, reference 2, measured 2; then the same for temperature.
    std::array<float, 8> AdjustValues{};
    uint8_t DemoMarker = 0;  // 255 in the demo record only
    uint8_t LimitKind = 0;
    std::array<TLimitEntry, kChannelCount> Limits{};
    uint16_t BatteryCapacity = 0;
};

// The list and the routines this family shares with the AXO40, declared for this record.
#include "loggers/uAXO4xRoutines.h"

// Reference and measured values of the two points of one adjustment group.
struct TAdjustGroup {
    float R1, M1, R2, M2;
};
TAdjustGroup HumidityGroup(const TAXO& rec);
TAdjustGroup TemperatureGroup(const TAXO& rec);
// m1 maps to r1, m2 to r2; all four 0: unchanged; a degenerate group gives NaN.
double AdjustPoints(const TAdjustGroup& g, double v);
double AdjustPointsInverse(const TAdjustGroup& g, double v);
// Switches off an adjustment whose points would divide by zero.
void CheckAdjust(TAXO& rec);

std::string TypeName(const TAXO& rec);
// The fixed demo logger of the internal set-up program.
void FillDemo(TAXO& rec);

// What the internal set-up window offers for this family.
constexpr bool HasLimitTable()
{
    return false;
}
constexpr bool HasMarkerAlarm()
{
    return true;
}
constexpr bool HasRate2()
{
    return true;
}
constexpr bool HasExtendedFeatures()
{
    return true;
}
constexpr bool MarkerAlarmVisible()
{
    return true;
}
constexpr int AnalogVariant()
{
    return 2;
}
constexpr int PeakVariant()
{
    return 2;
}
constexpr bool HasSensorLists()
{
    return true;
}
constexpr bool HasBatteryCapacity()
{
    return true;
}
constexpr bool HasLightSensor()
{
    return true;
}

}  // namespace axo::axo42
