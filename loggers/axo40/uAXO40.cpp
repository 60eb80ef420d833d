/*
 * Converts the AXO40's 15 channels between raw words and physical values and gives their names,
 * units, range checks and text, all driven by the constant channel table. It also sets channel
 * presence from the logger's two reports. PhysToRaw and RawToPhys are inverse for each channel
 * type. DecodeRaw reads the live words held in RawValue, where each acceleration word carries its
 * own calibration-set bit. Units follow the language through g_lowerG, which ChannelUnit reflects
 * only after ApplyLanguageToUnits has run.
 */
#include "loggers/axo40/uAXO40.h"

#include <atomic>

namespace axo::axo40 {
namespace {

using U = TUnitKind;
constexpr double kNone = 0;

// The AXO40 channel table: channel number = type number.
constexpr std::array<TChannelInfo, kChannelCount> kChannels{{
    {"p1", U::Mbar, true, -1500, 1500, 1},
    {"T_p1", U::Celsius, true, -40, 125, 1},
    {"ACC x", U::Acceleration, true, -20, 20, 3},
    {"ACC y", U::Acceleration, true, -20, 20, 3},
    {"ACC z", U::Acceleration, true, -20, 20, 3},
    {"RH", U::Percent, true, 0, 100, 1},
    {"T_RH", U::Celsius, true, -40, 123.8, 1},
    {"T1", U::Celsius, true, 0, 1500, 1},
    {"Marker", U::None, false, kNone, kNone, 0},
    {"p diff.", U::Mbar, false, kNone, kNone, 1},
    {"T2", U::Celsius, false, kNone, kNone, 1},
    {"p2", U::Mbar, false, kNone, kNone, 0},
    {"T_p2", U::Celsius, false, kNone, kNone, 1},
    {"FSC", U::None, false, kNone, kNone, -1},
    {"BAT", U::Volt, true, 0, 10, 2},
}};

// Atomic, so the read in ChannelUnit and the write in ApplyLanguageToUnits do not race if they run
// on different threads.
std::atomic<bool> g_lowerG{false};

bool UsesSetB(const TAXO& rec)
{
    return (rec.AccOptions & 1) != 0;
}

bool IsAccType(int type)
{
    return type >= 2 && type <= 4;
}

// Converts a raw battery word to volts: 2669 gives 2669 * 6 / 4095, about 3.91 V. Type 14 of
// PhysToRaw reverses it.
double Battery(int16_t raw)
{
    return raw * 2.0 / 4095.0 * 3.0;
}

double Thermocouple(int16_t word)
{
    // Only the low 13 bits count, in quarter degrees: the word 0x0190 gives 400 * 0.25 = 100 °C.
    return (static_cast<uint16_t>(word) & 0x1FFF) * 0.25;
}

}  // namespace

TAXOList& AXOList()
{
    static TAXOList list;
    return list;
}

bool IsKnownModule(uint16_t deviceClass, uint16_t structure)
{
    return deviceClass == kDeviceClass && (structure == 0x0100 || structure == 0x0102 || structure == 0x0106);
}

bool HasRecordInput(const TAXO& rec)
{
    return (rec.HardwareFlags & 0x20) != 0;
}

bool IsNewFirmware(const TAXO& rec)
{
    return rec.FirmwareVersion > 0x0105;
}

std::string ChannelName(const TAXO&, int type)
{
    return TableName(kChannels, type);
}

std::string ChannelUnit(const TAXO&, int type)
{
    return TableUnit(kChannels, type, g_lowerG);
}

bool InRange(const TAXO&, int type, float value)
{
    return InTableRange(kChannels, type, value);
}

// Bits 0 to 13 as a signed number, bit 14 the calibration set.
TAccWord DecodeAccWord(uint16_t word)
{
    // Bit 13 is the sign and is extended through bits 13 to 15, so 0x3FFF gives -1 and 0x1FFF
    // gives 8191. Bit 14 never enters the value.
    const int16_t value = (word & 0x2000) ? static_cast<int16_t>(word | 0xE000) : static_cast<int16_t>(word & 0x1FFF);
    return {value, (word & 0x4000) != 0};
}

int16_t PhysToRaw(const TAXO& rec, int type, float value)
{
    const double x = value;
    switch (type) {
    // With bit 0 of HardwareFlags the raw word is whole mbar; otherwise it is tenths, so 948.7
    // mbar goes to 9487.
    case 0: return RoundClamped((rec.HardwareFlags & 1) ? x : x * 10);
    case 1: return RoundClamped(x * 10);
    case 2:
    case 3:
    // The calibration set comes from AccOptions here, not from a bit inside the word as in
    // DecodeRaw.
    case 4: return AccToRaw(rec.UserCal, type, UsesSetB(rec), value);
    case 5:
    case 6: return RoundClamped(x * 100);
    case 7: return RoundClamped(x / 0.25);
    case 14: return RoundClamped(x * 4095 / 2 / 3);
    default: return 0;
    }
}

float RawToPhys(const TAXO& rec, int type, int16_t raw)
{
    switch (type) {
    case 0: return (rec.HardwareFlags & 1) ? raw : ToSingleOrMissing(raw / 10.0);
    case 1: return ToSingleOrMissing(raw / 10.0);
    case 2:
    case 3:
    case 4: return AccToPhys(rec.UserCal, type, UsesSetB(rec), raw);
    case 5:
    case 6: return ToSingleOrMissing(raw / 100.0);
    case 7: return ToSingleOrMissing(raw * 0.25);
    case 14: return ToSingleOrMissing(Battery(raw));
    default: return raw;  // 8 to 13 and unknown types
    }
}

float DecodeRaw(const TAXO& rec, int type, int16_t word)
{
    // Live acceleration words are unpacked first, and the set bit inside each word picks the
    // calibration set.
    if (IsAccType(type)) {
        const TAccWord w = DecodeAccWord(static_cast<uint16_t>(word));
        return AccToPhys(rec.UserCal, type, w.SetB, w.Value);
    }
    // For live words channel 0 is always in tenths, channels 9, 11 and 12 are tenths too, and
    // channel 10 is a thermocouple word like channel 7.
    switch (type) {
    case 0:
    case 1:
    case 9:
    case 11:
    case 12: return ToSingleOrMissing(word / 10.0);
    case 5:
    case 6: return ToSingleOrMissing(word / 100.0);
    case 7:
    case 10: return ToSingleOrMissing(Thermocouple(word));
    case 14: return ToSingleOrMissing(Battery(word));
    default: return word;  // 8, 13 and unknown types
    }
}

float ChannelValue(const TAXO& rec, int channel)
{
    // Negative or too large channel numbers give the missing value instead of indexing RawValue.
    if (channel < 0 || channel >= kChannelCount)
        return MissingValue();
    return DecodeRaw(rec, channel, rec.RawValue[static_cast<std::size_t>(channel)]);
}

std::string FormatValue(const TAXO&, int type, float value)
{
    return FormatTableValue(ChannelRow(kChannels, type), value);
}

void ApplyPresence(TAXO& rec, const std::array<uint8_t, 5>& first, const std::array<uint8_t, 5>& second)
{
    auto& p = rec.ChannelPresent;
    ApplyCommonPresence(p, first, second, 10);
    // Old firmware has none of the second pressure sensor's channels, whatever it reports.
    const bool newFirmware = IsNewFirmware(rec);
    // Channels 9, 11 and 12 are present only on firmware above 0x0105, and there only while
    // channel 0 is present, whatever the common step set.
    p[9] = p[11] = p[12] = newFirmware && p[0];
    if (!newFirmware)
        p[10] = false;
}

void ApplyLanguageToUnits()
{
    // Call this again after a language change; later ChannelUnit calls then use the new choice.
    g_lowerG = LanguageWantsLowerG();
}

}  // namespace axo::axo40
