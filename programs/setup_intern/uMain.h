// The main window of the internal set-up program for AXO42 loggers: general group (port, type,
// name), commands, the info area with the logger's state and live values, the status bar and the
// notebook of the set-up pages. Every device action is a job of the AXO42 set-up thread.
#pragma once

#include "loggers/axo42/uAXO42.h"
#include "loggers/uSetupCommThread4x.h"
#include "platform/uDeviceNotify.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"
#include "programs/setup/uSetupFrameOf.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace axo::setup {
class TfrmForecast;
}

namespace axo::intern {

class TfrmCal;
class TfrmOnline;
class TfrmShock;
class TRecordPage;
class TLimitPage;
class TSettingsPage;
class TFormatPage;
class TInternPage;

enum TInternPageIndex : int { pgRecord = 0, pgLimits, pgSettings, pgFormat, pgIntern };

class TfrmMain : public setup::TSetupFrameOf<TSetupJob4x> {
public:
    TfrmMain(setup::TfrmForecast* forecast, TfrmOnline* online, bool deviceNotify = true, QWidget* parent = nullptr);
    ~TfrmMain() override;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // The jobs a close waits for, with their bounds.
    static std::span<const TJobCloseBound> CloseBounds();

    axo42::TAXO& Record() const;
    TRecordPage* RecordPage() const { return pageRecord; }
    TSettingsPage* SettingsPage() const { return pageSettings; }
    TInternPage* InternPage() const { return pageIntern; }
    // The program's calibration and shock dialogs; without them the window makes its own.
    void SetDialogs(TfrmCal* cal, TfrmShock* shock);

    void StartJob(const std::string& statusText, TSetupJob4x job);
    void SetBusy(bool busy) override;
    static std::string JobResultText(TSetupJob4x job);

    void ShowInfo();
    void MapChannelLabels();
    void ShowLiveValues();
    std::string FreeCapacityText() const;
    std::string FreeDurationText() const;
    uint8_t ChannelSlot(int channel) const { return labelSlots_.at(static_cast<size_t>(channel)); }

    void btnReadClick();
    void btnCancelClick();
    void btnExitClick();
    void btnOnlineClick();
    void btnRecStopClick();
    void btnFormatClick();
    void btnInternReadClick();
    void btnRecStartClick();
    void btnForecastClick();
    void btnShockClick();
    void btnCfgWriteClick();
    void btnUserCalClick();
    void btnUserDefaultSMBClick();
    void btnInternWriteClick();
    void btnInternCalClick();
    void chkFreezeClick();
    void SetupPagesPageChanged(int index);
    void ApplicationEvents1Idle();

protected:
    void closeEvent(QCloseEvent* event) override;
    void RunStartupAction() override;
    void StartDemo() override;
    void JobDone(TSetupJob4x job) override;
    TJobFailureReport JobFailed(TSetupJob4x job, const TJobFailure& failure) override;
    QProgressBar* FormatMeter() const override;

private:
    void BuildWindow();
    void FormCreate();
    void SetTexts();
    void FormClose();
    void FullRefresh();
    // The limit boxes and the marker alarm box as the limit rows and the recording choices say.
    void RefreshLimitControls();
    // The read button of the page whose job this is; none for the jobs of the window's own.
    QAbstractButton* PageReadButton(TSetupJob4x job) const override;
    void WirePages();
    void ShowPages();
    // The calibration dialog's complete ranges into cal; false when it ended without OK.
    bool RunCalibration(TAccCalibration& cal);

    setup::TfrmForecast* forecast_;
    TfrmOnline* online_;
    TfrmCal* cal_ = nullptr;
    TfrmShock* shock_ = nullptr;
    // The working record as it was when the running job started.
    std::optional<axo42::TAXO> recordAtStart_;

    QPushButton* btnOnline = nullptr;
    TRecordPage* pageRecord = nullptr;
    TLimitPage* pageLimits = nullptr;
    TSettingsPage* pageSettings = nullptr;
    TFormatPage* pageFormat = nullptr;
    TInternPage* pageIntern = nullptr;
};

}  // namespace axo::intern
