// Starting programs from a path and an argument vector, with and without waiting.
#include "platform/uProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace axo;

namespace {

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
        EXPECT_LT(took, std::chrono::seconds(30)) << c.What;
    }
}

TEST(Process, IdleWaitEndsWhileTheChildSleepsOn)
{
    const TProcessRun run = StartProcess("/bin/sleep", {"2"}, -20000);
    EXPECT_TRUE(run.Started);
    EXPECT_FALSE(run.TimedOut);
    EXPECT_EQ(run.ExitCode, kProcessStillActive);
}

}  // namespace
