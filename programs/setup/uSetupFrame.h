// The frame that the AXO880 set-up window and the internal set-up window share: the general group
// (port box, logger type and name), the command group, the info group with the logger state and
// the 15 channel label pairs, the status bar and the notebook's place; the messages of the job
// thread, the port search and the device changes; the busy state, the start-up read's wait for
// the port search and the demo mode's start. Each window builds its own pages and handles its own
// jobs, through the frame of its family (TSetupFrameOf), which holds them as the family's jobs.
#pragma once

#include "common/uWindowJob.h"
#include "link/uExceptions1V0.h"
#include "platform/uDeviceNotify.h"
#include "platform/uMessages.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uStartupRead.h"

#include <QMainWindow>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAbstractButton;
class QCheckBox;
class QCloseEvent;
class QShowEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace axo::setup {

inline constexpr uint8_t kNoPair = 255;

// "= " and the channel's value with its unit, or "?" when the channel has no name or the value is
// out of its range (the family's channel functions, found by the record's namespace).
template <class TRecord>
std::string LiveValueText(const TRecord& rec, int ch)
{
    const float value = ChannelValue(rec, ch);
    std::string t = "?";
    if (!ChannelName(rec, ch).empty() && InRange(rec, ch, value))
        t = FormatValue(rec, ch, value) + " " + ChannelUnit(rec, ch);
    return "= " + t;
}

// What the general and info groups show of a logger.
struct TLoggerInfo {
    std::string TypeName;
    std::string LoggerName;
    uint8_t MemoryState = 0;
    uint8_t Status = 0;
    uint8_t StartMode = 0;
    double StartTime = 0;
    uint16_t FirmwareVersion = 0;
    uint16_t DeviceClass = 0;
    uint32_t SerialNumber = 0;
    std::string FreeCapacity;
    std::string TimeDiff;
};

// The state fields of a family's logger record.
template <class TRecord>
TLoggerInfo LoggerInfoOf(const TRecord& rec)
{
    TLoggerInfo i;
    i.LoggerName = rec.LoggerName;
    i.MemoryState = rec.MemoryState;
    i.Status = rec.Status;
    i.StartMode = rec.StartMode;
    i.StartTime = rec.StartTime;
    i.FirmwareVersion = rec.FirmwareVersion;
    i.DeviceClass = rec.DeviceClass;
    i.SerialNumber = rec.SerialNumber;
    return i;
}

class TSetupFrame : public QMainWindow {
public:
    // closeBounds: the jobs of the window a close waits for, with their bounds; joinOnClose: how long
    // a close that goes during another job gives it to end (none: the job ends by itself).
    explicit TSetupFrame(std::span<const TJobCloseBound> closeBounds, QWidget* parent = nullptr,
                         std::optional<std::chrono::milliseconds> joinOnClose = std::nullopt);
    ~TSetupFrame() override;
    TSetupFrame(const TSetupFrame&) = delete;
    TSetupFrame& operator=(const TSetupFrame&) = delete;

    TWindowHandle Handle() const;
    bool JobRunning() const { return job_.Active(); }
    // A close asked for while a write or a format runs, done when it ends.
    bool ClosePending() const { return job_.CloseWaiting(); }
    // The running job's first write request went out.
    bool WriteBegun() const { return job_.WriteBegun(); }
    QTabWidget* Notebook() const { return SetupPages; }

    void SetStatusText(const std::string& text);
    // The label of pair 0..14; any other pair number changes nothing.
    void SetChannelNameLabel(int pair, const std::string& text);
    void SetChannelValueLabel(int pair, const std::string& text);
    // The job thread's messages: its done and failed events, and the progress of a format.
    void WMCommThread(const TMessage& m) { job_.Message(m); }
    void sbnInterfaceRefreshClick();

protected:
    // The general group: the port row first (AXO880) or after the type and name rows.
    void BuildGeneralGroup(QWidget* central, bool portFirst);
    // The command group: read, exit, cancel, the extra button when one is named, and freeze.
    QPushButton* BuildCommandGroup(QWidget* central, const char* extraButton);
    void BuildInfoGroup(QWidget* central);
    // The notebook's place below the groups and the status bar; spacing -1 keeps the style's.
    void LayOutFrame(QWidget* central, int spacing);
    void showEvent(QShowEvent* event) override;
    // The info group as at start: "?" for the logger's values, name hidden, every pair empty.
    void ClearInfo();
    // Busy: the hour-glass cursor, the port box, read, freeze and notebook disabled, exit hidden.
    void SetFrameBusy(bool busy);
    // The captions of the general, command and information groups in the chosen language.
    void SetFrameTexts();
    // The window title: the program's prefix, "V" and the version text; the prefix also names the
    // application.
    void SetProgramTitle(const char* prefix, const std::string& version);
    // Channels 0..lastListed that are present take the next free pair in channel order, the
    // battery (channel 14) pair 14; each pair shows the channel's name and "?".
    void MapLabelPairs(int lastListed, const std::function<bool(int)>& present,
                       const std::function<std::string(int)>& name);
    // The type and name, the state (with the start time or start trigger while armed), version,
    // serial number, free capacity and clock difference.
    void ShowLoggerInfo(const TLoggerInfo& info);
    // Each mapped channel's value label shows its text.
    void ShowPairValues(const std::function<std::string(int)>& valueText);
    // The first idle, once: the start-up action of "r:" (case matters): "s", "f" (read, then the
    // format page) and "o" talk to the logger, on the port given or else after the port search;
    // "d" starts the demo mode; anything else starts the one port search.
    void RunFirstIdle();
    // The start-up action "s", "f" or "o" (startupAction_), once the port for it is known.
    virtual void RunStartupAction() = 0;
    virtual void StartDemo() = 0;
    // The demo mode's start: the internal page hidden, the title marked, and the family's demo
    // record, filled by the window, shown as if the read job of this code had read it.
    void EnterDemoMode(int internPage, int readJobCode);

