/*
 * The AXO880 set-up window, which builds the tabbed pages, connects their buttons to jobs and
 * shows what those jobs read. Everything works on one logger record, element 0 of the list that
 * FormCreate fills. A button collects its page into that record, and StartJob hands the job to
 * services_.StartJob for the selected port. JobDone and JobFailed then clear the busy state and
 * refresh the pages from the record, with the freeze check box limiting what is redrawn. A close
 * waits, for the times in kCloseBounds, for write and format jobs, and FormClose then stores the
 * limits and the program settings.
 */
#include "programs/setup/uAxo880SetupMain.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uFiles1V1.h"
#include "common/uSettingsValues.h"
#include "common/uSharedTexts.h"
#include "common/uWidgetBuild.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "link/uExceptions1V0.h"
#include "link/uJobEvents.h"
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "loggers/uLoggerCommon.h"
#include "programs/setup/uAxo880DisplayPage.h"
#include "programs/setup/uAxo880LimitsPage.h"
#include "programs/setup/uAxo880RecordPage.h"
#include "programs/setup/uAxo880SettingsPages.h"
#include "programs/setup/uFormatPage.h"
#include "programs/setup/uAxo880SetupTexts.h"
#include "programs/setup/uAxoID.h"
#include "programs/setup/uChannelCal.h"
#include "programs/setup/uChannelFormat.h"
#include "programs/setup/uForecast.h"
#include "programs/setup/uSetupInternShared.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace axo::setup {

using J880 = TSetupCommThread_AXO880;

namespace {

// Title prefix; SetTexts appends the program file's version text to it.
constexpr const char* kTitle = "AXO880 Setup ";
// Groups 0, 1, 2, 3 and 5 feed the forecast's intervals i0 to i4.
constexpr int kForecastGroups[] = {0, 1, 2, 3, 5};

}  // namespace

// Each StartJob call creates a new communication thread for one job, with an empty log callback,
// and returns the thread's handle.
TSetupServices DefaultSetupServices()
{
    TSetupServices s;
    s.StartJob = [](TWindowHandle window, const std::string& port, bool frozen, TSetupJob880 job) {
        auto thread = std::make_shared<TSetupCommThread_AXO880>(window, port, TLogCallback{});
        // The freeze state is set before the job starts, so the job runs with the state the window
        // had when it was started.
        thread->SetFrozen(frozen);
        thread->StartJob(job);
        return thread->Handle();
    };
    s.DeviceNotify = [](TWindowHandle window) { return MakeDeviceNotify(window); };
    return s;
}

namespace {
// A write cut short leaves part of the new settings in the logger, a format cut short a logger that
// cannot record: a close waits for them. A read is not waited for.
const TJobCloseBound kCloseBounds[] = {
    {CodeOf(J880::jobWriteAndStart), kCloseWaitWriteMs}, {CodeOf(J880::jobWriteMisc), kCloseWaitWriteMs},
    {CodeOf(J880::jobWriteDisplay), kCloseWaitWriteMs},  {CodeOf(J880::jobWriteInternal), kCloseWaitWriteMs},
    {CodeOf(J880::jobFormat), kCloseWaitFormatMs},
};
}  // namespace

// The same table the constructor passes to TSetupFrameOf, so the close waits and this accessor
// cannot differ.
std::span<const TJobCloseBound> TfrmMain::CloseBounds()
{
    return kCloseBounds;
}

TfrmMain::TfrmMain(TSetupServices services, TfrmForecast* forecast, QWidget* parent)
    : TSetupFrameOf(kCloseBounds, parent), services_(std::move(services)), forecast_(forecast)
{
    // BuildWindow must run first: FormCreate uses the pages, the tab widget and the buttons it
    // creates.
    BuildWindow();
    FormCreate();
    // Device notification is optional; without a DeviceNotify service, deviceNotify_ stays unset.
    if (services_.DeviceNotify)
        deviceNotify_ = services_.DeviceNotify(messages_->Handle());
    // A zero-delay single shot runs the first idle work only after the constructor has returned
    // and the event loop is running.
    QTimer::singleShot(0, this, [this] { ApplicationEvents1Idle(); });
}

TfrmMain::~TfrmMain() = default;

