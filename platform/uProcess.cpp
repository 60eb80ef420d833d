/*
 * Starts a program from its path, either detached through QProcess when no wait is asked, or
 * through posix_spawn in a session of its own so that its pid can be polled with waitpid until it
 * ends, turns idle or runs out of time and is killed. A child left running after an idle wait goes
 * into a locked list, which each later StartProcess reaps without blocking. The idle test reads
 * the state letter from /proc. IgnoreBrokenPipes ignores SIGPIPE here, and Spawn resets it to the
 * default in each child.
 */
#include "platform/uProcess.h"

#include "platform/uClock.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace axo {

namespace {

// Children that still ran when their idle wait ended; reaped at the next start so none stays a zombie.
std::mutex& LeftChildrenMutex()
{
    static std::mutex m;
    return m;
}

std::vector<pid_t>& LeftChildren()
{
    static std::vector<pid_t> pids;
    return pids;
}

void ReapLeftChildren()
{
    std::lock_guard lock(LeftChildrenMutex());
    auto& pids = LeftChildren();
    // A pid leaves the list once waitpid reaps it or answers ECHILD (no such child any more); a
    // child still running (result 0) or an interrupted call keeps it for the next try.
    std::erase_if(pids, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

void LeaveChild(pid_t pid)
{
    std::lock_guard lock(LeftChildrenMutex());
    LeftChildren().push_back(pid);
}

// A process blocked in the kernel waiting for something (input, a timer) counts as idle.
bool IsSleeping(pid_t pid)
{
    // The line reads "pid (name) state ..."; the name may hold spaces or ')', so the last ')' is
    // taken and the state letter sits two places after it. An unreadable file or a line too short
    // counts as not sleeping.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return false;
    return stat[close + 2] == 'S';
}

uint32_t ExitCodeOf(int status)
{
    // A child ended by a signal gives 128 plus the signal's number: SIGKILL (9) gives 137. Any
    // other status gives 0.
    if (WIFEXITED(status))
        return static_cast<uint32_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return 128u + static_cast<uint32_t>(WTERMSIG(status));
    return 0;
}

bool StartDetached(const std::string& program, const std::vector<std::string>& args)
{
    QStringList qargs;
    for (const auto& a : args)
        qargs << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), qargs);
}

std::optional<pid_t> Spawn(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0)
        return std::nullopt;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // The child starts with no blocked signal and with these at their default action, so a SIGPIPE
    // ignored here or a signal blocked in this process is not passed on to it.
    for (int sig : {SIGINT, SIGTERM, SIGPIPE, SIGCHLD, SIGHUP, SIGXFSZ})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Its own session, as a program with a console of its own.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return std::nullopt;
    return pid;
}

}  // namespace

TProcessRun StartProcess(const std::string& program, const std::vector<std::string>& args, int32_t waitMs)
{
    ReapLeftChildren();
    TProcessRun run;
    // A name without "/" is refused with Started false, so no PATH search is ever done.
    if (program.find('/') == std::string::npos)
        return run;
    if (waitMs == 0) {
        run.Started = StartDetached(program, args);
        return run;
    }
    const auto pid = Spawn(program, args);
    if (!pid)
        return run;
    run.Started = true;

    const bool idleWait = waitMs < 0;
    // A negative wait is an idle wait of that length: -5000 waits up to 5000 ms. The value is
    // widened first so that negating INT32_MIN cannot overflow.
    const int64_t limit = idleWait ? -static_cast<int64_t>(waitMs) : waitMs;
    const auto clock = Clock();
    const int64_t start = clock->NowMs();
    int sleepingPolls = 0;
    // The end is checked before the idle test and the deadline, so a child that has already ended
    // always gives its real exit code.
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(*pid, &status, WNOHANG);
        if (r == *pid) {
            run.ExitCode = ExitCodeOf(status);
            return run;
        }
        if (r < 0 && errno != EINTR)
            return run;  // someone else reaped it; its code is lost
        if (idleWait) {
            // Two polls in a row, so a short block while loading does not count as waiting for input.
            sleepingPolls = IsSleeping(*pid) ? sleepingPolls + 1 : 0;
            if (sleepingPolls >= 2) {
                run.ExitCode = kProcessStillActive;
                LeaveChild(*pid);
                return run;
            }
        }
        if (clock->NowMs() - start >= limit)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // When time runs out the child is killed and reaped with a blocking wait, retried on EINTR, so
    // it leaves no zombie.
    kill(*pid, SIGKILL);
    int status = 0;
    while (waitpid(*pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.TimedOut = true;
    run.ExitCode = kProcessTerminatedCode;
    return run;
}

void IgnoreBrokenPipes()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace axo
