/*
 * The main window shared by both logger families, with the differences supplied by TOnlineConfig
 * and IOnlineLogger. A stacked widget holds the Search, Online, Save, Cfg and Monitor pages.
 * FormCreate starts a port search or a start-up scan, and the scan job's end fills the channel
 * list through ScanDone. Next builds the selected curves and starts the poll timer. Each tick
 * starts a poll job, and every job end comes back as a message through Dispatch and job_ to
 * JobDone or JobFailed. The flags pollJob_ and timerTag_, and the counter pair
 * jobsStarted_/boundPoll_, keep one job at a time on the port. FormDestroy, run from the
 * destructor, stops everything and frees the records only if the job has ended.
 */
#include "programs/online/uOnlineMain.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uFiles1V1.h"
#include "common/uQtText.h"
#include "common/uSettingsValues.h"
#include "common/uStatusArea.h"
#include "common/uTextParse.h"
#include "common/uWidgetBuild.h"
#include "common/uWinTools1V4.h"
#include "datafiles/uQtLiveChart.h"
#include "link/uAxoPortList.h"
#include "link/uExceptions1V0.h"
#include "link/uJobEvents.h"
#include "link/uStartupRead.h"
#include "platform/uClock.h"
#include "programs/online/uMyOvcTCColor1V0.h"
#include "programs/online/uOnlineSavePage.h"
#include "programs/online/uOnlineTexts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace axo::online {
namespace {

// How long a closing window waits for a job it told to stop (real time).
constexpr std::chrono::milliseconds kJobEndBound{5000};
// The first tick after a start or a rate change comes after one second; later ticks use the
// configured rate. kMinimumRate is the floor for the stored rate and the fallback for a rate of
// zero or below.
constexpr int kFirstPollMs = 1000;
constexpr int kMinimumRate = 1000;
// ScanDone asks the logger only for channel indices 0 to 14.
constexpr int kChannels = 15;

}  // namespace

TForm1::TForm1(const TOnlineConfig& config, TMakeDeviceNotify deviceNotify, QWidget* parent)
    : QMainWindow(parent), config_(config), logger_(MakeOnlineLogger(config.Family)),
      makeDeviceNotify_(std::move(deviceNotify)),
      // The viewer closes at once whatever runs; the focus stays where the user put it.
      job_(this, {.ParkFocus = false},
           {.Done = [this](int job) { JobDone(job); },
            .Failed = [this](int, const TJobFailure& failure) { return JobFailed(failure); }})
{
    setObjectName("Form1");
    // Every message posted to the window goes through Dispatch.
    messages_ = std::make_unique<TMessageWindow>([this](const TMessage& m) { Dispatch(m); }, this);
    BuildWindow();
    // FormCreate uses the widgets, menus, timers and chart setup that BuildWindow made, so it must
    // come after it.
    FormCreate();
    // The device notification is optional: it is registered only when a factory was passed in.
    if (makeDeviceNotify_)
        deviceNotify_ = makeDeviceNotify_(Handle());
}

TForm1::~TForm1()
{
    FormDestroy();
}

int TForm1::PageIndex() const
{
    return OvcNotebook1->currentIndex();
}

// ---- Building ----------------------------------------------------------------------------------

void TForm1::BuildWindow()
{
    OvcNotebook1 = new QStackedWidget(this);
    OvcNotebook1->setObjectName("OvcNotebook1");
    setCentralWidget(OvcNotebook1);
    // SetPage passes the page constants straight to setCurrentIndex, so the order of adding here
    // fixes which constant shows which page.
    QWidget* pgSearchPage = AddPage("pgSearch");
    QWidget* pgOnlinePage = AddPage("pgOnline");
    QWidget* pgSavePage = AddPage("pgSave");
    QWidget* pgCfgPage = AddPage("pgCfg");
    QWidget* pgMonitorPage = AddPage("pgMonitor");
    BuildCfgPage(pgCfgPage);
    BuildSearchPage(pgSearchPage);
    BuildOnlinePage(pgOnlinePage);
    BuildSavePage(pgSavePage);
    BuildMonitorPage(pgMonitorPage);
    setStatusBar(new TStatusBar(this));
    statusBar()->setObjectName("StatusBar1");
    BuildTimers();
    BuildMenus();
    // The chart setup needs cfgPage_, Chart1 and menus_, so it is made only after the Cfg page,
    // the Online page and the menus exist.
    chartSetup_ = std::make_unique<TOnlineChartSetup>(*cfgPage_, *Chart1, *menus_);
    ConnectButtons();
}

