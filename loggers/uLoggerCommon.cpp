#include "loggers/uLoggerCommon.h"

#include "common/uLanguage1V2.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace axo {

float ToSingleOrMissing(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return MissingValue();
    return static_cast<float>(value);
}

int16_t RoundClamped(double value, int limit)
{
    if (std::isnan(value))
        return 0;
    const double lim = limit;
    if (value > lim)
        value = lim;
    else if (value < -lim)
        value = -lim;
    return static_cast<int16_t>(std::nearbyint(value));  // round-to-nearest mode: ties to even
}

bool InClosedRange(float x, double lo, double hi)
{
    const double v = x;
    return v >= lo && v <= hi;
}

std::string FormatGeneral(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (value == 0)
        return "0";
    constexpr int kDigits = 15;
    char buf[64];
    // Digits and exponent of the value rounded to 15 significant digits.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kDigits - 1);
    std::string sci(buf, r.ptr);
    const auto e = sci.find('e');
    const int exponent = std::stoi(sci.substr(e + 1));
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (sci[i] >= '0' && sci[i] <= '9')
            digits += sci[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const std::string sign = value < 0 ? "-" : "";
    const std::string& sep = FormatSettings().DecimalSeparator;
    if (exponent >= kDigits || exponent < -5) {
        std::string s = sign + digits.substr(0, 1);
        if (digits.size() > 1)
            s += sep + digits.substr(1);
        return s + "E" + std::to_string(exponent);
    }
    if (exponent < 0)
        return sign + "0" + sep + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const auto intDigits = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= intDigits)
        return sign + digits + std::string(intDigits - digits.size(), '0');
    return sign + digits.substr(0, intDigits) + sep + digits.substr(intDigits);
}

std::string VersionText(uint16_t version)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u.%02u", unsigned(version >> 8), unsigned(version & 0xFF));
    return buf;
}

std::string TemperatureUnit()
{
    return FarEastLocale() ? "*C" : "\xC2\xB0" "C";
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
    if (type < 0 || type >= kChannelCount)
        return nullptr;
    return &table[static_cast<std::size_t>(type)];
}

bool InTableRange(std::span<const TChannelInfo, kChannelCount> table, int type, float value)
{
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
        return FormatGeneral(value);
    return FormatFixed(value, row->Decimals);
}

TAccGainOffset AccGainOffset(const TAccCalibration& cal, int type, bool setB)
{
    const int axis = type - kFirstAccType;  // 0 x, 1 y, 2 z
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
    if (std::isnan(q) || gain == 0)
        return 0;
    return RoundClamped(q);
}

}  // namespace axo
