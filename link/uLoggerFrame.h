// The logger framing: 8-byte requests secured by CRC-8, answers of a length given per request whose
// CRC-8 over all their bytes is 0. Shared by the transport thread, the port probe and the simulators.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace axo {

inline constexpr size_t kLoggerFrameSize = 8;
using TFrameBytes = std::array<uint8_t, kLoggerFrameSize>;

// Written without reading anything back; wakes a sleeping logger.
inline constexpr TFrameBytes kWakeFrame{};

struct TLoggerRequest {
    uint8_t Command = 0;              // 0 to 63
    std::array<uint8_t, 6> Params{};  // parameter bytes 1 to 6; byte 1 is the sub-command

    // 0x80 | command, p1..p6, Crc8 over bytes 0 to 6.
    TFrameBytes Encode() const;
    // A frame with the request bit and a right CRC; no value for anything else (a wake frame too).
    static std::optional<TLoggerRequest> Decode(std::span<const uint8_t> frame);
};

bool IsWakeFrame(std::span<const uint8_t> frame);

// Bits 7, 6 and 5 of an answer's status byte: the logger reports an exception.
inline bool IsExceptionStatus(uint8_t status)
{
    return (status & 0xE0) != 0;
}

// The little-endian word of the bytes at pos and pos + 1; a byte beyond the end reads as 0.
inline uint16_t LittleEndianWord(std::span<const uint8_t> b, size_t pos)
{
    const auto at = [&](size_t i) { return i < b.size() ? b[i] : uint8_t{0}; };
    return static_cast<uint16_t>(at(pos) | (at(pos + 1) << 8));
}

enum class TAnswerCheck { Valid, Timeout, BadLength, BadCrc, AllZero };

// received: the bytes that came for an answer of expected length (expected > 0).
TAnswerCheck CheckLoggerAnswer(std::span<const uint8_t> received, size_t expected);

// A received answer: status byte, data, CRC byte.
class TLoggerAnswer {
public:
    explicit TLoggerAnswer(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint8_t Status() const { return Byte(0); }
    bool IsException() const { return IsExceptionStatus(Status()); }
    // 0 beyond the answer.
    uint8_t Byte(size_t pos) const { return pos < bytes_.size() ? bytes_[pos] : 0; }
    // Little-endian word at pos.
    uint16_t Word(size_t pos) const { return LittleEndianWord(bytes_, pos); }
    // Bytes 1 to n-2 (without status and CRC).
    std::span<const uint8_t> Data() const
    {
        return bytes_.size() >= 2 ? bytes_.subspan(1, bytes_.size() - 2) : std::span<const uint8_t>();
    }

private:
    std::span<const uint8_t> bytes_;
};

}  // namespace axo
