#include "programs/online/uOnlineMain.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uFiles1V1.h"
#include "common/uQtText.h"
#include "common/uSettingsValues.h"
#include "common/uStatusArea.h"
#include "common/uStringGrid.h"
#include "common/uWidgetBuild.h"
#include "common/uWinTools1V4.h"
#include "datafiles/uQtLiveChart.h"
#include "datafiles/uSaveFileThread.h"
#include "link/uAxoPortList.h"
#include "link/uExceptions1V0.h"
#include "link/uJobEvents.h"
#include "link/uStartupRead.h"
#include "platform/uClock.h"
#include "programs/online/uMyOvcTCColor1V0.h"
#include "programs/online/uOnlineCfgPage.h"
#include "programs/online/uOnlineMonitorGrid.h"
#include "programs/online/uOnlineSavePage.h"
#include "programs/online/uOnlineTexts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace axo::online {
namespace {

// How long a closing window waits for a job it told to stop (real time).
constexpr std::chrono::milliseconds kJobEndBound{5000};
constexpr int kFirstPollMs = 1000;
constexpr int kMinimumRate = 1000;
constexpr int kChannels = 15;

struct TMenuValue {
    const char* Caption;
    int Value;
    bool Visible;
};
constexpr TMenuValue kRates[] = {
    {"0.05 s", 50, false}, {"0.1 s", 100, false}, {"1 s", 1000, true},   {"2 s", 2000, true},   {"5 s", 5000, true},
    {"10 s", 10000, true}, {"20 s", 20000, true}, {"30 s", 30000, true}, {"60 s", 60000, true},
};
constexpr TMenuValue kTimeWindows[] = {
    {"10 s", 10, true},  {"30 s", 30, true},   {"1 min", 60, true},   {"30 min", 1800, true},
    {"1 h", 3600, true}, {"6 h", 21600, true}, {"24 h", 86400, true},
};

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (auto* w : widgets)
        row->addWidget(w);
    return row;
}

QAction* MakeAction(QMenu* menu, const char* name, bool checkable = false)
{
    QAction* a = menu->addAction(QString());
    a->setObjectName(name);
    a->setCheckable(checkable);
    return a;
}

QMenu* MakeMenu(QWidget* parent, const char* name)
{
    auto* m = new QMenu(parent);
    m->setObjectName(name);
    return m;
}

std::string Trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Local date-time now on the clock's time base, so tests with a fast clock see nominal seconds.
TDateTime ClockNow()
{
    static const TDateTime epoch = DateTimeNow();
    static const int64_t epochMs = Clock()->NowMs();
    return epoch + static_cast<double>(Clock()->NowMs() - epochMs) / 86400000.0;
}

}  // namespace

TForm1::TForm1(const TOnlineConfig& config, TMakeDeviceNotify deviceNotify, QWidget* parent)
    : QMainWindow(parent), config_(config), logger_(MakeOnlineLogger(config.Family)),
      makeDeviceNotify_(std::move(deviceNotify))
{
    setObjectName("Form1");
    messages_ = std::make_unique<TMessageWindow>([this](const TMessage& m) { Dispatch(m); }, this);
    BuildWindow();
    FormCreate();
    if (makeDeviceNotify_)
        deviceNotify_ = makeDeviceNotify_(Handle());
}

TForm1::~TForm1()
{
    FormDestroy();
}

TWindowHandle TForm1::Handle() const
{
    return messages_ ? messages_->Handle() : TWindowHandle::None;
}

int TForm1::PageIndex() const
{
    return OvcNotebook1->currentIndex();
}

int TForm1::TimerInterval() const
{
    return Timer1->interval();
}

bool TForm1::JobRunning() const
{
    return !job_.Empty() && job_.State() != TJobState::Finished;
}

void TForm1::AppException(std::exception_ptr e)
{
    appException_.Handle(e);
}

// ---- Building ----------------------------------------------------------------------------------

