/*
 * Packs device answer bytes in wire order (first byte most significant) into words, longs and
 * IEEE-754 singles through std::bit_cast, splits values back into bytes the same way, and formats
 * a double in a fixed scientific pattern using the regional decimal separator.
 */
#include "link/uConvert1V0.h"

#include "common/uRegional.h"

#include <bit>
#include <charconv>
#include <cmath>

namespace axo {

uint16_t BytesToWord(uint8_t hi, uint8_t lo)
{
    // hi is promoted to int before the shift, so nothing is lost; for example 0x12, 0x34 gives
    // 0x1234.
    return static_cast<uint16_t>((hi << 8) | lo);
}

uint32_t BytesToLong(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4)
{
    return (uint32_t{b1} << 24) | (uint32_t{b2} << 16) | (uint32_t{b3} << 8) | uint32_t{b4};
}

float BytesToSingle(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4)
{
    return std::bit_cast<float>(BytesToLong(b1, b2, b3, b4));
}

float BytesToSingle3(uint8_t b1, uint8_t b2, uint8_t b3)
{
    // The missing fourth byte enters as 0, the lowest mantissa byte.
    return std::bit_cast<float>(BytesToLong(b1, b2, b3, 0));
}

void SingleToBytes3(float x, uint8_t& b1, uint8_t& b2, uint8_t& b3)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    b1 = static_cast<uint8_t>(bits >> 24);
    b2 = static_cast<uint8_t>(bits >> 16);
    // bits >> 0 is never stored, so the value is truncated rather than rounded.
    b3 = static_cast<uint8_t>(bits >> 8);
}

void WordToBytes(uint16_t w, uint8_t& hi, uint8_t& lo)
{
    hi = static_cast<uint8_t>(w >> 8);
    lo = static_cast<uint8_t>(w & 0xFF);
}

std::string FormatExp(double x)
{
    // Non-finite values get fixed texts that carry no separator.
    if (!std::isfinite(x))
        return std::isnan(x) ? "NAN" : (x > 0 ? "INF" : "-INF");
    char buf[64];
    // With precision 4, 1234.5 gives "1.2345e+03", which becomes "1.2345E+03" and then takes the
    // regional separator.
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 4);
    std::string s(buf, r.ptr);  // d.dddde+dd, independent of the C locale
    if (const auto e = s.find('e'); e != std::string::npos)
        s[e] = 'E';
    const auto dot = s.find('.');
    if (dot != std::string::npos)
        s.replace(dot, 1, FormatSettings().DecimalSeparator);
    return s;
}

}  // namespace axo
