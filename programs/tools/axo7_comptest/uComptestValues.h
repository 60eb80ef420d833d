// What the valve-tester window shows for the module settings and what it takes back from its controls,
// as plain values a test can reach without the window.
#pragma once

#include "programs/tools/axo7_comptest/uAxoData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace axo::comptest {

inline constexpr int32_t kOnePerSecond = 1024;  // 1/1024 s

// The rate: true ("1/s") when all five intervals are 1024.
bool ShowRateOnePerSecond(const TAxoData& d);
// The valve-tester module's interval is never written; "1/s" sets all five to 1024.
void TakeRate(TAxoData& d, bool onePerSecond);

// The value of flags bit 1 that lets a module overwrite its oldest data when its memory is full.
inline constexpr uint8_t kOverwriteValue = kFlagMemoryFullBit;
// True (overwrite) when a module offering the choice holds the overwrite value.
bool ShowOverwrite(const TAxoData& d);
void TakeOverwrite(TAxoData& d, bool overwrite);

// A trigger byte: direction in bits 7..6 (01 below, 10 above, 00 off).
enum class TTriggerDir { None, Below, Above };
struct TTriggerView {
    bool Enabled = false;
    TTriggerDir Dir = TTriggerDir::None;
    bool operator==(const TTriggerView&) const = default;
};
TTriggerView ShowTrigger(int32_t byte);
int32_t TakeTrigger(const TTriggerView& view);
// The byte a trigger row the user has set writes: the row's direction, and the bits 5..0, which no
// control shows, as read.
int32_t TakeTrigger(int32_t read, const TTriggerView& now);

// The bits of shownMask as taken from the controls, every other bit as read.
int32_t KeepUnshownBits(int32_t read, int32_t taken, int32_t shownMask);

// The caption of a channel: the fixed name, followed by the module's text in brackets when it differs.
std::string ChannelCaption(const std::string& fixedName, const std::string& text);

// The two valve-tester lists of a variant and their selections (-1: none) for a trigger configuration.
struct TValveView {
    std::vector<std::string> TriggerInputs;  // ComboBox1
    std::vector<std::string> WorkOutputs;    // ComboBox3
    int TriggerInput = -1;
    int WorkOutput = -1;
};
TValveView ShowValve(int32_t variant, int32_t config);
// c = trigger input index * 4 + work output index * 2 + trigger edge index.
int32_t TakeTriggerConfig(int triggerInput, int workOutput, int triggerEdge);
// The bits of a read configuration that the lists do not show but keep: above bit 2 when both lists
// showed a selection for it (variant 4 selects one for every value); 0 otherwise.
int32_t UnshownTriggerConfigBits(int32_t variant, int32_t config);

// value * scale rounded to the nearest integer, halves to even; no value when it cannot be computed.
std::optional<int64_t> ScaledRound(double value, double scale);

}  // namespace axo::comptest
