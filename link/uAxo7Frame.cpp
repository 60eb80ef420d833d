/*
 * Encodes and checks AXO7 frames. A request sets bit 7 of its first byte and ends in the CRC-16 of
 * bytes 0 to 5. An answer must have that bit clear and end in the CRC of the bytes before it.
 * Device exception codes are mapped to error codes.
 */
#include "link/uAxo7Frame.h"

#include "link/uCrc.h"
#include "link/uExceptions1V0.h"

namespace axo {

TAxo7Frame TAxo7Request::Encode() const
{
    TAxo7Frame f{};
    // The mask drops the top two command bits; for example, command 74 is sent as 0x80 | 10, so
    // only commands 0 to 63 go out unchanged.
    f[0] = static_cast<uint8_t>(0x80 | (Command & 0x3F));
    std::copy(Params.begin(), Params.end(), f.begin() + 1);
    const uint16_t crc = Crc16(f.data(), 6);
    f[6] = static_cast<uint8_t>(crc >> 8);
    f[7] = static_cast<uint8_t>(crc & 0xFF);
    return f;
}

std::optional<TAxo7Request> TAxo7Request::Decode(std::span<const uint8_t> frame)
{
    if (frame.size() != kAxo7FrameSize || !(frame[0] & 0x80))
        return std::nullopt;
    const uint16_t crc = Crc16(frame.data(), 6);
    if (frame[6] != (crc >> 8) || frame[7] != (crc & 0xFF))
        return std::nullopt;
    TAxo7Request r;
    r.Command = frame[0] & 0x3F;
    std::copy(frame.begin() + 1, frame.begin() + 6, r.Params.begin());
    return r;
}

std::vector<uint8_t> SealAxo7Answer(std::vector<uint8_t> bytes)
{
    const uint16_t crc = Crc16(bytes.data(), static_cast<uint16_t>(bytes.size()));
    bytes.push_back(static_cast<uint8_t>(crc >> 8));
    bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
    return bytes;
}

TAxo7Check CheckAxo7Answer(std::span<const uint8_t> received, size_t expected)
{
    // The checks run in a fixed order: nothing received is a timeout, too few bytes is a bad
    // length, then the CRC high byte, the low byte and finally the answer bit; bytes past expected
    // are ignored.
    if (received.empty())
        return TAxo7Check::Timeout;
    if (received.size() < expected || expected < 2)
        return TAxo7Check::BadLength;
    const size_t n = expected - 2;
    const uint16_t crc = Crc16(received.data(), static_cast<uint16_t>(n));
    if (received[n] != (crc >> 8))
        return TAxo7Check::BadCrcH;
    if (received[n + 1] != (crc & 0xFF))
        return TAxo7Check::BadCrcL;
    if (received[0] & 0x80)
        return TAxo7Check::NoAnswerBit;
    return TAxo7Check::Valid;
}

std::optional<int> Axo7ExceptionError(uint8_t deviceCode)
{
    switch (deviceCode) {
    case 1: return err::kNotInitialised;
    case 2: return err::kNoSuchFunction;
    case 3: return err::kNoBaseModule;
    case kAxo7Busy: return std::nullopt;
    case 5: return err::kWrongParameters;
    default: return err::kDeviceException;
    }
}

}  // namespace axo