// Valid only after FormCreate has added the record; every page and job handler reads and writes
// this one element.
axo880::TAXO& TfrmMain::Record() const
{
    return axo880::AXOList()[0];
}

// ---- Creation ----------------------------------------------------------------------------------

void TfrmMain::BuildWindow()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    BuildGeneralGroup(central, true);
    BuildCommandGroup(central, nullptr);
    BuildInfoGroup(central);

    // The tab widget stays hidden until ShowRecord shows a record; KeepRoomWhenHidden is applied
    // to it while it is hidden.
    SetupPages = MakeNamed<QTabWidget>(central, "SetupPages");
    KeepRoomWhenHidden(SetupPages);
    // The limits page is made first because the base page's constructor takes it.
    pageLimits = new TLimitsPage(SetupPages);
    pageBase = new TBasePage(SetupPages, pageLimits);
    pageSettings = new TSettingsPage(SetupPages);
    pageDisplay = new TDisplayPage(SetupPages);
    pageFormat = new TFormatPage(SetupPages);
    pageIntern = new TInternPage(SetupPages);
    // The order of addTab sets the tab indices that pgBase, pgLimits, pgSettings, pgDisplay,
    // pgFormat and pgIntern name, so this list must stay in step with them.
    for (QWidget* p :
         std::initializer_list<QWidget*>{pageBase, pageLimits, pageSettings, pageDisplay, pageFormat, pageIntern})
        SetupPages->addTab(p, QString());

    LayOutFrame(central, -1);

    connect(btnRead, &QPushButton::clicked, this, [this] { btnReadClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(chkFreeze, &QCheckBox::clicked, this, [this] { chkFreezeClick(); });
    connect(pageFormat->btnFormat, &QPushButton::clicked, this, [this] { btnFormatClick(); });
    // Reading the user settings, like reading the display, closes an open forecast window first.
    connect(pageSettings->btnCfgRead, &QPushButton::clicked, this, [this] {
        if (forecast_)
            forecast_->close();
        StartJob(LoadLangString(text::Reading), J880::jobReadMisc);
    });
    connect(pageDisplay->btnDispRead, &QPushButton::clicked, this, [this] {
        if (forecast_)
            forecast_->close();
        StartJob(LoadLangString(text::Reading), J880::jobReadDisplay);
    });
    connect(SetupPages, &QTabWidget::currentChanged, this, [this](int index) { SetupPagesPageChanged(index); });
    // The base page cannot reach the tab widget itself; these callbacks let it switch tabs and
    // enable the limits tab, which FormCreate disables.
    pageBase->ShowPage = [this](int page) { SetupPages->setCurrentIndex(page); };
    pageBase->EnableLimitsPage = [this](bool on) { SetupPages->setTabEnabled(pgLimits, on); };
    connect(pageBase->btnRecStart, &QPushButton::clicked, this, [this] { btnRecStartClick(); });
    connect(pageBase->btnRecStop, &QPushButton::clicked, this, [this] { btnRecStopClick(); });
    connect(pageBase->btnForecast, &QPushButton::clicked, this, [this] { btnForecastClick(); });
    connect(pageLimits->btnLimitsBack, &QPushButton::clicked, this, [this] { SetupPages->setCurrentIndex(pgBase); });
    connect(pageSettings->btnCfgWrite, &QPushButton::clicked, this, [this] { btnCfgWriteClick(); });
    connect(pageSettings->btnCfgFormat, &QPushButton::clicked, this,
            [this] { pageSettings->btnCfgFormatClick(Record(), *frmChannelFormat); });
    connect(pageSettings->btnCfgCal, &QPushButton::clicked, this,
            [this] { pageSettings->btnCfgCalClick(Record(), *frmChannelCal, SelectedPort()); });
    connect(pageDisplay->btnDispWrite, &QPushButton::clicked, this, [this] { btnDispWriteClick(); });
    connect(pageIntern->btnInternRead, &QPushButton::clicked, this,
            [this] { StartJob(LoadLangString(text::Reading), J880::jobReadInternal); });
    connect(pageIntern->btnInternWrite, &QPushButton::clicked, this, [this] { btnInternWriteClick(); });
    // Both dialogs are created here, before any click can reach the lambdas that dereference them.
    frmChannelFormat = new TfrmChannelFormat(this);
    frmChannelCal = new TfrmChannelCal(DefaultStartMeasure(), this);
    connect(cbxInterfacePort, &QComboBox::activated, this, [this](int) {
        std::string name;
        GetSelectedPortName(cbxInterfacePort, name);
    });
}

void TfrmMain::FormCreate()
{
    // The list is cleared and holds exactly one record afterwards; FullReadNeeded makes the first
    // ShowRecord mark the settings and display pages as unread.
    axo880::AXOList().Clear();
    axo880::TAXO& rec = axo880::AXOList().Add();
    rec.FullReadNeeded = true;

    SetTexts();
    pageBase->LoadLimitsFromSettings();

    SetupPages->setVisible(false);
    SetupPages->setTabEnabled(pgLimits, false);
    // The internal tab is shown only in internal mode.
    SetupPages->setTabVisible(pgIntern, InternalMode());
    ClearInfo();
    pageFormat->pgbFormat->setValue(0);
    pageSettings->SetupChannelColumns();
    SetBusy(false);
    SetStatusText({});

    // A single valid device class is registered: the AXO880 class.
    SetValidClassCount(1);
    SetValidClass(0, axo880::kDeviceClass, 0, 0);
}

void TfrmMain::SetTexts()
{
    SetFrameTexts();
    SetupPages->setTabText(pgBase, L(text::BasicSettings));
    SetupPages->setTabText(pgLimits, L(text::LimitsPage));
    SetupPages->setTabText(pgSettings, L(text::UserSettings));
    SetupPages->setTabText(pgDisplay, "Anzeige");
    SetupPages->setTabText(pgFormat, L(text::FormatMemory));
    SetupPages->setTabText(pgIntern, "Intern");
    SetProgramTitle(kTitle, GetFileVersionText3(ProgramFileName()));
}

// ---- Start-up ----------------------------------------------------------------------------------

void TfrmMain::ApplicationEvents1Idle()
{
    RunFirstIdle();
}

void TfrmMain::RunStartupAction()
{
    btnReadClick();
}

void TfrmMain::StartDemo()
{
    // Demo mode fills the record with demo data instead of reading a logger.
    axo880::FillDemo(Record());
    EnterDemoMode(pgIntern, J880::jobRead);
}

// ---- Jobs --------------------------------------------------------------------------------------

void TfrmMain::StartJob(const std::string& statusText, TSetupJob880 job)
{
    // The start function reads the freeze box when it runs for a port, not when the button was
    // clicked; without a StartJob service it stays empty.
    TStartOnPort start;
    if (services_.StartJob)
        start = [this, job](const std::string& port) {
            return services_.StartJob(Handle(), port, chkFreeze->isChecked(), job);
        };
    StartJobOnPort(statusText, job, start);
}

void TfrmMain::SetBusy(bool busy)
{
    SetFrameBusy(busy);
    // A format must run to its end: it is never offered for cancelling.
    btnCancel->setVisible(busy && RunningJob() != J880::jobFormat);
}

// The settings and display jobs share their result texts; any job not listed gets "OK".
std::string TfrmMain::JobResultText(TSetupJob880 job)
{
    switch (job) {
    case J880::jobRead: return LoadLangString(text::ReadDone);
    case J880::jobWriteAndStart: return LoadLangString(text::WriteDone);
    case J880::jobStop: return LoadLangString(text::StopDone);
    case J880::jobReadMisc:
    case J880::jobReadDisplay: return "Einstellungen erfolgreich gelesen..";
    case J880::jobWriteMisc:
    case J880::jobWriteDisplay: return LoadLangString(text::SettingsWritten);
    case J880::jobFormat: return LoadLangString(text::MemoryFormatted);
    case J880::jobReadInternal: return LoadLangString(text::InternalRead);
    case J880::jobWriteInternal: return LoadLangString(text::InternalWritten);
    default: return "OK";
    }
}

QProgressBar* TfrmMain::FormatMeter() const
{
    return pageFormat->pgbFormat;
}

void TfrmMain::JobDone(TSetupJob880 job)
{
    // Both the success and the failure path start a port search and leave the busy state.
    StartPortSearchOnce(Handle());
    SetBusy(false);
    SetStatusText(JobResultText(job));
    axo880::TAXO& rec = Record();
    switch (job) {
    case J880::jobRead:
    case J880::jobWriteAndStart:
    case J880::jobStop:
        // The internal page holds one logger's serial number and sensors, frozen or not: it is
        // never written to another logger.
        if (rec.FullReadNeeded)
            pageIntern->SetRead(false);
        // While frozen only labels, info and live values are refreshed, so the pages keep what the
        // user has entered.
        if (chkFreeze->isChecked()) {
            MapChannelLabels();
            ShowInfo();
            ShowLiveValues();
        } else {
            ShowRecord();
        }
        // readAndFormat_ moves a finished read to the format page; both handlers clear it, so it
        // covers one job only.
        if (job == J880::jobRead && readAndFormat_)
            SetupPages->setCurrentIndex(pgFormat);
        TraceInfo();
        break;
    case J880::jobReadMisc:
        // The start-up time group is shown only when the record reports an analog part.
        pageSettings->gbxSettingsAnalog->setVisible(rec.AnalogPresent);
        pageSettings->ShowMisc(rec);
        pageSettings->SetRead(true);
        break;
    case J880::jobWriteMisc:
    case J880::jobWriteDisplay: break;
    case J880::jobReadDisplay:
        pageDisplay->FillDisplayCombos(rec);
        pageDisplay->ShowDisplay(rec);
        pageDisplay->SetRead(true);
        break;
    case J880::jobFormat:
        // The format meter is set to its maximum, whatever the last reported progress was.
        pageFormat->pgbFormat->setValue(pageFormat->pgbFormat->maximum());
        AxoDlg().MessageDlg(LoadLangString(text::FormatDone), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK},
                            TMsgDlgBtn::mbOK);
        break;
    case J880::jobReadInternal:
        pageIntern->ShowInternal(rec);
        pageIntern->SetRead(true);
        break;
    case J880::jobWriteInternal: ShowInfo(); break;
    // A job this switch does not know gets a generic message box.
    default: AxoDlg().MessageDlg("ERROR MSG_OK", TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK); break;
    }
    readAndFormat_ = false;
}

