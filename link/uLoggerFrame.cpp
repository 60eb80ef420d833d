/*
 * Encodes and decodes 8-byte logger requests, recognises the all-zero wake frame and grades a
 * received answer by length, CRC-8 and content.
 */
#include "link/uLoggerFrame.h"

#include "link/uCrc.h"

#include <algorithm>

namespace axo {

TFrameBytes TLoggerRequest::Encode() const
{
    TFrameBytes f{};
    // The top bit marks a request and the command keeps only its low six bits, so command 65
    // (0x41) is encoded as 0x81.
    f[0] = static_cast<uint8_t>(0x80 | (Command & 0x3F));
    std::copy(Params.begin(), Params.end(), f.begin() + 1);
    f[7] = Crc8(f.data(), 7);
    return f;
}

std::optional<TLoggerRequest> TLoggerRequest::Decode(std::span<const uint8_t> frame)
{
    // A frame counts as a request only if the CRC-8 over all 8 bytes, CRC byte included, is 0; a
    // wake frame fails on the request bit first.
    if (frame.size() != kLoggerFrameSize || !(frame[0] & 0x80) || Crc8(frame) != 0)
        return std::nullopt;
    TLoggerRequest r;
    r.Command = frame[0] & 0x3F;
    std::copy(frame.begin() + 1, frame.begin() + 7, r.Params.begin());
    return r;
}

bool IsWakeFrame(std::span<const uint8_t> frame)
{
    return frame.size() == kLoggerFrameSize &&
           std::all_of(frame.begin(), frame.end(), [](uint8_t b) { return b == 0; });
}

TAnswerCheck CheckLoggerAnswer(std::span<const uint8_t> received, size_t expected)
{
    if (received.empty())
        return TAnswerCheck::Timeout;
    // Bytes beyond expected are ignored; fewer than expected is BadLength.
    if (received.size() < expected)
        return TAnswerCheck::BadLength;
    const auto answer = received.first(expected);
    if (expected > 0xFFFF || Crc8(answer) != 0)
        return TAnswerCheck::BadCrc;
    // An all-zero answer passes the CRC test.
    const auto head = answer.first(std::min<size_t>(expected, kLoggerFrameSize));
    // At most the first 8 bytes are tested, so a longer answer whose head is all zero is still
    // AllZero.
    if (std::all_of(head.begin(), head.end(), [](uint8_t b) { return b == 0; }))
        return TAnswerCheck::AllZero;
    return TAnswerCheck::Valid;
}

}  // namespace axo
