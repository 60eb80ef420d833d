// The window of the compact set-up programs: reads a logger's state, starts a recording with the
// family's fixed configuration and stops it, one job thread at a time; driven by its buttons, the
// job threads (WM_USER), the port search (WM_USER+2) and the device changes.
#pragma once

#include "common/uWindowJob.h"
#include "link/uExceptions1V0.h"
#include "platform/uDeviceNotify.h"
#include "platform/uMessages.h"
#include "programs/setup/uCompactConfig.h"
#include "programs/setup/uStartupRead.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QToolButton;

namespace axo {
class TValidateEdit;
}

namespace axo::setup {

// Steps of the start-up kept in the idle hook's tag.
enum TStartupStep : int { suFirstIdle = 0, suStartupRead = 1, suDone = 2 };

// Job codes: the read codes tell which action the read follows.
enum TCompactJob : int { cjStart = 0, cjStop = 1, cjRead = 2, cjReadAfterStart = 3, cjReadAfterStop = 4 };

using TMakeDeviceNotify = std::function<std::unique_ptr<TDeviceNotify>(TWindowHandle window)>;

class TForm4 : public QMainWindow {
public:
    // deviceNotify: empty for no device-change notifications.
    explicit TForm4(const TCompactConfig& config, TMakeDeviceNotify deviceNotify = {}, QWidget* parent = nullptr);
    ~TForm4() override;
    TForm4(const TForm4&) = delete;
    TForm4& operator=(const TForm4&) = delete;

    TWindowHandle Handle() const;
    const TCompactConfig& Config() const { return config_; }
    bool JobRunning() const { return job_.Handle().Running(); }
    // The running job's first write request went out.
    bool WriteBegun() const { return job_.WriteBegun(); }
    // A close asked for while the start runs, done when it ends.
    bool ClosePending() const { return job_.CloseWaiting(); }
    // The jobs a close waits for, with their bounds.
    static std::span<const TJobCloseBound> CloseBounds();
    int StartupStep() const { return idleTag_; }

    // Reachable by tests: the routines that the handlers call.
    bool CheckStartInputs();
    void ShowInfo();
    void ShowRecordSettings();
    void SetStartMode(int choice);
    std::string FreeCapacityText() const;
    std::string TimeDiffText() const;
    // The job thread's messages; the window job runs the sequence.
    void WMCommThread(const TMessage& m) { job_.Message(m); }
    void WMCommThread(int event, int64_t value) { WMCommThread(TMessage{kMsgJob, event, value}); }

protected:
    // A close during the start waits for its end; during a read or a stop the window closes.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildAxo42(QWidget* central);
    void BuildAxo40(QWidget* central);
    void FormCreate();
    void SetTexts();
    void ApplicationEvents1Idle();

    void BeginRead(int job);
    void BeginStart();
    void BeginStop();
    // The port is free once the job before has ended.
    void PrepareJob();
    // The job starts: the window job first, then the controls go.
    void BeginJob(int kind, int code);
    void ClearInfo();
    void SetControlsEnabled(bool enabled);
    // The window's part of a job's end.
    void JobDone(int job);
    TJobFailureReport JobFailed(const TJobFailure& failure);
    void JobMessage(const TMessage& m);
    // After a job that ended: the port search a start-up read held back.
    void StartupReadEnded();
    void ShowAxo40State(int job);
    bool Axo40LabelsShow(const char* state) const;
    std::string JobErrorText(const TJobFailure& failure) const;

    void btnStartClick();
    void btnStopClick();
    void btnReadClick();
    void btnCancelClick();
    void sbnInterfaceRefreshClick();
    void UpdateStopTimeControls();

    void Dispatch(const TMessage& m);
    void WMPortList();
    void WMDeviceChange(const TMessage& m);

    bool IsAxo42() const { return config_.Family == TCompactFamily::Axo42; }

    const TCompactConfig& config_;
    TMakeDeviceNotify makeDeviceNotify_;
    std::unique_ptr<TMessageWindow> messages_;
    std::unique_ptr<TDeviceNotify> deviceNotify_;
    // The job's kind is the job.
    TWindowJob job_;
    std::string jobPort_;  // the port of the last job, named by its failure
    int idleTag_ = suFirstIdle;
    TStartupRead startupRead_;

    QComboBox* cbxInterfacePort = nullptr;
    QToolButton* sbnInterfaceRefresh = nullptr;
    QLabel* lblComport = nullptr;
    QLabel* lblState = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnRead = nullptr;
    QPushButton* btnCancel = nullptr;

    // axo42_set_up
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* gbxRecControl = nullptr;
    QLabel* lblStateCaption = nullptr;
    QLabel* lblFreeMemoryCaption = nullptr;
    QLabel* lblTimeDiffCaption = nullptr;
    QLabel* lblCH14Caption = nullptr;
    QLabel* lblFreeMemory = nullptr;
    QLabel* lblTimeDiff = nullptr;
    QLabel* lblCH14 = nullptr;
    QRadioButton* rbnRecStart0 = nullptr;
    QRadioButton* rbnRecStart1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QTimeEdit* DateTimePicker2 = nullptr;
    QCheckBox* chkStopTime = nullptr;
    QDateEdit* DateTimePicker3 = nullptr;
    QTimeEdit* DateTimePicker4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;

    // axo40_set_up
    QLabel* lblStateTitle = nullptr;
    QLabel* lblRecordState = nullptr;
    QLabel* lblStartMode = nullptr;
    QLabel* lblTimeTitle = nullptr;
    QLabel* lblPcMinusRtc = nullptr;
    QLabel* lblMode = nullptr;
    QLabel* lblTime = nullptr;
    QLabel* lblLimits = nullptr;
    QLabel* lblL1 = nullptr;
    QLabel* lblL2 = nullptr;
    TValidateEdit* vedL1 = nullptr;
    TValidateEdit* vedL2 = nullptr;
};

// 0.1 mbar of a limit in mbar (halves to the even number); no value when it leaves the signed word.
std::optional<int16_t> LimitTenths(double mbar);

}  // namespace axo::setup
