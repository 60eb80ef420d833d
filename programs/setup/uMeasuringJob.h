// The measuring job of a set-up dialog that the program keeps for its next opening (a channel's
// calibration, the acceleration calibration, an analog input): one measurement at a time, its job
// thread's messages through the window-job sequence. A failure beeps and shows its error text in
// the error box; after a measurement the focus goes back to the button that started it. The
// dialog's end (its done: OK, cancel, the close box, Escape) goes through the close rule; an end
// that goes while a measurement runs lets go of it. The measurement then runs on to its end
// unseen: the message target it posts to goes with the dialog's end, so nothing of it reaches this
// opening or the next.
#pragma once

#include "common/uWindowJob.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"

#include <functional>
#include <memory>

class QAbstractButton;
class QDialog;

namespace axo::setup {

class TMeasuringJob {
public:
    // What is the dialog's own; either may be left empty.
    struct TPart {
        // The done message, with the job code it posts: the dialog shows the measurement and gives
        // its buttons back.
        std::function<void(int job)> Done = {};
        // The failure message, before its box: the dialog gives its buttons back.
        std::function<void()> Failed = {};
    };

    // handler: the dialog's message handler, which hands the job messages to Message.
    TMeasuringJob(QDialog* dialog, TWindowJobRules rules, TPart part, TMessageWindow::THandler handler);
    ~TMeasuringJob();
    TMeasuringJob(const TMeasuringJob&) = delete;
    TMeasuringJob& operator=(const TMeasuringJob&) = delete;

    // Where the job thread of a measurement posts.
    TWindowHandle Handle() const;
    // A measurement begins from button: refused (false) while one runs. start disables the
    // dialog's buttons, starts the job thread on Handle() and gives back its handle.
    bool Start(int job, QAbstractButton* button, const std::function<TJobHandle()>& start);
    // From the start of a measurement to its done or failed message.
    bool Running() const { return job_.Active(); }
    // A message of the dialog's target: the job thread's (WM_USER) go through the sequence.
    void Message(const TMessage& m);
    // From the dialog's done: true when the dialog may end.
    bool EndGoes();

private:
    TWindowJob job_;
    TMessageWindow::THandler handler_;
    QDialog* dialog_;
    QAbstractButton* button_ = nullptr;
    std::unique_ptr<TMessageWindow> messages_;
};

}  // namespace axo::setup
