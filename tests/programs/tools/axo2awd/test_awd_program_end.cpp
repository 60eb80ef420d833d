// The converter's own end, run in the test's application: a conversion still running when the window
// has gone is told to stop and waited for, until its bound or until a further signal, whichever
// comes first: a user who signals again does not wait for it.
#include "common/uCloseOnSignal.h"
#include "programs/tools/axo2awd/uAwdProgram.h"
#include "tests/support/support_program_end.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>

namespace axo::awd {
namespace {

using std::chrono::steady_clock;

TEST(AwdProgramEnd, AFurtherSignalEndsTheWaitForTheConversion)
{
    const TProgramStart start = Axo2AwdStart();
    struct TSeen {
        std::atomic<bool> toldToStop{false};
        std::atomic<steady_clock::rep> signalled{0};
        TCancelFlag released;
    };
    const auto seen = std::make_shared<TSeen>();
    // The conversion does not end by itself: it waits until the test lets it go.
    const auto job = std::make_shared<axo::test::TJobAtTheEnd>([seen](const TCancelFlag& terminate) {
        seen->toldToStop = terminate.WaitFor(std::chrono::seconds(10));
        seen->signalled = steady_clock::now().time_since_epoch().count();
        ::raise(SIGTERM);
        seen->released.WaitFor(std::chrono::minutes(2));
    });
    const TJobHandle handle = job->Handle();
    const int before = TCloseOnSignal::Received();
    const auto run = axo::test::EndWithAJob(start, job);
    const auto ended = steady_clock::now();
    seen->released.Request();
    ASSERT_TRUE(handle.WaitFinished(std::chrono::seconds(30)));

    EXPECT_TRUE(run.Scripted);
    EXPECT_TRUE(seen->toldToStop) << "the conversion was told to stop";
    ASSERT_EQ(TCloseOnSignal::Received(), before + 1) << "the further signal was counted";
    const auto waited = ended - steady_clock::time_point(steady_clock::duration(seen->signalled.load()));
    EXPECT_GE(waited.count(), 0) << "the end did not wait for the conversion";
    // The bound is 5 s; the wait looks at the signals every 20 ms.
    EXPECT_LT(waited, start.ExitBound / 2) << "the end waited on after the further signal";
}

}  // namespace
}  // namespace axo::awd
