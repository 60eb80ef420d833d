#include "common/uCloseWait.h"

#include "platform/uClock.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace axo {

TCloseWait::TCloseWait(QWidget* window, std::function<void()> stop)
    : window_(window), stop_(std::move(stop)), timer_(new QTimer(window))
{
    timer_->setObjectName("CloseWaitTimer");
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, window, [this] { BoundPassed(); });
}

bool TCloseWait::Hold(int64_t boundMs)
{
    if (boundPassed_) {
        boundPassed_ = false;
        return false;
    }
    if (!waiting_) {
        waiting_ = true;
        const auto real =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock()->RealDuration(static_cast<double>(boundMs)));
        timer_->start(std::max<int>(1, static_cast<int>(real.count())));
    }
    return true;
}

void TCloseWait::JobEnded()
{
    if (!waiting_)
        return;
    waiting_ = false;
    timer_->stop();
    window_->close();
}

void TCloseWait::BoundPassed()
{
    if (!waiting_)
        return;
    waiting_ = false;
    boundPassed_ = true;
    try {
        if (stop_)
            stop_();
    } catch (...) {
    }
    window_->close();
}

}  // namespace axo
