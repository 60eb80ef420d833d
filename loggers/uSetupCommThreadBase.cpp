/*
 * Request plumbing shared by the set-up threads. Every request goes through Request, which hands
 * the command and its six parameters to SendCommand and copies back eight answer bytes. Batches
 * run through Requests, and WriteRequests wraps write batches in an announcement and a
 * TAcknowledged guard. Pause turns an interrupted sleep into the terminate check, so the polling
 * loops of EraseMemory stop when a terminate is requested.
 */
#include "loggers/uSetupCommThreadBase.h"

#include "link/uExceptions1V0.h"

namespace axo {

TSetupCommBase::TAnswer8 TSetupCommBase::Request(const cmd::TRequest& r)
{
    const auto& p = r.p;
    SendCommand(r.command, r.answerLength, p[0], p[1], p[2], p[3], p[4], p[5]);
    TAnswer8 a{};
    // With answer length 0 nothing is read back and the answer stays all zero; otherwise all eight
    // bytes are copied, whatever the length.
    if (r.answerLength == 0)
        return a;
    for (uint16_t i = 0; i < a.size(); ++i)
        a[i] = AnswerByte(i);
    return a;
}

void TSetupCommBase::SendUnanswered(const cmd::TRequest& r)
{
    const auto& p = r.p;
    Transceive(r.command, false, cmd::kNoAnswer, p[0], p[1], p[2], p[3], p[4], p[5]);
}

void TSetupCommBase::Requests(std::span<const cmd::TRequest> rs)
{
    for (const cmd::TRequest& r : rs)
        Request(r);
}

void TSetupCommBase::WriteRequests(std::span<const cmd::TRequest> rs)
{
    AnnounceWrite();
    // The guard lives for the whole batch, so every request runs under it, and its destructor also
    // runs when a request throws.
    const TAcknowledged writes(*this);
    Requests(rs);
}

void TSetupCommBase::Write(const cmd::TRequest& r)
{
    const TAcknowledged write(*this);
    Request(r);
}

void TSetupCommBase::Pause(int64_t ms)
{
    if (!SleepMs(ms))
        CheckTerminated();
}

cmd::TIdentity TSetupCommBase::WakeAndIdentify()
{
    Wake();
    Wake();
    return cmd::DecodeIdentity(Request(cmd::Identify()));
}

uint32_t TSetupCommBase::ReadSerialNumber()
{
    return cmd::DecodeSerial(Request(cmd::ReadSerial()));
}

bool TSetupCommBase::LoggerRecording()
{
    return IsRecordingActive(cmd::DecodeStatus(Request(cmd::ReadStatus())).Status);
}

void TSetupCommBase::StopRecord()
{
    Request(cmd::StopRecording());
}

std::array<int16_t, 15> TSetupCommBase::ReadValueWords()
{
    std::array<int16_t, 15> raw{};
    const auto requests = cmd::ReadAllValues();
    // Request i fills slots 3i to 3i+2, so the second value of request 2 lands in raw[7].
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const auto v = cmd::DecodeValues(Request(requests[i]));
        for (std::size_t j = 0; j < v.size(); ++j)
            raw[3 * i + j] = v[j];
    }
    return raw;
}

wire::TInfoArea TSetupCommBase::ReadInfoPieces(uint8_t first, uint8_t last)
{
    wire::TInfoArea area{};
    for (uint8_t n = first; n <= last; ++n)
        cmd::PutInfoPiece(area, n, cmd::DecodeInfoPiece(Request(cmd::ReadInfoPiece(n))));
    return area;
}

void TSetupCommBase::AddInfoPieces(const wire::TInfoContent& content, uint8_t first, uint8_t last,
                                   std::vector<cmd::TRequest>& out)
{
    const wire::TInfoArea area = wire::EncodeInfoArea(content);
    for (uint8_t n = first; n <= last; ++n)
        out.push_back(cmd::WriteInfoPiece(area, n));
}

void TSetupCommBase::EraseMemory(const cmd::TRequest& restart)
{
    Request(cmd::FormatBegin());
    Pause(10);
    constexpr int last = cmd::kEraseBlocks - 1;
    // Blocks are erased from the highest down. Progress is i*100/last, so with last 1023 block
    // step 511 posts 49 and the final step 100. Each block is polled at most kErasePolls times
    // with 100 ms between polls, and a block still unfinished ends the job with kFormat.
    for (int i = 0; i <= last; ++i) {
        Request(cmd::EraseBlock(static_cast<uint16_t>(last - i)));
        PostProgress(i * 100 / last);
        bool finished = false;
        for (int poll = 0; poll < kErasePolls && !finished; ++poll) {
            finished = cmd::DecodeEraseFinished(Request(cmd::FormatPoll()));
            if (!finished)
                Pause(100);
        }
        if (!finished)
            throw EAxo(err::kFormat);
    }
    Request(cmd::FormatEnd());
    Pause(10);
    Request(restart);
}

}  // namespace axo
