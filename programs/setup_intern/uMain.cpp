/*
 * Runs the main window of the internal AXO42 set-up program. It builds the general, command and
 * info groups and a notebook of five pages, starts each device job on the chosen port and reacts
 * when the job ends or fails. The working record is item 0 of the global AXO list. StartJob copies
 * that record just before a job starts, so a failed full read can put the old logger's record
 * back. JobDone and JobFailed then drop the copy. Finished reads, writes and stops redraw every
 * page, while the serial check redraws only the internal page. Closing waits a bounded time for
 * write and format jobs, then saves the record page's defaults and the program settings.
 */
#include "programs/setup_intern/uMain.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uFiles1V1.h"
#include "common/uSettingsCatalog.h"
#include "common/uSettingsValues.h"
#include "common/uSharedTexts.h"
#include "common/uWidgetBuild.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "link/uExceptions1V0.h"
#include "link/uJobEvents.h"
#include "loggers/axo42/uSetupCommThreadAXO42.h"
#include "loggers/uLoggerCommon.h"
#include "programs/setup/uForecast.h"
#include "programs/setup/uSetupInternShared.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"
#include "programs/setup_intern/uInternJob.h"
#include "programs/setup_intern/uInternFormatPage.h"
#include "programs/setup_intern/uInternLimitPage.h"
#include "programs/setup_intern/uInternRecordPage.h"
#include "programs/setup_intern/uInternSettingsPages.h"
#include "programs/setup_intern/uOnline.h"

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

#include <algorithm>
#include <chrono>

namespace axo::intern {
namespace {

using setup::kLabelPairs;
using TJob = TSetupCommThread_AXO42;
namespace st = setup::text;

constexpr const char* kTitle = "AXO42 Setup ";
// The highest channel index MapChannelLabels hands to MapLabelPairs.
constexpr int kLastListedChannel = 11;
// How long closing waits for a job that was asked to stop (real time).
constexpr std::chrono::milliseconds kCloseBound{5000};

// GroupTimer holds a 1-based timer number. For example, GroupTimer[2] = 3 yields TimerInterval[2].
// A timer of 0, or one above 8, gives 0. The group index itself is not checked; the callers pass 0
// to 3 and 15.
int32_t TimerIntervalOfGroup(const axo42::TAXO& rec, int group)
{
    const int timer = rec.GroupTimer[static_cast<size_t>(group)];
    if (timer < 1 || timer > 8)
        return 0;
    return static_cast<int32_t>(rec.TimerInterval[static_cast<size_t>(timer - 1)]);
}

}  // namespace

namespace {
// A write cut short leaves part of the new settings in the logger, a format cut short a logger that
// cannot record: a close waits for them.
const TJobCloseBound kCloseBounds[] = {
    {CodeOf(TJob::jobWriteAndStart), kCloseWaitWriteMs},
    {CodeOf(TJob::jobWriteSettings), kCloseWaitWriteMs},
    {CodeOf(TJob::jobWriteInternal), kCloseWaitWriteMs},
    {CodeOf(TJob::jobFormat), kCloseWaitFormatMs},
};
}  // namespace

std::span<const TJobCloseBound> TfrmMain::CloseBounds()
{
    return kCloseBounds;
}

// BuildWindow must run first because FormCreate uses its widgets. Device notification needs the
// message window's handle. The zero-delay single shot runs ApplicationEvents1Idle only once the
// event loop is processing, after construction is over.
TfrmMain::TfrmMain(setup::TfrmForecast* forecast, TfrmOnline* online, bool deviceNotify, QWidget* parent)
    : TSetupFrameOf(kCloseBounds, parent, kCloseBound), forecast_(forecast), online_(online)
{
    BuildWindow();
    FormCreate();
    if (deviceNotify)
        deviceNotify_ = MakeDeviceNotify(messages_->Handle());
    QTimer::singleShot(0, this, [this] { ApplicationEvents1Idle(); });
}

TfrmMain::~TfrmMain() = default;

// FormCreate fills the list with two records, so item 0 exists from then on. Every page and job in
// this window works on item 0 only.
axo42::TAXO& TfrmMain::Record() const
{
    return axo42::AXOList().GetItem(0);
}

// ---- Creation ----------------------------------------------------------------------------------

void TfrmMain::BuildWindow()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    BuildGeneralGroup(central, false);
    btnOnline = BuildCommandGroup(central, "btnOnline");
    BuildInfoGroup(central);

