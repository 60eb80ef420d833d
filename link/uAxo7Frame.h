// The AXO7 framing: 8-byte requests secured by CRC-16 (high byte first), answers of a length given per
// request with the CRC-16 over all but their last two bytes, big-endian words, exception answers whose
// device code maps to an error code. Shared by the AXO7 transport thread and the simulated device.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace axo {

inline constexpr size_t kAxo7FrameSize = 8;
using TAxo7Frame = std::array<uint8_t, kAxo7FrameSize>;

// The completion poll that carries the result of a command that takes time.
inline constexpr uint8_t kAxo7PollCommand = 10;

struct TAxo7Request {
    uint8_t Command = 0;              // 0 to 63
    std::array<uint8_t, 5> Params{};  // p1 to p5

    // 0x80 | command, p1..p5, CRC-16 over bytes 0 to 5, high byte first.
    TAxo7Frame Encode() const;
    // A frame with the request bit and a right CRC; no value for anything else.
    static std::optional<TAxo7Request> Decode(std::span<const uint8_t> frame);
    bool operator==(const TAxo7Request&) const = default;
};

// Appends the CRC-16 of the bytes, high byte first.
std::vector<uint8_t> SealAxo7Answer(std::vector<uint8_t> bytes);

enum class TAxo7Check { Valid, Timeout, BadLength, BadCrcH, BadCrcL, NoAnswerBit };

// received: the bytes that came for an answer of expected length (expected >= 2).
TAxo7Check CheckAxo7Answer(std::span<const uint8_t> received, size_t expected);

// Bits 7 and 6 equal to 0 and 1: the device reports an exception, its code in answer byte 5.
inline bool IsAxo7ExceptionStatus(uint8_t status)
{
    return (status & 0xC0) == 0x40;
}
inline constexpr size_t kAxo7ExceptionCodePos = 5;
// Device code 4: busy, the request is repeated.
inline constexpr uint8_t kAxo7Busy = 4;

// The error code raised for a device exception code; no value for busy.
std::optional<int> Axo7ExceptionError(uint8_t deviceCode);

// The big-endian word of the bytes at pos and pos + 1; a byte beyond the end reads as 0.
inline uint16_t BigEndianWord(std::span<const uint8_t> b, size_t pos)
{
    const auto at = [&](size_t i) { return i < b.size() ? b[i] : uint8_t{0}; };
    return static_cast<uint16_t>((at(pos) << 8) | at(pos + 1));
}

}  // namespace axo
