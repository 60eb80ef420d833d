// The missing value of measured data and powers of two.
#pragma once

#include <cstdint>

namespace axo {

// The single-precision value with all 32 bits set (a quiet NaN) that marks a missing value.
float GetNaN();
// The missing value widened to double (bit pattern FFFFFFFF E0000000).
double GetNaNDouble();
// True for any NaN pattern: exponent bits all set and mantissa not zero, whatever the sign.
bool IsNaNSingle(std::uint32_t bits);
bool IsNaNSingle(float value);
// Only bit n set for 0 <= n <= 63; 1 for any other n.
std::int64_t PowerOfTwo(int n);

}  // namespace axo
