#include "platform/uClock.h"
#include "platform/uThread.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace axo;
using namespace std::chrono_literals;

namespace {

constexpr auto kBound = 60s;

class TFnThread : public TThread {
public:
    explicit TFnThread(std::function<void(TFnThread&)> body) : body_(std::move(body)) {}
    using TThread::SleepMs;
    ~TFnThread() override
    {
        if (destroyed)
            *destroyed = true;
    }
    std::shared_ptr<std::atomic<bool>> destroyed;

protected:
    void Execute() override { body_(*this); }

private:
    std::function<void(TFnThread&)> body_;
};

// Starts a job and hands back only its handle, as a window does.
TJobHandle Launch(std::function<void(TFnThread&)> body, std::shared_ptr<std::atomic<bool>> destroyed = nullptr)
{
    auto job = std::make_shared<TFnThread>(std::move(body));
    job->destroyed = std::move(destroyed);
    job->Resume();
    return job->Handle();
}

}  // namespace

TEST(Thread, CreatedSuspendedRunsOnceAndFreesItself)
{
    std::atomic<int> runs{0};
    auto destroyed = std::make_shared<std::atomic<bool>>(false);
    auto job = std::make_shared<TFnThread>([&](TFnThread&) { ++runs; });
    job->destroyed = destroyed;
    const TJobHandle h = job->Handle();
    EXPECT_EQ(h.State(), TJobState::Created);
    job->Resume();
    job->Resume();
    job.reset();
    ASSERT_TRUE(h.WaitFinished(kBound));
    EXPECT_TRUE(*destroyed);  // a finished job that no one holds is gone
    EXPECT_EQ(runs, 1);
    h.Terminate();  // no-op on a job that is gone
    EXPECT_EQ(h.State(), TJobState::Finished);
}

TEST(Thread, EscapingExceptionEndsTheJobQuietly)
{
    const auto h = Launch([](TFnThread&) { throw std::runtime_error("x"); });
    EXPECT_TRUE(h.WaitFinished(kBound));
    const auto h2 = Launch([](TFnThread&) { throw 7; });
    EXPECT_TRUE(h2.WaitFinished(kBound));
}

TEST(Thread, ResumeNeedsSharedOwnership)
{
    TFnThread onStack([](TFnThread&) {});
    EXPECT_THROW(onStack.Resume(), std::bad_weak_ptr);
}

TEST(Thread, TerminateCutsASleepShort)
{
    std::atomic<bool> completed{true};
    const auto h = Launch([&](TFnThread& t) { completed = t.SleepMs(100'000'000); });
    EXPECT_TRUE(h.Running() || h.State() == TJobState::Finished);
    h.Terminate();
    ASSERT_TRUE(h.WaitFinished(kBound));
    EXPECT_FALSE(completed);
}

// A window that waited for its job's end may count the running jobs at once: the job that it saw
// finished is no longer among them (seen failing under load when the two were separate steps).
TEST(Thread, AJobSeenFinishedIsNoLongerCountedAsRunning)
{
    for (int k = 0; k < 2000; ++k) {
        const auto job = Launch([](TFnThread&) {});
        ASSERT_TRUE(job.WaitFinished(kBound));
        ASSERT_EQ(RunningJobCount(), 0u) << "at job " << k;
    }
}

TEST(Thread, JoinAllJobsTerminatesAndWaits)
{
    auto sleeper = [](TFnThread& t) { t.SleepMs(100'000'000); };
    const auto a = Launch(sleeper);
    const auto b = Launch(sleeper);
    EXPECT_FALSE(JoinAllJobs(20ms, false));  // asked for no terminate: still running
    // A wait given up: it ends as soon as it is told to, the jobs still running.
    int looks = 0;
    EXPECT_FALSE(JoinAllJobs(kBound, false, [&] { return ++looks == 3; }));
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(RunningJobCount(), 2u);
    EXPECT_TRUE(JoinAllJobs(kBound));
    EXPECT_EQ(RunningJobCount(), 0u);
    EXPECT_EQ(a.State(), TJobState::Finished);
    EXPECT_EQ(b.State(), TJobState::Finished);
}