QWidget* TForm1::AddPage(const char* name)
{
    auto* p = new QWidget(OvcNotebook1);
    p->setObjectName(name);
    OvcNotebook1->addWidget(p);
    return p;
}

void TForm1::BuildSearchPage(QWidget* page)
{
    sbnInterfaceRefresh = MakeRefreshButton(page, "sbnInterfaceRefresh");
    cbxPort = new QComboBox(page);
    cbxPort->setObjectName("cbxPort");
    ListView1 = new QTreeWidget(page);
    ListView1->setObjectName("ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    btnScanStop = MakeButton(page, "btnScanStop");
    btnSelect = MakeButton(page, "btnSelect");
    btnShow = MakeButton(page, "btnShow");
    btnExit0 = MakeButton(page, "btnExit0");
    auto* portRow = new QHBoxLayout;
    portRow->setSpacing(1);  // the box one pixel right of the button, as high as it
    portRow->addWidget(sbnInterfaceRefresh);
    portRow->addWidget(cbxPort, 1);
    cbxPort->setFixedHeight(sbnInterfaceRefresh->sizeHint().height());
    portRow->addWidget(btnScanStop);
    auto* v = new QVBoxLayout(page);
    v->addLayout(portRow);
    v->addWidget(ListView1, 1);
    auto* buttons = ButtonRow({btnShow, btnExit0});
    buttons->insertWidget(0, btnSelect);
    v->addLayout(buttons);
}

void TForm1::BuildOnlinePage(QWidget* page)
{
    Chart1 = new TQtLiveChart(page);
    Chart1->setObjectName("Chart1");
    btnBack = MakeButton(page, "btnBack");
    btnStartStop = MakeButton(page, "btnStartStop");
    btnExit = MakeButton(page, "btnExit");
    auto* v = new QVBoxLayout(page);
    v->addWidget(Chart1, 1);
    v->addLayout(ButtonRow({btnBack, btnStartStop, btnExit}));
}

void TForm1::BuildSavePage(QWidget* page)
{
    // A save of the curves a failed poll left goes back to the Search page, as it was.
    saving_ = std::make_unique<TOnlineSaving>(*page, [this](int shown) {
        // shown is the page the save was started from. A Search-page save reports pgOnline, and
        // state -1 returns to Search without changing its buttons.
        if (shown == pgOnline && saveFromSearch_)
            SetPage(pgSearch, -1);
        else
            SetPage(shown, 0);
    });
    On(saving_->Page().btnCancel, &QPushButton::clicked, &TForm1::btnCancelClick);
}

void TForm1::BuildCfgPage(QWidget* page)
{
    cfgPage_ = new TOnlineCfgPage(page);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(cfgPage_);
    cfgPage_->FillFormatLists();
    cfgPage_->OnGetCellData = [this](int row, int col, TCurveCellData& data) {
        return Cfg_OnGetCellData(row, col, data);
    };
    cfgPage_->OnDoneEdit = [this](int row, int col, const TCurveCellData& data) {
        Guarded([&] { Cfg_OnDoneEdit(row, col, data); });
    };
    cfgPage_->OnKeyDown = [this](QKeyEvent& key, bool& handled) { Cfg_OnKeyDown(key, handled); };
    cfgPage_->OnChanging = [this](bool& allowChange) { PageControl1Changing(allowChange); };
    cfgPage_->ColorCell().OnGetColorEvent = [this](QObject* sender, TColor& color) {
        Guarded([&] { Cfg_OnGetColorEvent(sender, color); });
    };
    // Each axis tab's Auto box is bound to its own handler through a member pointer.
    const std::pair<int, void (TForm1::*)()> autoBoxes[] = {{tabAxisBottom, &TForm1::chkCfgAxisBottomAutoClick},
                                                            {tabAxisLeft, &TForm1::chkCfgAxisLeftAutoClick},
                                                            {tabAxisRight, &TForm1::chkCfgAxisRightAutoClick}};
    for (const auto& [tab, handler] : autoBoxes)
        connect(cfgPage_->Axis(tab).chkAuto, &QCheckBox::clicked, this, [this, handler] { (this->*handler)(); });
    On(cfgPage_->OKButton(), &QPushButton::clicked, &TForm1::btnCfgOKClick);
}

void TForm1::BuildMonitorPage(QWidget* page)
{
    monitor_ = std::make_unique<TOnlineMonitorPage>(
        *page, *this, [this](QPainter& canvas, const QRect& rect, int column, int row) {
            Guarded([&] { StringGrid1DrawCell(canvas, rect, column, row); });
        });
    On(monitor_->IdleTimer(), &QTimer::timeout, &TForm1::ApplicationEvents1Idle);
}

void TForm1::BuildTimers()
{
    pollTimer_ = std::make_unique<TPollTimer>(*this);
    On(pollTimer_->Tick(), &QTimer::timeout, &TForm1::Timer);
    stoppedPollBound_ = new QTimer(this);
    stoppedPollBound_->setObjectName("StoppedPollBound");
    // Single shot: the bound fires once for each stopped poll, and WatchStoppedPoll arms it again
    // for the next one.
    stoppedPollBound_->setSingleShot(true);
    On(stoppedPollBound_, &QTimer::timeout, &TForm1::StoppedPollOverdue);
}

void TForm1::BuildMenus()
{
    menus_ = std::make_unique<TOnlineMenus>(*this);
    const TOnlineMenus& m = *menus_;
    const std::pair<QAction*, void (TForm1::*)()> items[] = {
        {m.meGraphClear, &TForm1::btnClearClick},
        {m.meGraphProperties, &TForm1::btnPropertiesClick},
        {m.meViewGraph, &TForm1::meViewGraphClick},
        {m.meViewMonitor, &TForm1::meViewMonitorClick},
        {m.meFileSaveAs, &TForm1::meFileSaveAsClick},
        {m.meFileTemplateUse, &TForm1::meFileTemplateUseClick},
        {m.meFileTemplateSaveAs, &TForm1::meFileTemplateSaveAsClick},
        {m.meMonitorFont, &TForm1::meMonitorFontClick},
        // the Graph menu's toggles
        {m.meGraphGridLeft, &TForm1::meGraphGridLeftClick},
        {m.meGraphGridRight, &TForm1::meGraphGridRightClick},
        {m.meGraphLegend, &TForm1::meGraphLegendClick},
        {m.meGraphStarttime, &TForm1::meGraphStarttimeClick},
    };
    for (const auto& [item, handler] : items)
        On(item, &QAction::triggered, handler);
    On(m.meView, &QMenu::aboutToShow, &TForm1::meViewClick);
    On(m.meGraphRate, &QMenu::aboutToShow, &TForm1::meGraphRateClick);
    On(m.meGraphDisptime, &QMenu::aboutToShow, &TForm1::meGraphDisptimeClick);
    connect(m.meGraphRate, &QMenu::triggered, this, [this](QAction* a) { Guarded([&] { meRateClick(a); }); });
    connect(m.meGraphDisptime, &QMenu::triggered, this, [this](QAction* a) {
        if (a != menus_->meDTManual)  // "manuell" is only ever checked by the menu's opening
            Guarded([&] { meDTClick(a); });
    });
    connect(m.meGraph, &QMenu::aboutToShow, this, [this] { meGraphClick(); });
    connect(m.meGraphGrid, &QMenu::aboutToShow, this, [this] { meGraphGridClick(); });
}

void TForm1::ConnectButtons()
{
    On(btnScanStop, &QPushButton::clicked, &TForm1::btnScanStopClick);
    On(btnSelect, &QPushButton::clicked, &TForm1::btnSelectClick);
    On(btnShow, &QPushButton::clicked, &TForm1::btnShowClick);
    On(btnExit0, &QPushButton::clicked, &TForm1::btnExitClick);
    On(btnExit, &QPushButton::clicked, &TForm1::btnExitClick);
    On(btnBack, &QPushButton::clicked, &TForm1::btnBackClick);
    On(btnStartStop, &QPushButton::clicked, &TForm1::btnStartStopClick);
    On(sbnInterfaceRefresh, &QToolButton::clicked, &TForm1::sbnInterfaceRefreshClick);
    connect(cbxPort, &QComboBox::currentIndexChanged, this, [this] { PortChange(); });
    // Code that ticks boxes itself blocks the list's signals, so only the user's clicks reach
    // ListViewChange.
    On(ListView1, &QTreeWidget::itemChanged, &TForm1::ListViewChange);
    Chart1->SetLegendClicked([this] { Guarded([this] { Chart1ClickLegend(); }); });
}

// ---- Creation ----------------------------------------------------------------------------------

void TForm1::FormCreate()
{
    // The records must exist before any text, scan or poll reads the logger.
    logger_->CreateRecords();
    SetTexts();
    Chart1->SetFootText(" ");
    QApplication::setApplicationName(config_.ApplicationTitle);

    SetMonitorRefresh(2);
    // settings_ is created only after SetTexts, which is why SetTexts checks for a null settings_
    // on this first call.
    settings_ = std::make_unique<TSettings>(Chart1->Adapter(), pollTimer_->Timer1(), selected_);
    chartSetup_->SetSettings(settings_.get());
    // A stored rate below 1000, for example 200, is raised to 1000.
    settings_->OnlineRate.Value = std::max(RegOnline().Rate, kMinimumRate);

    ListView1->setColumnCount(4);
    int column = 0;
    // The widths 100, 200, 100 and 100 belong to the Select, Modul, Sensor and Unit columns, in
    // that order.
    for (const int width : {100, 200, 100, 100})
        ListView1->header()->resizeSection(column++, width);
    SetPage(pgSearch, 0);
    SetSelectAll(-1);

    saving_->SetFileNames(RegMain().FileDir, RegMain().TemplateFile);
    RestoreWindow();

    meGraphDisptimeClick();

    SetValidClassCount(1);
    SetValidClass(0, config_.DeviceClass, 0, 0);

    // Mode 0 is a plain start, 1 is the command-line value "o" for "r:", and 2 is autostart, which
    // wins over 1. Mode 0 only searches the ports. The other modes let startupScan_ decide whether
    // to scan now or wait for the port list (see WMPortList).
    startMode_ = 0;
    if (GetCmdLineValue("r:", "") == "o")
        startMode_ = 1;
    if (RegOnline().Autostart)
        startMode_ = 2;
    if (startMode_ == 0)
        StartPortSearchOnce(Handle());
    else if (startupScan_.Begin(Handle()) == TStartupAction::Run)
        btnScanStopClick();
}

void TForm1::SetTexts()
{
    using namespace text;
    const std::string version =
        config_.ThreePartVersion ? GetFileVersionText3(ProgramFileName()) : GetFileVersionText(ProgramFileName());
    baseCaption_ = std::string(config_.ApplicationTitle) + LoadLangString(V) + version;
    ListView1->setHeaderLabels({L(Select), L(Modul), L(Sensor), L(Unit)});
    btnExit0->setText(L(Exit));
    btnExit->setText(L(Exit));
    btnShow->setText(L(Next));
    btnBack->setText(L(Back));
    btnSelect->setText(L(btnSelectTag_ == 1 ? SelectNone : SelectAll));
    btnScanStop->setText(L(btnScanStopTag_ == 1 ? Stop : Search));
    // The button reads Stop while polling, Continue once a start time exists, and Start otherwise.
    btnStartStop->setText(L(btnStartStopTag_ == 1 ? Stop : settings_ && settings_->StartTime != -1 ? Continue : Start));
    sbnInterfaceRefresh->setToolTip(L(Port));
    menus_->SetTexts();
    cfgPage_->SetTexts();
    saving_->Page().SetTexts();
}

void TForm1::SetCaption(const std::string& serial)
{
    // The caption is the title, the "V" text and the version; when a serial is given, the serial
    // prefix, the serial and a closing "]" follow.
    setWindowTitle(Q(serial.empty() ? baseCaption_ : baseCaption_ + config_.SerialPrefix + serial + "]"));
}

std::string TForm1::SerialText() const
{
    return std::to_string(logger_->SerialNumber());
}

void TForm1::SetMinSize()
{
    switch (page_) {
    case pgOnline: setMinimumSize(350, 250); break;
    case pgMonitor: setMinimumSize(0, 0); break;
    default: setMinimumSize(600, 500); break;
    }
}

void TForm1::SetStatus(const std::string& text)
{
    statusBar()->showMessage(Q(text));
}

void TForm1::RestoreWindow()
{
    if (RegOnline().ScreenFull) {
        setWindowState(Qt::WindowMaximized);
    } else {
        setWindowState(Qt::WindowNoState);
        if (RegOnline().ScreenWidth > 0 && RegOnline().ScreenHeight > 0)
            resize(RegOnline().ScreenWidth, RegOnline().ScreenHeight);
    }
}

void TForm1::StoreWindow()
{
    // While the window is maximised only the flag is stored, so the last normal size is kept for
    // the next start.
    if (isMaximized()) {
        RegOnline().ScreenFull = true;
    } else {
        RegOnline().ScreenFull = false;
        RegOnline().ScreenWidth = width();
        RegOnline().ScreenHeight = height();
    }
}

// Search states: 0 means nothing selected, 1 scanning and 2 channels selected; other values such
// as -1 only switch the page. Online states: 0 stopped and 1 polling; other values such as the 2
// from the Cfg OK button leave the buttons as they are.
void TForm1::SetPage(int page, int state)
{
    using namespace text;
    page_ = page;
    OvcNotebook1->setCurrentIndex(page);
    SetCaption(page == pgSearch ? std::string() : SerialText());
    menus_->ShowPage(page);
    SetMinSize();
    switch (page) {
    case pgSearch:
        if (state >= 0 && state <= 2) {
            searchState_ = state;
            btnScanStopTag_ = state == 1 ? 1 : 0;
            btnScanStop->setText(L(state == 1 ? Stop : Search));
            btnShow->setEnabled(state == 2);
            btnExit0->setEnabled(state != 1);
        }
        break;
    case pgOnline:
        if (state == 0) {
            btnBack->setEnabled(true);
            btnStartStop->setText(L(settings_->StartTime != -1 ? Continue : Start));
            btnStartStopTag_ = 0;
            menus_->EnablePollingItems(true);
            btnExit->setEnabled(true);
            // After a stop or a save Return starts again, as every window's read or start button does.
            btnStartStop->setFocus(Qt::OtherFocusReason);
        } else if (state == 1) {
            btnBack->setEnabled(false);
            btnStartStop->setText(L(Stop));
            btnStartStopTag_ = 1;
            // The focus stays where the user sees it: on "Stopp", one key away from the stop.
            btnStartStop->setFocus(Qt::OtherFocusReason);
            menus_->EnablePollingItems(false);
            btnExit->setEnabled(false);
        }
        break;
    case pgCfg: EnterCfgPage(); break;
    case pgSave: saving_->EnterPage(); break;
    case pgMonitor: EnterMonitorPage(); break;
    default: break;
    }
    // Runs after the state's own settings, so a poll job still running overrides the enabling of
    // Search and Next.
    ShowPollLock();
    SetStatus({});
}

void TForm1::ShowPollLock()
{
    const bool free = !pollJob_;
    // While a scan runs its button stays enabled so it can stop the scan; while a poll job runs
    // the button is disabled.
    btnScanStop->setEnabled(free || btnScanStopTag_ == 1);
    btnShow->setEnabled(searchState_ == 2 && free);
    // A late result must not reach the chart while the save thread copies it.
    if (page_ == pgSearch ? curvesKept_ : btnStartStopTag_ == 0)
        menus_->meFileSaveAs->setEnabled(free);
}

// ---- Channel list ------------------------------------------------------------------------------

void TForm1::SetSelectAll(int mode)
{
    // Modes: -1 resets the label without touching the ticks, 0 ticks all, 1 clears all, and any
    // other value (-2) only refreshes whether the button is enabled. Signals are blocked so the
    // ticking does not call ListViewChange again.
    const QSignalBlocker block(ListView1);
    const auto tickAll = [this](Qt::CheckState s) {
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            ListView1->topLevelItem(i)->setCheckState(0, s);
    };
    switch (mode) {
    case -1:
        btnSelectTag_ = 0;
        btnSelect->setText(L(text::SelectAll));
        break;
    case 0:
        tickAll(Qt::Checked);
        btnSelectTag_ = 1;
        btnSelect->setText(L(text::SelectNone));
        break;
    case 1:
        tickAll(Qt::Unchecked);
        btnSelectTag_ = 0;
        btnSelect->setText(L(text::SelectAll));
        break;
    default: break;
    }
    btnSelect->setEnabled(ListView1->topLevelItemCount() > 0);
}

void TForm1::AddChannelItem(int number, const std::string& label, const std::string& name, const std::string& unit)
{
    const QSignalBlocker block(ListView1);
    auto* item = new QTreeWidgetItem(ListView1);
    item->setText(0, QString::number(number));
    // The 1-based number is kept as item data as well as item text.
    item->setData(0, Qt::UserRole, number);
    item->setText(1, Q(label));
    item->setText(2, Q(name));
    item->setText(3, Q(unit));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
}

void TForm1::btnSelectClick()
{
    // Tag 0 means the next click ticks all. ListViewChange is called by hand because the ticking
    // ran with signals blocked.
    SetSelectAll(btnSelectTag_);
    ListViewChange();
}

void TForm1::ListViewChange()
{
    // Any ticked row gives state 2 and enables Next; none gives state 0.
    SetSelectAll(-2);
    bool any = false;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        any = any || ListView1->topLevelItem(i)->checkState(0) == Qt::Checked;
    SetPage(pgSearch, any ? 2 : 0);
}

// ---- Ports and scan ----------------------------------------------------------------------------

void TForm1::sbnInterfaceRefreshClick()
{
    // The port list opens by itself when this search's result arrives. A device change clears the
    // flag, so automatic refreshes do not pop the list open.
    dropDown_ = true;
    StartPortSearch(Handle(), 3);
}

void TForm1::WMPortList()
{
    // While a job runs, its port is marked as held by it.
    FillPortCombo(cbxPort, JobRunning() ? TPortHeld::ByJob : TPortHeld::No);
    if (dropDown_ && isVisible())
        cbxPort->showPopup();
    // A start-up scan without a remembered port runs on the logger the search found.
    switch (startupScan_.PortsListed(cbxPort)) {
    case TStartupAction::Run: btnScanStopClick(); break;
    case TStartupAction::NoLogger: StartupScanRefused(); break;
    case TStartupAction::Wait: break;
    }
}

void TForm1::StartupScanRefused()
{
    QApplication::beep();
    AxoDlg().ShowError(LoadLangString(text::NoLoggerFound));
}

void TForm1::WMDeviceChange(const TMessage& m)
{
    dropDown_ = false;
    HandleDeviceChange(Handle(), m);
}

void TForm1::StartJob(TOnlineJob job)
{
    std::string port;
    GetSelectedPortName(cbxPort, port);
    // The end of the job before may still be on its way: the next tick tries again.
    if (job_.Active())
        return;
    // pollJob_ is set before the start so that every path after it sees the job as busy.
    // jobsStarted_ gives each job a number, which WatchStoppedPoll uses to tie its bound to one
    // poll.
    pollJob_ = job == TOnlineJob::Poll;
    cancelledByWindow_ = false;
    ++jobsStarted_;
    // The family's code for the job is handed over with a factory that starts the family's thread
    // on the selected port.
    job_.Start(logger_->JobCode(job), [&] { return logger_->StartJob(Handle(), port, job); });
}

void TForm1::StopRunningJob()
{
    if (JobRunning()) {
        // Marks the cancel as the window's own, so JobFailed can tell it apart from a user's stop
        // or a logger's.
        cancelledByWindow_ = true;
        job_.Terminate();
    }
}

void TForm1::btnScanStopClick()
{
    if (btnScanStopTag_ == 0) {
        // One job at a time on the port: a poll that was told to end first reports its end, and
        // the window handles that end before the port is used again.
        if (JobRunning() || pollJob_)
            return;
        // A new scan replaces the curves a failed poll left.
        curvesKept_ = false;
        SetPage(pgSearch, 1);
        {
            const QSignalBlocker block(ListView1);
            ListView1->clear();
        }
        SetSelectAll(-1);
        StartJob(TOnlineJob::Scan);
    } else if (JobRunning()) {
        // A stop during a scan terminates it; the end comes back through JobFailed and returns the
        // page to state 0.
        job_.Terminate();
    }
}

void TForm1::ScanDone()
{
    allChannels_.Clear();
    const std::string name = Trimmed(logger_->LoggerName());
    for (int i = 0; i < kChannels; ++i) {
        const std::string channelName = logger_->ChannelName(i);
        // A channel is listed only if it has a name and the logger reports it present.
        if (channelName.empty() || !logger_->ChannelPresent(i))
            continue;
        allChannels_.Add(MakeChannel(*logger_, i));
        std::vector<std::string> title{"AXO" + std::to_string(logger_->SerialNumber())};
        if (!name.empty())
            title.push_back(name);
        Chart1->SetLegendTitle(title);
    }
    for (int k = 0; k < allChannels_.Count(); ++k) {
        const TChannel& ch = allChannels_.GetChannel(k);
        // List row k shows allChannels_ entry k; btnShowClick relies on this, and the numbering
        // shown starts at 1.
        AddChannelItem(k + 1, ch.ModulName, ch.Name, ch.Unit);
    }
    ListViewChange();
}

// ---- Polling -----------------------------------------------------------------------------------

void TForm1::btnShowClick()
{
    if (JobRunning() || pollJob_)
        return;
    curvesKept_ = false;
    Chart1->RemoveAllSeries();
    settings_->StartTime = -1;
    selected_.Clear();
    // Taking the smaller count guards against a list and a channel set of different lengths.
    const int n = std::min(ListView1->topLevelItemCount(), allChannels_.Count());
    for (int k = 0; k < n; ++k) {
        if (ListView1->topLevelItem(k)->checkState(0) != Qt::Checked)
            continue;
        TChannel& ch = allChannels_.GetChannel(k);
        selected_.Add(ch);
        // Series are added in the order of selected_, so series i matches selected_ entry i, as
        // PollDone assumes.
        Chart1->AddSeries(ch.Name + "= ?");
    }
    for (int i = 0; i < selected_.Count(); ++i) {
        TChannel& ch = selected_.GetChannel(i);
        ch.Active = true;
        monitor_->ClearRow(ch);
    }
    // An unreadable template is shown and passed over: the curves keep their defaults.
    saving_->ApplyTemplate(*settings_, false);
    settings_->UpdateAxes();
    // The tag is 0 at this point, so this starts polling.
    btnStartStopClick();
}

void TForm1::btnStartStopClick()
{
    if (btnStartStopTag_ == 0) {
        SetPage(pgOnline, 1);
        // A poll whose end the window has not handled yet keeps the flag, so the next tick waits
        // for that end (its thread may be gone while the end is still queued).
        if (!pollJob_)
            timerTag_ = 0;
        SetTimerInterval(kFirstPollMs);
        EnableTimer(true);
    } else {
        EnableTimer(false);
        // Stopping starts the bound on a poll that is still running.
        WatchStoppedPoll();
        SetPage(pgOnline, 0);
    }
}

void TForm1::btnBackClick()
{
    EnableTimer(false);
    WatchStoppedPoll();
    SetPage(pgSearch, 2);
}

void TForm1::WatchStoppedPoll()
{
    // Does nothing when no poll runs, or when the bound already runs for the same poll, so
    // repeated stops do not push the bound further out.
    if (!pollJob_ || (stoppedPollBound_->isActive() && boundPoll_ == jobsStarted_))
        return;
    boundPoll_ = jobsStarted_;
    // The nominal bound is turned into real time by the clock, and is at least 1 ms so the timer
    // always fires.
    const auto real =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock()->RealDuration(config_.StoppedPollBoundMs));
    stoppedPollBound_->start(static_cast<int>(std::max<int64_t>(1, real.count())));
}

