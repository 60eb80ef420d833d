// Conversions, plausibility and display of the three logger families, and the owning list.
#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "loggers/axo880/uAXO880.h"
#include "loggers/uLoggerTime.h"

#include "common/uLanguage1V2.h"
#include "link/uExceptions1V0.h"
#include "support_loggers.h"

#include <cmath>
#include <limits>

using namespace axo;
using axo::test::Bits;
using axo::test::LoggerTest;

namespace {

// Infinity and NaN are inputs that a plain float-to-integer conversion leaves undefined; the
// conversions must clamp them or give 0.
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");

// Acceleration calibration with distinct gains per axis and set, so a wrong set or axis shows.
TAccCalibration TestCal()
{
    // Index 0 is the x offset and index 1 the x gain of set A, the entries that later tests set to
    // zero, NaN or the float maximum.
    return {-0.2f, 0.004f, -0.1f, 0.005f, 0.3f, 0.002f,  // set A: x, y, z (offset, gain)
            -0.5f, 0.02f,  -0.6f, 0.025f, 0.7f, 0.01f};  // set B
}

}  // namespace

// ---------------------------------------------------------------- AXO40

class Axo40Test : public LoggerTest {
protected:
    axo40::TAXO rec;
    void SetUp() override
    {
        LoggerTest::SetUp();
        // Every AXO40 test starts from the TestCal calibration as its user calibration.
        rec.UserCal = TestCal();
    }
};

TEST_F(Axo40Test, PhysToRawRoundsTiesToEvenAndClamps)
{
    struct Case {
        int type;
        uint8_t hw;
        uint8_t acc;
        float value;
        int16_t raw;
    };
    // Traced scales: type 0 is 0.1 mbar, or whole mbar with hardware bit 0; types 1, 5 and 6 use
    // 10 or 100 counts per unit; type 7 uses 4 counts per unit; type 14 maps 6 V to 4095. Types
    // 8-13 and 15 always give 0, and the final result is clamped to ±32000.
    const Case cases[] = {
        {0, 0, 0, 4000.0f, 32000},  // clamped
        {0, 0, 0, -4000.0f, -32000},
        {0, 1, 0, 1234.4f, 1234},  // whole mbar
        {0, 0, 0, 0.25f, 2},       // 2.5 ties to even
        {0, 0, 0, 0.75f, 8},       // 7.5 ties to even
        {1, 0, 0, 12.5f, 125},
        {5, 0, 0, 50.0f, 5000},
        {6, 0, 0, -0.125f, -12},  // -12.5 ties to even
        {7, 0, 0, 1.125f, 4},     // 4.5
        {7, 0, 0, 1.375f, 6},     // 5.5
        {14, 0, 0, 3.0f, 2048},   // 2047.5
        {14, 0, 0, 6.0f, 4095},   // full scale of the 12-bit converter
        {14, 0, 0, 3.6f, 2457},
        {2, 0, 0, 0.2f, 100},  // set A x: (0.2 + 0.2) / 0.004
        {2, 0, 1, 0.5f, 50},   // set B x: (0.5 + 0.5) / 0.02
        {4, 0, 1, 0.8f, 10},   // set B z: (0.8 - 0.7) / 0.01
        {8, 0, 0, 5.0f, 0},
        {9, 0, 0, 5.0f, 0},
        {10, 0, 0, 5.0f, 0},
        {11, 0, 0, 5.0f, 0},
        {12, 0, 0, 5.0f, 0},
        {13, 0, 0, 5.0f, 0},
        {15, 0, 0, 5.0f, 0},
        // Values C++ leaves undefined in a plain conversion.
        {0, 0, 0, kNaN, 0},
        {0, 0, 0, kInf, 32000},
        {0, 0, 0, -kInf, -32000},
        {7, 0, 0, 1e30f, 32000},
        {2, 0, 0, kNaN, 0},
        {2, 0, 0, kInf, 32000},
    };
    for (const Case& c : cases) {
        // Both fields are reset for each case because they change the scale of type 0 and the
        // calibration set of the acceleration types.
        rec.HardwareFlags = c.hw;
        rec.AccOptions = c.acc;
        EXPECT_EQ(axo40::PhysToRaw(rec, c.type, c.value), c.raw) << "type " << c.type << " value " << c.value;
    }
}

TEST_F(Axo40Test, PhysToRawOfAFaultingAccelerationDivisionIsZero)
{
    // With a zero gain, (value - offset) / gain has no finite result, and PhysToRaw gives 0
    // instead of a clamped value.
    rec.UserCal[1] = 0;  // gain x of set A
    EXPECT_EQ(axo40::PhysToRaw(rec, 2, 1.0f), 0);
}

TEST_F(Axo40Test, RawToPhysAndDecodeRawFollowTheChannelTable)
{
    struct Case {
        int type;
        uint8_t hw;
        int16_t raw;
        float rawToPhys;
        float decodeRaw;
    };
    // RawToPhys reads configuration words and DecodeRaw reads sample words, and the two differ.
    // Type 7 0xE004 is -8188 × 0.25 = -2047 as a whole word, but only its low 13 bits, 4, count as
    // a sample, giving 1.0. Types 9, 11 and 12 samples are scaled by 0.1.
    const Case cases[] = {
        {0, 0, 1234, 123.4f, 123.4f},
        {0, 1, 1234, 1234.0f, 123.4f},  // the sample word is always in 0.1 mbar
        {1, 0, -123, -12.3f, -12.3f},
        {5, 0, 5000, 50.0f, 50.0f},
        {6, 0, 2505, 25.05f, 25.05f},
        {7, 0, 6, 1.5f, 1.5f},
        {7, 0, static_cast<int16_t>(0xE004), -2047.0f, 1.0f},  // only the low 13 bits of a sample count
        {8, 0, 77, 77.0f, 77.0f},
        {9, 0, 123, 123.0f, 12.3f},
        {10, 0, static_cast<int16_t>(0xE004), -8188.0f, 1.0f},
        {11, 0, 123, 123.0f, 12.3f},
        {12, 0, 123, 123.0f, 12.3f},
        {13, 0, 123, 123.0f, 123.0f},
        {14, 0, 4095, 6.0f, 6.0f},
        {20, 0, 123, 123.0f, 123.0f},
    };
    for (const Case& c : cases) {
        rec.HardwareFlags = c.hw;
        EXPECT_FLOAT_EQ(axo40::RawToPhys(rec, c.type, c.raw), c.rawToPhys) << "type " << c.type;
        EXPECT_FLOAT_EQ(axo40::DecodeRaw(rec, c.type, c.raw), c.decodeRaw) << "type " << c.type;
    }
}