    SetupPages = MakeNamed<QTabWidget>(central, "SetupPages");
    setup::KeepRoomWhenHidden(SetupPages);
    // The pages are added in the order of TInternPageIndex. The tab indices pgRecord through
    // pgIntern used by setTabText and setCurrentIndex depend on this order.
    pageRecord = new TRecordPage(SetupPages);
    pageLimits = new TLimitPage(SetupPages);
    pageSettings = new TSettingsPage(SetupPages);
    pageFormat = new TFormatPage(SetupPages);
    pageIntern = new TInternPage(SetupPages);
    for (QWidget* p : std::initializer_list<QWidget*>{pageRecord, pageLimits, pageSettings, pageFormat, pageIntern})
        SetupPages->addTab(p, QString());

    LayOutFrame(central, 2);

    connect(btnRead, &QPushButton::clicked, this, [this] { btnReadClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnOnline, &QPushButton::clicked, this, [this] { btnOnlineClick(); });
    connect(chkFreeze, &QCheckBox::clicked, this, [this] { chkFreezeClick(); });
    connect(pageRecord->btnRecStop, &QPushButton::clicked, this, [this] { btnRecStopClick(); });
    connect(pageFormat->btnFormat, &QPushButton::clicked, this, [this] { btnFormatClick(); });
    connect(pageIntern->btnInternRead, &QPushButton::clicked, this, [this] { btnInternReadClick(); });
    WirePages();
    // While frozen only the recording page may be shown.
    connect(SetupPages, &QTabWidget::currentChanged, this, [this](int index) { SetupPagesPageChanged(index); });
}

void TfrmMain::FormCreate()
{
    // The list is cleared and refilled on each creation, so Record() never sees a record left over
    // from an earlier window.
    axo42::AXOList().Clear();
    axo42::AXOList().Add();
    axo42::AXOList().Add();

    SetTexts();
    SetupPages->setVisible(false);
    // The limits tab starts disabled. The internal tab is shown only when the program runs in
    // internal mode.
    SetupPages->setTabEnabled(pgLimits, false);
    SetupPages->setTabVisible(pgIntern, InternalMode());
    ClearInfo();
    btnOnline->setVisible(false);
    pageFormat->pgbFormat->setValue(0);
    SetBusy(false);
    SetStatusText({});

    SetValidClassCount(1);
    SetValidClass(0, axo42::kDeviceClass, 0, 0);
    // Both limit sets, 0 and 1, come from the saved settings before any logger is read.
    pageRecord->LoadLimitsFromSettings(0);
    pageRecord->LoadLimitsFromSettings(1);
}

void TfrmMain::SetTexts()
{
    SetFrameTexts();
    btnOnline->setText(L(st::Online));
    SetupPages->setTabText(pgRecord, L(st::BasicSettings));
    SetupPages->setTabText(pgLimits, L(st::LimitsPage));
    SetupPages->setTabText(pgSettings, L(st::UserSettings));
    SetupPages->setTabText(pgFormat, L(st::FormatMemory));
    // The internal tab's caption is a fixed text and is not taken from the language table.
    SetupPages->setTabText(pgIntern, "Intern");
    SetProgramTitle(kTitle, GetFileVersionText(ProgramFileName()));
}

// ---- Start-up ----------------------------------------------------------------------------------

void TfrmMain::ApplicationEvents1Idle()
{
    RunFirstIdle();
}

void TfrmMain::StartDemo()
{
    axo42::FillDemo(Record());
    EnterDemoMode(pgIntern, TJob::jobReadAll);
}

// ---- Jobs --------------------------------------------------------------------------------------

void TfrmMain::StartJob(const std::string& statusText, TSetupJob4x job)
{
    // The lambda runs once a port has been picked. The record is copied right before the job
    // starts, so the copy matches what the screen showed.
    StartJobOnPort(statusText, job, [this, job](const std::string& port) {
        // A failed read must not leave the record half of one logger and half of another.
        recordAtStart_ = Record();
        return StartAxo42Job(Handle(), port, job);
    });
}

void TfrmMain::SetBusy(bool busy)
{
    SetFrameBusy(busy);
    btnCancel->setVisible(busy);
    btnOnline->setEnabled(!busy);
}

// Static, so it needs no window. A job not listed here reports "OK".
std::string TfrmMain::JobResultText(TSetupJob4x job)
{
    switch (job) {
    case TJob::jobReadAll: return LoadLangString(st::ReadDone);
    case TJob::jobWriteAndStart: return LoadLangString(st::WriteDone);
    case TJob::jobStop: return LoadLangString(st::StopDone);
    case TJob::jobWriteSettings: return LoadLangString(st::SettingsWritten);
    case TJob::jobFormat: return LoadLangString(st::MemoryFormatted);
    case TJob::jobSerialCheck: return LoadLangString(st::InternalRead);
    case TJob::jobWriteInternal: return LoadLangString(st::InternalWritten);
    default: return "OK";
    }
}

QProgressBar* TfrmMain::FormatMeter() const
{
    return pageFormat->pgbFormat;
}

// The steps run in a set order: port search, then dropping the snapshot, leaving the busy state
// and setting the status text, and only then the redraw for the job. readAndFormat_ is cleared
// last, so a read started for formatting switches to the format page exactly once.
void TfrmMain::JobDone(TSetupJob4x job)
{
    StartPortSearchOnce(Handle());
    recordAtStart_.reset();
    SetBusy(false);
    SetStatusText(JobResultText(job));
    switch (job) {
    case TJob::jobReadAll:
    case TJob::jobWriteAndStart:
    case TJob::jobStop:
    case TJob::jobWriteSettings:
        FullRefresh();
        if (job == TJob::jobReadAll && readAndFormat_)
            SetupPages->setCurrentIndex(pgFormat);
        TraceInfo();
        break;
    case TJob::jobFormat:
        // The meter is set to its maximum so it shows the format as complete before the message
        // appears.
        pageFormat->pgbFormat->setValue(pageFormat->pgbFormat->maximum());
        AxoDlg().ShowMsg(LoadLangString(st::FormatDone), TMsgDlgType::mtInformation);
        break;
    case TJob::jobSerialCheck: pageIntern->ShowInternal(Record()); break;
    case TJob::jobWriteInternal: ShowInfo(); break;
    // A job with no branch of its own only shows a plain error box.
    default: AxoDlg().MessageDlg("ERROR MSG_OK", TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK); break;
    }
    readAndFormat_ = false;
}

void TfrmMain::FullRefresh()
{
    // The record tab is chosen before the notebook is made visible, so the first page shown after
    // a read is always the record page.
    SetupPages->setCurrentIndex(pgRecord);
    SetupPages->setVisible(true);
    MapChannelLabels();
    ShowInfo();
    ShowLiveValues();
    ShowPages();
}

// Only a failed full read restores the snapshot. Other failed jobs leave the record as it is and
// only clear the snapshot.
TJobFailureReport TfrmMain::JobFailed(TSetupJob4x job, const TJobFailure& failure)
{
    StartPortSearchOnce(Handle());
    readAndFormat_ = false;
    // The read of another logger may have stopped half way: the record is the old logger's again.
    if (job == TJob::jobReadAll && recordAtStart_)
        Record() = *recordAtStart_;
    recordAtStart_.reset();
    SetBusy(false);
    // The internal page's texts are fixed German ones.
    return FailedJobReport(failure.Code, setup::FailedJobText(failure), job == TJob::jobWriteInternal);
}

// The serial check and the internal write belong to the internal page's read button. Every other
// job returns null.
QAbstractButton* TfrmMain::PageReadButton(TSetupJob4x job) const
{
    if (job == TJob::jobSerialCheck || job == TJob::jobWriteInternal)
        return pageIntern->btnInternRead;
    return nullptr;
}

// ---- Showing the record ------------------------------------------------------------------------

void TfrmMain::MapChannelLabels()
{
    const axo42::TAXO& rec = Record();
    MapLabelPairs(
        kLastListedChannel, [&](int ch) { return rec.ChannelPresent[static_cast<size_t>(ch)]; },
        [&](int ch) { return axo42::ChannelName(rec, ch); });
}

void TfrmMain::ShowLiveValues()
{
    const axo42::TAXO& rec = Record();
    ShowPairValues([&](int ch) { return setup::LiveValueText(rec, ch); });
}

void TfrmMain::ShowInfo()
{
    const axo42::TAXO& rec = Record();
    setup::TLoggerInfo info = setup::LoggerInfoOf(rec);
    info.TypeName = axo42::TypeName(rec);
    info.FreeCapacity = FreeCapacityText();
    info.TimeDiff = setup::ClockOffsetText(rec.ClockValid, rec.ClockOffset);
    ShowLoggerInfo(info);
}

// Timer groups 0 to 3 fill forecast slots 0 to 3, slot 4 is zero and group 15 fills slot 5. The
// forecast window's model is used when there is one, otherwise the reference model. Any exception
// gives an empty text, so the capacity text then has no duration.
std::string TfrmMain::FreeDurationText() const
{
    const axo42::TAXO& rec = Record();
    try {
        setup::TForecastInput in;
        constexpr int kGroups[] = {0, 1, 2, 3};
        for (size_t k = 0; k < std::size(kGroups); ++k)
            in.Interval[k] = TimerIntervalOfGroup(rec, kGroups[k]);
        in.Interval[4] = 0;
        in.Interval[5] = TimerIntervalOfGroup(rec, 15);
        in.Entries = setup::kAxo42ForecastEntries;
        in.Flag = 0;
        const double seconds = forecast_ ? forecast_->MemoryDuration(in)
                                         : setup::TForecastModel{setup::TForecastBuild::Reference}.MemoryDuration(in);
        return "[" + setup::FormatDuration(seconds) + "]";
    } catch (const std::exception&) {
        return {};
    }
}

std::string TfrmMain::FreeCapacityText() const
{
    const axo42::TAXO& rec = Record();
    return setup::FreeCapacityText(rec.MemoryState, rec.Status, rec.ActualPage, rec.LimitPage, FreeDurationText());
}

// ---- Buttons -----------------------------------------------------------------------------------

void TfrmMain::btnReadClick()
{
    setup::btnReadClick(forecast_, TJob::jobReadAll,
                        [this](const std::string& t, TSetupJob4x job) { StartJob(t, job); });
}

void TfrmMain::btnCancelClick()
{
    // With no job running, the click does nothing.
    if (!JobRunning())
        return;
    StopRunningJob();
}

void TfrmMain::btnExitClick()
{
    close();
}

void TfrmMain::btnOnlineClick()
{
    // Without an online window the button does nothing. The port is the one selected in the
    // interface box.
    if (!online_)
        return;
    std::string port;
    GetSelectedPortName(cbxInterfacePort, port);
    online_->ShowOnline(port);
}

void TfrmMain::btnRecStopClick()
{
    StartJob(LoadLangString(st::Stopping), TJob::jobStop);
}

void TfrmMain::btnFormatClick()
{
    // Formatting starts only after the user confirms it.
    if (setup::FormatConfirmed())
        StartJob(LoadLangString(st::Formatting), TJob::jobFormat);
}

void TfrmMain::btnInternReadClick()
{
    StartJob(LoadLangString(st::Reading), TJob::jobSerialCheck);
}

void TfrmMain::chkFreezeClick()
{
    const bool frozen = chkFreeze->isChecked();
    // Freezing jumps to the record page. Thawing refreshes the limit controls, which were left as
    // they were while frozen.
    if (frozen)
        SetupPages->setCurrentIndex(pgRecord);
    setup::SetFrozenLook(pageRecord->Panel7, frozen);
    if (!frozen)
        RefreshLimitControls();
}

void TfrmMain::SetupPagesPageChanged(int index)
{
    // While frozen only the recording page may be shown.
    if (chkFreeze->isChecked() && index != pgRecord) {
        // setCurrentIndex emits currentChanged again with pgRecord. That nested call then
        // refreshes the limit controls, so this branch needs no refresh of its own.
        SetupPages->setCurrentIndex(pgRecord);
        return;
    }
    if (index == pgRecord)
        RefreshLimitControls();
}

void TfrmMain::RefreshLimitControls()
{
    pageRecord->UpdateLimitControls(true);
    pageRecord->UpdateMarkerAlarm();
}

// ---- Ports -------------------------------------------------------------------------------------

void TfrmMain::RunStartupAction()
{
    // The start-up action "o" opens the online window. Any other value, including an empty one,
    // starts a full read.
    if (startupAction_ == "o")
        btnOnlineClick();
    else
        btnReadClick();
}

// ---- Closing -----------------------------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // A read, or a job past its bound, is told to stop and given the moment to end before the records go.
    if (CloseQuery(event))
        FormClose();
}

// Runs only after CloseQuery accepted the close. It closes the forecast window, then saves the
// record page's defaults and the program's settings.
void TfrmMain::FormClose()
{
    if (forecast_)
        forecast_->close();
    pageRecord->SaveDefaults();
    SaveProgramSettings(TAxoProgram::axo42_set_intern);
}

}  // namespace axo::intern