TJobFailureReport TfrmMain::JobFailed(TSetupJob880 job, const TJobFailure& failure)
{
    const int code = failure.Code;
    StartPortSearchOnce(Handle());
    readAndFormat_ = false;
    SetBusy(false);
    // The job refused a limit before writing anything: say which one.
    const bool limitRefused = code == err::kValueRange && job == J880::jobWriteAndStart;
    // The internal page's texts are fixed German ones.
    return FailedJobReport(code, limitRefused ? LimitFailureText(failure) : FailedJobText(failure),
                           job == J880::jobWriteInternal);
}

// Maps each page job, read or write, to that page's read button; jobs outside the three pages give
// nullptr.
QAbstractButton* TfrmMain::PageReadButton(TSetupJob880 job) const
{
    switch (job) {
    case J880::jobReadMisc:
    case J880::jobWriteMisc: return pageSettings->btnCfgRead;
    case J880::jobReadDisplay:
    case J880::jobWriteDisplay: return pageDisplay->btnDispRead;
    case J880::jobReadInternal:
    case J880::jobWriteInternal: return pageIntern->btnInternRead;
    default: return nullptr;
    }
}

// Finds the first present, limit-capable channel whose L1 or L2 PhysToRaw refuses with EAxo and
// names it by its 1-based number and name; for example, channel index 2 named "Temp" gives "3
// (Temp)". The loop stops once a channel is found.
std::string TfrmMain::LimitFailureText(const TJobFailure& failure) const
{
    const axo880::TAXO& rec = Record();
    std::string which;
    for (int ch = 0; ch < kChannelCount && which.empty(); ++ch) {
        const axo880::TChannelRecord& c = rec.Channels[static_cast<size_t>(ch)];
        if (!c.Present || !c.LimitCapable)
            continue;
        try {
            axo880::PhysToRaw(rec, ch, c.L1);
            axo880::PhysToRaw(rec, ch, c.L2);
        } catch (const EAxo&) {
            which = std::to_string(ch + 1) + " (" + axo880::ChannelName(rec, ch) + ")";
        }
    }
    // Another logger's own gain refused it: its reason names the channel.
    if (which.empty())
        which = failure.Message;
    std::string t = LoadLangString(text::LimitOutOfRange);
    // Only the first "%s" is replaced; a text without one is returned unchanged.
    const auto at = t.find("%s");
    if (at != std::string::npos)
        t.replace(at, 2, which);
    return t;
}

