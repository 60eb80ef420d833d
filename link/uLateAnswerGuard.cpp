#include "link/uLateAnswerGuard.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace axo {
namespace {

// Rounds of a line that keeps sending: enough for a late answer and a retry's answer behind it.
constexpr int kQuietRounds = 8;

// How long after a job's failed try the next job on its port still watches from its start.
constexpr std::chrono::seconds kInheritFor{60};

// The ports whose last job had a failed try, by device (an adapter plugged in again, or a new
// pseudo-terminal of the same name, is a device of its own), with the time that job ended.
struct TOutstanding {
    std::mutex mutex;
    std::map<std::string, std::chrono::steady_clock::time_point> ports;
};

TOutstanding& Outstanding()
{
    static TOutstanding o;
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

void TLateAnswerGuard::JobStarts(TSerialPort& port)
{
    // Nothing was asked yet, so nothing that waits can be taken for an answer. A failed port shows
    // in the first exchange.
    port.Purge();
    const std::string key = DeviceKey(port);
    auto& o = Outstanding();
    std::lock_guard lock(o.mutex);
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(o.ports, [&](const auto& entry) { return now - entry.second > kInheritFor; });
    inherited_ = !key.empty() && o.ports.contains(key);
}

void TLateAnswerGuard::JobEnds(const TSerialPort& port) const
{
    if (!failed_)
        return;
    const std::string key = DeviceKey(port);
    auto& o = Outstanding();
    std::lock_guard lock(o.mutex);
    if (!key.empty())
        o.ports[key] = std::chrono::steady_clock::now();
}

bool TLateAnswerGuard::NothingWaiting(TSerialPort& port) const
{
    size_t waiting = 0;
    // A port that cannot tell shows in the exchange that follows, with the function that failed.
    return !Watching() || !port.InQueue(waiting) || waiting == 0;
}

bool TLateAnswerGuard::QuietLine(TSerialPort& port)
{
    const size_t length = quietLength_;
    quietLength_ = 0;
    if (!watching_) {
        // A failed port shows in the exchange that follows, with the name of the function that failed.
        WaitForQuietLine(port, length);
        if (retried_)
            watching_ = true;
        return true;
    }
    return NothingComes(port, length);
}

bool TLateAnswerGuard::NothingComes(TSerialPort& port, size_t length)
{
    // Once watching, whatever comes is an answer that no request is waiting for.
    std::vector<uint8_t> stray(length);
    size_t got = 0;
    return !port.Read(stray, got) || got == 0;
}

bool TLateAnswerGuard::BeforeRequest(TSerialPort& port)
{
    if (quietLength_ > 0 && !QuietLine(port))
        return false;
    return NothingWaiting(port);
}

bool TLateAnswerGuard::BeforeWake(TSerialPort& port)
{
    return NothingWaiting(port);
}

void TLateAnswerGuard::AfterRequest(bool valid, size_t answerLength)
{
    if (answerLength == 0)
        return;
    if (!valid) {
        quietLength_ = answerLength;
        lastFailed_ = true;
        failed_ = true;
    } else if (lastFailed_) {
        quietLength_ = answerLength;
        lastFailed_ = false;
        retried_ = true;
    }
}

bool TLateAnswerGuard::AtJobEnd(TSerialPort& port)
{
    // Before watching, what may still come is the answer of the request that was retried last, and
    // no later request is there to take it.
    if (!Watching())
        return true;
    const size_t length = quietLength_ > 0 ? quietLength_ : 1;
    quietLength_ = 0;
    return NothingComes(port, length) && NothingWaiting(port);
}

}  // namespace axo
