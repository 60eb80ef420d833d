#include "common/uWindowJob.h"

#include "common/uAxoDlg1V0.h"
#include "common/uCloseOnSignal.h"
#include "common/uLangText.h"
#include "platform/uClock.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <iostream>

namespace axo {

TWindowJob::TWindowJob(QWidget* window, TWindowJobRules rules)
    : window_(window), rules_(std::move(rules)), closeWait_(window, [this] { BoundPassed(); }),
      stopTimer_(new QTimer(window))
{
    stopTimer_->setObjectName("CloseStopTimer");
    stopTimer_->setSingleShot(true);
    QObject::connect(stopTimer_, &QTimer::timeout, window, [this] { StopDelayPassed(); });
}

void TWindowJob::SetFocusTargets(QAbstractButton* readButton, QWidget* parking)
{
    readButton_ = readButton;
    parking_ = parking;
}

std::optional<int64_t> TWindowJob::CloseBound(int job) const
{
    for (const TJobCloseBound& b : rules_.Bounds)
        if (b.Job == job)
            return b.BoundMs;
    return std::nullopt;
}

void TWindowJob::Begin(int job, TJobHandle handle)
{
    job_ = job;
    handle_ = std::move(handle);
    writeWatch_.JobStarts();
    boundReported_ = false;
    ParkFocus();
}

void TWindowJob::ParkFocus()
{
    // A button the job disables would hand the focus on to the next one, the exit or cancel
    // button, and a second Return would press it.
    QWidget* focus = window_->focusWidget();
    if (!rules_.ParkFocus || (focus && focus->isEnabled() && !qobject_cast<QAbstractButton*>(focus)))
        return;
    QWidget* park = parking_;
    if (!park) {
        auto* main = qobject_cast<QMainWindow*>(window_);
        park = main && main->centralWidget() ? main->centralWidget() : window_;
    }
    park->setFocus(Qt::OtherFocusReason);
}

void TWindowJob::Ended()
{
    handle_.Reset();
    job_.reset();
}

void TWindowJob::FocusAfterJob(QAbstractButton* pageRead)
{
    if (closing_)
        return;
    QAbstractButton* target = readButton_;
    if (pageRead && pageRead->isVisible() && pageRead->isEnabled())
        target = pageRead;
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

TCloseDecision TWindowJob::CloseRequested()
{
    const bool again = closeAsked_;
    closeAsked_ = true;
    if (stopDelayPassed_)
        return TCloseDecision::Close;
    if (job_) {
        if (const auto bound = CloseBound(*job_)) {
            if (!closeWait_.Hold(*bound))
                return TCloseDecision::Close;
            closing_ = true;
            return TCloseDecision::Wait;
        }
    }
    if (stopping_)
        return rules_.SecondCloseGoes ? TCloseDecision::Close : TCloseDecision::Stopping;
    if (again && rules_.LaterCloseRefused)
        return TCloseDecision::Refused;
    if (!rules_.StopDelayMs || !handle_.Running())
        return TCloseDecision::Close;
    try {
        handle_.Terminate();
    } catch (...) {
    }
    stopping_ = true;
    closing_ = true;
    const auto real =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock()->RealDuration(static_cast<double>(*rules_.StopDelayMs)));
    stopTimer_->start(std::max<int>(1, static_cast<int>(real.count())));
    return TCloseDecision::Stopping;
}

void TWindowJob::BoundPassed()
{
    handle_.Terminate();
    if (!writeWatch_.Begun())
        return;
    const std::string stopped = rules_.StoppedText ? rules_.StoppedText() : std::string();
    const std::string text = stopped.empty() ? Line() : BoxText(stopped);
    // A close asked for by the system has no one to read a box.
    boundReported_ = true;
    if (TCloseOnSignal::Received() > 0)
        std::cerr << ConvertLineBreaks(text, "\n") << std::endl;
    else
        AxoDlg().ShowError(text);
}

void TWindowJob::StopDelayPassed()
{
    stopDelayPassed_ = true;
    window_->close();
}

}  // namespace axo
