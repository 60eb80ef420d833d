// What a window knows of its running job, and the rules every window with jobs follows around it:
// - a close during a job a close must not cut short (a write, a format) waits for the job's end, at
//   most the job's bound; when the bound passes the job is told to stop, the window says that the
//   device may now be partly written (once the write had begun) and closes;
// - a close during any other job tells the job to stop, is refused and comes again from a timer,
//   or goes at once, as the window's rules say;
// - a failure once the job's first write request went out says that the device may be partly written;
// - while the job runs Return and Space press no button: the focus leaves a button the job disables;
// - after the job the focus goes to the read button of the page that started it, else the window's.
#pragma once

#include "common/uCloseWait.h"
#include "common/uWriteIncomplete.h"
#include "platform/uThread.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

class QAbstractButton;
class QTimer;
class QWidget;

namespace axo {

// A job whose end a close waits for, at most BoundMs (nominal).
struct TJobCloseBound {
    int Job;
    int64_t BoundMs;
};

// What a close request does.
enum class TCloseDecision {
    Close,     // no job, or one that the close may cut short: the window closes
    Wait,      // a write or a format runs: refused until its end or its bound
    Stopping,  // the job was told to stop: refused; the window closes from its timer
    Refused,   // a close already went ahead once: a later one is refused (see LaterCloseRefused)
};

struct TWindowJobRules {
    // The jobs a close waits for, each with its bound.
    std::span<const TJobCloseBound> Bounds = {};
    // Any other running job: a close tells it to stop, is refused and comes again after this delay
    // (nominal ms). None: the close goes ahead at once and the window ends the job itself.
    std::optional<int64_t> StopDelayMs = std::nullopt;
    // While the stop delay runs, a further close goes ahead at once (else it is refused).
    bool SecondCloseGoes = false;
    // Once a close was asked for, every later close is refused until the stop delay has passed,
    // even when the first one went ahead without a job.
    bool LaterCloseRefused = false;
    // The interrupted-write line: the unit it names and its language.
    TWrittenUnit Unit = TWrittenUnit::Axo;
    TLineLanguage Language = TLineLanguage::Chosen;
    // While a job runs the focus leaves a button (the window disables its job's buttons).
    bool ParkFocus = true;
    // The window's failure text of a write cut short by the close's bound.
    std::function<std::string()> StoppedText = {};
};

class TWindowJob {
public:
    TWindowJob(QWidget* window, TWindowJobRules rules);
    TWindowJob(const TWindowJob&) = delete;
    TWindowJob& operator=(const TWindowJob&) = delete;

    // The window's read button, where the focus goes after a job; the control that holds the focus
    // while a job runs (none: the window's central widget or the window).
    void SetFocusTargets(QAbstractButton* readButton, QWidget* parking = nullptr);

    // A job starts: nothing of it written yet; call before the window disables its controls.
    void Begin(int job, TJobHandle handle = {});
    void SetHandle(TJobHandle handle) { handle_ = std::move(handle); }
    // The focus leaves a button (or a disabled control) for the job's time; Begin does this, and a
    // window calls it again when it shows a job's page after the job began.
    void ParkFocus();
    TJobHandle& Handle() { return handle_; }
    const TJobHandle& Handle() const { return handle_; }
    // A job whose end the window has not handled yet.
    bool Active() const { return job_.has_value(); }
    std::optional<int> Job() const { return job_; }
    // The job's evWriteBegins.
    void WriteBegins() { writeWatch_.WriteBegins(); }
    bool WriteBegun() const { return writeWatch_.Begun(); }
    // The bound a close waits for the job; none when a close does not wait for it.
    std::optional<int64_t> CloseBound(int job) const;

    // The job's done or failed message: the window forgets the job.
    void Ended();
    // After the window has handled the job's end: the focus goes to pageRead when it can take it,
    // else to the window's read button; a close that waited for the job goes ahead.
    void AfterJob(QAbstractButton* pageRead = nullptr)
    {
        FocusAfterJob(pageRead);
        ContinueClose();
    }
    // The two steps of AfterJob, for a window that does more between them.
    void FocusAfterJob(QAbstractButton* pageRead = nullptr);
    void ContinueClose() { closeWait_.JobEnded(); }

    // From the window's close request.
    TCloseDecision CloseRequested();
    // A close waits for the job's end.
    bool CloseWaiting() const { return closeWait_.Waiting(); }
    // A close was asked for and is under way (waiting for the job, or for the stop delay).
    bool Closing() const { return closing_; }
    // A close was asked for, whatever it decided: the window starts no further job.
    bool CloseAsked() const { return closeAsked_; }
    // A close's bound passed during the job and the window said so: the job's own failure message
    // need not say it again.
    bool BoundPassedReported() const { return boundReported_; }
    // The stop delay of a close has passed: the next close goes ahead.
    bool StopDelayPassed() const { return stopDelayPassed_; }

    const TWriteWatch& Watch() const { return writeWatch_; }
    // The failure texts: once the write had begun, the interrupted-write line with them.
    std::string Line() const { return WriteIncompleteLine(rules_.Unit, rules_.Language); }
    std::string BoxText(const std::string& text) const { return writeWatch_.BoxText(text, Line()); }
    std::string StatusText(const std::string& text) const { return writeWatch_.StatusText(text, Line()); }

private:
    void BoundPassed();
    void StopDelayPassed();

    QWidget* window_;
    TWindowJobRules rules_;
    TJobHandle handle_;
    std::optional<int> job_;
    TWriteWatch writeWatch_;
    TCloseWait closeWait_;
    QTimer* stopTimer_;
    QAbstractButton* readButton_ = nullptr;
    QWidget* parking_ = nullptr;
    bool closing_ = false;
    bool closeAsked_ = false;
    bool stopping_ = false;
    bool stopDelayPassed_ = false;
    bool boundReported_ = false;
};

}  // namespace axo