void TForm1::StoppedPollOverdue()
{
    // A logger that stopped answering would keep the job and the port for ever.
    if (pollJob_ && boundPoll_ == jobsStarted_)
        StopRunningJob();
}

void TForm1::Timer()
{
    // timerTag_ stays 1 while a poll is outstanding, so ticks in between start nothing. PollDone
    // or JobFailed set it back to 0.
    if (timerTag_ != 0)
        return;
    // The tick's time, not the result's arrival, becomes the x value of this poll.
    pollTime_ = ClockNow();
    timerTag_ = 1;
    // A rate of 0 or below would spin the timer.
    const int rate = settings_->OnlineRate.Value;
    SetTimerInterval(rate > 0 ? rate : kMinimumRate);
    StartJob(TOnlineJob::Poll);
}

void TForm1::PollDone()
{
    using namespace text;
    TQtChartAdapter& chart = Chart1->Adapter();
    if (settings_->StartTime == -1) {
        settings_->StartTime = pollTime_;
        Chart1->SetFootText(LoadLangString(StartTimeColon) + " " + FormatDateTimeKind(0, settings_->StartTime));
        if (btnStartStopTag_ == 0)  // the poll of a stop before the first result: there is something to continue
            btnStartStop->setText(L(Continue));
    }
    SetStatus(LoadLangString(RecordStatus) + " " + LoadLangString(RecordState(*logger_)));

    // The time difference is in days, so multiplying by 86400 gives seconds: 0.0001 days gives
    // 8.64 s.
    const double x = (pollTime_ - settings_->StartTime) * 86400.0;
    for (int i = 0; i < selected_.Count(); ++i) {
        TChannel& ch = selected_.GetChannel(i);
        const float v = logger_->ChannelValue(ch.Number);
        QString cell;
        // An out-of-range value adds no point, and both the title and the monitor cell show "?".
        if (logger_->InRange(ch.Number, v)) {
            chart.AppendPoint(i, x, v);
            ch.ValueText = logger_->FormatValue(ch.Number, v);
            Chart1->SetSeriesTitle(i, ch.Name + "= " + ch.ValueText + " " + ch.Unit);
            cell = Q(ch.ValueText + "  ");
        } else {
            ch.ValueText = "?";
            Chart1->SetSeriesTitle(i, ch.Name + "= ?");
            cell = "?";
        }
        monitor_->ShowValue(ch, cell);
    }
    // Only the last DispTime seconds are shown. With a maximum of 130 and a window of 60, the
    // minimum becomes 70, but only if 70 is not below the current minimum, so a short curve keeps
    // its full view.
    const int window = settings_->DispTime.Value;
    if (window > 0) {
        const double m = chart.AxisMaximum(TChartAxisKind::Bottom) - window;
        if (m >= chart.AxisMinimum(TChartAxisKind::Bottom)) {
            chart.SetAxisAutomaticMinimum(TChartAxisKind::Bottom, false);
            chart.SetAxisMinimum(TChartAxisKind::Bottom, m);
        }
    }
    chart.Redraw();
    // Releases the tick lock so the next tick polls.
    timerTag_ = 0;
}