// ---- Showing the record ------------------------------------------------------------------------

void TfrmMain::ShowRecord()
{
    axo880::TAXO& rec = Record();
    if (chkFreeze->isChecked()) {
        MapChannelLabels();
        ShowInfo();
        ShowLiveValues();
        return;
    }
    // A full show always opens on the base page and makes the tab widget visible.
    SetupPages->setCurrentIndex(pgBase);
    SetupPages->setVisible(true);
    pageBase->EndLimitEditing(false);
    // After a new logger has been read, the settings and display pages are marked unread, hiding
    // their writing until they are read again.
    if (rec.FullReadNeeded) {
        pageSettings->SetRead(false);
        pageDisplay->SetRead(false);
    }
    MapChannelLabels();
    pageBase->ShowGroups(rec);
    pageBase->SetupLimitTable(rec);
    ShowInfo();
    ShowLiveValues();
    pageBase->ShowRecordSettings(rec);
    pageBase->LoadLimitsFromRecord(rec);
    pageBase->UpdateLimitControls(true);
    // Cleared last, so a later ShowRecord for the same logger keeps the read state of the settings
    // and display pages.
    rec.FullReadNeeded = false;
}

void TfrmMain::MapChannelLabels()
{
    const axo880::TAXO& rec = Record();
    MapLabelPairs(
        kBatteryChannel - 1, [&](int ch) { return rec.Channels[static_cast<size_t>(ch)].Present; },
        [&](int ch) { return axo880::ChannelName(rec, ch); });
}

