// The AXO880 logger record with the 15 channel descriptions the logger reports of itself, its
// program-wide list and the conversions by each channel's gain, offset and decimals.
#pragma once

#include "loggers/uLoggerFamily.h"

#include <array>
#include <cstdint>
#include <string>

namespace axo::axo880 {

inline constexpr uint16_t kDeviceClass = 0x660E;
inline constexpr int kControlInputChannel = 10;

struct TChannelRecord {
    bool Present = false;
    int16_t RawValue = 0;
    uint8_t Decimals = 0;  // in use, 0 to 4
    std::string Name;      // in use, up to 4 characters
    std::string Unit;      // in use, up to 6 characters
    double Gain = 0;
    double Offset = 0;
    bool LimitCapable = false;
    uint8_t Mode1 = 0;  // three-bit limit codes
    uint8_t Mode2 = 0;
    float L1 = 0;  // physical units
    float L2 = 0;
    // The words L1 and L2 were read from: a limit still equal to its reading goes back as that word.
    int16_t L1Raw = 0;
    int16_t L2Raw = 0;
    uint8_t InputNumber = 0;
    uint8_t InputByte = 0;
    bool UserFormat = false;  // name, unit and decimals from the user description
    bool UserCalOn = false;
    std::string BaseName, BaseUnit;
    uint8_t BaseDecimals = 0;
    double BaseGain = 0;
    double BaseOffset = 0;
    std::string UserName, UserUnit;
    uint8_t UserDecimals = 0;
    // Two-point user calibration as raw numbers with the channel's decimals.
    int16_t CalLowOut = 0;
    int16_t CalLowAdc = 0;
    int16_t CalHighOut = 0;
    int16_t CalHighAdc = 0;
};

struct TAXO {
    bool FullReadNeeded = false;
    uint16_t DeviceClass = 0;
    uint16_t FirmwareVersion = 0;
    uint16_t Structure = 0;
    uint32_t SerialNumber = 0;
    uint8_t MemoryState = 0;
    bool ClockValid = false;
    int32_t ClockOffset = 0;
    double StartTime = 0;
    double StopTime = 0;
    uint8_t StartMode = 0;
    uint8_t StopMode = 0;
    uint8_t Status = 0;
    uint8_t Options = 0;
    uint16_t ActualPage = 0;
    uint16_t MemoryWord = 0;
    uint16_t LimitPage = 0;
    std::array<uint8_t, 16> GroupTimer{};
    std::array<uint32_t, 8> TimerInterval{};
    uint8_t DemoMarker = 0;
    std::string LoggerName;
    std::string CalibrationText;
    double CalibrationDate = 0;
    uint16_t HardwareInfo = 0;
    uint16_t PresentMask = 0;
    uint16_t UserFormatMask = 0;
    uint16_t UserCalMask = 0;
    uint16_t LimitMask = 0;
    std::array<TChannelRecord, kChannelCount> Channels{};
    uint16_t HardwareChannels = 0;
    uint16_t ActiveChannels = 0;
    uint8_t InternalFlags = 0;       // bit 0 14 bar sensor, bit 1 second-order compensation, bit 2 inverted line
    uint16_t InternalFlagsWord = 0;  // the settings word as read: its bits beside the three flags go back as read
    uint32_t NewSerialNumber = 0;
    uint16_t BatteryCapacity = 0;
    bool AnalogPresent = false;
    bool AnalogEnabled = false;
    uint16_t AnalogValue = 0;
    uint16_t AnalogPreValue = 0;
    bool FastPeakPresent = false;
    uint8_t FastPeakMode = 0;
    bool RateFlagValid = false;
    bool RateFlag = false;
    bool DisplayPresent = false;
    uint8_t DisplayMode = 0;
    uint8_t DisplayChannel = 0;
    uint8_t DisplayView = 0;
    std::array<uint8_t, 16> DisplaySlots{};
};

using TAXOList = TRecordList<TAXO>;
TAXOList& AXOList();

bool IsKnownModule(uint16_t deviceClass, uint16_t structure);
std::string DecimalsFormat(int decimals);
double DecimalsFactor(int decimals);
std::string FormatRawDecimals(int decimals, int16_t raw);
// False, raw untouched, when value / factor is NaN or lies beyond -32000..32000.
bool ValueToRawDecimals(int decimals, double value, int16_t& raw);
std::string FormatDecimals(int decimals, double value);
std::string ChannelName(const TAXO& rec, int channel);
std::string ChannelUnit(const TAXO& rec, int channel);
bool InRange(const TAXO& rec, int channel, float value);
float RawToPhys(const TAXO& rec, int channel, int16_t raw);
float ChannelValue(const TAXO& rec, int channel);
// (value - offset) / gain, ties to even. A value that does not fit the signed raw word (also NaN,
// infinity or a zero gain) raises EAxo err::kValueRange rather than wrap into another word.
int16_t PhysToRaw(const TAXO& rec, int channel, float value);
// The same rule with a gain and offset read from a logger.
int16_t PhysToRawWith(double gain, double offset, float value, int channel);
std::string FormatValue(const TAXO& rec, int channel, float value);
// The word a limit is written as: the word it was read from while it still reads as that, else PhysToRaw.
int16_t LimitToRaw(const TAXO& rec, int channel, float value, int16_t readRaw);
// The three flags in the settings word as it was read.
uint16_t InternalFlagsToWord(const TAXO& rec, uint8_t flags);
uint8_t InternalFlagsFromWord(const TAXO& rec, uint16_t word);
bool HasRecordInput(const TAXO& rec);
void FillDemo(TAXO& rec);

static_assert(LoggerRecord<TAXO>, "the record and the routines above make up a logger family");

}  // namespace axo::axo880
