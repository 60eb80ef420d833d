// Starting programs from a path and an argument vector, with and without waiting.
#include "platform/uProcess.h"

#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <poll.h>

using namespace axo;

namespace {

// For WaitMs, a positive value waits that long and then, as the cases expect, kills the child.
// Zero returns at once, and a negative value is an idle wait. ExitCode is 0 when the program did
// not start or was not waited for.
struct TCase {
    const char* What;
    std::string Program;
    std::vector<std::string> Args;
    int32_t WaitMs;
    bool Started;
    bool TimedOut;
    uint32_t ExitCode;
};

TEST(Process, StartsWaitsAndTerminates)
{
    // In "arguments stay whole", the word "sh" fills $0, so $1 is the last argument, compared
    // character for character.
    const TCase cases[] = {
        {"missing program", "/nonexistent/axo2csv", {}, 5000, false, false, 0},
        {"a bare name is not looked up in PATH", "sh", {"-c", "exit 0"}, 5000, false, false, 0},
        {"exit code after the end", "/bin/sh", {"-c", "exit 7"}, 20000, true, false, 7},
        // The argument reaches the program as one word: no shell splits or interprets it.
        {"arguments stay whole",
         "/bin/sh",
         {"-c", "test \"$1\" = 'a b;c $(x)'", "sh", "a b;c $(x)"},
         20000,
         true,
         false,
         0},
        {"no wait: exit code 0", "/bin/sh", {"-c", "exit 5"}, 0, true, false, 0},
        {"no wait, missing program", "/nonexistent/axo_viewer", {}, 0, false, false, 0},
        {"a wait that runs out kills a sleeping child", "/bin/sleep", {"60"}, 300, true, true, kProcessTerminatedCode},
        {"idle wait of a busy child runs out",
         "/bin/sh",
         {"-c", "while :; do :; done"},
         -300,
         true,
         true,
         kProcessTerminatedCode},
        {"idle wait of a child that ends", "/bin/sh", {"-c", "exit 4"}, -20000, true, false, 4},
    };
    for (const auto& c : cases) {
        const auto begin = std::chrono::steady_clock::now();
        const TProcessRun run = StartProcess(c.Program, c.Args, c.WaitMs);
        const auto took = std::chrono::steady_clock::now() - begin;
        EXPECT_EQ(run.Started, c.Started) << c.What;
        EXPECT_EQ(run.TimedOut, c.TimedOut) << c.What;
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.What;
        // Every case is bounded, so a wait that fails to cut short the sleep 60 or the endless
        // loop shows up here.
        EXPECT_LT(took, std::chrono::seconds(30)) << c.What;
    }
}

TEST(Process, IdleWaitEndsWhileTheChildSleepsOn)
{
    // A negative wait returns once the child sits idle. While sleep 2 runs, the call comes back
    // without timing out and reports the child still active.
    const TProcessRun run = StartProcess("/bin/sleep", {"2"}, -20000);
    EXPECT_TRUE(run.Started);
    EXPECT_FALSE(run.TimedOut);
    EXPECT_EQ(run.ExitCode, kProcessStillActive);
}

// The programs ignore SIGPIPE; a program they start finds the default again, waited for or not.
TEST(Process, AStartedProgramHasTheDefaultSigpipe)
{
    // Saved so the disposition changed by IgnoreBrokenPipes can be put back at the end.
    struct sigaction before {};
    ::sigaction(SIGPIPE, nullptr, &before);
    IgnoreBrokenPipes();
    struct sigaction now {};
    ::sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);

    // "1" when SIGPIPE (bit 13) is among the ignored signals of the shell's own child.
    const std::string ignored =
        "m=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/self/status); echo $(( (0x$m >> 12) & 1 ))";
    // The shell exits with the bit read from its own child's mask, so exit code 0 means SIGPIPE is
    // not ignored after a waited start.
    EXPECT_EQ(StartProcess("/bin/sh", {"-c", "exit $(" + ignored + ")"}, 20000).ExitCode, 0u);

    const test::TScratchDir dir;
    const test::TFifo answer(dir.File("answer"));
    // Not waited for, the child writes its bit into the FIFO. The test polls the reader for up to
    // 60 seconds.
    EXPECT_TRUE(StartProcess("/bin/sh", {"-c", ignored + " > \"$1\"", "sh", answer.Path()}, 0).Started);
    pollfd p{answer.Reader(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 60'000), 1) << "the detached program did not answer";
    // The detached child must also find SIGPIPE not ignored; the saved disposition is restored
    // afterwards.
    EXPECT_EQ(answer.ReadAvailable(), "0\n");
    ::sigaction(SIGPIPE, &before, nullptr);
}

}  // namespace
