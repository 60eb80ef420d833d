#include "programs/setup/uMeasuringJob.h"

#include "programs/setup/uSetupShared.h"

#include <QAbstractButton>
#include <QDialog>

namespace axo::setup {

TMeasuringJob::TMeasuringJob(QDialog* dialog, TWindowJobRules rules, TPart part, TMessageWindow::THandler handler)
    : job_(dialog, std::move(rules),
           {.Done = std::move(part.Done),
            .Failed =
                [failed = std::move(part.Failed)](int, const TJobFailure& failure) {
                    if (failed)
                        failed();
                    return TJobFailureReport{.Box = FailedJobText(failure), .Beep = true};
                },
            .PageRead = [this](int) { return button_; }}),
      handler_(std::move(handler)), dialog_(dialog),
      messages_(std::make_unique<TMessageWindow>(handler_, dialog))
{
}

TMeasuringJob::~TMeasuringJob()
{
    // A measurement still running finds no target from here on.
    messages_.reset();
}

TWindowHandle TMeasuringJob::Handle() const
{
    return messages_ ? messages_->Handle() : TWindowHandle::None;
}

bool TMeasuringJob::Start(int job, QAbstractButton* button, const std::function<TJobHandle()>& start)
{
    if (job_.Active())
        return false;
    button_ = button;
    return job_.Start(job, start);
}

void TMeasuringJob::Message(const TMessage& m)
{
    if (m.Msg == kMsgJob)
        job_.Message(m);
}

bool TMeasuringJob::EndGoes()
{
    if (job_.CloseRequested() != TCloseDecision::Close)
        return false;
    if (job_.Active()) {
        job_.LetGo();
        // Ids are never reused: what the measurement posts from now on is dropped.
        messages_ = std::make_unique<TMessageWindow>(handler_, dialog_);
    }
    // The dialog's next opening starts with no close asked for.
    job_.Reopened();
    return true;
}

}  // namespace axo::setup
