// The AXO880 set-up window: general group (port, type, name), command group (read, exit, cancel,
// freeze), info group with the logger state and live values, status bar and the notebook of the
// configuration pages. Every device job runs on a set-up job thread that reports by WM_USER.
#pragma once

#include "loggers/axo880/uAXO880.h"
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "platform/uDeviceNotify.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"
#include "programs/setup/uSetupFrameOf.h"

#include <functional>
#include <memory>
#include <string>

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

// Starts one job of a new set-up thread on the port and hands back its handle.
using TStartSetupJob =
    std::function<TJobHandle(TWindowHandle window, const std::string& portName, bool frozen, TSetupJob880 job)>;
using TMakeDeviceNotify = std::function<std::unique_ptr<TDeviceNotify>(TWindowHandle window)>;

struct TSetupServices {
    TStartSetupJob StartJob;
    TMakeDeviceNotify DeviceNotify;  // empty: no device-change notifications
};

// The AXO880 set-up thread and the libudev notifier.
TSetupServices DefaultSetupServices();

class TfrmMain : public TSetupFrameOf<TSetupJob880> {
public:
    TfrmMain(TSetupServices services, TfrmForecast* forecast, QWidget* parent = nullptr);
    ~TfrmMain() override;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // The jobs a close waits for, with their bounds.
    static std::span<const TJobCloseBound> CloseBounds();

    axo880::TAXO& Record() const;

    void StartJob(const std::string& statusText, TSetupJob880 job);
    void SetBusy(bool busy) override;
    static std::string JobResultText(TSetupJob880 job);

    void ShowRecord();
    void ShowInfo();
    void MapChannelLabels();
    void ShowLiveValues();
    void CheckSilently(QCheckBox* box, bool checked);
    std::string FreeCapacityText() const;
    std::string FreeDurationText() const;
    std::string TimeDiffText() const;

    void btnReadClick();
    void btnExitClick();
    void btnCancelClick();
    void btnFormatClick();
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
    void RunStartupAction() override;
    void StartDemo() override;
    void JobDone(TSetupJob880 job) override;
    TJobFailureReport JobFailed(TSetupJob880 job, const TJobFailure& failure) override;
    QProgressBar* FormatMeter() const override;

private:
    void BuildWindow();
    void FormCreate();
    void SetTexts();
    void FormClose();
    void SetupPagesPageChanged(int index);
    std::string LimitFailureText(const TJobFailure& failure) const;
    // The read button of the page whose job this is; none for the jobs of the window's own.
    QAbstractButton* PageReadButton(TSetupJob880 job) const override;
    std::string SelectedPort() const;

    TSetupServices services_;
    TfrmForecast* forecast_;
    int shownPage_ = pgBase;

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
