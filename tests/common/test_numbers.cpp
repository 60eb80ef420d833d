/*
 * Tests the missing-value bit patterns, the single-precision NaN check on raw bits and on floats,
 * and the power-of-two helper's results inside and outside its range.
 */
#include "common/uNumbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace axo {
namespace {

TEST(NumbersTest, MissingValueBits)
{
    EXPECT_EQ(std::bit_cast<std::uint32_t>(GetNaN()), 0xFFFFFFFFu);
    // Widening the float keeps sign and exponent. The 23 mantissa bits move up 29 places into the
    // double's 52, and the low bits stay zero.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(GetNaN())), 0xFFFFFFFFE0000000ull);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(GetNaNDouble()), 0xFFFFFFFFE0000000ull);
}

TEST(NumbersTest, IsNaNSingle)
{
    struct Case {
        std::uint32_t bits;
        bool nan;
    };
    // Every pattern with an all-ones exponent and a nonzero mantissa counts as NaN whatever its
    // sign, while the infinities, with a zero mantissa, do not.
    const Case cases[] = {
        {0xFFFFFFFFu, true},                         // the missing value
        {0x7FC00000u, true},                         // quiet NaN
        {0x7F800001u, true},                         // signalling NaN
        {0xFF800001u, true},                         // the sign does not matter
        {0x7F800000u, false},                        // +infinity
        {0xFF800000u, false},                        // -infinity
        {0x00000000u, false}, {0x3F800000u, false},  // 1.0
        {0x7F7FFFFFu, false},                        // largest finite
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNaNSingle(c.bits), c.nan) << std::hex << c.bits;
        EXPECT_EQ(IsNaNSingle(std::bit_cast<float>(c.bits)), c.nan) << std::hex << c.bits;
    }
}

TEST(NumbersTest, PowerOfTwo)
{
    struct Case {
        int n;
        std::int64_t value;
    };
    // Exponents 0 to 63 give 1 shifted left by n, so 63 reaches INT64_MIN. Exponents below 0 or
    // above 63 give 1.
    const Case cases[] = {
        {0, 1},          {1, 2},  {10, 1024}, {31, 0x80000000ll}, {62, 0x4000000000000000ll},
        {63, INT64_MIN}, {64, 1}, {-1, 1},    {1000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PowerOfTwo(c.n), c.value) << c.n;
}

}  // namespace
}  // namespace axo