    // The code of the job whose end the window has not handled yet; none when none.
    std::optional<int> RunningJobCode() const { return job_.Job(); }
    // The bound a close waits for the job of this code, none when a close does not wait for it.
    std::optional<int64_t> CloseBoundOfCode(int code) const { return job_.CloseBound(code); }

    // The meter a format's progress shows on.
    virtual QProgressBar* FormatMeter() const = 0;
    // With AXO_SETUP_TRACE set, the logger's type, serial number, state, free capacity and the
    // channel pairs shown go to stdout, for runs without a display.
    void TraceInfo() const;

    void WMPortList();
    void WMDeviceChange(const TMessage& m);

    // The window's busy state: the frame's part (SetFrameBusy) and the window's own controls.
    virtual void SetBusy(bool busy) = 0;
    // Starts the job's thread on the selected port and gives back its handle.
    using TStartOnPort = std::function<TJobHandle(const std::string& port)>;
    // A job of the window, one at a time: refused in the demo mode, while a job runs or without a
    // start; otherwise the job begins, the window is busy with statusText and start runs.
    void StartJobOnPort(const std::string& statusText, int jobCode, const TStartOnPort& start);
    // The texts of a job that ended in failure, after a beep: a cancel the status text alone, any
    // other failure failureText in the status bar and the box; germanTexts for a job whose page has
    // fixed German texts.
    static TJobFailureReport FailedJobReport(int code, const std::string& failureText, bool germanTexts);
    // Asks the running job to stop; a failing request is ignored.
    void StopRunningJob() { job_.Terminate(); }
    // The close request: a write or a format holds it until the job has ended, at most its bound
    // (nominal), and then asks the job to stop; true when the window closes (the event accepted).
    bool CloseQuery(QCloseEvent* event) { return job_.CloseEvent(event); }

    std::unique_ptr<TMessageWindow> messages_;
    std::unique_ptr<TDeviceNotify> deviceNotify_;
    std::array<uint8_t, kLabelPairs> labelSlots_{};
    bool readAndFormat_ = false;
    bool dropDown_ = false;
    bool idleHandled_ = false;
    std::string startupAction_;
    std::string title_;

    QGroupBox* gbxGeneral = nullptr;
    QLabel* lblPort = nullptr;
    QComboBox* cbxInterfacePort = nullptr;
    QToolButton* sbnInterfaceRefresh = nullptr;
    QLabel* lblDispType = nullptr;
    QLabel* lblType = nullptr;
    QLabel* lblDispName = nullptr;
    QLabel* lblName = nullptr;
    QGroupBox* gbxCommands = nullptr;
    QPushButton* btnRead = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnCancel = nullptr;
    QCheckBox* chkFreeze = nullptr;
    QGroupBox* gbxInfo = nullptr;
    QLabel* lblInfoState = nullptr;
    QLabel* lblState = nullptr;
    QLabel* lblStateEx = nullptr;
    QLabel* lblInfoSN = nullptr;
    QLabel* lblSN = nullptr;
    QLabel* lblInfoVersion = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblInfoFree = nullptr;
    QLabel* lblFreeMemory = nullptr;
    QLabel* lblInfoTime = nullptr;
    QLabel* lblTimeDiff = nullptr;
    TLabelRow lblCHName{};
    TLabelRow lblCH{};
    QStatusBar* StatusBar1 = nullptr;
    QTabWidget* SetupPages = nullptr;

private:
    // The window's part of a job's end, with the job's code; the frame's job object does
    // the rest (the failure's texts with the interrupted-write line, the focus, a close that
    // waited). TSetupFrameOf hands them on as the family's jobs.
    virtual void JobCodeDone(int code) = 0;
    virtual TJobFailureReport JobCodeFailed(int code, const TJobFailure& failure) = 0;
    // The read button of the page whose job it is; nullptr: the window's.
    virtual QAbstractButton* PageReadButtonOfCode(int code) const = 0;

    void Dispatch(const TMessage& m);
    // A start-up action without a port found no logger to talk to.
    void StartupReadRefused();

    TStartupRead startupRead_;
    bool busyCursor_ = false;
    bool firstShown_ = false;
    TWindowJob job_;
};

}  // namespace axo::setup
