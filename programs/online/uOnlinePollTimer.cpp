#include "programs/online/uOnlinePollTimer.h"

#include "platform/uClock.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace axo::online {

TPollTimer::TPollTimer(QObject& owner)
{
    Timer1_ = new QTimer(&owner);
    Timer1_->setObjectName("Timer1");
    tick_ = new QTimer(&owner);
    tick_->setObjectName("Timer1Tick");
    // The chart settings change the interval directly; the running timer follows.
    intervalNotifier_ = Timer1_->bindableInterval().addNotifier([this] { Restart(); });
}

int TPollTimer::Interval() const
{
    return Timer1_->interval();
}

void TPollTimer::Enable(bool on)
{
    enabled_ = on;
    Restart();
}

void TPollTimer::SetInterval(int ms)
{
    if (Timer1_->interval() == ms)
        Restart();  // a VCL timer starts its countdown anew with every interval it is given
    else
        Timer1_->setInterval(ms);  // the notifier restarts the countdown
}

void TPollTimer::Restart()
{
    if (!enabled_) {
        tick_->stop();
        return;
    }
    const auto real =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock()->RealDuration(std::max(Timer1_->interval(), 1)));
    tick_->start(static_cast<int>(std::max<int64_t>(1, real.count())));
}

TDateTime ClockNow()
{
    static const TDateTime epoch = DateTimeNow();
    static const int64_t epochMs = Clock()->NowMs();
    return epoch + static_cast<double>(Clock()->NowMs() - epochMs) / 86400000.0;
}

}  // namespace axo::online
