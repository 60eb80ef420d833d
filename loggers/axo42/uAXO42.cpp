/*
 * Converts the AXO42's channels between raw words and physical values, and formats and checks
 * them, using the constant table together with HardwareFlags. The kHwPressure14Bar bit keeps
 * pressure in whole mbar, and kHwDS620 switches channel 7 from the analog sensor to a digital one
 * counting sixteenths of a degree. Humidity (5) and both temperatures (6, 7) go through a
 * two-point adjustment taken from AdjustValues. Adjusted applies it on the way to physical values
 * and Unadjusted removes it before PhysToRaw, so the two directions stay inverse. CheckAdjust
 * switches off any group whose points would divide by zero.
 */
#include "loggers/axo42/uAXO42.h"

#include "common/uSettingsValues.h"
#include "loggers/uLoggerTime.h"

#include <atomic>
#include <cmath>

namespace axo::axo42 {
namespace {

using U = TUnitKind;
constexpr double kNone = 0;
constexpr int kTemperatureType = 7;

// The AXO42 channel table; channel 0's format and channel 7's range depend on the hardware flags.
constexpr std::array<TChannelInfo, kChannelCount> kChannels{{
    {"p", U::Mbar, true, 0, 14000, 1},
    {"T(p)", U::Celsius, true, -40, 125, 1},
    {"ACC x", U::Acceleration, true, -20, 20, 3},
    {"ACC y", U::Acceleration, true, -20, 20, 3},
    {"ACC z", U::Acceleration, true, -20, 20, 3},
    {"RH", U::Percent, true, 0, 100, 1},
    {"T(RH)", U::Celsius, true, -40, 123.8, 1},
    {"T", U::Celsius, true, -15, 60, 1},
    {"Marker", U::None, false, kNone, kNone, 0},
    {"ACC dx", U::Counts, false, kNone, kNone, 0},
    {"ACC dy", U::Counts, false, kNone, kNone, 0},
    {"ACC dz", U::Counts, false, kNone, kNone, 0},
    {"", U::None, false, kNone, kNone, -1},
    {"FSC", U::None, false, kNone, kNone, -1},
    {"BAT", U::Volt, true, 0, 10, 2},
}};
// Channel 7's range while the DS620 flag is set; InRange uses it in place of the table row.
constexpr TChannelInfo kTemperatureDS620{"T", U::Celsius, true, -55, 125, 1};
// Channel 0's row for whole-mbar pressure, used by FormatValue; it differs from the table row only
// in its last field.
constexpr TChannelInfo kPressureWholeMbar{"p", U::Mbar, true, 0, 14000, 0};

std::atomic<bool> g_lowerG{false};

bool HasDS620(const TAXO& rec)
{
    return (rec.HardwareFlags & kHwDS620) != 0;
}

bool WholeMbar(const TAXO& rec)
{
    return (rec.HardwareFlags & kHwPressure14Bar) != 0;
}

// Equal points give a zero difference that Slope or AdjustPointsInverse would divide by, and NaN
// points are refused as well.
bool Degenerate(float a, float b)
{
    return std::isnan(a) || std::isnan(b) || a == b;
}

bool IsIdentity(const TAdjustGroup& g)
{
    // All four values zero means no adjustment is stored, so both directions pass the value
    // through unchanged.
    return g.R1 == 0 && g.M1 == 0 && g.R2 == 0 && g.M2 == 0;
}

double Slope(const TAdjustGroup& g)
{
    // Both values are widened to double before subtracting. Equal measured points give NaN, which
    // every later step of the adjustment carries on.
    const double dm = double{g.M2} - g.M1;
    if (dm == 0)
        return std::nan("");
    return (double{g.R2} - g.R1) / dm;
}

// Channel 5 with the humidity group, channels 6 and 7 with the temperature group.
double Adjusted(const TAXO& rec, int type, double v)
{
    // Each flag switches only its own channel, but channels 6 and 7 share TemperatureGroup.
    if (type == 5 && rec.AdjustRH)
        return AdjustPoints(HumidityGroup(rec), v);
    if ((type == 6 && rec.AdjustTRH) || (type == kTemperatureType && rec.AdjustT))
        return AdjustPoints(TemperatureGroup(rec), v);
    return v;
}

double Unadjusted(const TAXO& rec, int type, double v)
{
    // The exact inverse of Adjusted, so PhysToRaw writes the word that reads back as the adjusted
    // value.
    if (type == 5 && rec.AdjustRH)
        return AdjustPointsInverse(HumidityGroup(rec), v);
    if ((type == 6 && rec.AdjustTRH) || (type == kTemperatureType && rec.AdjustT))
        return AdjustPointsInverse(TemperatureGroup(rec), v);
    return v;
}

double Battery(int16_t raw)
{
    return raw * 2.0 / 4095.0 * 3.0;
}

// Converts an analog sensor word to °C: 0 gives -10 and 2047 gives 60, and the demo's 1031 gives
// about 25.26 °C.
double AnalogTemperature(int word)
{
    return word / 2047.0 * 70.0 - 10.0;
}

// The pressure, humidity and temperature channels that both directions share.
double ScaledToPhys(const TAXO& rec, int type, int16_t raw)
{
    // Shared by RawToPhys and DecodeRaw for every channel they do not handle themselves; channels
    // 8 to 13 come back unchanged.
    switch (type) {
    case 0: return WholeMbar(rec) ? raw : raw / 10.0;
    case 1: return raw / 10.0;
    case 5:
    case 6: return Adjusted(rec, type, raw / 100.0);
    case 14: return Battery(raw);
    default: return raw;
    }
}

}  // namespace

TAXOList& AXOList()
{
    static TAXOList list;
    return list;
}

TAdjustGroup HumidityGroup(const TAXO& rec)
{
    const auto& a = rec.AdjustValues;
    // The field order R1, M1, R2, M2 matches the order in which AdjustValues is stored.
    return {a[0], a[1], a[2], a[3]};
}

TAdjustGroup TemperatureGroup(const TAXO& rec)
{
    const auto& a = rec.AdjustValues;
    return {a[4], a[5], a[6], a[7]};
}

double AdjustPoints(const TAdjustGroup& g, double v)
{
    if (IsIdentity(g))
        return v;
    const double h = Slope(g);
    // The line runs through (M1, R1) and (M2, R2). With R1 0, M1 10, R2 100 and M2 60 the slope is
    // 2 and the offset -20, so 35 becomes 50.
    return v * h + (g.R1 - g.M1 * h);
}

double AdjustPointsInverse(const TAdjustGroup& g, double v)
{
    if (IsIdentity(g))
        return v;
    const double h = Slope(g);
    // A zero slope (R1 equal to R2) cannot be undone. For the example above, the inverse takes 50
    // back to (50 + 20) / 2 = 35.
    if (h == 0)
        return std::nan("");
    return (v - (g.R1 - g.M1 * h)) / h;
}

void CheckAdjust(TAXO& rec)
{
    // A group is bad when either pair of its points is equal or holds a NaN.
    const auto bad = [](const TAdjustGroup& g) { return Degenerate(g.R1, g.R2) || Degenerate(g.M1, g.M2); };
    if (rec.AdjustRH && bad(HumidityGroup(rec)))
        rec.AdjustRH = false;
    // Both temperature flags share one group, so a bad group switches both off together.
    if ((rec.AdjustT || rec.AdjustTRH) && bad(TemperatureGroup(rec))) {
        rec.AdjustT = false;
        rec.AdjustTRH = false;
    }
}

bool IsKnownModule(uint16_t deviceClass, uint16_t structure)
{
    // Only structure 0x0100 of this device class is known.
    return deviceClass == kDeviceClass && structure == 0x0100;
}

std::string TypeName(const TAXO& rec)
{
    // The name depends on DeviceClass alone.
    return rec.DeviceClass == kDeviceClass ? "AXO42" : "?";
}

bool HasRecordInput(const TAXO& rec)
{
    return (rec.HardwareFlags & kHwControlInput) != 0;
}

std::string ChannelName(const TAXO&, int type)
{
    return TableName(kChannels, type);
}

std::string ChannelUnit(const TAXO&, int type)
{
    return TableUnit(kChannels, type, g_lowerG);
}

bool InRange(const TAXO& rec, int type, float value)
{
    // The DS620 range applies only when range checking is on and the value is not NaN; every other
    // case goes to the table check.
    if (type == kTemperatureType && HasDS620(rec) && !std::isnan(value) && RegMain().CheckRange)
        return InClosedRange(value, kTemperatureDS620.Low, kTemperatureDS620.High);
    return InTableRange(kChannels, type, value);
}

// The word unchanged, always calibration set B.
TAccWord DecodeAccWord(uint16_t word)
{
    // The value is not unpacked, and the calibration set is always B.
    return {static_cast<int16_t>(word), true};
}

int16_t PhysToRaw(const TAXO& rec, int type, float value)
{
    const double x = value;
    switch (type) {
    case 0: return RoundClamped(WholeMbar(rec) ? x : x * 10);
    case 1: return RoundClamped(x * 10);
    case 2:
    case 3:
    // Writing takes the calibration set from bit 0 of AccOptions.
    case 4: return AccToRaw(rec.UserCal, type, (rec.AccOptions & 1) != 0, value);
    case 5:
    // The adjustment is removed first and the hundredths are rounded after: 39.35 % before
    // adjustment gives 3935.
    case 6: return RoundClamped(Unadjusted(rec, type, x) * 100);
    case kTemperatureType: {
        const double t = Unadjusted(rec, type, x);
        // DS620 words count sixteenths, so 25 °C gives 400. Analog words reverse
        // AnalogTemperature, so 25 °C gives 1023.5 before rounding.
        return RoundClamped(HasDS620(rec) ? t / 0.0625 : (t + 10) * 2047 / 70);
    }
    case 9:
    case 10:
    // The acceleration difference channels are counts and are written unscaled.
    case 11: return RoundClamped(x);
    case 14: return RoundClamped(x * 4095 / 2 / 3);
    // Channels 8, 12, 13 and unknown types are written as 0.
    default: return 0;
    }
}

float RawToPhys(const TAXO& rec, int type, int16_t raw)
{
    switch (type) {
    case 2:
    case 3:
    case 4: return AccToPhys(rec.UserCal, type, (rec.AccOptions & 1) != 0, raw);
    case kTemperatureType:
        // The adjustment is applied after the sensor's own scale.
        return ToSingleOrMissing(Adjusted(rec, type, HasDS620(rec) ? raw * 0.0625 : AnalogTemperature(raw)));
    default: return ToSingleOrMissing(ScaledToPhys(rec, type, raw));
    }
}

float DecodeRaw(const TAXO& rec, int type, int16_t word)
{
    const auto w = static_cast<uint16_t>(word);
    switch (type) {
    case 2:
    case 3:
    case 4: {
        const TAccWord a = DecodeAccWord(w);
        return AccToPhys(rec.UserCal, type, a.SetB, a.Value);
    }
    case kTemperatureType: {
        double t;
        // Bit 14 marks a DS620 reading: a 13-bit two's-complement value with bit 12 as the sign,
        // so the low bits 0x1FF0 give -16, that is -1 °C.
        if (w & 0x4000) {
            const int v13 = (w & 0x1000) ? int(w & 0x1FFF) - 0x2000 : int(w & 0x1FFF);
            t = v13 * 0.0625;
        } else if (w & 0x2000) {
            return MissingValue();  // the sensor reported an error
        } else {
            // Otherwise only the low 11 bits form the analog sensor word.
            t = AnalogTemperature(w & 0x7FF);
        }
        return ToSingleOrMissing(Adjusted(rec, type, t));
    }
    default: return ToSingleOrMissing(ScaledToPhys(rec, type, word));
    }
}

float ChannelValue(const TAXO& rec, int channel)
{
    if (channel < 0 || channel >= kChannelCount)
        return MissingValue();
    return DecodeRaw(rec, channel, rec.RawValue[static_cast<std::size_t>(channel)]);
}

std::string FormatValue(const TAXO& rec, int type, float value)
{
    // Whole-mbar pressure is formatted by its own row.
    if (type == 0 && WholeMbar(rec))
        return FormatTableValue(&kPressureWholeMbar, value);
    return FormatTableValue(ChannelRow(kChannels, type), value);
}

void ApplyPresence(TAXO& rec, const std::array<uint8_t, 5>& first, const std::array<uint8_t, 5>& second)
{
    auto& p = rec.ChannelPresent;
    ApplyCommonPresence(p, first, second, 9);
    // The three ACC d channels 9 to 11 are present together, following channel 9.
    p[10] = p[11] = p[9];  // channel 12 keeps what the record had
}

void ApplyLanguageToUnits()
{
    g_lowerG = LanguageWantsLowerG();
}

void FillDemo(TAXO& rec)
{
    // Starts from an empty record, so every field not set below keeps its default, with all
    // adjustments off.
    rec = TAXO{};
    rec.DeviceClass = 0x6601;
    rec.FirmwareVersion = 0x0306;
    rec.Structure = 0x0306;
    rec.Variant = 2;
    rec.SerialNumber = 200013;
    rec.MemoryState = 1;
    rec.ClockValid = true;
    // If the time cannot be encoded, both the start and stop times become 0.
    const double demoTime = TryEncodeDateTime({2008, 4, 30, 14, 13, 32, 786}).value_or(0);
    rec.StartTime = demoTime;
    rec.StopTime = demoTime;
    rec.ActualPage = 3015;
    rec.SensorMask[0] = 0xFFFF;
    // With HardwareFlags 2 (none of the whole-mbar, DS620 or control-input bits) these read as
    // 948.7 mbar, 25.0 °C, 39.35 %, about 25.26 °C on channel 7 and about 3.91 V on the battery.
    rec.RawValue = {9487, 250, 16432, 16404, 16458, 3935, 2505, 1031, 0, 413, 430, 0, 0, 0, 2669};
    for (int ch = 0; ch < kChannelCount; ++ch)
        rec.ChannelPresent[static_cast<std::size_t>(ch)] = ch <= 10 || ch == 14;
    rec.HardwareFlags = 2;
    rec.FactoryCal = {-0.25535583f, 0.0038986206f, -0.15187073f, 0.0039447546f, -0.017013073f, 0.0037806630f,
                      -0.67617798f, 0.019047260f,  -0.59999084f, 0.019999981f,  -0.43924713f,  0.018691540f};
    // The user calibration starts equal to the factory one.
    rec.UserCal = rec.FactoryCal;
    rec.A1Gain = rec.A2Gain = rec.A3Gain = rec.A4Gain = 1;
    rec.A1Unit = rec.A2Unit = rec.A3Unit = rec.A4Unit = "mV";
    rec.A1Format = 1;
    rec.A2Format = 2;
    rec.A3Format = 1;
    rec.A4Format = 2;
    rec.LoggerName = "logger";
    rec.CalibrationText = "cal";
    rec.CalibrationDate = kDate2000;
    // This value marks the demo record.
    rec.DemoMarker = 255;
}

}  // namespace axo::axo42
