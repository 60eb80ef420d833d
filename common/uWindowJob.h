// A window's running job and the sequence every window with jobs goes through. The window starts a
// job through Start and hands every message of its job thread to Message and its close request to
// CloseRequested; this object does the rest, in this order, for every job of every window:
// - while the job runs Return and Space press no button: the focus leaves a button the job disables;
// - the job's evWriteBegins: a later failure says that the device may now be partly written;
// - its done message: the window shows its result (TJobWindowPart::Done);
// - its failure message: the window does its own part and names its texts (TJobWindowPart::Failed);
//   the status line and the error box show them, with the interrupted-write line once the write had
//   begun, and the failure's code, message and port come from the message itself;
// - after the job the focus goes to the read button of the page that started it, else the window's,
//   and a close that waited for the job goes ahead (unless the window began a follow-up job);
// - a close during a job a close must not cut short (a write, a format) waits for the job's end, at
//   most the job's bound; when the bound passes the job is told to stop, the window says that the
//   device may now be partly written (once the write had begun) and closes;
// - a close during any other job tells the job to stop, is refused and comes again from a timer,
//   is refused until the job's end, or goes at once, as the window's rules say;
// - a window the program keeps for its next opening lets go of a job that a close went ahead of:
//   the job runs on unseen, and the window may start the next one.
#pragma once

#include "common/uCloseWait.h"
#include "common/uWriteIncomplete.h"
#include "platform/uJobFailure.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

class QAbstractButton;
class QCloseEvent;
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
    Refused,   // a close already went ahead once: a later one is refused (see LaterCloseRefused);
               // or a job runs that the window offers no way to cut short (see RefusedWhileRunning)
};

// The window's texts of a failed job; the job object shows them.
struct TJobFailureReport {
    // The status line's text; the interrupted-write line follows once the write had begun (an empty
    // text: the line alone, or nothing). None: the status line stays as it is.
    std::optional<std::string> Status = std::nullopt;
    // The error box's text, the line below it once the write had begun. None: no box.
    std::optional<std::string> Box = std::nullopt;
    // A beep before both.
    bool Beep = false;
    // The language of the line, when the failing job's page has a fixed one.
    std::optional<TLineLanguage> Language = std::nullopt;
};

// What is the window's own in a job's sequence; every member may be left empty.
struct TJobWindowPart {
    // The job's progress message, the percent as posted.
    std::function<void(int64_t percent)> Progress = {};
    // Any other message of the job thread (started, baud rate, serial number, an unknown event).
    std::function<void(const TMessage& m)> Other = {};
    // The job's done message, with the job code it posts (a save's: the job begun). The window may
    // begin a follow-up job here: the focus then stays parked and a waiting close waits for it.
    std::function<void(int job)> Done = {};
    // The job's failure message, with the job begun: what the window does and its texts.
    std::function<TJobFailureReport(int job, const TJobFailure& failure)> Failed = {};
    // Where the status texts of a failure go; none: the window has no status line.
    std::function<void(const std::string& text)> Status = {};
    // The read button of the page that started the job; none or nullptr: the window's read button.
    std::function<QAbstractButton*(int job)> PageRead = {};
};

struct TWindowJobRules {
    // The jobs a close waits for, each with its bound.
    std::span<const TJobCloseBound> Bounds = {};
    // Any other running job: a close tells it to stop, is refused and comes again after this delay
    // (nominal ms). None: the close goes ahead at once (see JoinOnClose).
    std::optional<int64_t> StopDelayMs = std::nullopt;
    // Instead of a delay: the stop waits this many ticks of the window's own timer (Tick), and the
    // window closes on the tick after them.
    std::optional<int> StopTicks = std::nullopt;
    // While the stop delay runs, a further close goes ahead at once (else it is refused).
    bool SecondCloseGoes = false;
    // Once a close was asked for, every later close is refused until the stop delay has passed,
    // even when the first one went ahead without a job.
    bool LaterCloseRefused = false;
    // A close while a job runs is refused and the job goes on: the window offers no way to cut
    // its job short. Once the job has ended, a close goes ahead.
    bool RefusedWhileRunning = false;
    // A close that goes ahead while a job runs tells the job to stop and gives it this long (real
    // time) to end before the window goes. None: the job is left to end by itself.
    std::optional<std::chrono::milliseconds> JoinOnClose = std::nullopt;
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
    TWindowJob(QWidget* window, TWindowJobRules rules, TJobWindowPart part);
    TWindowJob(const TWindowJob&) = delete;
    TWindowJob& operator=(const TWindowJob&) = delete;

    // The window's read button, where the focus goes after a job; the control that holds the focus
    // while a job runs (none: the window's central widget or the window).
    void SetFocusTargets(QAbstractButton* readButton, QWidget* parking = nullptr);

    // A job of the window begins: refused (false) while one runs. The focus leaves a button first,
    // then start disables the window's controls, starts the thread and gives back its handle. When
    // start throws, the window has no job.
    bool Start(int job, const std::function<TJobHandle()>& start);
    // The focus leaves a button (or a disabled control) for the job's time; Start does this, and a
    // window calls it again when it shows a job's page after the job began.
    void ParkFocus();

    // Every message of the window's job threads and save threads (WM_USER, WM_USER+1).
    void Message(const TMessage& m);
    // From the window's close request: what the close does.
    TCloseDecision CloseRequested();
    // The close event: accepted when the close goes ahead (true), else ignored.
    bool CloseEvent(QCloseEvent* event);

    // Asks the running job to stop; a failing request is ignored.
    void Terminate();
    const TJobHandle& Handle() const { return handle_; }
    // A job whose end the window has not handled yet.
    bool Active() const { return job_.has_value(); }
    std::optional<int> Job() const { return job_; }
    bool WriteBegun() const { return writeWatch_.Begun(); }
    // The bound a close waits for the job; none when a close does not wait for it.
    std::optional<int64_t> CloseBound(int job) const;
    // A close waits for the job's end.
    bool CloseWaiting() const { return closeWait_.Waiting(); }
    // A close was asked for and is under way (waiting for the job, or for the stop delay).
    bool Closing() const { return closing_; }
    // A close was asked for, whatever it decided: the window starts no further job.
    bool CloseAsked() const { return closeAsked_; }
    // The stop delay of a close has passed: the next close goes ahead.
    bool StopDelayPassed() const { return stopDelayPassed_; }
    // A tick of the window's timer (rule StopTicks): true while a refused close counts its ticks,
    // so the tick does nothing else; the last one closes the window.
    bool Tick();
    // The ticks a refused close still waits, 0 when none waits.
    int TicksLeft() const { return ticksLeft_; }
    // The window is shown again: no close asked for, none under way.
    void Reopened();
    // A close went ahead while a job runs that it does not wait for, and the window stays for its
    // next opening: the window lets go of the job, which runs on to its end unseen, and may start
    // the next one. The window sees to it that the job's messages reach it no more (the target
    // they are posted to goes).
    void LetGo();
    // The interrupted-write line of the window.
    std::string Line() const { return WriteIncompleteLine(rules_.Unit, rules_.Language); }

private:
    void Done(int job);
    void Failed(const TJobFailure& failure);
    void ShowFailure(const TJobFailureReport& report);
    // The end of every job: the focus, then a close that waited.
    void AfterJob(int job);
    // What a close does, before a close that goes gives the job its moment (JoinOnClose).
    TCloseDecision Decide();
    void BoundPassed();
    void OnStopDelayPassed();

    QWidget* window_;
    TWindowJobRules rules_;
    TJobWindowPart part_;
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
    int ticksLeft_ = 0;
};

}  // namespace axo
