// Stands in for CreateProcess, WaitForSingleObject, WaitForInputIdle and TerminateProcess: a program
// is started from its path and an argument vector, never through a shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace axo {

// Exit code of a process that still runs after an idle wait (as STILL_ACTIVE reports it).
inline constexpr uint32_t kProcessStillActive = 259;
// Exit code given to a process that was terminated because its wait timed out.
inline constexpr uint32_t kProcessTerminatedCode = 1;

struct TProcessRun {
    bool Started = false;   // the program could be started
    bool TimedOut = false;  // the wait ran out and the process was terminated
    uint32_t ExitCode = 0;  // after a wait: the exit code (0 without a wait)
};

// Starts program (a path with at least one "/": no PATH search) with args in a new session.
// waitMs > 0: waits that long for the end; waitMs < 0: waits up to -waitMs until the process is
// idle (sleeping) or ended; 0: does not wait, the process is left to run on its own.
// A wait that runs out terminates the process. Nominal milliseconds of the suite's clock.
TProcessRun StartProcess(const std::string& program, const std::vector<std::string>& args, int32_t waitMs);

// From now on a write to a pipe or FIFO whose reader has left fails with EPIPE instead of ending
// the process (SIGPIPE is ignored). Programs started by StartProcess begin with the default again.
void IgnoreBrokenPipes();

}  // namespace axo