void TForm1::btnClearClick()
{
    Chart1->Adapter().ClearPoints();
    // The new points start at 0 again: the bottom axis must follow them back.
    Chart1->Adapter().SetAxisAutomaticMinimum(TChartAxisKind::Bottom, true);
    settings_->StartTime = -1;
    Chart1->SetFootText(" ");
    SetPage(pgOnline, 0);
}

void TForm1::btnCfgOKClick()
{
    // When Leave refuses, the Cfg page stays open. State 2 returns to Online without touching its
    // buttons.
    if (chartSetup_->Leave())
        SetPage(pgOnline, 2);
}

// ---- Menus -------------------------------------------------------------------------------------

void TForm1::meRateClick(QAction* item)
{
    menus_->RateClick(item, *settings_);
    // After a rate change the next tick comes after one second, and later ones use the new rate.
    SetTimerInterval(kFirstPollMs);
}

// ---- Job messages ------------------------------------------------------------------------------

void TForm1::Dispatch(const TMessage& m)
{
    // Every handler runs inside Guarded.
    Guarded([&] {
        switch (m.Msg) {
        case kMsgJob: WMCommThread(m); break;
        case kMsgSave: WMSaveThread(m); break;
        case kMsgPortSearch: WMPortList(); break;
        case WM_DEVICECHANGE: WMDeviceChange(m); break;
        default: break;
        }
    });
}

