/*
 * Builds the missing-value patterns from their bits and tests a float's bits for NaN.
 */
#include "common/uNumbers.h"

#include <bit>

namespace axo {

float GetNaN()
{
    return std::bit_cast<float>(0xFFFFFFFFu);
}

double GetNaNDouble()
{
    return std::bit_cast<double>(0xFFFFFFFFE0000000ull);
}

bool IsNaNSingle(std::uint32_t bits)
{
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
}

bool IsNaNSingle(float value)
{
    return IsNaNSingle(std::bit_cast<std::uint32_t>(value));
}

std::int64_t PowerOfTwo(int n)
{
    if (n < 0 || n > 63)
        return 1;
    // n = 63 gives the lowest int64, since only the sign bit is set.
    return static_cast<std::int64_t>(std::uint64_t{1} << n);
}

}  // namespace axo
