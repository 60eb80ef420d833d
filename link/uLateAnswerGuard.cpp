#include "link/uLateAnswerGuard.h"

#include <cstdint>
#include <vector>

namespace axo {
namespace {

// Rounds of a line that keeps sending: enough for a late answer and a retry's answer behind it.
constexpr int kQuietRounds = 8;

}  // namespace

bool WaitForQuietLine(TSerialPort& port, size_t answerLength)
{
    std::vector<uint8_t> dropped(answerLength > 0 ? answerLength : 1);
    for (int round = 0; round < kQuietRounds; ++round) {
        size_t got = 0;
        if (!port.Read(dropped, got))
            return false;
        if (got == 0)
            return true;
    }
    return true;
}

void TLateAnswerGuard::BeforeRequest(TSerialPort& port)
{
    if (quietLength_ == 0)
        return;
    // A failed port shows in the exchange that follows, with the name of the function that failed.
    WaitForQuietLine(port, quietLength_);
    quietLength_ = 0;
}

void TLateAnswerGuard::AfterRequest(bool valid, size_t answerLength)
{
    if (answerLength == 0)
        return;
    if (!valid) {
        quietLength_ = answerLength;
        lastFailed_ = true;
    } else if (lastFailed_) {
        quietLength_ = answerLength;
        lastFailed_ = false;
    }
}

}  // namespace axo