TEST(Thread, SynchronizeRunsOnTheGuiThread)
{
    std::atomic<int> result{0};
    const auto h = Launch([&](TFnThread&) {
        result = Synchronize<int>(
            [] { return QThread::currentThread() == QCoreApplication::instance()->thread() ? 42 : 1; }, -1);
    });
    while (!h.WaitFinished(5ms))
        QCoreApplication::processEvents();
    EXPECT_EQ(result, 42);
    // On the GUI thread itself the call runs at once.
    EXPECT_EQ(Synchronize<int>([] { return 5; }, -1), 5);
}

TEST(Thread, SynchronizeGivesTheDefaultWhileTheGuiThreadWaitsForJobs)
{
    std::atomic<int> result{0};
    std::atomic<bool> called{false};
    Launch([&](TFnThread&) {
        result = Synchronize<int>(
            [&] {
                called = true;
                return 42;
            },
            -1);
    });
    // The GUI thread does not pump events here: a blocking call would never return.
    EXPECT_TRUE(JoinAllJobs(kBound, false));
    EXPECT_EQ(result, -1);
    QCoreApplication::processEvents();  // the dropped call does not run late
    EXPECT_FALSE(called);
}

TEST(Clock, ScaledSleepsTicksAndCancel)
{
    {
        TScopedClock fast(0.05);
        const int64_t t0 = Clock()->NowMs();
        EXPECT_TRUE(Clock()->Sleep(1000));
        EXPECT_GE(Clock()->NowMs() - t0, 1000);
        EXPECT_EQ(Clock()->RealDuration(508), std::chrono::nanoseconds(25'400'000));
        // A serial deadline keeps its nominal real time on a fast clock, and scales on a slow one.
        EXPECT_EQ(Clock()->LineDuration(508), std::chrono::milliseconds(508));
        const TScopedClock slow(2.0);
        EXPECT_EQ(Clock()->LineDuration(508), std::chrono::milliseconds(1016));
    }
    EXPECT_EQ(Clock()->Scale(), 1.0);  // the guard restored the real clock

    // The tick wraps like GetTickCount; unsigned differences stay right across the wrap.
    TScopedClock nearWrap(1.0, 0xFFFFFFF0u);
    const uint32_t t0 = Clock()->TickCount();
    Clock()->Sleep(40);
    const uint32_t t1 = Clock()->TickCount();
    EXPECT_LT(t1, t0);
    EXPECT_GE(uint32_t(t1 - t0), 40u);

    TCancelFlag cancel;
    cancel.Request();
    EXPECT_FALSE(Clock()->Sleep(100'000, &cancel));
}

TEST(Clock, RecordsTheWaitsAskedOfItFromEveryThread)
{
    TScopedClock fast(0.01);
    Clock()->Sleep(7);
    EXPECT_TRUE(Clock()->RecordedWaits().empty()) << "nothing is kept before the recording starts";

    Clock()->RecordWaits();
    TCancelFlag cancel;
    cancel.Request();
    Clock()->Sleep(300, &cancel);  // cut short, still asked for
    std::vector<TJobHandle> jobs;
    for (int j = 0; j < 4; ++j)
        jobs.push_back(Launch([](TFnThread& t) {
            for (int i = 0; i < 50; ++i)
                t.SleepMs(1);
        }));
    for (const auto& h : jobs)
        ASSERT_TRUE(h.WaitFinished(kBound));
    const std::vector<int64_t> waits = Clock()->RecordedWaits();
    ASSERT_EQ(waits.size(), 1u + 4 * 50);
    EXPECT_EQ(waits.front(), 300);
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 1), 200);

    Clock()->RecordWaits();
    EXPECT_TRUE(Clock()->RecordedWaits().empty()) << "starting again forgets the earlier waits";
}
