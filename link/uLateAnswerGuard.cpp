#include "link/uLateAnswerGuard.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace axo {
namespace {

// Rounds of a line that keeps sending: enough for a late answer and a retry's answer behind it, few
// enough that a line that never falls quiet cannot hold a job.
constexpr int kQuietRounds = 8;

// Bytes of one answer follow each other closely; a USB adapter hands them on in packets up to 16 ms
// apart. A pause longer than this ends what belongs together.
constexpr double kBurstGapMs = 20;

// How long after a job the answers it left due are still looked for on its device.
constexpr std::chrono::seconds kInheritFor{60};

// Each job opens its port and closes it at its end (a viewer once a poll), on a thread object of its
// own: nothing of a job outlives it but the program. So the answers a job leaves due wait here, by
// device (an adapter plugged in again, or a new pseudo-terminal of the same name, is a device of its
// own), for the next job on it.
struct TLeft {
    std::vector<size_t> Lengths;
    std::chrono::steady_clock::time_point Ended;
};

struct TLeftByDevice {
    std::mutex Mutex;
    std::map<std::string, TLeft> Devices;
};

TLeftByDevice& LeftByDevice()
{
    static TLeftByDevice o;
    return o;
}

std::string DeviceKey(const TSerialPort& port)
{
    struct stat st {};
    if (port.Path().empty() || ::stat(port.Path().c_str(), &st) != 0)
        return port.Path();
    return port.Path() + "|" + std::to_string(st.st_rdev) + "|" + std::to_string(st.st_ino) + "|" +
           std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
}

}  // namespace

void TLateAnswerGuard::JobStarts(TSerialPort& port)
{
    const std::string key = DeviceKey(port);
    {
        auto& left = LeftByDevice();
        std::lock_guard lock(left.Mutex);
        const auto now = std::chrono::steady_clock::now();
        std::erase_if(left.Devices, [&](const auto& entry) { return now - entry.second.Ended > kInheritFor; });
        if (const auto it = left.Devices.find(key); !key.empty() && it != left.Devices.end()) {
            for (const size_t length : it->second.Lengths)
                due_.push_back({length, 0});
            left.Devices.erase(it);
        }
    }
    // Nothing was asked yet, so nothing that waits can be taken for an answer. A failed port shows in
    // the first exchange.
    if (due_.empty())
        port.Purge();
    else
        Inspect(port, 0);
}

void TLateAnswerGuard::JobEnds(const TSerialPort& port) const
{
    const std::string key = DeviceKey(port);
    if (key.empty())
        return;
    auto& left = LeftByDevice();
    std::lock_guard lock(left.Mutex);
    if (due_.empty()) {
        left.Devices.erase(key);
        return;
    }
    TLeft l{{}, std::chrono::steady_clock::now()};
    for (const TDue& d : due_)
        l.Lengths.push_back(d.Length);
    left.Devices[key] = std::move(l);
}

size_t TLateAnswerGuard::LongestDue() const
{
    size_t longest = 0;
    for (const TDue& d : due_)
        longest = std::max(longest, d.Length);
    return longest;
}

bool TLateAnswerGuard::SettleOne(size_t length)
{
    const auto it = std::find_if(due_.begin(), due_.end(), [&](const TDue& d) { return d.Length == length; });
    if (it == due_.end())
        return false;
    due_.erase(it);
    if (due_.empty()) {
        valueInDoubt_ = false;
        ackInDoubt_ = false;
    }
    return true;
}

TLateAnswerGuard::TSettled TLateAnswerGuard::Settle(std::span<const uint8_t> bytes)
{
    TSettled s;
    size_t pos = 0;
    while (!due_.empty() && pos < bytes.size()) {
        const auto rest = bytes.subspan(pos);
        const auto whole = std::find_if(due_.begin(), due_.end(), [&](const TDue& d) {
            return d.Length <= rest.size() && shape_.IsAnswer(rest.first(d.Length));
        });
        if (whole == due_.end())
            break;  // noise, to the end of what came
        const size_t length = whole->Length;
        s.Exception = s.Exception || shape_.IsException(rest.first(length));
        ++s.Answers;
        SettleOne(length);
        pos += length;
    }
    return s;
}