TEST_F(Axo40Test, AccelerationSampleWordCarriesItsOwnCalibrationSet)
{
    struct Case {
        uint16_t word;
        int16_t value;
        bool setB;
    };
    // Bit 14 selects set B, the low 14 bits are a two's complement value, and bit 15 is ignored.
    // For example, 0x6001 has bit 14 set and gives 0x2001 - 0x4000 = -8191; 0x3FFF gives -1.
    const Case cases[] = {
        {0x6001, -8191, true}, {0x1FFF, 8191, false}, {0x2000, -8192, false},
        {0x4000, 0, true},     {0x8005, 5, false},    {0x3FFF, -1, false},
    };
    for (const Case& c : cases) {
        const TAccWord w = axo40::DecodeAccWord(c.word);
        EXPECT_EQ(w.Value, c.value) << std::hex << c.word;
        EXPECT_EQ(w.SetB, c.setB) << std::hex << c.word;
    }

    // 0x6001 as a sample uses set B; as a configuration value the set of AccOptions (A here).
    rec.AccOptions = 0;
    // DecodeRaw takes the set from the word itself. RawToPhys uses the whole word, 24577, together
    // with the set named by AccOptions.
    EXPECT_FLOAT_EQ(axo40::DecodeRaw(rec, 2, 0x6001), static_cast<float>(-8191 * double{0.02f} + double{-0.5f}));
    EXPECT_FLOAT_EQ(axo40::RawToPhys(rec, 2, 0x6001), static_cast<float>(0x6001 * double{0.004f} + double{-0.2f}));
    rec.AccOptions = 1;
    // AccOptions 1 selects set B for configuration values, here its y gain 0.025 and offset -0.6.
    EXPECT_FLOAT_EQ(axo40::RawToPhys(rec, 3, 100), static_cast<float>(100 * double{0.025f} + double{-0.6f}));
}

TEST_F(Axo40Test, ArithmeticFaultGivesTheMissingValue)
{
    rec.UserCal[1] = std::numeric_limits<float>::max();
    // 30000 times the largest float exceeds the float range, and the result turns into the missing
    // value rather than infinity.
    EXPECT_TRUE(IsMissingBits(axo40::RawToPhys(rec, 2, 30000)));  // beyond the single range
    rec.UserCal[0] = kNaN;
    // A NaN offset gives the missing value from DecodeRaw as well.
    EXPECT_TRUE(IsMissingBits(axo40::DecodeRaw(rec, 2, 1)));
}

TEST_F(Axo40Test, InRange)
{
    struct Case {
        int type;
        float value;
        bool checkRange;
        bool plausible;
    };
    // Type 7 rejects negative values. Type 0 at 5000 mbar fails only while CheckRange is on,
    // whereas the missing value fails either way. Types 8, 13 and 20 accept any value tried here,
    // and acceleration is limited to about ±20.
    const Case cases[] = {
        {7, 1500.0f, true, true},
        {7, -0.1f, true, false},
        {0, 5000.0f, true, false},
        {0, 5000.0f, false, true},
        {0, MissingValue(), true, false},
        {0, MissingValue(), false, false},
        {6, 123.8f, true, false},  // the single nearest to 123.8 lies above it
        {6, 123.79f, true, true},
        {2, -20.0f, true, true},
        {2, 20.01f, true, false},
        {14, 10.0f, true, true},
        {8, 1e9f, true, true},
        {13, -1e9f, true, true},
        {20, 1e9f, true, true},
    };
    for (const Case& c : cases) {
        // CheckRange is a global setting that InRange reads, so it is set before each case.
        RegMain().CheckRange = c.checkRange;
        EXPECT_EQ(axo40::InRange(rec, c.type, c.value), c.plausible) << "type " << c.type << " value " << c.value;
    }
}

