// The main window of the valve-tester tool: reads the settings of the five modules of a valve tester,
// lets them be edited and checked, and writes them back through one job thread at a time.
#pragma once

#include "link/uAppException.h"
#include "common/uKeptValue.h"
#include "common/uWindowJob.h"
#include "platform/uMessages.h"
#include "programs/tools/axo7_comptest/uAxoData.h"
#include "programs/tools/axo7_comptest/uComptestValues.h"

#include <QMainWindow>

#include <array>
#include <string>
#include <utility>
#include <exception>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace axo {
class TStatusBox;
class TValidateEdit;
}

namespace axo::comptest {

// Close states: nothing asked, a close was asked, the close timer has fired.
enum TCloseState : int { csNone = 0, csAsked = 1, csTimerFired = 10 };

// The application title, which the job's progress replaces by "NN %".
QString ApplicationTitle();

class TfrmMain : public QMainWindow {
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    void WMCommThread(const TMessage& message);
    // The application's exception handler: codes 3 and 21 stay silent.
    void ApplicationException(std::exception_ptr error);

    // The input check before a write; the first failing control gets the focus.
    bool CheckInputs();
    // The module settings shown in the controls, and the controls taken into the module settings.
    void ShowSettings(const TAxoData& d);
    void TakeSettings(TAxoData& d);

    int CloseState() const;
    bool JobRunning() const { return job_.Handle().Running(); }
    // The running job's first write request went out.
    bool WriteBegun() const { return job_.WriteBegun(); }
    // The jobs a close waits for, with their bounds.
    static std::span<const TJobCloseBound> CloseBounds();

protected:
    // FormCloseQuery: a running read is told to stop and the window closes a second later; a running
    // write is waited for.
    void closeEvent(QCloseEvent* event) override;

private:
    struct TDigitalRow {
        QCheckBox* Check = nullptr;
        QRadioButton* Low = nullptr;
        QRadioButton* High = nullptr;
    };
    struct TAnalogRow {
        const char* Fixed = "";
        QCheckBox* Check = nullptr;
        QComboBox* Dir = nullptr;
        TValidateEdit* Edit = nullptr;
        QLabel* Unit = nullptr;
    };
    enum TAnalog { kA1, kA2, kP, kRH, kT, kAnalogCount };

    void BuildControls();
    QWidget* BuildPortRow();
    QWidget* BuildRateGroup();
    QWidget* BuildRecordGroup();
    QWidget* BuildEventGroup();
    QWidget* BuildValveGroup();
    QWidget* BuildMiscGroup();
    void FormCreate();
    void SetBusy(bool busy);
    void btnReadClick();
    void btnWriteClick();
    void btnStopClick();
    void StartJob(int mode);
    void EndOfJobDisplay();
    // The window's part of a job's sequence.
    void JobProgress(int64_t percent);
    void JobDone(int job);
    TJobFailureReport JobFailed(const TJobFailure& failure);
    // Runs a handler; what escapes it goes to the exception handler.
    template <class F>
    void Guarded(F&& handler)
    {
        appException_.Guard(std::forward<F>(handler));
    }
    // The divisor of an analog row's threshold (P has none).
    int32_t Divisor(int row) const;
    // What an analog row shows for a trigger byte, and what it shows now.
    static TTriggerView ShownTrigger(int row, int32_t byte);
    TTriggerView RowTrigger(int row) const;
    bool Fails(QWidget* control);

    QComboBox* cbxPort_ = nullptr;
    QPushButton* btnRead_ = nullptr;
    QPushButton* btnWrite_ = nullptr;
    QPushButton* btnStop_ = nullptr;
    QProgressBar* ProgressBar1_ = nullptr;
    QWidget* settingsArea_ = nullptr;
    QComboBox* ComboBox5_ = nullptr;
    QRadioButton* RadioButton1_ = nullptr;
    QRadioButton* RadioButton2_ = nullptr;
    std::array<TDigitalRow, 5> digital_{};
    std::array<TAnalogRow, kAnalogCount> analog_{};
    QComboBox* ComboBox1_ = nullptr;
    QComboBox* ComboBox2_ = nullptr;
    QComboBox* ComboBox3_ = nullptr;
    QComboBox* ComboBox4_ = nullptr;
    TValidateEdit* ValidateEdit1_ = nullptr;
    TValidateEdit* ValidateEdit2_ = nullptr;
    TValidateEdit* ValidateEdit3_ = nullptr;
    TValidateEdit* ValidateEdit4_ = nullptr;
    TValidateEdit* ValidateEdit5_ = nullptr;
    TStatusBox* edStatus_ = nullptr;

    std::unique_ptr<TMessageWindow> messages_;
    // The job's mode is the job.
    TWindowJob job_;
    TAppException appException_;
    // The user has set the memory-full choice since the last read showed it.
    bool memoryFullChosen_ = true;
    // The trigger byte of each analog row as read, until the user acts on the row's box or combo.
    std::array<TKeptValue<int32_t, TTriggerView>, kAnalogCount> keptTrigger_{};
    // Thresholds 1 and 2 of each analog row as read, until the user types into the row's edit: the
    // edit shows threshold 1 only, and both take its value once it is the user's.
    std::array<TKeptValue<std::pair<int32_t, int32_t>, std::string>, kAnalogCount> keptThreshold_{};
};

}  // namespace axo::comptest
