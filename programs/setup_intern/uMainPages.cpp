// The main window's side of its set-up pages: what a full refresh shows on them and their buttons.
#include "common/uAxoDlg1V0.h"
#include "common/uLangText.h"
#include "link/uAxoPortList.h"
#include "loggers/axo42/uSetupCommThreadAXO42.h"
#include "programs/setup/uForecast.h"
#include "programs/setup/uSetupTexts.h"
#include "programs/setup_intern/uCal.h"
#include "programs/setup_intern/uInternFormatPage.h"
#include "programs/setup_intern/uInternLimitPage.h"
#include "programs/setup_intern/uInternRecordPage.h"
#include "programs/setup_intern/uInternSettingsPages.h"
#include "programs/setup_intern/uMain.h"
#include "programs/setup_intern/uShock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace axo::intern {
namespace {
using TJob = TSetupCommThread_AXO42;
namespace st = setup::text;
constexpr double kShockDefault = 2.0;  // g
constexpr uint8_t kHwLightInput = 0x40;
}  // namespace

void TfrmMain::SetDialogs(TfrmCal* cal, TfrmShock* shock)
{
    cal_ = cal;
    shock_ = shock;
}

// Connects the page buttons to the handlers below, and gives the record page two callbacks so it
// can enable or show the limits tab without holding the tab widget. Each call adds further Qt
// connections, so calling it twice would run every handler twice per click.
void TfrmMain::WirePages()
{
    pageRecord->EnableLimitsPage = [this](bool on) { SetupPages->setTabEnabled(pgLimits, on); };
    pageRecord->ShowLimitsPage = [this] { SetupPages->setCurrentIndex(pgLimits); };
    connect(pageRecord->btnRecStart, &QPushButton::clicked, this, [this] { btnRecStartClick(); });
    connect(pageRecord->btnForecast, &QPushButton::clicked, this, [this] { btnForecastClick(); });
    connect(pageRecord->btnShock, &QPushButton::clicked, this, [this] { btnShockClick(); });
    connect(pageSettings->btnCfgWrite, &QPushButton::clicked, this, [this] { btnCfgWriteClick(); });
    connect(pageSettings->btnUserCal, &QPushButton::clicked, this, [this] { btnUserCalClick(); });
    connect(pageSettings->btnUserDefaultSMB, &QPushButton::clicked, this, [this] { btnUserDefaultSMBClick(); });
    connect(pageIntern->btnInternWrite, &QPushButton::clicked, this, [this] { btnInternWriteClick(); });
    connect(pageIntern->btnInternCal, &QPushButton::clicked, this, [this] { btnInternCalClick(); });
}

// A full refresh from the record. Capabilities and the limit table are redrawn every time, but
// while chkFreeze is ticked the record settings and limit controls keep what the user entered
// instead of being overwritten. The settings tab is visible only when channel 2 is present or the
// extended features are on.
void TfrmMain::ShowPages()
{
    const axo42::TAXO& rec = Record();
    pageRecord->ShowCapabilities(rec);
    pageRecord->SetupLimitTable();
    if (!chkFreeze->isChecked()) {
        pageRecord->ShowRecordSettings(rec);
        pageRecord->LoadLimitsFromRecord(rec);
        RefreshLimitControls();
    }
    SetupPages->setTabVisible(pgSettings, rec.ChannelPresent[2] || axo42::HasExtendedFeatures());
    pageSettings->ArrangeSettingsPage(rec);
    pageSettings->ShowSettings(rec);
}

// The job starts only when both the record settings and the limits went into the record; because
// && stops at the first false, the limits are not collected when the settings fail.
void TfrmMain::btnRecStartClick()
{
    axo42::TAXO& rec = Record();
    if (pageRecord->CollectRecordConfig(rec) && pageRecord->CollectLimits(rec))
        StartJob(LoadLangString(st::Starting), TJob::jobWriteAndStart);
}

// ForecastInput clears valid when its input is inconsistent. The message is shown, but the
// forecast still runs when forecast_ exists. Without the battery capacity feature the forecast
// gets setup::kNoCapacity instead of rec.BatteryCapacity.
void TfrmMain::btnForecastClick()
{
    const axo42::TAXO& rec = Record();
    bool valid = true;
    const setup::TForecastInput in =
        pageRecord->ForecastInput(axo42::HasLightSensor() && (rec.HardwareFlags & kHwLightInput), valid);
    if (!valid)
        AxoDlg().ShowMessage("Internal error in forecast");
    if (forecast_)
        forecast_->ShowForecast(in, axo42::HasBatteryCapacity() ? rec.BatteryCapacity : setup::kNoCapacity);
}

void TfrmMain::btnShockClick()
{
    // Uses the dialog given to SetDialogs; without one, a dialog owned by own lives only for this
    // click.
    std::unique_ptr<TfrmShock> own;
    TfrmShock* dialog = shock_;
    if (!dialog) {
        own = std::make_unique<TfrmShock>(this);
        dialog = own.get();
    }
    // On OK, Execute replaces this value with the entered threshold; on cancel nothing is applied.
    double threshold = kShockDefault;
    if (dialog->Execute(threshold))
        pageRecord->ApplyShock(threshold);
}

void TfrmMain::btnCfgWriteClick()
{
    if (pageSettings->CollectSettings(Record()))
        StartJob(LoadLangString(st::Writing), TJob::jobWriteSettings);
}

// Runs the calibration dialog on the port selected in cbxInterfacePort. It writes the dialog's
// result into cal only when the dialog was accepted, and returns that outcome so the caller can
// decide what follows.
bool TfrmMain::RunCalibration(TAccCalibration& cal)
{
    std::unique_ptr<TfrmCal> own;
    TfrmCal* dialog = cal_;
    if (!dialog) {
        own = std::make_unique<TfrmCal>(nullptr, this);
        dialog = own.get();
    }
    std::string port;
    GetSelectedPortName(cbxInterfacePort, port);
    dialog->SetPortName(port);
    const bool ok = dialog->Execute() == QDialog::Accepted;
    if (ok)
        dialog->ApplyTo(cal);
    return ok;
}

void TfrmMain::btnUserCalClick()
{
    axo42::TAXO& rec = Record();
    RunCalibration(rec.UserCal);
    // The accelerometer display is refreshed even when the dialog was cancelled.
    pageSettings->ShowAcc(rec);
}

void TfrmMain::btnInternCalClick()
{
    axo42::TAXO& rec = Record();
    // Only an accepted factory calibration is passed on by CopyFactoryAccCalibration; cancelling
    // leaves the record as it was.
    if (RunCalibration(rec.FactoryCal))
        TSettingsPage::CopyFactoryAccCalibration(rec);
    pageSettings->ShowAcc(rec);
}

void TfrmMain::btnUserDefaultSMBClick()
{
    // Changes only the record; unlike the calibration buttons, it does not refresh the
    // accelerometer display here.
    TSettingsPage::CopyFactoryAccCalibration(Record());
}

void TfrmMain::btnInternWriteClick()
{
    // As with btnCfgWriteClick, the write job starts only when the internal page accepted its
    // values into the record.
    if (pageIntern->CollectInternal(Record()))
        StartJob(LoadLangString(st::Writing), TJob::jobWriteInternal);
}

}  // namespace axo::intern
