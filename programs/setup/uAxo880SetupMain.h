// The AXO880 set-up window: general group (port, type, name), command group (read, exit, cancel,
// freeze), info group with the logger state and live values, status bar and the notebook of the
// configuration pages. Every device job runs on a set-up job thread that reports by WM_USER.
#pragma once

#include "loggers/axo880/uAXO880.h"
#include "platform/uDeviceNotify.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uStartupRead.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace axo::setup {

class TfrmForecast;
class TfrmChannelCal;
class TfrmChannelFormat;
class TBasePage;
class TLimitsPage;
class TSettingsPage;
class TDisplayPage;
class TFormatPage;
class TInternPage;

// Notebook pages.
enum TSetupPage : int { pgBase = 0, pgLimits, pgSettings, pgDisplay, pgFormat, pgIntern };

inline constexpr int kJobFormat = 9;

// Starts one job of a new set-up thread on the port and hands back its handle.
using TStartSetupJob =
    std::function<TJobHandle(TWindowHandle window, const std::string& portName, bool frozen, int job)>;
using TMakeDeviceNotify = std::function<std::unique_ptr<TDeviceNotify>(TWindowHandle window)>;

struct TSetupServices {
    TStartSetupJob StartJob;
    TMakeDeviceNotify DeviceNotify;  // empty: no device-change notifications
};

// The AXO880 set-up thread and the libudev notifier.
TSetupServices DefaultSetupServices();

// Set only by the start-up action "d"; lasts for the program's life.
bool DemoMode();
void SetDemoMode(bool on);  // tests

class TfrmMain : public QMainWindow {
public:
    TfrmMain(TSetupServices services, TfrmForecast* forecast, QWidget* parent = nullptr);
    ~TfrmMain() override;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    TWindowHandle Handle() const;
    axo880::TAXO& Record() const;
    bool JobRunning() const;
    int RunningJob() const { return runningJob_; }
    // A close asked for while the format runs, done when it ends.
    bool ClosePending() const { return closePending_; }
    QTabWidget* Notebook() const { return SetupPages; }

    void StartJob(const std::string& statusText, int job);
    void SetBusy(bool busy);
    void SetStatusText(const std::string& text);
    static std::string JobResultText(int job);
    void WMCommThread(const TMessage& m);

    void ShowRecord();
    void ShowInfo();
    void MapChannelLabels();
    void ShowLiveValues();
    void SetChannelNameLabel(int pair, const std::string& text);
    void SetChannelValueLabel(int pair, const std::string& text);
    void CheckSilently(QCheckBox* box, bool checked);
    std::string FreeCapacityText() const;
    std::string FreeDurationText() const;
    std::string TimeDiffText() const;

    void btnReadClick();
    void btnExitClick();
    void btnCancelClick();
    void btnFormatClick();
    void sbnInterfaceRefreshClick();
    void chkFreezeClick();
    void btnRecStartClick();
    void btnRecStopClick();
    void btnForecastClick();
    void btnCfgWriteClick();
    void btnDispWriteClick();
    void btnInternWriteClick();
    TfrmChannelFormat& ChannelFormatDialog() const { return *frmChannelFormat; }
    TfrmChannelCal& ChannelCalDialog() const { return *frmChannelCal; }
    // The start-up action of the command line, once.
    void ApplicationEvents1Idle();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void FormCreate();
    void SetTexts();
    void FormClose();
    void Dispatch(const TMessage& m);
    void WMPortList();
    // A start-up read without a port found no logger to read.
    void StartupReadRefused();
    void WMDeviceChange(const TMessage& m);
    void JobDone(int job);
    void JobFailed(int code);
    void JobEnded();
    void StartDemo();
    void SetupPagesPageChanged(int index);
    std::string LimitFailureText() const;
    std::string SelectedPort() const;

    TSetupServices services_;
    TfrmForecast* forecast_;
    std::unique_ptr<TMessageWindow> messages_;
    std::unique_ptr<TDeviceNotify> deviceNotify_;
    TJobHandle commThread_;
    int runningJob_ = 0;
    std::array<uint8_t, kLabelPairs> labelSlots_{};
    bool readAndFormat_ = false;
    bool dropDown_ = false;
    bool idleHandled_ = false;
    TStartupRead startupRead_;
    bool closePending_ = false;
    bool busyCursor_ = false;
    std::string title_;
    int shownPage_ = pgBase;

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
    TBasePage* pageBase = nullptr;
    TLimitsPage* pageLimits = nullptr;
    TSettingsPage* pageSettings = nullptr;
    TDisplayPage* pageDisplay = nullptr;
    TFormatPage* pageFormat = nullptr;
    TInternPage* pageIntern = nullptr;
    TfrmChannelFormat* frmChannelFormat = nullptr;
    TfrmChannelCal* frmChannelCal = nullptr;
};

}  // namespace axo::setup
