// Every program starts in the suite's one order, leaving out only the steps it has no use for, and
// ends on SIGTERM, SIGINT and SIGHUP as from its close button: each built program runs in a process of its
// own with a settings folder of its own, reports its steps, gets the signal once its message loop
// runs, closes its window, saves its settings where it keeps them and exits with its normal code.
#include "support_program_end.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace axo::test {
namespace {

class ProgramEnd : public ::testing::TestWithParam<int> {};

TEST_P(ProgramEnd, FollowsTheStartOrderAndClosesLikeTheCloseButton)
{
    EXPECT_EQ(std::size(kBuiltPrograms), kPrograms.size()) << "every program has its row here";
    for (const TBuiltProgram& program : kBuiltPrograms) {
        SCOPED_TRACE(program.Name);
        const auto row = kPrograms.find(program.Name);
        ASSERT_NE(row, kPrograms.end()) << "a program without a row in this test";
        const TRun run = RunAndSignal(program, GetParam());
        Steps expected = row->second.Start;
        expected.insert(expected.end(), row->second.End.begin(), row->second.End.end());
        EXPECT_EQ(run.Reported, expected) << run.Errors;
        EXPECT_EQ(run.ExitCode, 0) << "ended by itself, not by the signal";
        const std::string key = row->second.SavedKey;
        if (!key.empty())
            EXPECT_NE(run.Settings.find("\\Software\\Brevalund\\AXO\\" + key + "]"), std::string::npos)
                << "the window saved its settings as it closed";
        else
            EXPECT_EQ(run.Settings, "") << "a program that never writes settings";
    }
}

// A logout or a closed terminal (SIGHUP) ends a program as `kill` and Ctrl+C do.
INSTANTIATE_TEST_SUITE_P(Signals, ProgramEnd, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& info) {
    return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGINT ? "SIGINT" : "SIGHUP");
});

}  // namespace
}  // namespace axo::test
