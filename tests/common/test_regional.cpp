/*
 * Tests number-to-text conversion: fixed decimals under a set decimal separator, the general text
 * with 15 significant digits, and a shorter text with 7 digits for single-precision values.
 */
#include "common/uRegional.h"

#include <gtest/gtest.h>

#include <utility>

using namespace axo;

TEST(Regional, FormatFixedTable)
{
    // FormatFixed reads the global format settings. They are reset to the defaults at the end so
    // that later tests see the usual separator.
    TFormatSettings fs;
    fs.DecimalSeparator = ",";
    SetFormatSettings(fs);
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {1.25, 1, "1,3"},  // tie rounds away from zero
        {-1.25, 1, "-1,3"},      {2.5, 0, "3"},
        {0.15, 1, "0,1"},  // 0.1499999... below the tie
        {1013.25, 2, "1013,25"}, {9.999, 2, "10,00"},
        {-0.001, 2, "0,00"},  // no minus on a shown zero
        {0.0, 3, "0,000"},       {123456789.0, 0, "123456789"},
        {1e-7, 3, "0,000"},      {0.0005, 3, "0,001"},
        {99.95, 1, "100,0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
    SetFormatSettings(TFormatSettings{});
}

TEST(Regional, GeneralNumberText)
{
    // Up to 15 significant digits are kept, so 0.1 + 0.2 shows as 0,3. The exponent form starts at
    // 1E15 and below about 0.00001, and 999999999999999.9 rounds up to 1E15. The round trip checks
    // only that the text parses back.
    const std::pair<double, const char*> rows[] = {
        {1.5, "1,5"},
        {-2.5, "-2,5"},
        {100, "100"},
        {0, "0"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3.0, "0,333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.00001, "0,00001"},
        {1.5e-7, "1,5E-7"},
        {-1.25e-6, "-1,25E-6"},
        {999999999999999.9, "1E15"},
    };
    for (const auto& [value, text] : rows) {
        EXPECT_EQ(FloatToText(value, ","), text) << value;
        const auto back = TextToFloat(FloatToText(value, ","), ",");
        ASSERT_TRUE(back.has_value()) << value;
    }
}

// With fewer significant digits: a single-precision value shows as it was measured.
TEST(Regional, NumberTextWithSevenDigits)
{
    // Seven significant digits: 12345678 shows as 12345680, and 9999999.6 rounds up to 10000000.
    const std::pair<double, const char*> rows[] = {
        {static_cast<double>(139.917f), "139,917"},
        {static_cast<double>(1.061f), "1,061"},
        {static_cast<double>(1.0f / 3.0f), "0,3333333"},
        {-2.5, "-2,5"},
        {12345678.0, "12345680"},
        {9999999.6, "10000000"},
        {0.000012345678, "0,00001234568"},
        {1.5e-7, "1,5E-7"},
        {0, "0"},
    };
    for (const auto& [value, text] : rows)
        EXPECT_EQ(FloatToText(value, 7, ","), text) << value;
    // The widened float 1.061f is not exactly 1.061, which the 15-digit text shows.
    EXPECT_EQ(FloatToText(static_cast<double>(1.061f), ","), "1,06099998950958") << "the general text keeps 15";
}