void TForm1::WMCommThread(const TMessage& m)
{
    // job_ receives the message; the Done and Failed callbacks given in the constructor are
    // JobDone and JobFailed.
    job_.Message(m);
}

void TForm1::JobDone(int code)
{
    const std::optional<TOnlineJob> job = logger_->JobOfCode(code);
    ++jobsEnded_;
    // Each end of a job asks for a port search again.
    StartPortSearchOnce(Handle());
    const bool poll = pollJob_;
    // pollJob_ is cleared before the handlers, so ShowPollLock sees the port as free.
    pollJob_ = false;
    // A scan result is used only when no poll was running.
    if (job == TOnlineJob::Scan && !poll)
        ScanDone();
    else if (job == TOnlineJob::Poll)
        PollDone();
    ShowPollLock();
}

TJobFailureReport TForm1::JobFailed(const TJobFailure& failure)
{
    const int code = failure.Code;
    ++jobsEnded_;
    StartPortSearchOnce(Handle());
    const bool poll = pollJob_;
    // A poll counts as the window's own cancel only when the window set the flag and the failure
    // code is the cancel code.
    const bool cancelledPoll = pollJob_ && cancelledByWindow_ && code == err::kCancelled;
    pollJob_ = false;
    cancelledByWindow_ = false;
    if (cancelledPoll) {
        // The window ended this poll itself, past its bound after a stop: it stays where the user went.
        timerTag_ = 0;
        ShowPollLock();
        return {};
    }
    if (poll && failure.OutOfStep) {
        // Its answers may have been another poll's: none of its values is kept, as if it had not
        // happened, and the next tick polls again. Only the line failing ends the polling.
        timerTag_ = 0;
        ShowPollLock();
        return {};
    }
    // Any other failure stops polling and returns to Search.
    EnableTimer(false);
    // The curves recorded so far stay savable: a pulled cable must not lose them.
    if (poll && settings_->StartTime != -1 && selected_.Count() > 0)
        curvesKept_ = true;
    SetPage(pgSearch, 0);
    TJobFailureReport report;
    // A cancel shows no error box.
    if (code != err::kCancelled)
        report.Box = ErrorText(failure);
    return report;
}

// ---- Closing -----------------------------------------------------------------------------------

void TForm1::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TForm1::FormCloseQuery(bool& canClose)
{
    // The viewer closes without waiting for its job: the job ends by itself.
    canClose = job_.CloseRequested() == TCloseDecision::Close;
}

void TForm1::FormDestroy()
{
    // Late messages find no window from here on.
    messages_.reset();
    deviceNotify_.reset();
    EnableTimer(false);
    StoreWindow();
    // The settings are saved after StoreWindow so that the window size goes with them.
    SaveProgramSettings(config_.Program);
    bool ended = true;
    if (JobRunning()) {
        job_.Terminate();
        // WaitFinished reports whether the job ended within the five seconds.
        ended = job_.Handle().WaitFinished(kJobEndBound);
    }
    // The save works on its own copy of the chart: it gets a bounded time to finish its file.
    saving_->WaitFinished(kJobEndBound);
    // The chart setup is unhooked before the settings it points to are freed.
    chartSetup_->SetSettings(nullptr);
    settings_.reset();
    selected_.Clear();
    allChannels_.Clear();
    // A job that did not end in time keeps working on the records; they stay for it.
    if (ended)
        logger_->ReleaseRecords();
}

}  // namespace axo::online
