/*
 * Runs one set-up job against a simulated logger and turns what the logger received into
 * comparable text. RunSetupJob starts the job on a thread built by the caller's factory and
 * collects its job messages and log lines. It waits first for the done or error message and then
 * for the thread to finish before reading the queue. SentRequests renders the peer's log as "[c:p1
 * p2 ...]" strings with retries folded away, and the remaining helpers filter, join, search and
 * count those strings. FindInternCode changes the shared main settings while it searches and puts
 * the saved code back afterwards.
 */
#include "support_setup.h"

#include "common/uSettingsValues.h"
#include "link/uJobEvents.h"
#include "link/uLoggerFrame.h"
#include "platform/uMessages.h"
#include "sim/uSimLogger.h"
#include "tests/support/support_wait.h"

#include <algorithm>
#include <mutex>

namespace axo::test {
namespace {

using Strings = std::vector<std::string>;

// The callback appends lines on the job thread while the test thread copies them at the end, so
// both sides take this mutex.
struct TLogState {
    std::mutex mutex;
    std::vector<std::string> lines;
};

}  // namespace

TSetupRun RunSetupJob(const TMakeJob& make, int job)
{
    TMessageQueue queue;
    // Shared with the callback, so a job that outlives a failed test writes nowhere harmful.
    auto log = std::make_shared<TLogState>();
    TJobHandle handle;
    {
        // The block releases the test's own reference to the thread once the job is started; only
        // the handle is kept for waiting on the thread.
        auto thread = make(queue.Handle(), [log](const std::string& line) {
            std::lock_guard lock(log->mutex);
            log->lines.push_back(line);
        });
        handle = thread->Handle();
        thread->StartJob(job);
    }
    TSetupRun run;
    // Stops at the first job message that reports done or error; on time-out end is empty and
    // Ended stays false.
    const auto end = queue.WaitFor(
        [](const TMessage& m) { return m.Msg == kMsgJob && (m.WParam == evJobDone || m.WParam == evJobError); },
        kSetupJobBound);
    run.Ended = end.has_value();
    // Waiting for the thread as well means messages posted just before it exits are already in the
    // queue scanned below.
    handle.WaitFinished(kSetupJobBound);
    for (const TMessage& m : queue.All()) {
        if (m.Msg != kMsgJob)
            continue;
        // With several error messages the last code wins; progress values keep their posting
        // order.
        if (m.WParam == evJobError)
            run.Error = static_cast<int>(m.LParam);
        if (m.WParam == evProgress)
            run.Progress.push_back(m.LParam);
    }
    std::lock_guard lock(log->mutex);
    run.Log = log->lines;
    return run;
}

std::string RequestText(const sim::TFrame& frame)
{
    // Bytes 2 to 6 are the optional parameters; trailing zeros among them are dropped, but byte 1
    // is always printed. Example: bytes {0x42, 2, 3, 4, 5, 0, 0} give "[2:2 3 4 5]", the top two
    // bits of byte 0 being masked off.
    std::size_t last = 7;
    while (last > 2 && frame[last - 1] == 0)
        --last;
    std::string s = "[" + std::to_string(frame[0] & 0x3F) + ":" + std::to_string(frame[1]);
    for (std::size_t i = 2; i < last; ++i)
        s += " " + std::to_string(frame[i]);
    return s + "]";
}

std::string RequestText(const cmd::TRequest& request)
{
    return RequestText(sim::RequestFrame(request));
}

std::vector<std::string> SentRequests(const sim::TSimPeer& peer)
{
    const std::vector<sim::TPeerEntry> log = peer.Log();
    std::vector<std::string> out;
    std::optional<sim::TFrame> last;
    int wakesSinceLast = 0;
    for (const sim::TPeerEntry& e : log) {
        if (e.Kind == sim::TPeerEntryKind::Wake) {
            ++wakesSinceLast;
            continue;
        }
        if (e.Kind != sim::TPeerEntryKind::Request)
            continue;
        // Example: A, wake, wake, A yields "[A]" once, while A, A with no wakes between yields it
        // twice. last is updated even for a folded retry.
        const bool retry = last && *last == e.Frame && wakesSinceLast >= 2;
        if (!retry)
            out.push_back(RequestText(e.Frame));
        last = e.Frame;
        wakesSinceLast = 0;
    }
    return out;
}

bool WaitForSent(const sim::TSimPeer& peer, const std::string& text, std::chrono::milliseconds bound)
{
    return WaitUntil(
        [&] {
            const Strings sent = SentRequests(peer);
            return std::find(sent.begin(), sent.end(), text) != sent.end();
        },
        bound);
}

bool IsWriteRequest(const std::string& text)
{
    // stoi stops at the first non-digit, so "[10:3 0]" gives command 10, sub 3, which counts as a
    // read.
    const auto colon = text.find(':');
    const int command = std::stoi(text.substr(1, colon - 1));
    const int sub = std::stoi(text.substr(colon + 1));
    switch (command) {
    case 4:
    case 9:
    case 13: return true;
    case 10: return sub != 3;
    case 5: return sub != 1;
    case 6: return sub == 0 || sub == 1;
    case 15: return sub != 1 && sub != 3;
    default: return false;
    }
}

std::vector<std::string> Writes(const std::vector<std::string>& requests)
{
    std::vector<std::string> out;
    std::copy_if(requests.begin(), requests.end(), std::back_inserter(out), IsWriteRequest);
    return out;
}

Strings StartingWith(const Strings& requests, const std::string& prefix)
{
    Strings out;
    std::copy_if(requests.begin(), requests.end(), std::back_inserter(out),
                 [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
    return out;
}

Strings Concat(std::initializer_list<Strings> parts)
{
    Strings out;
    for (const Strings& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::size_t IndexOf(const std::vector<std::string>& requests, const std::string& text, std::size_t from)
{
    for (std::size_t i = from; i < requests.size(); ++i)
        if (requests[i] == text)
            return i;
    return std::string::npos;
}

std::size_t CountOf(const std::vector<std::string>& requests, const std::string& text)
{
    return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), text));
}

std::optional<int> FindInternCode()
{
    const int saved = RegMain().intern;
    std::optional<int> found;
    // Codes are tried upward from 1, so the smallest code that switches on internal mode is
    // returned.
    for (int code = 1; code < 1000000 && !found; ++code) {
        RegMain().intern = code;
        if (InternalMode())
            found = code;
    }
    RegMain().intern = saved;
    return found;
}

}  // namespace axo::test
