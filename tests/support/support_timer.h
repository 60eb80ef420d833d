// A window's named timer as a test sees it: whether it runs, how often it fired, its interval in
// nominal milliseconds (timers run on the clock's real time base, which tests compress).
#pragma once

#include "platform/uClock.h"

#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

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

}  // namespace axo::test
