// The main window of the Ventrio tool: reads and writes a Ventrio device's file number and the dates
// of its last flow and air-quality calibrations through one job thread at a time.
#pragma once

#include "common/uWindowJob.h"
#include "platform/uMessages.h"
#include "programs/tools/axo7_ventrio/uVentrioCommThread.h"

#include <QMainWindow>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace axo {
class TValidateEdit;
}

namespace axo::ventrio {

inline constexpr const char* kVentrioTitle = "AXO7 Ventrio ";

// Window states: 0 idle, 1 reading, 2 writing, 3 done, 4 aborted.
enum TVentrioState : int { vsIdle = 0, vsReading = 1, vsWriting = 2, vsDone = 3, vsAborted = 4 };

class TForm1 : public QMainWindow {
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    void FormCreate();
    void SetCaptions();
    void SetState(int state);
    void btnReadClick();
    void btnWriteClick();
    void btnExitClick();
    void WMCommThread(const TMessage& message);

    int State() const { return state_; }
    bool Closing() const { return job_.Closing(); }
    bool JobRunning() const { return job_.Handle().Running(); }
    // The running job's first write request went out.
    bool WriteBegun() const { return job_.WriteBegun(); }
    // The jobs a close waits for, with their bounds.
    static std::span<const TJobCloseBound> CloseBounds();
    const TVentrioRecord& DeviceRecord() const { return *record_; }

protected:
    // FormOnCloseQuery: a running read is told to stop and the window closes a second later; a
    // running write is waited for.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    // Begins the job: the window's state, then (for a write) the values taken, then the thread.
    void StartJob(int mode, int state);
    void TakeDates();
    // The window's part of a job's end.
    void JobDone(int job);
    TJobFailureReport JobFailed(const TJobFailure& failure);
    // The date shown for (year since 2000, month, day); false for a date the picker cannot show.
    static bool ShowDate(QDateEdit* picker, uint8_t year, uint8_t month, uint8_t day);

    QComboBox* cbPort_ = nullptr;
    TValidateEdit* edFileNumber_ = nullptr;
    QDateEdit* dtpFlow_ = nullptr;
    QDateEdit* dtpAir_ = nullptr;
    QLabel* lblPort_ = nullptr;
    QLabel* lblFileNumber_ = nullptr;
    QLabel* lblLastCalibrated_ = nullptr;
    QLabel* lblFlow_ = nullptr;
    QLabel* lblAir_ = nullptr;
    QPushButton* btnRead_ = nullptr;
    QPushButton* btnWrite_ = nullptr;
    QPushButton* btnExit_ = nullptr;

    std::unique_ptr<TMessageWindow> messages_;
    // The job's mode is the job.
    TWindowJob job_;
    int state_ = vsIdle;
    // After a port that would not open: the port and the system's reason, for the status line.
    std::shared_ptr<TVentrioRecord> record_ = std::make_shared<TVentrioRecord>();
};

}  // namespace axo::ventrio
