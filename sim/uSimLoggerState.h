// The registers of a simulated logger: plain data that a test sets and inspects.
#pragma once

#include "loggers/uLoggerWire.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace axo::sim {

struct TSimLimit {
    uint8_t Code = 0;  // bits 0 to 2 limit 1, bits 3 to 5 limit 2
    int16_t Raw1 = 0;
    int16_t Raw2 = 0;
};

// How a channel's live value moves from one measurement to the next.
enum class TSimWave : uint8_t { Still, Ramp, Sine };

// The raw word a measurement latches: Still keeps RawValue as set; Ramp goes Base, Base + Step,
// ... and starts over after Period measurements (never when Period is 0); Sine swings Step around
// Base, once every Period measurements.
struct TSimLiveValue {
    TSimWave Wave = TSimWave::Still;
    int16_t Base = 0;
    int16_t Step = 0;
    int Period = 0;
};
// The raw word of measurement n (counted from 0), clamped to the signed word.
int16_t LiveRaw(const TSimLiveValue& live, int n);

// Registers every family has.
struct TSimCommonState {
    uint16_t DeviceClass = 0;
    uint16_t FirmwareVersion = 0;
    uint16_t Structure = 0;
    uint32_t SerialNumber = 12345;
    uint16_t Variant = 0;
    uint8_t MaxBaudIndex = 4;  // r3 of [1:2]
    uint8_t BaudIndex = 0;     // set by the baud switch

    uint8_t Status = 0;  // bit 0 armed, bit 1 recording, bit 6 memory full
    uint16_t ActualPage = 0;
    uint16_t RamWords = 0;    // words waiting in the RAM buffer
    uint8_t MemoryState = 1;  // bit 0: no recording in memory
    uint16_t MemoryWord = 0;
    uint16_t LimitPage = 8191;
    // What the value requests answer: the words of the latest finished measurement.
    std::array<int16_t, 15> RawValue{};
    // Channels whose measurement moves; a measure request latches their words, which the value
    // requests answer once the measurement has taken MeasureMs (nominal ms on the suite's clock)
    // or the next measure request came.
    std::array<TSimLiveValue, 15> Live{};
    int64_t MeasureMs = 900;
    std::optional<std::array<int16_t, 15>> Measuring;
    int64_t MeasuredAt = 0;  // when Measuring is finished

    // Logger clock = PC clock + this many seconds; [13:0] sets it.
    double ClockOffsetSeconds = 0;
    // When set, [12:0] answers these bytes r1 to r6 instead of the clock.
    std::optional<std::array<uint8_t, 6>> ClockBytesOverride;
    wire::TClockBytes StartTime{};
    wire::TClockBytes StopTime{};

    std::array<uint16_t, 8> GroupMask{};
    std::array<uint8_t, 8> GroupFlag{};  // f of the group-mask write
    std::array<uint32_t, 8> Interval{};
    uint8_t StartMode = 1;
    uint8_t StopMode = 0;
    uint8_t Options = 0;

    wire::TInfoArea Info{};
    std::array<TSimLimit, 15> Limits{};

    // Formatting: every erase is reported finished after this many polls without it.
    int ErasePollsNeeded = 0;
    bool Formatting = false;
    int ErasedBlocks = 0;

    // After the restart request the logger answers nothing for this many nominal milliseconds.
    int RestartSilenceMs = 0;

    // Counters of requests whose effect is outside the registers.
    int Starts = 0;
    int Stops = 0;
    int Restarts = 0;
    int Measures = 0;
    uint16_t LastMeasureMask = 0;
};

// Adjustment point of the AXO42: reference and measured value in 0.01 units.
struct TSimAdjustPoint {
    int16_t Reference = 0;
    int16_t Measured = 0;
};

// AXO40 and AXO42.
struct TSimAxo4xState : TSimCommonState {
    std::array<uint8_t, 15> Presence{};  // presence byte per channel, 0xFF not fitted
    std::array<uint16_t, 2> SensorMask{};
    uint8_t HardwareFlags = 0;
    bool AccSetB = false;
    bool PeakOption = false;
    std::array<float, 12> UserCal{};
    std::array<float, 12> FactoryCal{};
    uint8_t MarkerMode = 0;
    uint8_t AlarmAcknowledge = 0;
    uint16_t LimitMask = 0;
    uint16_t BatteryCapacity = 0;
    // AXO42: points 1 and 2 of the humidity (channel 5) and temperature (channel 7) adjustment.
    std::array<TSimAdjustPoint, 2> HumidityPoints{};
    std::array<TSimAdjustPoint, 2> TemperaturePoints{};
};

// One AXO880 channel as the logger describes it.
struct TSimChannel {
    uint8_t InputNumber = 0;
    uint8_t InputByte = 0;
    uint8_t Decimals = 0;
    std::string Name;  // in use
    std::string Unit;
    float Gain = 1;
    float Offset = 0;
    uint8_t BaseDecimals = 0;
    std::string BaseName;
    std::string BaseUnit;
    float BaseGain = 1;
    float BaseOffset = 0;
    uint8_t UserDecimals = 0;
    std::string UserName;
    std::string UserUnit;
    int16_t CalLowOut = 0;
    int16_t CalLowAdc = 0;
    int16_t CalHighOut = 0;
    int16_t CalHighAdc = 0;
};

struct TSimAxo880State : TSimCommonState {
    uint16_t HardwareInfo = 0;
    uint16_t PresentMask = 0;
    uint16_t UserFormatMask = 0;
    uint16_t UserCalMask = 0;
    uint16_t LimitMask = 0;
    std::array<TSimChannel, 15> Channels{};
    bool DisplayPresent = false;
    uint8_t DisplayMode = 0;
    uint8_t DisplayView = 0;
    uint8_t DisplayChannel = 0;
    std::array<uint8_t, 16> DisplaySlots{};
    bool FastPeakPresent = false;
    uint8_t FastPeakMode = 0;
    bool AnalogPresent = false;
    bool AnalogEnabled = false;
    uint16_t AnalogValue = 0;
    uint16_t AnalogPreValue = 0;
    bool RateFlag = false;
    bool InternalUnlocked = false;
    uint16_t HardwareChannels = 0;
    uint16_t ActiveChannels = 0;
    uint16_t InternalFlags = 0;
    uint16_t BatteryCapacity = 0;
};

}  // namespace axo::sim
