/*
 * Holds a window's close while its job runs. Hold refuses the close and starts a single-shot timer
 * on the first request. JobEnded closes at once when the job ends. BoundPassed, on timeout, asks
 * the job to stop and then closes. SetWaiting keeps a count of waiting instances for AnyWaiting.
 */
#include "common/uCloseWait.h"

#include "platform/uClock.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace axo {
namespace {

// The closes that wait, on the windows' thread.
int g_waiting = 0;

}  // namespace

TCloseWait::TCloseWait(QWidget* window, std::function<void()> stop)
    : window_(window), stop_(std::move(stop)), timer_(new QTimer(window))
{
    timer_->setObjectName("CloseWaitTimer");
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, window, [this] { BoundPassed(); });
}

TCloseWait::~TCloseWait()
{
    SetWaiting(false);
}

bool TCloseWait::AnyWaiting()
{
    return g_waiting > 0;
}

void TCloseWait::SetWaiting(bool waiting)
{
    // Only a change moves the count, so repeated calls and the destructor never count twice.
    if (waiting != waiting_)
        g_waiting += waiting ? 1 : -1;
    waiting_ = waiting;
}

bool TCloseWait::Hold(int64_t boundMs)
{
    // The close that BoundPassed starts comes back here; it is let through once and the flag is
    // cleared.
    if (boundPassed_) {
        boundPassed_ = false;
        return false;
    }
    if (!waiting_) {
        SetWaiting(true);
        const auto real =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock()->RealDuration(static_cast<double>(boundMs)));
        // The nominal bound becomes real milliseconds, at least 1.
        timer_->start(std::max<int>(1, static_cast<int>(real.count())));
    }
    return true;
}

void TCloseWait::JobEnded()
{
    if (!waiting_)
        return;
    SetWaiting(false);
    timer_->stop();
    window_->close();
}

void TCloseWait::BoundPassed()
{
    if (!waiting_)
        return;
    SetWaiting(false);
    boundPassed_ = true;
    try {
        if (stop_)
            stop_();
    } catch (...) {
    }
    window_->close();
}

}  // namespace axo