void TfrmMain::ShowLiveValues()
{
    const axo880::TAXO& rec = Record();
    ShowPairValues([&](int ch) { return LiveValueText(rec, ch); });
}

void TfrmMain::ShowInfo()
{
    const axo880::TAXO& rec = Record();
    TLoggerInfo info = LoggerInfoOf(rec);
    info.TypeName = ModelName(rec.DeviceClass);
    info.FreeCapacity = FreeCapacityText();
    info.TimeDiff = TimeDiffText();
    ShowLoggerInfo(info);
}

std::string TfrmMain::TimeDiffText() const
{
    const axo880::TAXO& rec = Record();
    return ClockOffsetText(rec.ClockValid, rec.ClockOffset);
}

std::string TfrmMain::FreeDurationText() const
{
    const axo880::TAXO& rec = Record();
    TForecastInput in;
    // Each forecast interval takes the timer of its group; for example, if group 5 uses timer 3,
    // Interval[4] becomes TimerInterval[2]. A timer outside 1 to 8 leaves that interval as
    // TForecastInput sets it.
    for (size_t k = 0; k < std::size(kForecastGroups); ++k) {
        const int timer = rec.GroupTimer[static_cast<size_t>(kForecastGroups[k])];
        if (timer >= 1 && timer <= 8)
            in.Interval[k] = static_cast<int32_t>(rec.TimerInterval[static_cast<size_t>(timer - 1)]);
    }
    in.Entries = kAxo880ForecastEntries;
    // Flag is 1 only for FastPeakMode 2; every other mode gives 0.
    in.Flag = rec.FastPeakMode == 2 ? 1 : 0;
    const TForecastModel model{TForecastBuild::Axo880};
    // The memory duration is shown in square brackets after the free capacity.
    return "[" + FormatDuration(model.MemoryDuration(in)) + "]";
}

std::string TfrmMain::FreeCapacityText() const
{
    const axo880::TAXO& rec = Record();
    return setup::FreeCapacityText(rec.MemoryState, rec.Status, rec.ActualPage, rec.LimitPage, FreeDurationText());
}

void TfrmMain::CheckSilently(QCheckBox* box, bool checked)
{
    setup::CheckSilently(box, checked);
}