TLineVerdict TLateAnswerGuard::QuietWait(TSerialPort& port, size_t length)
{
    TLineVerdict verdict = TLineVerdict::InStep;
    std::vector<uint8_t> burst(2 * std::max(length, LongestDue()) + 64);
    for (int round = 0; round < kQuietRounds; ++round) {
        size_t got = 0;
        // A failed port shows in the exchange that follows, with the name of the function that failed.
        if (!port.ReadBurst(burst, length, kBurstGapMs, got) || got == 0)
            break;
        const bool valueInDoubt = valueInDoubt_;
        const bool ackInDoubt = ackInDoubt_;
        const TSettled s = Settle(std::span<const uint8_t>(burst.data(), got));
        if (s.Answers > 0 && due_.empty() && (valueInDoubt || (ackInDoubt && s.Exception)))
            verdict = TLineVerdict::OutOfStep;
    }
    return verdict;
}

TLineVerdict TLateAnswerGuard::Inspect(TSerialPort& port, size_t waitLength)
{
    if (due_.empty())
        return TLineVerdict::InStep;
    if (waitLength == 0) {
        size_t waiting = 0;
        // A port that cannot tell shows in the exchange that follows, with the function that failed.
        if (!port.InQueue(waiting) || waiting == 0)
            return TLineVerdict::InStep;
    }
    TLineVerdict verdict = TLineVerdict::InStep;
    std::vector<uint8_t> burst(2 * std::max(waitLength, LongestDue()) + 64);
    size_t expected = waitLength;
    for (int round = 0; round < kQuietRounds && !due_.empty(); ++round) {
        size_t got = 0;
        if (!port.ReadBurst(burst, expected, kBurstGapMs, got) || got == 0)
            break;
        expected = 0;
        const bool valueInDoubt = valueInDoubt_;
        const bool ackInDoubt = ackInDoubt_;
        const TSettled s = Settle(std::span<const uint8_t>(burst.data(), got));
        if (s.Answers > 0 && (valueInDoubt || (ackInDoubt && s.Exception)))
            verdict = TLineVerdict::OutOfStep;
    }
    return verdict;
}

TLineVerdict TLateAnswerGuard::BeforeRequest(TSerialPort& port)
{
    if (quietLength_ > 0) {
        const size_t length = quietLength_;
        quietLength_ = 0;
        return QuietWait(port, length);
    }
    return Inspect(port, 0);
}

TLineVerdict TLateAnswerGuard::BeforeWake(TSerialPort& port)
{
    // The wake frames follow a failed try at once; what comes now is for the quiet wait after them.
    if (quietLength_ > 0)
        return TLineVerdict::InStep;
    return Inspect(port, 0);
}

void TLateAnswerGuard::AfterTry(TTryOutcome outcome, size_t answerLength, TAnswerUse use)
{
    if (answerLength == 0)
        return;
    switch (outcome) {
    case TTryOutcome::Nothing:
        due_.push_back({answerLength, request_});
        [[fallthrough]];
    case TTryOutcome::Garbled:
        quietLength_ = answerLength;
        lastInDoubt_ = false;
        return;
    case TTryOutcome::Answered:
        lastInDoubt_ = std::any_of(due_.begin(), due_.end(), [&](const TDue& d) { return d.Request != request_; });
        if (lastInDoubt_)
            (use == TAnswerUse::Value ? valueInDoubt_ : ackInDoubt_) = true;
        if (std::any_of(due_.begin(), due_.end(), [&](const TDue& d) { return d.Request == request_; }))
            quietLength_ = answerLength;
        return;
    }
}

TLineVerdict TLateAnswerGuard::AtJobEnd(TSerialPort& port)
{
    quietLength_ = 0;
    if (due_.empty())
        return TLineVerdict::InStep;
    return Inspect(port, due_.front().Length);
}

}  // namespace axo