void TForm1::BuildWindow()
{
    OvcNotebook1 = new QStackedWidget(this);
    OvcNotebook1->setObjectName("OvcNotebook1");
    setCentralWidget(OvcNotebook1);
    auto page = [this](const char* name) {
        auto* p = new QWidget(OvcNotebook1);
        p->setObjectName(name);
        OvcNotebook1->addWidget(p);
        return p;
    };
    QWidget* pgSearchPage = page("pgSearch");
    QWidget* pgOnlinePage = page("pgOnline");
    QWidget* pgSavePage = page("pgSave");  // saving comes with the save page's own builder
    QWidget* pgCfgPage = page("pgCfg");    // the curve table and axis tabs likewise
    QWidget* pgMonitorPage = page("pgMonitor");
    (void)pgSavePage;
    BuildCfgPage(pgCfgPage);

    {  // 0: port and channels
        sbnInterfaceRefresh = new QToolButton(pgSearchPage);
        sbnInterfaceRefresh->setObjectName("sbnInterfaceRefresh");
        sbnInterfaceRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        cbxPort = new QComboBox(pgSearchPage);
        cbxPort->setObjectName("cbxPort");
        ListView1 = new QTreeWidget(pgSearchPage);
        ListView1->setObjectName("ListView1");
        ListView1->setRootIsDecorated(false);
        ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
        btnScanStop = MakeButton(pgSearchPage, "btnScanStop");
        btnSelect = MakeButton(pgSearchPage, "btnSelect");
        btnShow = MakeButton(pgSearchPage, "btnShow");
        btnExit0 = MakeButton(pgSearchPage, "btnExit0");
        auto* portRow = new QHBoxLayout;
        portRow->setSpacing(1);  // the box one pixel right of the button, as high as it
        portRow->addWidget(sbnInterfaceRefresh);
        portRow->addWidget(cbxPort, 1);
        cbxPort->setFixedHeight(sbnInterfaceRefresh->sizeHint().height());
        portRow->addWidget(btnScanStop);
        auto* v = new QVBoxLayout(pgSearchPage);
        v->addLayout(portRow);
        v->addWidget(ListView1, 1);
        auto* buttons = ButtonRow({btnShow, btnExit0});
        buttons->insertWidget(0, btnSelect);
        v->addLayout(buttons);
    }
    {  // 1: the live chart
        Chart1 = new TQtLiveChart(pgOnlinePage);
        Chart1->setObjectName("Chart1");
        btnBack = MakeButton(pgOnlinePage, "btnBack");
        btnStartStop = MakeButton(pgOnlinePage, "btnStartStop");
        btnExit = MakeButton(pgOnlinePage, "btnExit");
        auto* v = new QVBoxLayout(pgOnlinePage);
        v->addWidget(Chart1, 1);
        v->addLayout(ButtonRow({btnBack, btnStartStop, btnExit}));
    }
    // ---- Saving: page 2 ----
    savePage_ = std::make_unique<TOnlineSavePage>(*pgSavePage);
    connect(savePage_->btnCancel, &QPushButton::clicked, this, [this] { Guarded([this] { btnCancelClick(); }); });
    // ---- Monitor page: page 4 ----
    {
        StringGrid1 =
            BuildMonitorGrid(*pgMonitorPage, [this](QPainter& canvas, const QRect& rect, int column, int row) {
                Guarded([&] { StringGrid1DrawCell(canvas, rect, column, row); });
            });
        auto* v = new QVBoxLayout(pgMonitorPage);
        v->addWidget(StringGrid1, 1);
        ApplicationEvents1 = new QTimer(this);
        ApplicationEvents1->setObjectName("ApplicationEvents1");
        ApplicationEvents1->setSingleShot(true);
        ApplicationEvents1->setInterval(0);
        connect(ApplicationEvents1, &QTimer::timeout, this, [this] { Guarded([this] { ApplicationEvents1Idle(); }); });
    }
    setStatusBar(new TStatusBar(this));
    statusBar()->setObjectName("StatusBar1");

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    tick_ = new QTimer(this);
    tick_->setObjectName("Timer1Tick");
    connect(tick_, &QTimer::timeout, this, [this] { Guarded([this] { Timer(); }); });
    // The chart settings change the interval directly; the running timer follows.
    intervalNotifier_ = Timer1->bindableInterval().addNotifier([this] { RestartRealTimer(); });
    stoppedPollBound_ = new QTimer(this);
    stoppedPollBound_->setObjectName("StoppedPollBound");
    stoppedPollBound_->setSingleShot(true);
    connect(stoppedPollBound_, &QTimer::timeout, this, [this] { Guarded([this] { StoppedPollOverdue(); }); });

    BuildMenus();

    auto on = [this](QPushButton* b, void (TForm1::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    on(btnScanStop, &TForm1::btnScanStopClick);
    on(btnSelect, &TForm1::btnSelectClick);
    on(btnShow, &TForm1::btnShowClick);
    on(btnExit0, &TForm1::btnExitClick);
    on(btnExit, &TForm1::btnExitClick);
    on(btnBack, &TForm1::btnBackClick);
    on(btnStartStop, &TForm1::btnStartStopClick);
    connect(sbnInterfaceRefresh, &QToolButton::clicked, this,
            [this] { Guarded([this] { sbnInterfaceRefreshClick(); }); });
    connect(cbxPort, &QComboBox::currentIndexChanged, this, [this] { PortChange(); });
    connect(ListView1, &QTreeWidget::itemChanged, this, [this] { Guarded([this] { ListViewChange(); }); });
    Chart1->SetLegendClicked([this] { Guarded([this] { Chart1ClickLegend(); }); });
}

void TForm1::BuildMenus()
{
    meFile = MakeMenu(this, "meFile");
    meFileTemplateUse = MakeAction(meFile, "meFileTemplateUse");
    meFileTemplateSaveAs = MakeAction(meFile, "meFileTemplateSaveAs");
    meFileSaveAs = MakeAction(meFile, "meFileSaveAs");
    meView = MakeMenu(this, "meView");
    auto* viewGroup = new QActionGroup(meView);
    meViewGraph = MakeAction(meView, "meViewGraph", true);
    meViewMonitor = MakeAction(meView, "meViewMonitor", true);
    viewGroup->addAction(meViewGraph);
    viewGroup->addAction(meViewMonitor);
    meGraph = MakeMenu(this, "meGraph");
    meGraphClear = MakeAction(meGraph, "meGraphClear");
    meGraphProperties = MakeAction(meGraph, "meGraphProperties");
    meGraphGrid = MakeMenu(meGraph, "meGraphGrid");
    meGraph->addMenu(meGraphGrid);
    meGraphGridLeft = MakeAction(meGraphGrid, "meGraphGridLeft", true);
    meGraphGridRight = MakeAction(meGraphGrid, "meGraphGridRight", true);
    meGraphLegend = MakeAction(meGraph, "meGraphLegend", true);
    meGraphStarttime = MakeAction(meGraph, "meGraphStarttime", true);
    meGraphRate = MakeMenu(meGraph, "meGraphRate");
    meGraph->addMenu(meGraphRate);
    auto* rateGroup = new QActionGroup(meGraphRate);
    for (const auto& r : kRates) {
        const std::string name = "meRate" + std::to_string(r.Value);
        QAction* a = MakeAction(meGraphRate, name.c_str(), true);
        a->setText(r.Caption);
        a->setData(r.Value);  // the item's Tag
        a->setVisible(r.Visible);
        rateGroup->addAction(a);
    }
    meGraphDisptime = MakeMenu(meGraph, "meGraphDisptime");
    meGraph->addMenu(meGraphDisptime);
    auto* dtGroup = new QActionGroup(meGraphDisptime);
    meDTAutomatic = MakeAction(meGraphDisptime, "meDTAutomatic", true);
    meDTManual = MakeAction(meGraphDisptime, "meDTManual", true);
    dtGroup->addAction(meDTAutomatic);
    dtGroup->addAction(meDTManual);
    for (const auto& t : kTimeWindows) {
        const std::string name = "meDT" + std::to_string(t.Value);
        QAction* a = MakeAction(meGraphDisptime, name.c_str(), true);
        a->setText(t.Caption);
        a->setData(t.Value);
        dtGroup->addAction(a);
    }
    meMonitor = MakeMenu(this, "meMonitor");
    meMonitorFont = MakeAction(meMonitor, "meMonitorFont");
    for (QMenu* m : {meFile, meView, meGraph, meMonitor})
        menuBar()->addMenu(m);

    auto act = [this](QAction* a, void (TForm1::*handler)()) {
        connect(a, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    act(meGraphClear, &TForm1::btnClearClick);
    act(meGraphProperties, &TForm1::btnPropertiesClick);
    act(meViewGraph, &TForm1::meViewGraphClick);
    act(meViewMonitor, &TForm1::meViewMonitorClick);
    // ---- Saving and templates, monitor font ----
    act(meFileSaveAs, &TForm1::meFileSaveAsClick);
    act(meFileTemplateUse, &TForm1::meFileTemplateUseClick);
    act(meFileTemplateSaveAs, &TForm1::meFileTemplateSaveAsClick);
    act(meMonitorFont, &TForm1::meMonitorFontClick);
    connect(meView, &QMenu::aboutToShow, this, [this] { Guarded([this] { meViewClick(); }); });
    connect(meGraphRate, &QMenu::aboutToShow, this, [this] { Guarded([this] { meGraphRateClick(); }); });
    connect(meGraphDisptime, &QMenu::aboutToShow, this, [this] { Guarded([this] { meGraphDisptimeClick(); }); });
    connect(meGraphRate, &QMenu::triggered, this, [this](QAction* a) { Guarded([&] { meRateClick(a); }); });
    connect(meGraphDisptime, &QMenu::triggered, this, [this](QAction* a) {
        if (a != meDTManual)  // "manuell" is only ever checked by the menu's opening
            Guarded([&] { meDTClick(a); });
    });
    ConnectGraphToggles();
}

// ---- Creation ----------------------------------------------------------------------------------

void TForm1::FormCreate()
{
    logger_->CreateRecords();
    SetTexts();
    Chart1->SetFootText(" ");
    QApplication::setApplicationName(config_.ApplicationTitle);

    SetMonitorRefresh(2);
    settings_ = std::make_unique<TSettings>(Chart1->Adapter(), *Timer1, selected_);
    settings_->OnlineRate.Value = std::max(RegOnline().Rate, kMinimumRate);

    ListView1->setColumnCount(4);
    ListView1->header()->resizeSection(0, 100);
    ListView1->header()->resizeSection(1, 200);
    ListView1->header()->resizeSection(2, 100);
    ListView1->header()->resizeSection(3, 100);
    SetPage(pgSearch, 0);
    SetSelectAll(-1);

    dataFileName_ = RegMain().FileDir;
    templateFileName_ = RegMain().TemplateFile;
    RestoreWindow();

    meGraphDisptimeClick();

    SetValidClassCount(1);
    SetValidClass(0, config_.DeviceClass, 0, 0);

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
    btnStartStop->setText(L(btnStartStopTag_ == 1 ? Stop : settings_ && settings_->StartTime != -1 ? Continue : Start));
    sbnInterfaceRefresh->setToolTip(L(Port));
    meFile->setTitle(L(File));
    meFileTemplateUse->setText(L(UseTemplate));
    meFileTemplateSaveAs->setText(L(SaveAsTemplate));
    meFileSaveAs->setText(L(SaveAs));
    meView->setTitle(L(View));
    meViewGraph->setText(L(Graph));
    meViewMonitor->setText(L(Monitor));
    meGraph->setTitle(L(Graph));
    meGraphClear->setText(L(Clear));
    meGraphProperties->setText(L(Properties));
    meGraphGrid->setTitle(L(GridLine));
    meGraphGridLeft->setText(L(Left));
    meGraphGridRight->setText(L(Right));
    meGraphLegend->setText(L(Legend));
    meGraphStarttime->setText(L(StartTime));
    meGraphRate->setTitle(L(RefreshRate));
    meGraphDisptime->setTitle(L(TimeWindow));
    meDTAutomatic->setText(L(Automatic));
    meDTManual->setText(L(Manual));
    meMonitor->setTitle(L(Monitor));
    meMonitorFont->setText(L(SelectFont));
    cfgPage_->SetTexts();
    savePage_->SetTexts();
}

void TForm1::SetCaption(const std::string& serial)
{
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
    if (isMaximized()) {
        RegOnline().ScreenFull = true;
    } else {
        RegOnline().ScreenFull = false;
        RegOnline().ScreenWidth = width();
        RegOnline().ScreenHeight = height();
    }
}

void TForm1::SetPage(int page, int state)
{
    using namespace text;
    page_ = page;
    OvcNotebook1->setCurrentIndex(page);
    SetCaption(page == pgSearch ? std::string() : SerialText());
    const bool onSearch = page == pgSearch;
    const bool onOnline = page == pgOnline;
    meFile->menuAction()->setEnabled(onSearch || onOnline);
    meGraph->menuAction()->setEnabled(onOnline);
    meView->menuAction()->setEnabled(onOnline || page == pgMonitor);
    meMonitor->menuAction()->setEnabled(page == pgMonitor);
    SetMinSize();
    switch (page) {
    case pgSearch:
        meFileTemplateUse->setEnabled(true);
        meFileTemplateSaveAs->setEnabled(false);
        meFileSaveAs->setEnabled(false);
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
            for (QAction* a : {meGraphClear, meFileSaveAs, meFileTemplateUse, meFileTemplateSaveAs})
                a->setEnabled(true);
            btnExit->setEnabled(true);
            // After a stop or a save Return starts again, as every window's read or start button does.
            btnStartStop->setFocus(Qt::OtherFocusReason);
        } else if (state == 1) {
            btnBack->setEnabled(false);
            btnStartStop->setText(L(Stop));
            btnStartStopTag_ = 1;
            // The Return that started the polling, pressed once more by habit, must not stop it.
            if (btnStartStop->hasFocus())
                Chart1->setFocus(Qt::OtherFocusReason);
            for (QAction* a : {meGraphClear, meFileSaveAs, meFileTemplateUse, meFileTemplateSaveAs})
                a->setEnabled(false);
            btnExit->setEnabled(false);
        }
        break;
    case pgCfg: EnterCfgPage(); break;
    case pgSave:
        savePage_->Reset();
        savePage_->btnCancel->setFocus();  // the one command the page offers
        break;
    case pgMonitor: EnterMonitorPage(); break;
    default: break;
    }
    ShowPollLock();
    SetStatus({});
}

void TForm1::ShowPollLock()
{
    const bool free = !pollJob_;
    btnScanStop->setEnabled(free || btnScanStopTag_ == 1);
    btnShow->setEnabled(searchState_ == 2 && free);
    // A late result must not reach the chart while the save thread copies it.
    if (page_ != pgSearch && btnStartStopTag_ == 0)
        meFileSaveAs->setEnabled(free);
}

void TForm1::EnterMonitorPage()
{
    int rows = 0;
    for (int i = 0; i < selected_.Count(); ++i) {
        TChannel& ch = selected_.GetChannel(i);
        ch.MonitorRow = Chart1->Adapter().SeriesActive(i) ? rows++ : -1;
    }
    StringGrid1->setRowCount(rows);
    for (int i = 0; i < selected_.Count(); ++i) {
        const TChannel& ch = selected_.GetChannel(i);
        if (ch.MonitorRow < 0)
            continue;
        StringGrid1->setItem(ch.MonitorRow, 0, new QTableWidgetItem(Q(ch.Name + "  ")));
        StringGrid1->setItem(ch.MonitorRow, 1, new QTableWidgetItem(QString()));
        StringGrid1->setItem(ch.MonitorRow, 2, new QTableWidgetItem(Q(ch.Unit + "  ")));
    }
    SetMonitorRefresh(2);
}

// ---- Channel list ------------------------------------------------------------------------------

void TForm1::SetSelectAll(int mode)
{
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
    item->setData(0, Qt::UserRole, number);
    item->setText(1, Q(label));
    item->setText(2, Q(name));
    item->setText(3, Q(unit));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
}

void TForm1::btnSelectClick()
{
    SetSelectAll(btnSelectTag_);
    ListViewChange();
}

void TForm1::ListViewChange()
{
    SetSelectAll(-2);
    bool any = false;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        any = any || ListView1->topLevelItem(i)->checkState(0) == Qt::Checked;
    SetPage(pgSearch, any ? 2 : 0);
}

// ---- Ports and scan ----------------------------------------------------------------------------

void TForm1::sbnInterfaceRefreshClick()
{
    dropDown_ = true;
    StartPortSearch(Handle(), 3);
}

void TForm1::WMPortList()
{
    FillPortCombo(cbxPort);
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

void TForm1::StartJob(int job)
{
    std::string port;
    GetSelectedPortName(cbxPort, port);
    pollJob_ = job == config_.PollJob;
    cancelledByWindow_ = false;
    ++jobsStarted_;
    job_ = logger_->StartJob(Handle(), port, job);
}

void TForm1::StopRunningJob()
{
    if (JobRunning()) {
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
        SetPage(pgSearch, 1);
        {
            const QSignalBlocker block(ListView1);
            ListView1->clear();
        }
        SetSelectAll(-1);
        StartJob(config_.ScanJob);
    } else if (JobRunning()) {
        job_.Terminate();
    }
}

void TForm1::ScanDone()
{
    allChannels_.Clear();
    const std::string name = Trimmed(logger_->LoggerName());
    for (int i = 0; i < kChannels; ++i) {
        const std::string channelName = logger_->ChannelName(i);
        if (channelName.empty() || !logger_->ChannelPresent(i))
            continue;
        auto ch = std::make_unique<TChannel>();
        ch->Number = i;
        ch->Name = channelName;
        ch->Unit = logger_->ChannelUnit(i);
        ch->ModulName = TChannel::ModuleLabel(logger_->SerialNumber(), logger_->LoggerName());
        ch->Title = TChannel::MakeTitle(ch->ModulName, ch->Name);
        ch->Active = true;
        ch->Cursor = 0;
        ch->SerialNumber = static_cast<int32_t>(logger_->SerialNumber());
        ch->DeviceClass = logger_->DeviceClass();
        ch->FirmwareVersion = logger_->FirmwareVersion();
        allChannels_.Add(std::move(ch));
        std::vector<std::string> title{"AXO" + std::to_string(logger_->SerialNumber())};
        if (!name.empty())
            title.push_back(name);
        Chart1->SetLegendTitle(title);
    }
    for (int k = 0; k < allChannels_.Count(); ++k) {
        const TChannel& ch = allChannels_.GetChannel(k);
        AddChannelItem(k + 1, ch.ModulName, ch.Name, ch.Unit);
    }
    ListViewChange();
}

// ---- Polling -----------------------------------------------------------------------------------

void TForm1::btnShowClick()
{
    if (JobRunning() || pollJob_)
        return;
    Chart1->RemoveAllSeries();
    settings_->StartTime = -1;
    selected_.Clear();
    const int n = std::min(ListView1->topLevelItemCount(), allChannels_.Count());
    for (int k = 0; k < n; ++k) {
        if (ListView1->topLevelItem(k)->checkState(0) != Qt::Checked)
            continue;
        TChannel& ch = allChannels_.GetChannel(k);
        selected_.Add(ch);
        Chart1->AddSeries(ch.Name + "= ?");
    }
    for (int i = 0; i < selected_.Count(); ++i) {
        TChannel& ch = selected_.GetChannel(i);
        ch.Active = true;
        if (ch.MonitorRow >= 0 && ch.MonitorRow < StringGrid1->rowCount())
            for (int c = 0; c < 3; ++c)
                StringGrid1->setItem(ch.MonitorRow, c, new QTableWidgetItem(QString()));
    }
    // An unreadable template is shown and passed over: the curves keep their defaults.
    ApplyTemplate(templateFileName_, false);
    settings_->UpdateAxes();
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
    if (!pollJob_ || (stoppedPollBound_->isActive() && boundPoll_ == jobsStarted_))
        return;
    boundPoll_ = jobsStarted_;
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
    if (timerTag_ != 0)
        return;
    pollTime_ = ClockNow();
    timerTag_ = 1;
    // A rate of 0 or below would spin the timer.
    const int rate = settings_->OnlineRate.Value;
    SetTimerInterval(rate > 0 ? rate : kMinimumRate);
    StartJob(config_.PollJob);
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
    const TTextRef* state = &Inactive;
    if ((logger_->MemoryState() & 1) == 0) {
        if (logger_->Status() & 2)
            state = &Active;
        else if (logger_->Status() & 1)
            state = &InPreparation;
    }
    SetStatus(LoadLangString(RecordStatus) + " " + LoadLangString(*state));

    const double x = (pollTime_ - settings_->StartTime) * 86400.0;
    for (int i = 0; i < selected_.Count(); ++i) {
        TChannel& ch = selected_.GetChannel(i);
        const float v = logger_->ChannelValue(ch.Number);
        QString cell;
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
        if (ch.MonitorRow >= 0 && ch.MonitorRow < StringGrid1->rowCount())
            StringGrid1->setItem(ch.MonitorRow, 1, new QTableWidgetItem(cell));
    }
    const int window = settings_->DispTime.Value;
    if (window > 0) {
        const double m = chart.AxisMaximum(TChartAxisKind::Bottom) - window;
        if (m >= chart.AxisMinimum(TChartAxisKind::Bottom)) {
            chart.SetAxisAutomaticMinimum(TChartAxisKind::Bottom, false);
            chart.SetAxisMinimum(TChartAxisKind::Bottom, m);
        }
    }
    chart.Redraw();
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

void TForm1::btnPropertiesClick()
{
    SetPage(pgCfg, 0);
}

// ---- Cfg page ----------------------------------------------------------------------------------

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
    const std::pair<int, void (TForm1::*)()> autoBoxes[] = {{tabAxisBottom, &TForm1::chkCfgAxisBottomAutoClick},
                                                            {tabAxisLeft, &TForm1::chkCfgAxisLeftAutoClick},
                                                            {tabAxisRight, &TForm1::chkCfgAxisRightAutoClick}};
    for (const auto& [tab, handler] : autoBoxes)
        connect(cfgPage_->Axis(tab).chkAuto, &QCheckBox::clicked, this, [this, handler] { (this->*handler)(); });
    connect(cfgPage_->OKButton(), &QPushButton::clicked, this, [this] { Guarded([this] { btnCfgOKClick(); }); });
}

void TForm1::ConnectGraphToggles()
{
    auto act = [this](QAction* a, void (TForm1::*handler)()) {
        connect(a, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    act(meGraphGridLeft, &TForm1::meGraphGridLeftClick);
    act(meGraphGridRight, &TForm1::meGraphGridRightClick);
    act(meGraphLegend, &TForm1::meGraphLegendClick);
    act(meGraphStarttime, &TForm1::meGraphStarttimeClick);
    connect(meGraph, &QMenu::aboutToShow, this, [this] { meGraphClick(); });
    connect(meGraphGrid, &QMenu::aboutToShow, this, [this] { meGraphGridClick(); });
}

void TForm1::EnterCfgPage()
{
    cfgPage_->SizeCurveTable(Chart1->Adapter().SeriesCount());
    cfgPage_->FillAxes(Chart1->Adapter(), settings_->DispTime.Value);
}

bool TForm1::Cfg_OnGetCellData(int row, int col, TCurveCellData& data)
{
    if (!settings_ || row < 1 || row > Chart1->Adapter().SeriesCount())
        return false;
    const int i = row - 1;
    switch (col) {
    case colCfgNumber: data.Text = std::to_string(row); return true;
    case colCfgDescription: data.Text = settings_->GetCurveTitle(i); return true;
    case colCfgAxis: data.Index = settings_->GetCurveAxis(i); return true;
    case colCfgColor: data.Color = settings_->GetCurveColor(i); return true;
    case colCfgWidth: data.Index = ClampLineWidth(settings_->GetLineWidth(i)) - 1; return true;
    default: return false;
    }
}

void TForm1::Cfg_OnDoneEdit(int row, int col, const TCurveCellData& data)
{
    if (row < 1 || row > Chart1->Adapter().SeriesCount())
        return;
    const int i = row - 1;
    // The axes follow the curves only when the page is left.
    switch (col) {
    case colCfgAxis: settings_->SetCurveAxis(i, data.Index); break;
    case colCfgColor: settings_->SetCurveColor(i, data.Color); break;
    case colCfgWidth: settings_->SetLineWidth(i, ClampLineWidth(data.Index + 1)); break;
    default: break;
    }
}

void TForm1::Cfg_OnGetColorEvent(QObject*, TColor& color)
{
    AxoDlg().SelectColor(color);  // a cancel leaves the preset
}

void TForm1::Cfg_OnKeyDown(QKeyEvent& key, bool& handled)
{
    const int k = key.key();
    if (cfgPage_->Editing() || (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Space))
        return;
    handled = true;
    cfgPage_->EditCurrentCell();
}

void TForm1::chkCfgAxisBottomAutoClick()
{
    cfgPage_->AutoClick(tabAxisBottom);
}

void TForm1::chkCfgAxisLeftAutoClick()
{
    cfgPage_->AutoClick(tabAxisLeft);
}

void TForm1::chkCfgAxisRightAutoClick()
{
    cfgPage_->AutoClick(tabAxisRight);
}

void TForm1::PageControl1Changing(bool& allowChange)
{
    allowChange = cfgPage_->ApplyAxis(cfgPage_->Tabs()->currentIndex(), Chart1->Adapter(), settings_->DispTime.Value);
}

void TForm1::btnCfgOKClick()
{
    cfgPage_->EndEdit(true);
    bool allowChange = true;
    PageControl1Changing(allowChange);
    if (!allowChange)
        return;
    settings_->UpdateAxes();
    SetPage(pgOnline, 2);
}

void TForm1::meGraphGridClick()
{
    meGraphGridLeft->setChecked(settings_->LeftAxis.Grid.Value);
    meGraphGridRight->setChecked(settings_->RightAxis.Grid.Value);
}

// A checkable item has already switched its check when it reports the click.
void TForm1::meGraphGridLeftClick()
{
    settings_->LeftAxis.Grid.Value = meGraphGridLeft->isChecked();
    Chart1->Adapter().SetAxisGridVisible(TChartAxisKind::Left, settings_->LeftAxis.Grid.Value);
}

void TForm1::meGraphGridRightClick()
{
    settings_->RightAxis.Grid.Value = meGraphGridRight->isChecked();
    Chart1->Adapter().SetAxisGridVisible(TChartAxisKind::Right, settings_->RightAxis.Grid.Value);
}

void TForm1::meGraphClick()
{
    meGraphLegend->setChecked(Chart1->LegendVisible());
    meGraphStarttime->setChecked(Chart1->FootVisible());
}

void TForm1::meGraphLegendClick()
{
    Chart1->SetLegendVisible(!Chart1->LegendVisible());
    meGraphLegend->setChecked(Chart1->LegendVisible());
}

void TForm1::meGraphStarttimeClick()
{
    Chart1->SetFootVisible(meGraphStarttime->isChecked());
}

void TForm1::Chart1ClickLegend()
{
    settings_->UpdateAxes();
}

void TForm1::btnExitClick()
{
    close();
}

// ---- Timer -------------------------------------------------------------------------------------

void TForm1::EnableTimer(bool on)
{
    timerEnabled_ = on;
    RestartRealTimer();
}

void TForm1::SetTimerInterval(int ms)
{
    if (Timer1->interval() == ms)
        RestartRealTimer();  // a VCL timer starts its countdown anew with every interval it is given
    else
        Timer1->setInterval(ms);  // the notifier restarts the countdown
}

void TForm1::RestartRealTimer()
{
    if (!tick_)
        return;
    if (!timerEnabled_) {
        tick_->stop();
        return;
    }
    const auto real =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock()->RealDuration(std::max(Timer1->interval(), 1)));
    tick_->start(static_cast<int>(std::max<int64_t>(1, real.count())));
}

// ---- Menus -------------------------------------------------------------------------------------

void TForm1::meGraphRateClick()
{
    const int rate = settings_->ValidRate();
    for (QAction* a : meGraphRate->actions())
        if (a->data().toInt() == rate)
            a->setChecked(true);
}

void TForm1::meRateClick(QAction* item)
{
    item->setChecked(true);
    settings_->OnlineRate.Value = item->data().toInt();
    SetTimerInterval(kFirstPollMs);
}

void TForm1::meGraphDisptimeClick()
{
    const int dt = settings_->DispTime.Value;
    for (QAction* a : meGraphDisptime->actions())
        if (a != meDTAutomatic && a != meDTManual && a->data().toInt() == dt) {
            a->setChecked(true);
            return;
        }
    if (Chart1->Adapter().AxisAutomatic(TChartAxisKind::Bottom))
        meDTAutomatic->setChecked(true);
    else
        meDTManual->setChecked(true);
    settings_->DispTime.Value = 0;
}

void TForm1::meDTClick(QAction* item)
{
    if (item == meDTAutomatic) {
        item->setChecked(true);
        settings_->DispTime.Value = 0;
        Chart1->Adapter().SetAxisAutomatic(TChartAxisKind::Bottom, true);
        return;
    }
    item->setChecked(true);
    settings_->DispTime.Value = item->data().toInt();
}

void TForm1::meViewClick()
{
    meViewGraph->setChecked(page_ == pgOnline);
    meViewMonitor->setChecked(page_ == pgMonitor);
    if (page_ != pgOnline && page_ != pgMonitor) {
        meViewGraph->setChecked(false);
        meViewMonitor->setChecked(false);
    }
}

void TForm1::meViewGraphClick()
{
    SetPage(pgOnline, 2);
}

void TForm1::meViewMonitorClick()
{
    SetPage(pgMonitor, 0);
}

// ---- Job messages ------------------------------------------------------------------------------

void TForm1::Dispatch(const TMessage& m)
{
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
    if (m.WParam == evJobDone) {
        ++jobsEnded_;
        StartPortSearchOnce(Handle());
        job_.Reset();
        const bool poll = pollJob_;
        pollJob_ = false;
        if (m.LParam == config_.ScanJob && !poll)
            ScanDone();
        else if (m.LParam == config_.PollJob)
            PollDone();
        ShowPollLock();
    } else if (m.WParam == evJobError) {
        JobFailed(static_cast<int>(m.LParam));
    }
}

void TForm1::JobFailed(int code)
{
    ++jobsEnded_;
    StartPortSearchOnce(Handle());
    job_.Reset();
    const bool cancelledPoll = pollJob_ && cancelledByWindow_ && code == err::kCancelled;
    pollJob_ = false;
    cancelledByWindow_ = false;
    if (cancelledPoll) {
        // The window ended this poll itself, past its bound after a stop: it stays where the user went.
        timerTag_ = 0;
        ShowPollLock();
        return;
    }
    EnableTimer(false);
    if (code != err::kCancelled)
        AxoDlg().ShowError(ErrorText(code));
    SetPage(pgSearch, 0);
}

// ---- Saving and templates ----------------------------------------------------------------------

bool TForm1::SaveRunning() const
{
    return !saveJob_.Empty() && saveJob_.State() != TJobState::Finished;
}

int TForm1::SaveProgress() const
{
    return savePage_->Progress();
}

void TForm1::meFileSaveAsClick()
{
    if (SaveRunning() || pollJob_)
        return;
    std::string fileName = ProposedDataFileName(dataFileName_, settings_->StartTime);
    if (!AxoDlg().SaveDataFileDialog(fileName, false))
        return;
    QCoreApplication::processEvents();
    dataFileName_ = fileName;
    // The thread writes from a copy, so nothing it reads can change under it.
    TViewerSaveData data = TakeViewerSnapshot(*settings_, logger_->LoggerName());
    SetPage(pgSave, 0);
    try {
        auto thread = std::make_shared<TViewerSaveFileThread>(Handle());
        saveJob_ = thread->Handle();
        saveFailure_ = std::make_shared<TSaveFailure>();
        thread->Start(std::move(data), fileName, saveFailure_);
    } catch (...) {
        saveJob_.Reset();
        SetPage(pgOnline, 0);
        throw;
    }
}

void TForm1::WMSaveThread(const TMessage& m)
{
    switch (m.WParam) {
    case svProgress: savePage_->SetProgress(m.LParam); break;
    case svDone:
        ++savesEnded_;
        saveJob_.Reset();
        SetPage(pgOnline, 0);
        break;
    case svFailed: {
        ++savesEnded_;
        saveJob_.Reset();
        SetPage(pgOnline, 0);
        const int code = static_cast<int>(m.LParam);
        if (code == err::kCancelled)
            break;
        if (saveFailure_ && !saveFailure_->FileName.empty()) {
            ShowFileNotWritten(saveFailure_->FileName, saveFailure_->Reason);
            break;
        }
        std::string message = ErrorText(code);
        const std::string reason = LastExceptionMessage();
        if (!reason.empty() && message.find(reason) == std::string::npos)
            message += "\n\r" + reason;
        AxoDlg().ShowError(message);
        break;
    }
    default: break;
    }
}

void TForm1::btnCancelClick()
{
    try {
        saveJob_.Terminate();
    } catch (...) {
        // A thread that is already gone needs no request.
    }
}

bool TForm1::ApplyTemplate(const std::string& fileName, bool activeOnly)
{
    const TAxsSettings before = *settings_;
    try {
        settings_->LoadTemplate(fileName, activeOnly);
        // Ticking channels takes only the active flags: rate, time window and axes stay.
        if (activeOnly)
            static_cast<TAxsSettings&>(*settings_) = before;
        return true;
    } catch (const std::exception& e) {
        static_cast<TAxsSettings&>(*settings_) = before;
        AxoDlg().ShowError(LoadLangString(text::TemplateNotRead) + "\n\n" + e.what());
        return false;
    }
}

void TForm1::meFileTemplateUseClick()
{
    std::string fileName = templateFileName_;
    if (!AxoDlg().OpenTemplateDialog(fileName))
        return;
    QCoreApplication::processEvents();
    templateFileName_ = fileName;
    // A file gone since the dialog has nothing to apply: the set-up stays as it is.
    if (!FileExists(fileName) && !DirExists(fileName))
        return;
    if (page_ == pgSearch) {
        PreselectFromTemplate();
    } else if (page_ == pgOnline) {
        if (ApplyTemplate(templateFileName_, false))
            settings_->UpdateAxes();
    }
}

void TForm1::meFileTemplateSaveAsClick()
{
    std::string fileName = templateFileName_;
    if (!AxoDlg().SaveTemplateDialog(fileName, true))
        return;
    QCoreApplication::processEvents();
    try {
        settings_->SaveTemplate(fileName);
    } catch (const EFileError& e) {
        ShowFileNotWritten(e.FileName().empty() ? fileName : e.FileName(), e.Reason());
    } catch (const std::exception& e) {
        ShowFileNotWritten(fileName, e.what());
    }
}

void TForm1::ShowFileNotWritten(const std::string& fileName, const std::string& reason)
{
    std::string text = LoadLangString(text::FileNotWritten);
    // Each argument goes into its own place, whatever its own text holds.
    std::size_t from = 0;
    for (const std::string& arg : {fileName, reason}) {
        const auto at = text.find("%s", from);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, arg);
        from = at + arg.size();
    }
    AxoDlg().ShowError(text);
}

void TForm1::PreselectFromTemplate()
{
    struct TEmptyAfter {
        TChannelList& List;
        ~TEmptyAfter() { List.Clear(); }
    } emptyAfter{selected_};
    selected_.Clear();
    for (int i = 0; i < allChannels_.Count(); ++i)
        selected_.Add(allChannels_.GetChannel(i));
    if (!ApplyTemplate(templateFileName_, true))
        return;
    const int n = std::min(selected_.Count(), ListView1->topLevelItemCount());
    for (int k = 0; k < n; ++k)
        ListView1->topLevelItem(k)->setCheckState(0, selected_.GetChannel(k).Active ? Qt::Checked : Qt::Unchecked);
}

// ---- Monitor page ------------------------------------------------------------------------------

void TForm1::SetMonitorRefresh(int state)
{
    monitorRefresh_ = state;
    if (state != 0 && ApplicationEvents1 && !ApplicationEvents1->isActive())
        ApplicationEvents1->start();
}

void TForm1::StringGrid1DrawCell(QPainter& canvas, const QRect& rect, int column, int row)
{
    // A pending refit stays pending: it repaints as well.
    if (DrawMonitorCell(*StringGrid1, canvas, rect, column, row) && monitorRefresh_ == 0)
        SetMonitorRefresh(1);
}

void TForm1::ApplicationEvents1Idle()
{
    switch (monitorRefresh_) {
    case 1:
        monitorRefresh_ = 0;
        StringGrid1->viewport()->update();
        break;
    case 2:
        monitorRefresh_ = 0;
        FitGridHeader(*StringGrid1);
        StringGrid1->viewport()->update();
        break;
    default: break;
    }
}

void TForm1::meMonitorFontClick()
{
    QFont font = StringGrid1->font();
    if (!AxoDlg().SelectFont(font))
        return;
    StringGrid1->setFont(font);
    SetMonitorRefresh(2);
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
    canClose = true;
}

void TForm1::FormDestroy()
{
    // Late messages find no window from here on.
    messages_.reset();
    deviceNotify_.reset();
    EnableTimer(false);
    StoreWindow();
    SaveProgramSettings(config_.Program);
    bool ended = true;
    if (JobRunning()) {
        job_.Terminate();
        ended = job_.WaitFinished(kJobEndBound);
    }
    // ---- Saving ----
    // The save works on its own copy of the chart: it gets a bounded time to finish its file.
    if (SaveRunning())
        saveJob_.WaitFinished(kJobEndBound);
    settings_.reset();
    selected_.Clear();
    allChannels_.Clear();
    // A job that did not end in time keeps working on the records; they stay for it.
    if (ended)
        logger_->ReleaseRecords();
}

}  // namespace axo::online
