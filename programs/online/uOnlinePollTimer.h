// The viewer's poll timer. Timer1 keeps the interval in nominal milliseconds, where the chart
// settings set it too; a second timer ticks it on the clock's time base, so a test with a fast
// clock polls at the nominal rate. Like a VCL timer it starts its countdown anew with every
// interval it is given.
#pragma once

#include "common/uAxoDateTime.h"

#include <QProperty>

class QObject;
class QTimer;

namespace axo::online {

class TPollTimer {
public:
    // Both timers live under owner.
    explicit TPollTimer(QObject& owner);

    // The nominal timer, as the chart settings take it.
    QTimer& Timer1() const { return *Timer1_; }
    // The timer whose timeout is the tick.
    QTimer* Tick() const { return tick_; }
    bool Enabled() const { return enabled_; }
    int Interval() const;
    void Enable(bool on);
    void SetInterval(int ms);

private:
    void Restart();

    QTimer* Timer1_ = nullptr;
    QTimer* tick_ = nullptr;
    QPropertyNotifier intervalNotifier_;
    bool enabled_ = false;
};

// Local date-time now on the clock's time base, so tests with a fast clock see nominal seconds.
TDateTime ClockNow();

}  // namespace axo::online
