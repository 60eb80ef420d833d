/*
 * Implements the shared conversions and channel-table look-ups of the logger records. Numeric
 * guards (finite check, clamped rounding, double-precision range test) support the acceleration
 * calibration. Every table helper goes through ChannelRow, so a type outside the table gives an
 * empty name or unit, passes the range test and formats in general form.
 */
#include "loggers/uLoggerCommon.h"

#include "common/uLanguage1V2.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace axo {

float ToSingleOrMissing(double value)
{
    // NaN, infinity and finite doubles beyond the largest float all give the missing value; 1e39
    // would otherwise become infinity in the cast.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return MissingValue();
    return static_cast<float>(value);
}

int16_t RoundClamped(double value, int limit)
{
    if (std::isnan(value))
        return 0;
    const double lim = limit;
    // Clamping before the cast keeps it inside int16_t for any limit up to 32767; in
    // round-to-nearest mode 2.5 gives 2 and 3.5 gives 4.
    if (value > lim)
        value = lim;
    else if (value < -lim)
        value = -lim;
    return static_cast<int16_t>(std::nearbyint(value));  // round-to-nearest mode: ties to even
}

bool InClosedRange(float x, double lo, double hi)
{
    // Widening keeps the float's exact value, so 0.1f (0.100000001...) fails a high bound of 0.1.
    const double v = x;
    return v >= lo && v <= hi;
}

std::string VersionText(uint16_t version)
{
    char buf[16];
    // 0x0A05 gives 10.05; a low byte above 99 prints three digits, still well inside the buffer.
    std::snprintf(buf, sizeof buf, "%u.%02u", unsigned(version >> 8), unsigned(version & 0xFF));
    return buf;
}

std::string TemperatureUnit()
{
    return FarEastLocale() ? "*C"
                           : "\xC2\xB0"
                             "C";
}

bool LanguageWantsLowerG()
{
    return GetLanguage() == 0;
}

std::string UnitText(TUnitKind kind, bool lowerG)
{
    switch (kind) {
    case TUnitKind::Mbar: return "mbar";
    case TUnitKind::Celsius: return TemperatureUnit();
    case TUnitKind::Acceleration: return AccelerationUnit(lowerG);
    case TUnitKind::Percent: return "%";
    case TUnitKind::Volt: return "V";
    case TUnitKind::Counts: return "cnts";
    case TUnitKind::None: break;
    }
    return {};
}

const TChannelInfo* ChannelRow(std::span<const TChannelInfo, kChannelCount> table, int type)
{
    // std::span indexing is unchecked, so this test is what keeps a bad type from reading past the
    // 15 rows.
    if (type < 0 || type >= kChannelCount)
        return nullptr;
    return &table[static_cast<std::size_t>(type)];
}

std::string TableName(std::span<const TChannelInfo, kChannelCount> table, int type)
{
    const TChannelInfo* row = ChannelRow(table, type);
    return row ? row->Name : "";
}

std::string TableUnit(std::span<const TChannelInfo, kChannelCount> table, int type, bool lowerG)
{
    const TChannelInfo* row = ChannelRow(table, type);
    return row ? UnitText(row->Unit, lowerG) : "";
}

bool InTableRange(std::span<const TChannelInfo, kChannelCount> table, int type, float value)
{
    // NaN is rejected before the setting is read, so it fails even with range checking off; a
    // missing row or a row without a range passes.
    if (std::isnan(value))
        return false;
    if (!RegMain().CheckRange)
        return true;
    const TChannelInfo* row = ChannelRow(table, type);
    return !row || !row->HasRange || InClosedRange(value, row->Low, row->High);
}

std::string FormatTableValue(const TChannelInfo* row, float value)
{
    if (!row || row->Decimals < 0)
        return FloatToText(value);
    return FormatFixed(value, row->Decimals);
}

void ApplyCommonPresence(std::array<bool, kChannelCount>& p, const std::array<uint8_t, 5>& first,
                         const std::array<uint8_t, 5>& second, int secondChannel)
{
    constexpr std::size_t kFirstChannels[5] = {0, 2, 5, 7, 8};
    for (std::size_t i = 0; i < 5; ++i)
        p[kFirstChannels[i]] = first[i] != 0xFF;
    // The copies below run after this, so if secondChannel is 1, 3, 4, 6 or 13 the copied value or
    // the clear wins.
    p[static_cast<std::size_t>(secondChannel)] = second[0] != 0xFF;
    p[14] = second[1] != 0xFF;
    p[1] = p[0];
    p[3] = p[4] = p[2];
    p[6] = p[5];
    p[13] = false;
}

TAccGainOffset AccGainOffset(const TAccCalibration& cal, int type, bool setB)
{
    const int axis = type - kFirstAccType;  // 0 x, 1 y, 2 z
    // Type 3 of set B gives axis 1 and base 8, so the offset is cal[8] and the gain is cal[9];
    // at() throws std::out_of_range for an index past the 12 entries.
    const std::size_t base = static_cast<std::size_t>((setB ? 6 : 0) + axis * 2);
    return {cal.at(base + 1), cal.at(base)};
}

float AccToPhys(const TAccCalibration& cal, int type, bool setB, int16_t raw)
{
    const auto [gain, offset] = AccGainOffset(cal, type, setB);
    return ToSingleOrMissing(raw * gain + offset);
}

int16_t AccToRaw(const TAccCalibration& cal, int type, bool setB, float x)
{
    const auto [gain, offset] = AccGainOffset(cal, type, setB);
    const double q = (x - offset) / gain;
    // A zero gain makes q infinite or NaN, so both tests give 0 rather than a clamped extreme.
    if (std::isnan(q) || gain == 0)
        return 0;
    return RoundClamped(q);
}

}  // namespace axo
