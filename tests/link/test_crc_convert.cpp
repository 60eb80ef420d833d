/*
 * Tests the checksum and byte-packing helpers. It checks known CRC-8 and CRC-16 values and that a
 * CRC-8 taken over a frame ending in its own CRC comes to zero. It checks big-endian assembly of
 * words, longs and floats, and the three-byte float that keeps only the top 24 bits. It also
 * checks exponent formatting, which follows the decimal separator set through SetFormatSettings.
 */
#include "link/uConvert1V0.h"
#include "link/uCrc.h"

#include "common/uRegional.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

using namespace axo;

namespace {
// Takes the bytes of the C string without its terminator, so "" yields an empty vector.
std::vector<uint8_t> Bytes(const char* s)
{
    return std::vector<uint8_t>(s, s + std::strlen(s));
}
}  // namespace

TEST(Checksums, KnownValues)
{
    struct Case {
        const char* text;
        uint8_t crc8;
        uint16_t crc16;
    };
    // With no input, each checksum returns its start value: 0x00 for CRC-8 and 0xFFFF for CRC-16.
    const Case cases[] = {
        {"", 0x00, 0xFFFF},
        {"123456789", 0xA1, 0x4B37},
    };
    for (const auto& c : cases) {
        const auto b = Bytes(c.text);
        EXPECT_EQ(Crc8(b), c.crc8) << c.text;
        EXPECT_EQ(Crc16(b), c.crc16) << c.text;
    }
}

TEST(Checksums, Crc8OverFrameWithItsCrcIsZero)
{
    // Builds 64 frames of seven bytes from a simple formula. The eighth byte is the CRC-8 of the
    // first seven.
    for (int seed = 0; seed < 64; ++seed) {
        std::vector<uint8_t> frame(8);
        for (int i = 0; i < 7; ++i)
            frame[i] = static_cast<uint8_t>(seed * 37 + i * 101);
        frame[7] = Crc8(frame.data(), 7);
        EXPECT_EQ(Crc8(frame), 0) << seed;
    }
}

TEST(BytePacking, Table)
{
    EXPECT_EQ(BytesToWord(0x12, 0x34), 0x1234);
    EXPECT_EQ(BytesToLong(0x12, 0x34, 0x56, 0x78), 0x12345678u);
    EXPECT_EQ(BytesToLong(0xFF, 0, 0, 0), 0xFF000000u);
    EXPECT_EQ(BytesToSingle(0x3F, 0x80, 0x00, 0x00), 1.0f);
    // The three bytes fill the top 24 bits of the float and the lowest byte is zero, for example
    // 0xC0490F00.
    EXPECT_EQ(BytesToSingle3(0xC0, 0x49, 0x0F), std::bit_cast<float>(0xC0490F00u));

    uint8_t hi = 0, lo = 0;
    WordToBytes(0xABCD, hi, lo);
    EXPECT_EQ(hi, 0xAB);
    EXPECT_EQ(lo, 0xCD);
}

TEST(BytePacking, ThreeByteSingleDropsLowestMantissaByte)
{
    for (float x : {3.14159265f, -1.0e-7f, 123456.789f, 0.0f}) {
        uint8_t b1, b2, b3;
        SingleToBytes3(x, b1, b2, b3);
        const float back = BytesToSingle3(b1, b2, b3);
        // The low mantissa byte is cleared, not rounded, so only bits 8..31 survive the round
        // trip.
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(x) & 0xFFFFFF00u) << x;
    }
}

TEST(BytePacking, FormatExp)
{
    TFormatSettings fs;
    fs.DecimalSeparator = ",";
    // The separator is a global setting, so it stays in force for every later FormatExp call until
    // it is set again.
    SetFormatSettings(fs);
    // Four decimals and a signed exponent of at least two digits; 1e123 shows that the exponent
    // grows to three digits.
    EXPECT_EQ(FormatExp(12345.678), "1,2346E+04");
    EXPECT_EQ(FormatExp(-0.000123), "-1,2300E-04");
    EXPECT_EQ(FormatExp(0.0), "0,0000E+00");
    fs.DecimalSeparator = ".";
    SetFormatSettings(fs);
    EXPECT_EQ(FormatExp(1e123), "1.0000E+123");
}
