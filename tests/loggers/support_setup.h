// Test support of the set-up job tests: one job run against a simulated logger on a
// pseudo-terminal, and the requests the logger received written as "[c:p1 p2 ...]".
#pragma once

#include "link/uCommThread.h"
#include "loggers/uCommandSet.h"
#include "sim/uSimPeer.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace axo::test {

// Real milliseconds per nominal millisecond: a 508 ms time-out takes about 100 ms, a 1000 ms pause 200.
inline constexpr double kSetupClock = 0.2;
inline constexpr std::chrono::milliseconds kSetupJobBound{120000};

struct TSetupRun {
    bool Ended = false;        // evJobDone or evJobError came within the bound
    std::optional<int> Error;  // the code of evJobError; none when the job was done
    std::vector<int64_t> Progress;
    std::vector<std::string> Log;
};

using TMakeJob = std::function<std::shared_ptr<TCommThread>(TWindowHandle window, TLogCallback log)>;
// Starts the job and waits until it has ended and its thread is gone.
TSetupRun RunSetupJob(const TMakeJob& make, int job);

// "[c:p1 p2 ...]" in decimal with trailing zero bytes left out.
std::string RequestText(const sim::TFrame& frame);
std::string RequestText(const cmd::TRequest& request);

// The requests the peer received since its log was last cleared, each once: a retry (the same
// frame again after the two wake frames of a failed try) is not counted twice.
std::vector<std::string> SentRequests(const sim::TSimPeer& peer);

// A request without an answer may still be on its way to the peer when the job has ended: waits
// (bounded only against a hang) until the peer has received it.
bool WaitForSent(const sim::TSimPeer& peer, const std::string& text,
                 std::chrono::milliseconds bound = std::chrono::milliseconds(10000));

// Requests that change the logger: configuration, system, start and stop, calibration and
// limit writes, formatting, clock writes and the internal writes.
bool IsWriteRequest(const std::string& text);
std::vector<std::string> Writes(const std::vector<std::string>& requests);
std::vector<std::string> StartingWith(const std::vector<std::string>& requests, const std::string& prefix);
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts);
// Position of the first request equal to text at or after from; npos when there is none.
std::size_t IndexOf(const std::vector<std::string>& requests, const std::string& text, std::size_t from = 0);
std::size_t CountOf(const std::vector<std::string>& requests, const std::string& text);

// The internal access code of this build, found by trying the codes; none when the build has none.
std::optional<int> FindInternCode();

}  // namespace axo::test