// ---- Buttons -----------------------------------------------------------------------------------

void TfrmMain::btnReadClick()
{
    setup::btnReadClick(forecast_, J880::jobRead, [this](const std::string& t, TSetupJob880 job) { StartJob(t, job); });
}

void TfrmMain::btnExitClick()
{
    close();
}

void TfrmMain::btnCancelClick()
{
    // A running format is never interrupted.
    if (!JobRunning() || RunningJob() == J880::jobFormat)
        return;
    StopRunningJob();
}

void TfrmMain::btnFormatClick()
{
    // Formatting starts only after the user has confirmed it.
    if (FormatConfirmed())
        StartJob(LoadLangString(text::Formatting), J880::jobFormat);
}

void TfrmMain::chkFreezeClick()
{
    const bool frozen = chkFreeze->isChecked();
    // On the display page, freezing greys its pages and blocks reading; on any other page it
    // returns to the base page and greys Panel7.
    if (SetupPages->currentIndex() == pgDisplay) {
        SetFrozenLook(pageDisplay->DisplayPages, frozen);
        pageDisplay->btnDispRead->setEnabled(!frozen);
    } else {
        if (frozen)
            SetupPages->setCurrentIndex(pgBase);
        SetFrozenLook(pageBase->Panel7, frozen);
        if (!frozen)
            pageBase->UpdateLimitControls(true);
    }
    // Unfreezing redraws a record that was read while frozen and so never fully shown.
    if (!frozen && Record().FullReadNeeded)
        ShowRecord();
}

void TfrmMain::SetupPagesPageChanged(int index)
{
    // While frozen only the base page may be shown.
    if (chkFreeze->isChecked() && index != pgBase) {
        SetupPages->setCurrentIndex(pgBase);
        return;
    }
    // Leaving the limits page ends its editing; entering it starts editing, and returning to the
    // base page refreshes the limit controls.
    if (shownPage_ == pgLimits && index != pgLimits)
        pageBase->EndLimitEditing(true);
    shownPage_ = index;
    if (index == pgBase)
        pageBase->UpdateLimitControls(true);
    else if (index == pgLimits)
        pageLimits->StartEditing();
}

std::string TfrmMain::SelectedPort() const
{
    std::string port;
    GetSelectedPortName(cbxInterfacePort, port);
    return port;
}

void TfrmMain::btnRecStartClick()
{
    axo880::TAXO& rec = Record();
    // The && stops at the first failure: the limits are not collected and nothing is written if
    // the record configuration is refused.
    if (pageBase->CollectRecordConfig(rec) && pageBase->CollectLimits(rec))
        StartJob(LoadLangString(text::Starting), J880::jobWriteAndStart);
}

void TfrmMain::btnRecStopClick()
{
    StartJob(LoadLangString(text::Stopping), J880::jobStop);
}

void TfrmMain::btnForecastClick()
{
    if (forecast_)
        forecast_->ShowForecast(pageBase->ForecastInput(), Record().HardwareInfo);
}

void TfrmMain::btnCfgWriteClick()
{
    // CollectMisc returns no result, so the write always starts with what the page holds.
    pageSettings->CollectMisc(Record());
    StartJob(LoadLangString(text::Writing), J880::jobWriteMisc);
}

void TfrmMain::btnDispWriteClick()
{
    pageDisplay->CollectDisplay(Record());
    StartJob(LoadLangString(text::Writing), J880::jobWriteDisplay);
}

void TfrmMain::btnInternWriteClick()
{
    // A false result from CollectInternal stops the write; the page has already shown its message.
    if (pageIntern->CollectInternal(Record()))
        StartJob(LoadLangString(text::Writing), J880::jobWriteInternal);
}

// ---- Closing -----------------------------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // FormClose runs only when CloseQuery accepts the close.
    if (CloseQuery(event))
        FormClose();
}

void TfrmMain::FormClose()
{
    if (forecast_)
        forecast_->close();
    // Limit editing is ended before the defaults and the program settings are saved.
    pageBase->EndLimitEditing(true);
    pageBase->SaveDefaults();
    SaveProgramSettings(TAxoProgram::axo880_set_up);
}

}  // namespace axo::setup
