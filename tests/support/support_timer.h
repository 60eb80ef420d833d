// A window's named timer as a test sees it: whether it runs, how often it fired, its interval in
// nominal milliseconds (timers run on the clock's real time base, which tests compress).
#pragma once

#include "platform/uClock.h"

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>

namespace axo::test {

class TTimerWatch {
public:
    TTimerWatch(const QObject& owner, const char* name) : timer_(owner.findChild<QTimer*>(name))
    {
        EXPECT_NE(timer_, nullptr) << name;
        if (timer_)
            QObject::connect(timer_, &QTimer::timeout, &counter_, [this] { ++fired_; });
    }
    QTimer* Timer() const { return timer_; }
    int Fired() const { return fired_; }
    long NominalMs() const { return std::lround(timer_->interval() / Clock()->Scale()); }
    // The safety net of a wait that the timer's end must finish.
    std::chrono::milliseconds PastIt() const
    {
        return std::chrono::milliseconds(timer_->interval()) + std::chrono::seconds(5);
    }

private:
    QTimer* timer_;
    int fired_ = 0;
    QObject counter_;  // goes before the count, and its connection with it
};

// Closes a window during a write to a device that fell silent: the window stays open (whileOpen checks
// what it shows then) and closes once the write's bound of 30 s (nominal) has passed. waitDuringJob
// waits on its condition while the job runs.
inline void ExpectCloseWaitsForTheWriteBound(QWidget& window, const std::function<void()>& whileOpen,
                                             const std::function<bool(std::function<bool()>)>& waitDuringJob)
{
    const TTimerWatch bound(window, "CloseWaitTimer");
    const int64_t asked = Clock()->NowMs();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    whileOpen();
    ASSERT_TRUE(waitDuringJob([&] { return !window.isVisible(); }));
    EXPECT_EQ(bound.NominalMs(), 30000) << "the bound of a write, not of a format";
    EXPECT_EQ(bound.Fired(), 1);
    EXPECT_GE(Clock()->NowMs() - asked, 27000) << "30 s, which a coarse timer may end a little early";
}

}  // namespace axo::test
