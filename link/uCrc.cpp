/*
 * Computes the two protocol checksums. CRC-8 runs byte by byte through a 256-entry table built at
 * compile time, while CRC-16 shifts bit by bit.
 */
#include "link/uCrc.h"

#include <array>

namespace axo {
namespace {

constexpr std::array<uint8_t, 256> MakeCrc8Table()
{
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint8_t r = static_cast<uint8_t>(i);
        for (int k = 0; k < 8; ++k)
            r = (r & 1) ? static_cast<uint8_t>((r >> 1) ^ 0x8C) : static_cast<uint8_t>(r >> 1);
        table[i] = r;
    }
    return table;
}

constexpr auto kCrc8Table = MakeCrc8Table();

}  // namespace

uint8_t Crc8(const uint8_t* data, uint16_t length)
{
    uint8_t crc = 0;
    for (uint16_t i = 0; i < length; ++i)
        crc = kCrc8Table[crc ^ data[i]];
    return crc;
}

uint16_t Crc16(const uint8_t* data, uint16_t length)
{
    // Empty input returns 0xFFFF unchanged.
    uint16_t crc = 0xFFFF;
    for (uint16_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

}  // namespace axo
