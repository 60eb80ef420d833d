// The two checksums of the device protocols.
#pragma once

#include <cstdint>
#include <span>

namespace axo {

// CRC-8/MAXIM-DOW without final XOR: the CRC over a block followed by its own CRC byte is 0.
uint8_t Crc8(const uint8_t* data, uint16_t length);
inline uint8_t Crc8(std::span<const uint8_t> data)
{
    return Crc8(data.data(), static_cast<uint16_t>(data.size()));
}

// CRC-16 with the MODBUS arithmetic (init 0xFFFF, reflected polynomial 0xA001, no final XOR).
uint16_t Crc16(const uint8_t* data, uint16_t length);
inline uint16_t Crc16(std::span<const uint8_t> data)
{
    return Crc16(data.data(), static_cast<uint16_t>(data.size()));
}

}  // namespace axo
