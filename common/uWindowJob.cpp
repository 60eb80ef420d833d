#include "common/uWindowJob.h"

#include "common/uAxoDlg1V0.h"
#include "common/uCloseOnSignal.h"
#include "common/uLangText.h"
#include "platform/uClock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <iostream>

namespace axo {

namespace {

// The codes of a job thread's (WM_USER) and a save thread's (WM_USER+1) messages that the sequence
// handles: the same numbers in both.
constexpr int64_t kDone = 1;
constexpr int64_t kFailed = 2;
constexpr int64_t kProgress = 11;
constexpr int64_t kWriteBegins = 40;

}  // namespace

TWindowJob::TWindowJob(QWidget* window, TWindowJobRules rules, TJobWindowPart part)
    : window_(window), rules_(std::move(rules)), part_(std::move(part)),
      closeWait_(window, [this] { BoundPassed(); }), stopTimer_(new QTimer(window))
{
    stopTimer_->setObjectName("CloseStopTimer");
    stopTimer_->setSingleShot(true);
    QObject::connect(stopTimer_, &QTimer::timeout, window, [this] { OnStopDelayPassed(); });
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

bool TWindowJob::Start(int job, const std::function<TJobHandle()>& start)
{
    if (job_)
        return false;
    job_ = job;
    handle_.Reset();
    writeWatch_.JobStarts();
    boundReported_ = false;
    ParkFocus();
    try {
        handle_ = start ? start() : TJobHandle();
    } catch (...) {
        handle_.Reset();
        job_.reset();
        throw;
    }
    return true;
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

void TWindowJob::Message(const TMessage& m)
{
    switch (m.WParam) {
    case kWriteBegins: writeWatch_.WriteBegins(); break;
    case kProgress:
        if (part_.Progress)
            part_.Progress(m.LParam);
        break;
    case kDone: Done(m.Msg == kMsgJob ? static_cast<int>(m.LParam) : job_.value_or(0)); break;
    case kFailed:
        // The failure as the thread made it: a save's names its file too.
        if (const auto* failure = m.DataAs<TJobFailure>())
            Failed(*failure);
        else
            Failed(FailureOf(m));
        break;
    default:
        if (part_.Other)
            part_.Other(m);
        break;
    }
}

void TWindowJob::Done(int job)
{
    handle_.Reset();
    job_.reset();
    if (part_.Done)
        part_.Done(job);
    AfterJob(job);
}

void TWindowJob::Failed(const TJobFailure& failure)
{
    const int job = job_.value_or(0);
    handle_.Reset();
    job_.reset();
    if (part_.Failed)
        ShowFailure(part_.Failed(job, failure));
    AfterJob(job);
}

void TWindowJob::ShowFailure(const TJobFailureReport& report)
{
    if (report.Beep)
        QApplication::beep();
    const std::string line = WriteIncompleteLine(rules_.Unit, report.Language.value_or(rules_.Language));
    // The status line first, so that it tells the same while the box is open.
    if (report.Status && part_.Status) {
        if (!report.Status->empty())
            part_.Status(writeWatch_.StatusText(*report.Status, line));
        else if (writeWatch_.Begun())
            part_.Status(line);
    }
    // A close whose bound passed has said it already.
    if (report.Box && !boundReported_)
        AxoDlg().ShowError(writeWatch_.BoxText(*report.Box, line));
}

void TWindowJob::AfterJob(int job)
{
    // A follow-up job the window began keeps the focus parked and the close waiting.
    if (job_)
        return;
    if (!closing_) {
        QAbstractButton* pageRead = part_.PageRead ? part_.PageRead(job) : nullptr;
        QAbstractButton* target = readButton_;
        if (pageRead && pageRead->isVisible() && pageRead->isEnabled())
            target = pageRead;
        if (target)
            target->setFocus(Qt::OtherFocusReason);
    }
    closeWait_.JobEnded();
}

void TWindowJob::Terminate()
{
    try {
        handle_.Terminate();
    } catch (...) {
    }
}

TCloseDecision TWindowJob::CloseRequested()
{
    const TCloseDecision d = Decide();
    if (d == TCloseDecision::Close && rules_.JoinOnClose && job_ && handle_.Running()) {
        // Given the moment to end before what it works on goes with the window.
        Terminate();
        handle_.WaitFinished(*rules_.JoinOnClose);
    }
    return d;
}

TCloseDecision TWindowJob::Decide()
{
    const bool again = closeAsked_;
    closeAsked_ = true;
    if (stopDelayPassed_)
        return TCloseDecision::Close;
    if (job_ && rules_.RefusedWhileRunning)
        return TCloseDecision::Refused;
    if (job_) {
        if (const auto bound = CloseBound(*job_)) {
            if (!closeWait_.Hold(*bound))
                return TCloseDecision::Close;
            closing_ = true;
            return TCloseDecision::Wait;
        }
    }
    if (stopping_ && rules_.StopTicks)
        return ticksLeft_ == 0 ? TCloseDecision::Close : TCloseDecision::Stopping;
    if (stopping_)
        return rules_.SecondCloseGoes ? TCloseDecision::Close : TCloseDecision::Stopping;
    if (again && rules_.LaterCloseRefused)
        return TCloseDecision::Refused;
    if (rules_.StopTicks && job_) {
        // Told to stop; the window closes on its timer's tick after the ticks counted, ended or not.
        Terminate();
        stopping_ = true;
        closing_ = true;
        ticksLeft_ = *rules_.StopTicks;
        return TCloseDecision::Stopping;
    }
    if (!rules_.StopDelayMs || !handle_.Running())
        return TCloseDecision::Close;
    Terminate();
    stopping_ = true;
    closing_ = true;
    const auto real =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock()->RealDuration(static_cast<double>(*rules_.StopDelayMs)));
    stopTimer_->start(std::max<int>(1, static_cast<int>(real.count())));
    return TCloseDecision::Stopping;
}

bool TWindowJob::CloseEvent(QCloseEvent* event)
{
    const bool goes = CloseRequested() == TCloseDecision::Close;
    if (goes)
        event->accept();
    else
        event->ignore();
    return goes;
}

void TWindowJob::BoundPassed()
{
    handle_.Terminate();
    if (!writeWatch_.Begun())
        return;
    const std::string stopped = rules_.StoppedText ? rules_.StoppedText() : std::string();
    const std::string text = stopped.empty() ? Line() : writeWatch_.BoxText(stopped, Line());
    // A close asked for by the system has no one to read a box.
    boundReported_ = true;
    if (TCloseOnSignal::Received() > 0)
        std::cerr << ConvertLineBreaks(text, "\n") << std::endl;
    else
        AxoDlg().ShowError(text);
}

bool TWindowJob::Tick()
{
    if (!stopping_ || !rules_.StopTicks)
        return false;
    if (ticksLeft_ > 0) {
        --ticksLeft_;
        return true;
    }
    OnStopDelayPassed();
    return true;
}

void TWindowJob::Reopened()
{
    closing_ = closeAsked_ = stopping_ = stopDelayPassed_ = false;
    ticksLeft_ = 0;
}

void TWindowJob::LetGo()
{
    handle_.Reset();
    job_.reset();
}

void TWindowJob::OnStopDelayPassed()
{
    stopDelayPassed_ = true;
    window_->close();
}

}  // namespace axo
