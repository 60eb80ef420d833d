// The compact set-up programs' own end, run in the test's application: a job still running when the
// window has gone is waited for and never told to stop, so a start is never cut short between the
// logger's stop and its arm.
#include "programs/setup/uCompactProgram.h"
#include "tests/support/support_program_end.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace axo::setup {
namespace {

TEST(CompactProgramEnd, AJobStillRunningRunsOutUntold)
{
    for (const TCompactFamily family : {TCompactFamily::Axo42, TCompactFamily::Axo40}) {
        SCOPED_TRACE(family == TCompactFamily::Axo42 ? "axo42_set_up" : "axo40_set_up");
        struct TSeen {
            std::atomic<bool> toldToStop{false};
            std::atomic<bool> ranOut{false};
        };
        const auto seen = std::make_shared<TSeen>();
        // A stop request would come as the end begins to wait; the job gives it a moment to come.
        const auto job = std::make_shared<axo::test::TJobAtTheEnd>([seen](const TCancelFlag& terminate) {
            seen->toldToStop = terminate.WaitFor(std::chrono::milliseconds(300));
            seen->ranOut = true;
        });
        const TJobHandle handle = job->Handle();
        const auto run = axo::test::EndWithAJob(CompactSetUpStart(family), job);
        EXPECT_TRUE(run.Scripted);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_TRUE(seen->ranOut) << "the end waited for the job";
        EXPECT_FALSE(seen->toldToStop) << "the job was told to stop";
        EXPECT_TRUE(handle.WaitFinished(std::chrono::seconds(30)));
    }
}

}  // namespace
}  // namespace axo::setup
