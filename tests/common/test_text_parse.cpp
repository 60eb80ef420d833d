/*
 * Tests the text helpers. Trimmed drops blanks at both ends only, by default spaces, tabs and line
 * ends, or only the characters given. WholeNumber accepts only a full decimal text that fits
 * int64_t, with no "+" and no blanks; a second form also checks inclusive bounds.
 */
#include "common/uTextParse.h"

#include <gtest/gtest.h>

#include <limits>

namespace axo {
namespace {

TEST(TextParseTest, TrimmedDropsBlanksAtBothEndsOnly)
{
    EXPECT_EQ(Trimmed("  a b \t\r\n"), "a b");
    EXPECT_EQ(Trimmed(" \t "), "");
    EXPECT_EQ(Trimmed(""), "");
    // A module's texts are padded with spaces only: a tab is part of the text.
    EXPECT_EQ(Trimmed(" \tx  ", " "), "\tx");
}

TEST(TextParseTest, WholeNumberTakesTheWholeTextOrNothing)
{
    struct Case {
        const char* text;
        std::optional<int64_t> expected;
    };
    // Overflow is rejected rather than wrapped: 9223372036854775808 is one past the int64_t
    // maximum and yields nullopt.
    const Case cases[] = {
        {"0", 0},
        {"2147483647", 2147483647},
        {"-5", -5},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"5a", std::nullopt},
        {"1.0", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WholeNumber(c.text), c.expected) << c.text;
}

TEST(TextParseTest, WholeNumberWithinBounds)
{
    // Both bounds are inclusive: 65535 and 0 pass, while 65536 and -1 fail, as does text that is
    // not a number.
    EXPECT_EQ(WholeNumber("65535", 0, 65535), 65535);
    EXPECT_EQ(WholeNumber("0", 0, 65535), 0);
    EXPECT_EQ(WholeNumber("65536", 0, 65535), std::nullopt);
    EXPECT_EQ(WholeNumber("-1", 0, 65535), std::nullopt);
    EXPECT_EQ(WholeNumber("x", 0, 65535), std::nullopt);
}

}  // namespace
}  // namespace axo