TEST_F(Axo40Test, FormatValue)
{
    struct Case {
        int type;
        float value;
        const char* text;
    };
    // Each type has its own decimal count, with rounding on output. Type 13 prints 12.34f as its
    // double value to 15 significant digits, and type 16 switches to exponent form.
    const Case cases[] = {
        {11, 12.34f, "12"},
        {0, 12.34f, "12.3"},
        {8, 3.0f, "3"},
        {2, 1.23456f, "1.235"},
        {14, 3.14159f, "3.14"},
        {9, 1.26f, "1.3"},
        {13, 12.5f, "12.5"},
        {13, 12.34f, "12.3400001525879"},
        {16, 1e20f, "1.00000002004088E20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(axo40::FormatValue(rec, c.type, c.value), c.text) << "type " << c.type;

    UseDecimalComma();
    // With the decimal comma the separator changes but the number of decimals stays the same.
    EXPECT_EQ(axo40::FormatValue(rec, 0, 12.34f), "12,3");
    EXPECT_EQ(axo40::FormatValue(rec, 13, 0.5f), "0,5");
}

TEST_F(Axo40Test, FirmwareBoundary)
{
    struct Firmware {
        uint16_t version;
        bool isNew;
    };
    // Every version from 0x0106 upward counts as new, including 0x0200 and 0xFF00.
    for (const Firmware& f : {Firmware{0x0105, false}, Firmware{0x0106, true}, Firmware{0x0100, false},
                              Firmware{0x0200, true}, Firmware{0xFF00, true}}) {
        rec.FirmwareVersion = f.version;
        EXPECT_EQ(axo40::IsNewFirmware(rec), f.isNew) << std::hex << f.version;
    }
}

TEST_F(Axo40Test, NamesUnitsAndRecordInput)
{
    EXPECT_EQ(axo40::ChannelName(rec, 0), "p1");
    EXPECT_EQ(axo40::ChannelName(rec, 9), "p diff.");
    EXPECT_EQ(axo40::ChannelName(rec, 15), "");
    // Indexes outside the table, on either side, give an empty name.
    EXPECT_EQ(axo40::ChannelName(rec, -1), "");
    EXPECT_EQ(axo40::ChannelUnit(rec, 0), "mbar");
    EXPECT_EQ(axo40::ChannelUnit(rec, 1), "\xC2\xB0"
                                          "C");
    EXPECT_EQ(axo40::ChannelUnit(rec, 2), "G");  // no language chosen yet: not German
    EXPECT_EQ(axo40::ChannelUnit(rec, 8), "");
    EXPECT_EQ(axo40::ChannelUnit(rec, 14), "V");
    EXPECT_EQ(axo40::ChannelUnit(rec, 15), "");

    EXPECT_FALSE(axo40::HasRecordInput(rec));
    // Hardware flag 0x20 is what HasRecordInput reports.
    rec.HardwareFlags = 0x20;
    EXPECT_TRUE(axo40::HasRecordInput(rec));
}

TEST_F(Axo40Test, AccelerationUnitFollowsTheLanguage)
{
    axo42::TAXO rec42;
    struct Case {
        int language;
        const char* unit;
    };
    // Language 0 gives "g", and 1 and 2 give "G". The last case shows the unit changes back, but
    // only after each family's ApplyLanguageToUnits has been called.
    for (const Case& c : {Case{0, "g"}, Case{1, "G"}, Case{2, "G"}, Case{0, "g"}}) {
        ApplyLanguage(TLanguageTable{}, c.language);
        axo40::ApplyLanguageToUnits();
        axo42::ApplyLanguageToUnits();
        EXPECT_EQ(axo40::ChannelUnit(rec, 3), c.unit) << c.language;
        EXPECT_EQ(axo42::ChannelUnit(rec42, 4), c.unit) << c.language;
    }
    // After the language module is reset, the unit returns to the "G" seen before any language was
    // chosen.
    ResetLanguageModule();
    axo40::ApplyLanguageToUnits();
    axo42::ApplyLanguageToUnits();
    EXPECT_EQ(axo40::ChannelUnit(rec, 2), "G");
}

TEST_F(Axo40Test, PresenceOfOldFirmwareNeverHasTheSecondSensor)
{
    const std::array<uint8_t, 5> first{0x01, 0x01, 0xFF, 0x01, 0x01};
    const std::array<uint8_t, 5> second{0x01, 0x01, 0x01, 0x01, 0x01};
    // With old firmware the second array is ignored: channels 9 to 13 stay absent even though
    // every byte there is 0x01.
    rec.FirmwareVersion = 0x0105;
    axo40::ApplyPresence(rec, first, second);
    const std::array<bool, 15> oldFw{true, true,  true,  true,  true,  false, false, true,
                                     true, false, false, false, false, false, true};
    EXPECT_EQ(rec.ChannelPresent, oldFw);

    rec.FirmwareVersion = 0x0106;
    // With firmware 0x0106 the second array counts, and channels 9, 11 and 12 become present.
    axo40::ApplyPresence(rec, first, std::array<uint8_t, 5>{0xFF, 0x00, 0, 0, 0});
    const std::array<bool, 15> newFw{true, true, true,  true, true, false, false, true,
                                     true, true, false, true, true, false, true};
    EXPECT_EQ(rec.ChannelPresent, newFw);
}

TEST_F(Axo40Test, ChannelValueDecodesTheLatestRawWord)
{
    rec.RawValue[7] = static_cast<int16_t>(0xE004);
    // ChannelValue decodes like DecodeRaw, so the low 13 bits of 0xE004, which are 4, give 4 ×
    // 0.25 = 1.0. A channel outside the table gives the missing value.
    EXPECT_FLOAT_EQ(axo40::ChannelValue(rec, 7), 1.0f);
    EXPECT_TRUE(IsMissingBits(axo40::ChannelValue(rec, 15)));
}

// ---------------------------------------------------------------- AXO42

class Axo42Test : public LoggerTest {
protected:
    axo42::TAXO rec;
    void SetUp() override
    {
        LoggerTest::SetUp();
        rec.UserCal = TestCal();
    }
    void SetHumidityPoints(float r1, float m1, float r2, float m2)
    {
        rec.AdjustValues[0] = r1;
        rec.AdjustValues[1] = m1;
        rec.AdjustValues[2] = r2;
        rec.AdjustValues[3] = m2;
    }
    void SetTemperaturePoints(float r1, float m1, float r2, float m2)
    {
        rec.AdjustValues[4] = r1;
        rec.AdjustValues[5] = m1;
        rec.AdjustValues[6] = r2;
        rec.AdjustValues[7] = m2;
    }
};

TEST_F(Axo42Test, TwoPointHumidityAdjustmentBothWays)
{
    // This is a linear map from measured to reference values. For example, raw 5000 measures 50.0,
    // which maps to 10 + (50 - 12) × 80 / 76 = 50, and 12 maps back to 10.
    SetHumidityPoints(10, 12, 90, 88);
    rec.AdjustRH = true;
    struct Case {
        int16_t raw;
        float phys;
    };
    for (const Case& c : {Case{5000, 50.0f}, Case{1200, 10.0f}, Case{8800, 90.0f}}) {
        EXPECT_NEAR(axo42::RawToPhys(rec, 5, c.raw), c.phys, 1e-4) << c.raw;
        EXPECT_NEAR(axo42::DecodeRaw(rec, 5, c.raw), c.phys, 1e-4) << c.raw;
        // PhysToRaw applies the inverse map, so each physical value returns to its raw word.
        EXPECT_EQ(axo42::PhysToRaw(rec, 5, c.phys), c.raw) << c.raw;
    }
    // The humidity group does not touch channel 6, which follows the temperature group.
    EXPECT_FLOAT_EQ(axo42::RawToPhys(rec, 6, 5000), 50.0f);
}

TEST_F(Axo42Test, AdjustPointsOfAllZeroPointsIsTheIdentity)
{
    const axo42::TAdjustGroup zero{0, 0, 0, 0};
    EXPECT_EQ(axo42::AdjustPoints(zero, 42.5), 42.5);
    EXPECT_EQ(axo42::AdjustPointsInverse(zero, 42.5), 42.5);
    const axo42::TAdjustGroup g{0, 1, 100, 101};  // offset by one
    // A reading of 21 lies one above the measured line and maps to reference 20; the inverse maps
    // 20 back to 21.
    EXPECT_DOUBLE_EQ(axo42::AdjustPoints(g, 21.0), 20.0);
    EXPECT_DOUBLE_EQ(axo42::AdjustPointsInverse(g, 20.0), 21.0);
}

TEST_F(Axo42Test, CheckAdjustSwitchesOffGroupsThatWouldDivideByZero)
{
    struct Case {
        axo42::TAdjustGroup humidity;
        axo42::TAdjustGroup temperature;
        bool rh, t, trh;
    };
    const float n = kNaN;
    const Case cases[] = {
        {{10, 12, 90, 88}, {0, 1, 100, 101}, true, true, true},
        {{10, 50, 90, 50}, {0, 1, 100, 101}, false, true, true},  // equal measured points
        {{10, 12, 10, 88}, {0, 1, 100, 101}, false, true, true},  // equal references
        {{10, 12, 90, 88}, {0, 1, 0, 101}, true, false, false},
        {{10, n, 90, 88}, {n, 1, 100, 101}, false, false, false},  // NaN counts as equal
    };
    for (const Case& c : cases) {
        // All three flags are switched on again for each case, so every false flag comes from
        // CheckAdjust. AdjustTRH goes off together with the temperature group.
        rec.AdjustRH = rec.AdjustT = rec.AdjustTRH = true;
        const auto& h = c.humidity;
        const auto& t = c.temperature;
        SetHumidityPoints(h.R1, h.M1, h.R2, h.M2);
        SetTemperaturePoints(t.R1, t.M1, t.R2, t.M2);
        axo42::CheckAdjust(rec);
        EXPECT_EQ(rec.AdjustRH, c.rh);
        EXPECT_EQ(rec.AdjustT, c.t);
        EXPECT_EQ(rec.AdjustTRH, c.trh);
    }
    // Switched off, the value passes unchanged.
    SetHumidityPoints(10, 50, 90, 50);
    rec.AdjustRH = true;
    axo42::CheckAdjust(rec);
    EXPECT_FLOAT_EQ(axo42::RawToPhys(rec, 5, 5000), 50.0f);
}

TEST_F(Axo42Test, DegenerateAdjustmentLeftOnGivesMissingValueAndRawZero)
{
    SetHumidityPoints(10, 50, 90, 50);
    // Equal measured points left switched on make the map divide by zero, and RawToPhys gives the
    // missing value.
    rec.AdjustRH = true;  // not checked
    EXPECT_TRUE(IsMissingBits(axo42::RawToPhys(rec, 5, 5000)));
    // Equal references make the inverse degenerate, and PhysToRaw gives 0.
    SetHumidityPoints(10, 20, 10, 80);
    EXPECT_EQ(axo42::PhysToRaw(rec, 5, 50.0f), 0);
}

TEST_F(Axo42Test, TemperatureChannelSevenWord)
{
    struct Case {
        uint16_t word;
        float value;  // NaN: the missing value
    };
    // Analog words scale their 11 bits from -10 at 0 to 60 at 2047.
    const Case cases[] = {
        {0x5FF0, -1.0f},                             // DS620 format, negative
        {0x4010, 1.0f},                              // DS620 format, 16 x 0.0625
        {0x2000, kNaN},                              // sensor error
        {0x07FF, 60.0f},                             // analog full scale
        {0x0000, -10.0f}, {0x0800 | 0x07FF, 60.0f},  // bits above the analog 11 are ignored
    };
    for (const Case& c : cases) {
        const float v = axo42::DecodeRaw(rec, 7, static_cast<int16_t>(c.word));
        if (std::isnan(c.value))
            EXPECT_TRUE(IsMissingBits(v)) << std::hex << c.word;
        else
            EXPECT_NEAR(v, c.value, 1e-5) << std::hex << c.word;
    }

    // The temperature group adjusts channel 7 samples when AdjustT is on.
    SetTemperaturePoints(0, 1, 100, 101);
    // With the temperature points (0,1) and (100,101), the decoded 1.0 becomes 0.0.
    rec.AdjustT = true;
    EXPECT_NEAR(axo42::DecodeRaw(rec, 7, 0x4010), 0.0f, 1e-5);
}

TEST_F(Axo42Test, TemperatureChannelSevenConfigurationValues)
{
    struct Case {
        uint8_t hw;
        int16_t raw;
        float phys;
    };
    // With the DS620 flag, ±16 raw stands for ±1.0; without it, 2047 and 0 stand for 60 and -10.
    // PhysToRaw inverts both mappings exactly.
    const Case cases[] = {
        {axo42::kHwDS620, 16, 1.0f},
        {axo42::kHwDS620, -16, -1.0f},
        {0, 2047, 60.0f},
        {0, 0, -10.0f},
    };
    for (const Case& c : cases) {
        rec.HardwareFlags = c.hw;
        EXPECT_NEAR(axo42::RawToPhys(rec, 7, c.raw), c.phys, 1e-5) << c.raw;
        EXPECT_EQ(axo42::PhysToRaw(rec, 7, c.phys), c.raw) << c.raw;
    }
}

TEST_F(Axo42Test, PhysToRawTable)
{
    struct Case {
        int type;
        uint8_t hw;
        float value;
        int16_t raw;
    };
    const Case cases[] = {
        {0, 0, 1013.25f, 10132},  // 10132.5 ties to even
        {0, axo42::kHwPressure14Bar, 9000.5f, 9000},
        {0, 0, 14000.0f, 32000},
        {1, 0, -4.25f, -42},  // -42.5 ties to even
        {9, 0, 123.5f, 124},
        {10, 0, -40000.0f, -32000},
        {14, 0, 3.0f, 2048},
        {14, 0, 6.0f, 4095},  // full scale of the 12-bit converter
        {14, 0, 3.6f, 2457},
        {8, 0, 1.0f, 0},
        {12, 0, 1.0f, 0},
        {13, 0, 1.0f, 0},
        {15, 0, 1.0f, 0},
        {0, 0, kNaN, 0},
        {5, 0, kInf, 32000},
        {7, 0, -kInf, -32000},
    };
    for (const Case& c : cases) {
        rec.HardwareFlags = c.hw;
        EXPECT_EQ(axo42::PhysToRaw(rec, c.type, c.value), c.raw) << "type " << c.type << " value " << c.value;
    }
}

TEST_F(Axo42Test, BatteryChannelOnTheTwelveBitScale)
{
    struct Case {
        int16_t raw;
        float volts;
    };
    // 4095 counts are 6 V, so 2457 × 6 / 4095 = 3.6 V. Both RawToPhys and DecodeRaw use this
    // scale.
    for (const Case& c : {Case{4095, 6.0f}, Case{2457, 3.6f}, Case{0, 0.0f}}) {
        EXPECT_FLOAT_EQ(axo42::RawToPhys(rec, 14, c.raw), c.volts) << c.raw;
        EXPECT_FLOAT_EQ(axo42::DecodeRaw(rec, 14, c.raw), c.volts) << c.raw;
    }
}

TEST_F(Axo42Test, AccelerationSamplesAlwaysUseSetB)
{
    // Unlike the AXO40, the whole word is the value and set B is always used.
    const TAccWord w = axo42::DecodeAccWord(0x1234);
    EXPECT_EQ(w.Value, 0x1234);
    EXPECT_TRUE(w.SetB);
    rec.AccOptions = 0;
    EXPECT_FLOAT_EQ(axo42::DecodeRaw(rec, 2, 100), static_cast<float>(100 * double{0.02f} + double{-0.5f}));
    EXPECT_FLOAT_EQ(axo42::RawToPhys(rec, 2, 100), static_cast<float>(100 * double{0.004f} + double{-0.2f}));
    // PhysToRaw works with set A, as RawToPhys does: (0.2 + 0.2) / 0.004 = 100.
    EXPECT_EQ(axo42::PhysToRaw(rec, 2, 0.2f), 100);
}

TEST_F(Axo42Test, InRangeAndFormatDependOnTheHardware)
{
    RegMain().CheckRange = true;
    rec.HardwareFlags = axo42::kHwDS620;
    // The range of channel 7 depends on the DS620 flag: 100 passes with it, and only lower values
    // such as -15 pass without it.
    EXPECT_TRUE(axo42::InRange(rec, 7, 100.0f));
    EXPECT_FALSE(axo42::InRange(rec, 7, -55.1f));
    EXPECT_FALSE(axo42::InRange(rec, 7, MissingValue()));
    rec.HardwareFlags = 0;
    EXPECT_FALSE(axo42::InRange(rec, 7, 100.0f));
    EXPECT_TRUE(axo42::InRange(rec, 7, -15.0f));
    EXPECT_TRUE(axo42::InRange(rec, 0, 14000.0f));
    EXPECT_FALSE(axo42::InRange(rec, 0, -0.1f));
    EXPECT_TRUE(axo42::InRange(rec, 9, -1e9f));
    RegMain().CheckRange = false;
    EXPECT_TRUE(axo42::InRange(rec, 7, 100.0f));
    // With CheckRange off, 100 on the analog sensor passes, but the missing value still fails.
    EXPECT_FALSE(axo42::InRange(rec, 7, MissingValue()));

    rec.HardwareFlags = axo42::kHwPressure14Bar;
    // The 14-bar flag prints pressure in whole mbar; without it, one decimal.
    EXPECT_EQ(axo42::FormatValue(rec, 0, 1013.0f), "1013");
    rec.HardwareFlags = 0;
    EXPECT_EQ(axo42::FormatValue(rec, 0, 1013.0f), "1013.0");
    EXPECT_EQ(axo42::FormatValue(rec, 10, 12.6f), "13");
    EXPECT_EQ(axo42::FormatValue(rec, 4, 0.0005f), "0.001");
    EXPECT_EQ(axo42::FormatValue(rec, 12, 7.0f), "7");
}

TEST_F(Axo42Test, IdentityTexts)
{
    // The high byte and the low byte are printed as decimals, the second with two digits, so
    // 0x0A0F becomes "10.15".
    EXPECT_EQ(VersionText(0x0306), "3.06");
    EXPECT_EQ(VersionText(0x0A0F), "10.15");
    EXPECT_EQ(VersionText(0x0000), "0.00");
    rec.DeviceClass = 0x660C;
    EXPECT_EQ(axo42::TypeName(rec), "AXO42");
    // Only class 0x660C has the AXO42 name; any other class prints "?".
    rec.DeviceClass = 0x660B;
    EXPECT_EQ(axo42::TypeName(rec), "?");
    EXPECT_EQ(axo42::ChannelName(rec, 6), "T(RH)");
    EXPECT_EQ(axo42::ChannelUnit(rec, 9), "cnts");
    EXPECT_EQ(axo42::ChannelName(rec, 12), "");
}

TEST_F(Axo42Test, PresenceOfTheDifferenceChannelsFollowsChannelNine)
{
    rec.ChannelPresent[12] = true;
    // Channel 12 is set to true beforehand and ends true, together with channels 9, 10 and 11,
    // after ApplyPresence rebuilds all entries.
    axo42::ApplyPresence(rec, {0xFF, 0x01, 0x01, 0x01, 0xFF}, {0x01, 0xFF, 0, 0, 0});
    const std::array<bool, 15> expected{false, false, true, true, true, true,  true, true,
                                        false, true,  true, true, true, false, false};
    EXPECT_EQ(rec.ChannelPresent, expected);
}

TEST_F(Axo42Test, FillDemo)
{
    // LimitKind is set to 2 so that FillDemo resetting it to 0 becomes visible.
    rec.LimitKind = 2;
    axo42::FillDemo(rec);
    EXPECT_EQ(rec.DeviceClass, 0x6601);
    EXPECT_EQ(rec.SerialNumber, 200013u);
    EXPECT_EQ(rec.ActualPage, 3015);
    EXPECT_EQ(rec.RawValue[14], 2669);
    EXPECT_TRUE(rec.ChannelPresent[10]);
    EXPECT_FALSE(rec.ChannelPresent[11]);
    EXPECT_TRUE(rec.ChannelPresent[14]);
    // The demo copies its factory calibration into the user calibration.
    EXPECT_EQ(rec.UserCal, rec.FactoryCal);
    EXPECT_FLOAT_EQ(rec.UserCal[11], 0.018691540f);
    EXPECT_EQ(rec.A3Format, 1);
    EXPECT_EQ(rec.A4Unit, "mV");
    EXPECT_EQ(rec.DemoMarker, 255);
    EXPECT_EQ(rec.LimitKind, 0);
    EXPECT_EQ(rec.CalibrationDate, kDate2000);
    const TDateTimeParts t = DecodeDateTime(rec.StartTime);
    EXPECT_EQ(t.Year, 2008);
    EXPECT_EQ(t.Month, 4);
    EXPECT_EQ(t.Day, 30);
    EXPECT_EQ(t.Hour, 14);
    EXPECT_EQ(t.Minute, 13);
    EXPECT_EQ(t.Second, 32);
    EXPECT_EQ(t.Millisecond, 786);
}

// ---------------------------------------------------------------- AXO880

class Axo880Test : public LoggerTest {
protected:
    axo880::TAXO rec;
    void SetUp() override
    {
        LoggerTest::SetUp();
        // Channel 3, with gain 0.01, offset -5 and 2 decimals, is used by the conversion and
        // format tests below.
        auto& c = rec.Channels[3];
        c.Gain = 0.01;
        c.Offset = -5;
        c.Decimals = 2;
    }
};

TEST_F(Axo880Test, Decimals)
{
    struct Case {
        int decimals;
        const char* pattern;
        double factor;
    };
    // Only 0 to 4 decimals have their own pattern and factor. Values outside that range, such as 5
    // and -1, fall back to "0" and 1.
    for (const Case& c : {Case{0, "0", 1}, Case{1, "0.0", 0.1}, Case{2, "0.00", 0.01}, Case{3, "0.000", 0.001},
                          Case{4, "0.0000", 0.0001}, Case{5, "0", 1}, Case{-1, "0", 1}}) {
        EXPECT_EQ(axo880::DecimalsFormat(c.decimals), c.pattern);
        EXPECT_DOUBLE_EQ(axo880::DecimalsFactor(c.decimals), c.factor);
    }
    // The decimal point is inserted into the raw digits: 2146 with 2 decimals gives 21.46, -5 with
    // 4 gives -0.0005, and with 7, which is out of range, it stays -5.
    EXPECT_EQ(axo880::FormatRawDecimals(2, 2146), "21.46");
    EXPECT_EQ(axo880::FormatRawDecimals(4, -5), "-0.0005");
    EXPECT_EQ(axo880::FormatRawDecimals(7, -5), "-5");
    EXPECT_EQ(axo880::FormatDecimals(3, 1.5), "1.500");
}

TEST_F(Axo880Test, ValueToRawDecimals)
{
    struct Case {
        int decimals;
        double value;
        bool ok;
        int16_t raw;  // 777: untouched
    };
    // At 1 decimal, ±3200.0 scales to the ±32000 limit and is accepted, while ±3200.1 is refused.
    // 2.5 and 3.5 tie to even, and 21.456 scales to 2145.6, giving 2146. NaN and infinity are
    // refused.
    const Case cases[] = {
        {1, 3200.0, true, 32000},
        {1, 3200.1, false, 777},
        {1, -3200.0, true, -32000},
        {1, -3200.1, false, 777},
        {0, 2.5, true, 2},
        {0, 3.5, true, 4},
        {2, 21.456, true, 2146},
        {0, std::nan(""), false, 777},
        {0, std::numeric_limits<double>::infinity(), false, 777},
    };
    for (const Case& c : cases) {
        // The value 777 detects whether a failing call left raw untouched.
        int16_t raw = 777;
        EXPECT_EQ(axo880::ValueToRawDecimals(c.decimals, c.value, raw), c.ok) << c.value;
        EXPECT_EQ(raw, c.raw) << c.value;
    }
}

TEST_F(Axo880Test, ConversionsByGainAndOffset)
{
    // The raw value times the gain plus the offset: 1000 × 0.01 - 5 = 5. Channel 15 is outside the
    // table and gives 0 both ways.
    EXPECT_FLOAT_EQ(axo880::RawToPhys(rec, 3, 1000), 5.0f);
    EXPECT_EQ(axo880::PhysToRaw(rec, 3, 5.0f), 1000);
    EXPECT_EQ(axo880::RawToPhys(rec, 15, 1000), 0.0f);
    EXPECT_EQ(axo880::PhysToRaw(rec, 15, 5.0f), 0);
    rec.Channels[3].RawValue = -500;
    // ChannelValue applies the same map to the stored raw value: -500 × 0.01 - 5 = -10.
    EXPECT_FLOAT_EQ(axo880::ChannelValue(rec, 3), -10.0f);
}

TEST_F(Axo880Test, PhysToRawRefusesWhatDoesNotFitTheWord)
{
    struct Case {
        double gain;
        double offset;
        float value;
        bool fits;
        int16_t raw;
    };
    // The raw value is (value - offset) / gain, rounded. 32767.4 still fits; 32768 and -32769 do
    // not. For example, 400 gives 405 / 0.01 = 40500 and is refused. A zero gain and non-finite
    // values are refused too.
    const Case cases[] = {
        {1, 0, 32767.0f, true, 32767}, {1, 0, -32768.0f, true, -32768},
        {1, 0, 32767.4f, true, 32767}, {1, 0, 32768.0f, false, 0},    // would wrap to -32768
        {1, 0, -32769.0f, false, 0},   {0.01, -5, 400.0f, false, 0},  // 40500
        {1, 0, 0.5f, true, 0},                                        // ties to even
        {1, 0, 1.5f, true, 2},         {1, 0, kNaN, false, 0},
        {1, 0, kInf, false, 0},        {0, 0, 1.0f, false, 0},  // zero gain
    };
    for (const Case& c : cases) {
        auto& ch = rec.Channels[2];
        ch.Gain = c.gain;
        ch.Offset = c.offset;
        if (c.fits) {
            EXPECT_EQ(axo880::PhysToRaw(rec, 2, c.value), c.raw) << c.value;
        } else {
            try {
                axo880::PhysToRaw(rec, 2, c.value);
                ADD_FAILURE() << "accepted " << c.value;
            } catch (const EAxo& e) {
                EXPECT_EQ(e.Code, err::kValueRange);
                EXPECT_NE(std::string(e.what()).find("channel 2"), std::string::npos) << e.what();
            }
        }
    }
}

TEST_F(Axo880Test, FormatValueUsesTheChannelsDecimals)
{
    // Channel 3 prints its 2 decimals. Channel 15 is outside the table and prints whole, and
    // channel 0, whose Decimals the fixture leaves untouched, prints 21.6 as "22".
    EXPECT_EQ(axo880::FormatValue(rec, 3, 21.456f), "21.46");
    EXPECT_EQ(axo880::FormatValue(rec, 15, 21.456f), "21");
    EXPECT_EQ(axo880::FormatValue(rec, 0, 21.6f), "22");
    UseDecimalComma();
    EXPECT_EQ(axo880::FormatValue(rec, 3, 21.456f), "21,46");
}

TEST_F(Axo880Test, InRange)
{
    struct Case {
        int channel;
        float value;
        bool plausible;
    };
    // Limits are set per channel: channel 0 allows up to 14000, channel 5 up to 100, and channel 7
    // rejects negatives. Channels 2 and 20 accept 1e9, and NaN fails.
    const Case cases[] = {
        {2, 50.0f, true},    {2, 1e9f, true},      {5, 150.0f, false}, {5, 100.0f, true},  {7, -0.5f, false},
        {0, 14000.0f, true}, {0, 14000.5f, false}, {1, -40.0f, true},  {6, 123.8f, false}, {8, 123.79f, true},
        {14, 10.5f, false},  {20, 1e9f, true},     {3, kNaN, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(axo880::InRange(rec, c.channel, c.value), c.plausible) << c.channel << " " << c.value;
    // With CheckRange off, the out-of-range 150 passes, but the missing value still fails.
    RegMain().CheckRange = false;
    EXPECT_TRUE(axo880::InRange(rec, 5, 150.0f));
    EXPECT_FALSE(axo880::InRange(rec, 5, MissingValue()));
}

TEST_F(Axo880Test, IdentityAndFlags)
{
    // Only the low three bits pass in either direction: 0xFF gives 7, and 0xFFFA & 7 gives 2.
    EXPECT_EQ(axo880::InternalFlagsToWord(rec, 0xFF), 7);
    EXPECT_EQ(axo880::InternalFlagsFromWord(rec, 0xFFFA), 2);
    EXPECT_FALSE(axo880::HasRecordInput(rec));
    // HasRecordInput follows the Present flag of channel 10.
    rec.Channels[10].Present = true;
    EXPECT_TRUE(axo880::HasRecordInput(rec));
    rec.Channels[1].Name = "Temp";
    rec.Channels[1].Unit = "\xC2\xB0"
                           "C";
    EXPECT_EQ(axo880::ChannelName(rec, 1), "Temp");
    EXPECT_EQ(axo880::ChannelUnit(rec, 1), "\xC2\xB0"
                                           "C");
    EXPECT_EQ(axo880::ChannelName(rec, 15), "");
    // The AXO880 demo sets DemoMarker to 2, whereas the AXO42 demo sets 255.
    axo880::FillDemo(rec);
    EXPECT_EQ(rec.DemoMarker, 2);
}

// ---------------------------------------------------------------- identity, list and date-time

TEST(LoggerIdentity, IsKnownModuleOfEachFamily)
{
    struct Case {
        const char* family;
        bool (*known)(uint16_t, uint16_t);
        uint16_t cls, structure;
        bool accepted;
    };
    // Each family accepts only its own class word, and only the structure words marked true here.
    // For example, 0x0102 is accepted for the AXO40 but rejected for the AXO42.
    const Case cases[] = {
        {"AXO40", axo40::IsKnownModule, 0x660B, 0x0100, true},
        {"AXO40", axo40::IsKnownModule, 0x660B, 0x0102, true},
        {"AXO40", axo40::IsKnownModule, 0x660B, 0x0106, true},
        {"AXO40", axo40::IsKnownModule, 0x660B, 0x0101, false},
        {"AXO40", axo40::IsKnownModule, 0x660B, 0x0105, false},
        {"AXO40", axo40::IsKnownModule, 0x660B, 0x0000, false},
        {"AXO40", axo40::IsKnownModule, 0x660C, 0x0100, false},
        {"AXO42", axo42::IsKnownModule, 0x660C, 0x0100, true},
        {"AXO42", axo42::IsKnownModule, 0x660C, 0x0102, false},
        {"AXO42", axo42::IsKnownModule, 0x660C, 0x0106, false},
        {"AXO42", axo42::IsKnownModule, 0x660B, 0x0100, false},
        {"AXO880", axo880::IsKnownModule, 0x660E, 0x0000, true},
        {"AXO880", axo880::IsKnownModule, 0x660E, 0x0001, true},
        {"AXO880", axo880::IsKnownModule, 0x660E, 0x0100, true},
        {"AXO880", axo880::IsKnownModule, 0x660E, 0x0002, false},
        {"AXO880", axo880::IsKnownModule, 0x660C, 0x0100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.known(c.cls, c.structure), c.accepted)
            << c.family << std::hex << " " << c.cls << " " << c.structure;
}

TEST(RecordList, OwnsItsRecordsAndChecksIndexes)
{
    axo880::TAXOList list;
    axo880::TAXO& a = list.Add();
    a.SerialNumber = 1;
    list.Add().SerialNumber = 2;
    EXPECT_EQ(list.Count(), 2u);
    // Item 0 keeps its address after the second Add, so references taken from Add stay usable.
    EXPECT_EQ(&list.GetItem(0), &a);  // records keep their place when the list grows
    EXPECT_EQ(list.GetItem(1).SerialNumber, 2u);
    // An index at or past the count throws std::out_of_range instead of reading outside the list.
    EXPECT_THROW(list.GetItem(2), std::out_of_range);
    // Remove takes the record's address. The remaining record moves to index 0, which operator[]
    // also reaches.
    list.Remove(&a);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list[0].SerialNumber, 2u);
    EXPECT_EQ(list.Add().SerialNumber, 0u);  // a new record is all zero
}

TEST(LoggerTime, EncodeAndDecode)
{
    struct Case {
        TDateTimeParts parts;
        double value;
    };
    // Values count days from 1899-12-30, with the time as a fraction of a day. For example,
    // 2000-01-01 is day 36526, noon adds 0.5 and 06:00 adds 0.25.
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{2000, 1, 1, 0, 0, 0, 0}, 36526.0},
        {{2000, 1, 1, 12, 0, 0, 0}, 36526.5},
        {{2024, 2, 29, 6, 0, 0, 0}, 45351.25},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TryEncodeDateTime(c.parts).value(), c.value);
        const TDateTimeParts p = DecodeDateTime(c.value);
        EXPECT_EQ(p.Year, c.parts.Year);
        EXPECT_EQ(p.Month, c.parts.Month);
        EXPECT_EQ(p.Day, c.parts.Day);
        EXPECT_EQ(p.Hour, c.parts.Hour);
    }
    // Impossible parts give an empty optional: 29 February in a non-leap year, month 13, or hour
    // 24.
    EXPECT_FALSE(TryEncodeDateTime({2023, 2, 29, 0, 0, 0, 0}));
    EXPECT_FALSE(TryEncodeDateTime({2024, 13, 1, 0, 0, 0, 0}));
    EXPECT_FALSE(TryEncodeDateTime({2024, 1, 1, 24, 0, 0, 0}));
    // 23:59:59.9996 rounds to the next day rather than to second 60.
    const TDateTimeParts p = DecodeDateTime(36526.0 + (86400.0 - 0.0004) / 86400.0);
    // The result is day 2 at hour 0 of January 2000, one whole day after 36526.
    EXPECT_EQ(p.Day, 2);
    EXPECT_EQ(p.Hour, 0);
}
