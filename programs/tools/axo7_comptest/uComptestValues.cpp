/*
 * Converts between the module settings in TAxoData and what the window's controls show. The Show
 * functions derive a control state from read values, and the Take functions build the values to
 * write from the controls, keeping the bits no control shows as they were read. None of them holds
 * state, so the window calls them from ShowSettings and TakeSettings in any order.
 */
#include "programs/tools/axo7_comptest/uComptestValues.h"

#include <cfenv>
#include <cmath>

namespace axo::comptest {
namespace {

// The direction bits of a trigger byte.
constexpr int32_t kTriggerModeMask = 0xC0;
// Trigger input, work output and trigger edge of a trigger configuration.
constexpr int32_t kTriggerConfigShownBits = 0x07;

}  // namespace

bool ShowRateOnePerSecond(const TAxoData& d)
{
    // One interval other than 1024 is enough to show the rate as various.
    for (int32_t i : d.Interval)
        if (i != kOnePerSecond)
            return false;
    return true;
}

void TakeRate(TAxoData& d, bool onePerSecond)
{
    if (onePerSecond) {
        d.Interval.fill(kOnePerSecond);
        return;
    }
    // Only the valve tester's slot is marked as not written; every other interval keeps its read
    // value.
    d.Interval[*SlotOfType(kTypeValve)] = kIntervalNotWritten;
}

bool ShowOverwrite(const TAxoData& d)
{
    // Only modules whose flags offer the choice count, and one of them holding the overwrite value
    // is enough to show overwrite.
    for (int32_t f : d.Flags)
        if ((f & kFlagMemoryFullChoice) && (f & kFlagMemoryFullBit) == kOverwriteValue)
            return true;
    return false;
}

void TakeOverwrite(TAxoData& d, bool overwrite)
{
    // Because kOverwriteValue equals kFlagMemoryFullBit, the XOR yields 0, so choosing to stop
    // clears the bit in every flag word while its other bits stay.
    const int32_t bit = overwrite ? kOverwriteValue : (kOverwriteValue ^ kFlagMemoryFullBit);
    for (int32_t& f : d.Flags)
        f = (f & ~kFlagMemoryFullBit) | bit;
}

TTriggerView ShowTrigger(int32_t byte)
{
    TTriggerView v;
    v.Enabled = (byte & kTriggerModeMask) != 0;
    // Bit 6 is tested first, so a byte with both bits set (0xC0) shows Below and is enabled.
    v.Dir = (byte & 0x40) ? TTriggerDir::Below : (byte & 0x80) ? TTriggerDir::Above : TTriggerDir::None;
    return v;
}

int32_t TakeTrigger(const TTriggerView& view)
{
    // An enabled row with no direction also writes 0, the same as a disabled row.
    if (!view.Enabled)
        return 0;
    switch (view.Dir) {
    case TTriggerDir::Below: return 64;
    case TTriggerDir::Above: return 128;
    case TTriggerDir::None: break;
    }
    return 0;
}

int32_t TakeTrigger(int32_t read, const TTriggerView& now)
{
    // Example: read 0x85 and now Below with Enabled gives 0x05 | 64 = 0x45.
    return (read & ~kTriggerModeMask) | TakeTrigger(now);
}

int32_t KeepUnshownBits(int32_t read, int32_t taken, int32_t shownMask)
{
    return (read & ~shownMask) | (taken & shownMask);
}

std::string ChannelCaption(const std::string& fixedName, const std::string& text)
{
    // Example: fixed "D1" with text "Pump" gives "D1 (Pump)"; text "D1" gives just "D1".
    return text == fixedName ? fixedName : fixedName + " (" + text + ")";
}

TValveView ShowValve(int32_t variant, int32_t c)
{
    TValveView v;
    switch (variant) {
    case 0:
    case 1:
        // Variants 0 and 1 offer one entry per list; configurations 0 and 1 select it, and any
        // other value leaves both lists unselected.
        v.TriggerInputs = {"T1"};
        v.WorkOutputs = {"01"};
        v.TriggerInput = c < 2 ? 0 : -1;
        v.WorkOutput = c < 2 ? 0 : -1;
        break;
    case 2:
        v.TriggerInputs = {"T1"};
        v.WorkOutputs = {"01", "02"};
        v.TriggerInput = c < 4 ? 0 : -1;
        v.WorkOutput = c < 2 ? 0 : (c == 2 || c == 3) ? 1 : -1;
        break;
    case 3:
        v.TriggerInputs = {"T1", "T2"};
        v.WorkOutputs = {"01"};
        v.TriggerInput = c < 2 ? 0 : (c == 4 || c == 5) ? 1 : -1;
        v.WorkOutput = (c < 2 || c == 4 || c == 5) ? 0 : -1;
        break;
    case 4:
        v.TriggerInputs = {"T1", "T2"};
        v.WorkOutputs = {"01", "02"};
        // In variant 4 every configuration selects in both lists: bit 2 picks the trigger input
        // and bit 1 the work output, so 6 shows T2 and 02.
        v.TriggerInput = (c & 4) ? 1 : 0;
        v.WorkOutput = (c & 2) ? 1 : 0;
        break;
    // An unknown variant gives empty lists with no selection.
    default: break;
    }
    return v;
}

int32_t TakeTriggerConfig(int triggerInput, int workOutput, int triggerEdge)
{
    // Example: T2 (1), 02 (1) and falling (1) give 4 + 2 + 1 = 7.
    return triggerInput * 4 + workOutput * 2 + triggerEdge;
}

int32_t UnshownTriggerConfigBits(int32_t variant, int32_t config)
{
    // ShowValve compares the whole value, so in variants 0 to 3 a configuration with high bits
    // shows no selection and those bits are dropped. In variant 4, read 0x0A shows T1 and 02 and
    // keeps 0x08.
    const TValveView shown = ShowValve(variant, config);
    if (shown.TriggerInput < 0 || shown.WorkOutput < 0)
        return 0;
    return config & ~kTriggerConfigShownBits;
}

std::optional<int64_t> ScaledRound(double value, double scale)
{
    const double x = value * scale;
    // Beyond this no register can hold it, and the conversion to an integer would be undefined.
    if (!std::isfinite(x) || std::fabs(x) > 1e15)
        return std::nullopt;
    // nearbyint follows the current rounding mode, so the mode is set to nearest (halves to even)
    // and then restored for the caller. Example: 1.25 at scale 2 gives 2.5, which rounds to 2.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(x);
    std::fesetround(mode);
    return static_cast<int64_t>(r);
}

}  // namespace axo::comptest
