// The settings of the five modules of a valve tester as the job thread reads and writes them, and the
// conversions of their register values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace axo::comptest {

// The module types of a valve tester; settings per module are held in this order.
inline constexpr std::array<int, 5> kValveTesterTypes = {2, 3, 8, 13, 15};
inline constexpr int kTypeHumidity = 8;
inline constexpr int kTypeValve = 13;
inline constexpr int kTypeDigitalAnalog = 15;
// Slot of a module type in the per-module arrays; no value for another type.
std::optional<size_t> SlotOfType(int type);

// An interval that is left as the device holds it.
inline constexpr int32_t kIntervalNotWritten = -1;
// Flags bit 0: the module offers the memory-full choice; bit 1: its memory-full behaviour.
inline constexpr uint8_t kFlagMemoryFullChoice = 0x01;
inline constexpr uint8_t kFlagMemoryFullBit = 0x02;

struct TAxoData {
    std::array<int32_t, 5> Interval{};  // 1/1024 s, 1..65536, or kIntervalNotWritten
    std::array<int32_t, 5> Flags{};

    // Type 8: humidity and temperature.
    std::string RhName, RhUnit, TName, TUnit;
    int32_t RhDivisor = 1, TDivisor = 1;
    int32_t RhTrigger = 0, TTrigger = 0;
    int32_t RhThreshold1 = 0, RhThreshold2 = 0, TThreshold1 = 0, TThreshold2 = 0;

    // Type 13: the valve tester.
    int32_t Variant = 0, TriggerConfig = 0, WorkOutputEdge = 0;
    int32_t LimitTime = 0;                      // ms
    int32_t ThresholdPercent = 0;               // %
    int32_t LowPressure = 0, HighPressure = 0;  // 0.01 bar g
    int32_t Timeout = 0;                        // s

    // Type 15: digital and analog inputs.
    std::array<std::string, 5> DName;
    std::string A1Name, A2Name, A1Unit, A2Unit, Unused;
    int32_t A1Divisor = 1, A2Divisor = 1;
    int32_t DEnable = 0, DLevel = 0;  // bit n-1 for Dn; level 1 = High
    int32_t A1Trigger = 0, A2Trigger = 0;
    int32_t A1Threshold1 = 0, A1Threshold2 = 0, A2Threshold1 = 0, A2Threshold2 = 0;
};

// The program-wide settings: the window fills them before a write and reads them after a read.
TAxoData& AxoData();

// A register word of 0 stands for 65536.
int32_t IntervalValue(uint16_t word);
// Decimals codes 1..4 give 10..10000, every other code 1.
int32_t DecimalDivisor(uint8_t code);

}  // namespace axo::comptest
