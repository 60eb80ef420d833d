#include "programs/setup_intern/uMain.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uFiles1V1.h"
#include "common/uSettingsCatalog.h"
#include "common/uSettingsValues.h"
#include "common/uSharedTexts.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "link/uExceptions1V0.h"
#include "link/uJobEvents.h"
#include "loggers/axo42/uSetupCommThreadAXO42.h"
#include "loggers/uLoggerCommon.h"
#include "programs/setup/uForecast.h"
#include "programs/setup/uSetupInternShared.h"
#include "programs/setup/uSetupTexts.h"
#include "programs/setup_intern/uInternJob.h"
#include "programs/setup_intern/uInternPages.h"
#include "programs/setup_intern/uOnline.h"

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
#include <cstdlib>
#include <iostream>

namespace axo::intern {
namespace {

using setup::Q;
using setup::kLabelPairs;
using TJob = TSetupCommThread_AXO42;
namespace st = setup::text;

constexpr const char* kTitle = "AXO42 Setup ";
constexpr uint8_t kNoSlot = 255;
constexpr int kBatteryChannel = 14;
constexpr int kLastListedChannel = 11;
const QColor kFrozenColour(0x8E, 0xD2, 0xF0);
constexpr int kShownErrors[] = {2, 4, 5, 7, 14, 30, 41, 42, 43};
// How long closing waits for a job that was asked to stop (real time).
constexpr std::chrono::milliseconds kCloseBound{5000};

std::string Lang(const TTextRef& ref)
{
    return LoadLangString(ref);
}

bool Tracing()
{
    static const bool on = std::getenv("AXO_SETUP_TRACE") != nullptr;
    return on;
}

template <class W>
W* Make(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

int32_t TimerIntervalOfGroup(const axo42::TAXO& rec, int group)
{
    const int timer = rec.GroupTimer[static_cast<size_t>(group)];
    if (timer < 1 || timer > 8)
        return 0;
    return static_cast<int32_t>(rec.TimerInterval[static_cast<size_t>(timer - 1)]);
}

}  // namespace

TfrmMain::TfrmMain(setup::TfrmForecast* forecast, TfrmOnline* online, bool deviceNotify, QWidget* parent)
    : QMainWindow(parent), forecast_(forecast), online_(online)
{
    setObjectName("frmMain");
    messages_ = std::make_unique<TMessageWindow>([this](const TMessage& m) { Dispatch(m); }, this);
    BuildWindow();
    FormCreate();
    if (deviceNotify)
        deviceNotify_ = MakeDeviceNotify(messages_->Handle());
    QTimer::singleShot(0, this, [this] { ApplicationEvents1Idle(); });
}

TfrmMain::~TfrmMain()
{
    messages_.reset();
    deviceNotify_.reset();
    if (busyCursor_)
        QApplication::restoreOverrideCursor();
}

TWindowHandle TfrmMain::Handle() const
{
    return messages_ ? messages_->Handle() : TWindowHandle::None;
}

axo42::TAXO& TfrmMain::Record() const
{
    return axo42::AXOList().GetItem(0);
}

// ---- Creation ----------------------------------------------------------------------------------

void TfrmMain::BuildWindow()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    gbxGeneral = Make<QGroupBox>(central, "gbxGeneral");
    lblPort = Make<QLabel>(gbxGeneral, "lblPort");
    cbxInterfacePort = Make<QComboBox>(gbxGeneral, "cbxInterfacePort");
    setup::FitPortCombo(cbxInterfacePort);
    sbnInterfaceRefresh = Make<QToolButton>(gbxGeneral, "sbnInterfaceRefresh");
    sbnInterfaceRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    lblDispType = Make<QLabel>(gbxGeneral, "lblDispType");
    lblType = Make<QLabel>(gbxGeneral, "lblType");
    lblDispName = Make<QLabel>(gbxGeneral, "lblDispName");
    lblName = Make<QLabel>(gbxGeneral, "lblName");
    {
        auto* g = new QGridLayout(gbxGeneral);
        g->addWidget(lblDispType, 0, 0);
        g->addWidget(lblType, 0, 1);
        g->addWidget(lblDispName, 1, 0);
        g->addWidget(lblName, 1, 1);
        g->addWidget(lblPort, 2, 0);
        auto* port = new QHBoxLayout;
        port->setSpacing(1);
        port->addWidget(sbnInterfaceRefresh);
        port->addWidget(cbxInterfacePort, 1);
        g->addLayout(port, 2, 1);
        g->setColumnStretch(1, 1);
    }

    gbxCommands = Make<QGroupBox>(central, "gbxCommands");
    btnRead = Make<QPushButton>(gbxCommands, "btnRead");
    btnRead->setDefault(true);
    btnExit = Make<QPushButton>(gbxCommands, "btnExit");
    btnCancel = Make<QPushButton>(gbxCommands, "btnCancel");
    btnOnline = Make<QPushButton>(gbxCommands, "btnOnline");
    chkFreeze = Make<QCheckBox>(gbxCommands, "chkFreeze");
    {
        auto* v = new QVBoxLayout(gbxCommands);
        for (QWidget* w : std::initializer_list<QWidget*>{btnRead, btnExit, btnCancel, btnOnline, chkFreeze})
            v->addWidget(w);
    }

    gbxInfo = Make<QGroupBox>(central, "gbxInfo");
    {
        auto* g = new QGridLayout(gbxInfo);
        auto pair = [&](const char* caption, const char* value, int row, QLabel*& c, QLabel*& v) {
            c = Make<QLabel>(gbxInfo, caption);
            v = Make<QLabel>(gbxInfo, value);
            g->addWidget(c, row, 0);
            g->addWidget(v, row, 1);
        };
        pair("lblInfoState", "lblState", 0, lblInfoState, lblState);
        lblStateEx = Make<QLabel>(gbxInfo, "lblStateEx");
        g->addWidget(lblStateEx, 0, 2, 1, 4);
        pair("lblInfoSN", "lblSN", 1, lblInfoSN, lblSN);
        pair("lblInfoVersion", "lblVersion", 2, lblInfoVersion, lblVersion);
        pair("lblInfoFree", "lblFreeMemory", 3, lblInfoFree, lblFreeMemory);
        pair("lblInfoTime", "lblTimeDiff", 4, lblInfoTime, lblTimeDiff);
        for (int i = 0; i < kLabelPairs; ++i) {
            const std::string n = "lblCH" + std::to_string(i);
            const size_t k = static_cast<size_t>(i);
            lblCHName[k] = Make<QLabel>(gbxInfo, (n + "Name").c_str());
            lblCH[k] = Make<QLabel>(gbxInfo, n.c_str());
            g->addWidget(lblCHName[k], 5 + i % 5, 2 * (i / 5));
            g->addWidget(lblCH[k], 5 + i % 5, 2 * (i / 5) + 1);
        }
        for (int c = 0; c < 6; ++c)
            g->setColumnStretch(c, 1);
    }

    SetupPages = Make<QTabWidget>(central, "SetupPages");
    setup::KeepRoomWhenHidden(SetupPages);
    pageRecord = new TRecordPage(SetupPages);
    pageLimits = new TLimitPage(SetupPages);
    pageSettings = new TSettingsPage(SetupPages);
    pageFormat = new TFormatPage(SetupPages);
    pageIntern = new TInternPage(SetupPages);
    for (QWidget* p : std::initializer_list<QWidget*>{pageRecord, pageLimits, pageSettings, pageFormat, pageIntern})
        SetupPages->addTab(p, QString());

    StatusBar1 = Make<QStatusBar>(this, "StatusBar1");
    setStatusBar(StatusBar1);

    auto* v = new QVBoxLayout(central);
    v->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->addWidget(gbxGeneral, 1);
    top->addWidget(gbxCommands);
    v->addLayout(top);
    v->addWidget(gbxInfo);
    v->addWidget(SetupPages, 1);

    connect(btnRead, &QPushButton::clicked, this, [this] { btnReadClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnOnline, &QPushButton::clicked, this, [this] { btnOnlineClick(); });
    connect(chkFreeze, &QCheckBox::clicked, this, [this] { chkFreezeClick(); });
    connect(sbnInterfaceRefresh, &QToolButton::clicked, this, [this] { sbnInterfaceRefreshClick(); });
    connect(pageRecord->btnRecStop, &QPushButton::clicked, this, [this] { btnRecStopClick(); });
    connect(pageFormat->btnFormat, &QPushButton::clicked, this, [this] { btnFormatClick(); });
    connect(pageIntern->btnInternRead, &QPushButton::clicked, this, [this] { btnInternReadClick(); });
    WirePages();
    // While frozen only the recording page may be shown.
    connect(SetupPages, &QTabWidget::currentChanged, this, [this](int index) {
        if (chkFreeze->isChecked() && index != pgRecord)
            SetupPages->setCurrentIndex(pgRecord);
    });
}

void TfrmMain::FormCreate()
{
    axo42::AXOList().Clear();
    axo42::AXOList().Add();
    axo42::AXOList().Add();

    SetTexts();
    SetupPages->setVisible(false);
    SetupPages->setTabEnabled(pgLimits, false);
    SetupPages->setTabVisible(pgIntern, InternalMode());
    for (QLabel* l : {lblType, lblState, lblSN, lblVersion, lblFreeMemory, lblTimeDiff})
        l->setText("?");
    lblStateEx->clear();
    lblDispName->setVisible(false);
    lblName->setVisible(false);
    btnOnline->setVisible(false);
    labelSlots_.fill(kNoSlot);
    for (int i = 0; i < kLabelPairs; ++i) {
        SetChannelNameLabel(i, {});
        SetChannelValueLabel(i, {});
    }
    pageFormat->pgbFormat->setValue(0);
    SetBusy(false);
    SetStatusText({});

    SetValidClassCount(1);
    SetValidClass(0, axo42::kDeviceClass, 0, 0);
    pageRecord->LoadLimitsFromSettings(0);
    pageRecord->LoadLimitsFromSettings(1);
}

void TfrmMain::SetTexts()
{
    gbxGeneral->setTitle(Q(Lang(st::General)));
    lblDispType->setText(Q(Lang(st::Type)));
    lblDispName->setText(Q(Lang(st::Name)));
    lblPort->setText(Q(Lang(st::Port)));
    btnRead->setText(Q(Lang(st::Read)));
    btnExit->setText(Q(Lang(st::Exit)));
    btnCancel->setText(Q(Lang(sharedtext::CancelButton)));
    btnOnline->setText(Q(Lang(st::Online)));
    chkFreeze->setText(Q(Lang(st::Freeze)));
    chkFreeze->setToolTip(Q(Lang(st::FreezeHint)));
    gbxCommands->setTitle(QString());
    gbxInfo->setTitle(Q(Lang(st::InfoGroup)));
    lblInfoSN->setText(Q(Lang(st::SN)));
    lblInfoVersion->setText(Q(Lang(st::Version)));
    lblInfoState->setText(Q(Lang(st::State)));
    lblInfoFree->setText(Q(Lang(st::FreeMemory)));
    lblInfoTime->setText(Q(Lang(st::TimeDiff)));
    SetupPages->setTabText(pgRecord, Q(Lang(st::BasicSettings)));
    SetupPages->setTabText(pgLimits, Q(Lang(st::LimitsPage)));
    SetupPages->setTabText(pgSettings, Q(Lang(st::UserSettings)));
    SetupPages->setTabText(pgFormat, Q(Lang(st::FormatMemory)));
    SetupPages->setTabText(pgIntern, "Intern");
    title_ = std::string(kTitle) + "V" + GetFileVersionText(ProgramFileName());
    setWindowTitle(Q(title_));
    QCoreApplication::setApplicationName(kTitle);
}

// ---- Start-up ----------------------------------------------------------------------------------

void TfrmMain::ApplicationEvents1Idle()
{
    if (idleHandled_)
        return;
    idleHandled_ = true;
    const std::string action = GetCmdLineValue("r:", "");
    if (action == "s" || action == "f" || action == "o") {
        readAndFormat_ = action == "f";
        startupOnline_ = action == "o";
        if (startupRead_.Begin(Handle()) == setup::TStartupAction::Run)
            RunStartupAction();
    } else if (action == "d") {
        StartDemo();
    } else {
        StartPortSearchOnce(Handle());
    }
}

void TfrmMain::StartDemo()
{
    SetDemoMode(true);
    SetupPages->setTabVisible(pgIntern, false);
    title_ += " [" + Lang(st::DemoMode) + "]";
    setWindowTitle(Q(title_));
    axo42::FillDemo(Record());
    PostMessage(Handle(), kMsgJob, evJobDone, TJob::jobReadAll);
}

// ---- Jobs --------------------------------------------------------------------------------------

void TfrmMain::StartJob(const std::string& statusText, int job)
{
    if (DemoMode()) {
        AxoDlg().ShowMsg(Lang(st::DemoRefused), TMsgDlgType::mtInformation);
        return;
    }
    if (JobRunning())
        return;
    runningJob_ = job;
    // A failed read must not leave the record half of one logger and half of another.
    recordAtStart_ = Record();
    SetBusy(true);
    SetStatusText(statusText);
    std::string port;
    GetSelectedPortName(cbxInterfacePort, port);
    commThread_ = StartAxo42Job(Handle(), port, job);
}

void TfrmMain::SetBusy(bool busy)
{
    if (busy != busyCursor_) {
        busyCursor_ = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    cbxInterfacePort->setEnabled(!busy);
    btnCancel->setVisible(busy);
    btnExit->setVisible(!busy);
    btnRead->setEnabled(!busy);
    btnOnline->setEnabled(!busy);
    chkFreeze->setEnabled(!busy);
    SetupPages->setEnabled(!busy);
}

void TfrmMain::SetStatusText(const std::string& text)
{
    setup::SetStatusText(StatusBar1, text);
    if (Tracing() && !text.empty())
        std::cout << "status: " << text << std::endl;
}

std::string TfrmMain::JobResultText(int job)
{
    switch (job) {
    case TJob::jobReadAll: return Lang(st::ReadDone);
    case TJob::jobWriteAndStart: return Lang(st::WriteDone);
    case TJob::jobStop: return Lang(st::StopDone);
    case TJob::jobWriteSettings: return Lang(st::SettingsWritten);
    case TJob::jobFormat: return Lang(st::MemoryFormatted);
    case TJob::jobSerialCheck: return Lang(st::InternalRead);
    case TJob::jobWriteInternal: return Lang(st::InternalWritten);
    default: return "OK";
    }
}

void TfrmMain::Dispatch(const TMessage& m)
{
    switch (m.Msg) {
    case kMsgJob: WMCommThread(m); break;
    case kMsgPortSearch: WMPortList(); break;
    case WM_DEVICECHANGE: WMDeviceChange(m); break;
    default: break;
    }
}

void TfrmMain::WMCommThread(const TMessage& m)
{
    switch (m.WParam) {
    case evJobDone: JobDone(static_cast<int>(m.LParam)); break;
    case evJobError: JobFailed(static_cast<int>(m.LParam)); break;
    case evProgress:
        pageFormat->pgbFormat->setValue(static_cast<int>(std::clamp<int64_t>(m.LParam, 0, 100)));
        break;
    default: break;
    }
}

void TfrmMain::JobDone(int job)
{
    StartPortSearchOnce(Handle());
    commThread_.Reset();
    runningJob_ = 0;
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
        pageFormat->pgbFormat->setValue(pageFormat->pgbFormat->maximum());
        AxoDlg().ShowMsg(Lang(st::FormatDone), TMsgDlgType::mtInformation);
        break;
    case TJob::jobSerialCheck: pageIntern->ShowInternal(Record()); break;
    case TJob::jobWriteInternal: ShowInfo(); break;
    default:
        AxoDlg().MessageDlg("ERROR MSG_OK", TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
        break;
    }
    readAndFormat_ = false;
    if (closePending_)
        close();
}

void TfrmMain::FullRefresh()
{
    SetupPages->setCurrentIndex(pgRecord);
    SetupPages->setVisible(true);
    MapChannelLabels();
    ShowInfo();
    ShowLiveValues();
    ShowPages();
}

void TfrmMain::JobFailed(int code)
{
    StartPortSearchOnce(Handle());
    readAndFormat_ = false;
    // The read of another logger may have stopped half way: the record is the old logger's again.
    if (runningJob_ == TJob::jobReadAll && recordAtStart_)
        Record() = *recordAtStart_;
    recordAtStart_.reset();
    commThread_.Reset();
    runningJob_ = 0;
    QApplication::beep();
    if (code == err::kCancelled) {
        SetStatusText(Lang(st::Cancelled));
    } else {
        const bool known = std::find(std::begin(kShownErrors), std::end(kShownErrors), code) != std::end(kShownErrors);
        const std::string t = known ? ErrorText(code) : Lang(st::InvalidAnswer);
        SetStatusText(t);
        AxoDlg().ShowError(t);
    }
    SetBusy(false);
    if (closePending_)
        close();
}

void TfrmMain::TraceInfo() const
{
    if (!Tracing())
        return;
    std::cout << "type: " << lblType->text().toStdString() << "\nSN: " << lblSN->text().toStdString()
              << "\nstate: " << lblState->text().toStdString() << "\nfree: " << lblFreeMemory->text().toStdString()
              << "\n";
    for (size_t i = 0; i < lblCH.size(); ++i)
        if (!lblCHName[i]->text().isEmpty())
            std::cout << "  " << lblCHName[i]->text().toStdString() << " " << lblCH[i]->text().toStdString() << "\n";
    std::cout.flush();
}

// ---- Showing the record ------------------------------------------------------------------------

void TfrmMain::MapChannelLabels()
{
    const axo42::TAXO& rec = Record();
    labelSlots_.fill(kNoSlot);
    for (int i = 0; i < kLabelPairs; ++i) {
        SetChannelNameLabel(i, {});
        SetChannelValueLabel(i, {});
    }
    uint8_t next = 0;
    for (int ch = 0; ch <= kLastListedChannel; ++ch)
        if (rec.ChannelPresent[static_cast<size_t>(ch)])
            labelSlots_[static_cast<size_t>(ch)] = next++;
    if (rec.ChannelPresent[kBatteryChannel])
        labelSlots_[kBatteryChannel] = kBatteryChannel;
    for (int ch = 0; ch < kLabelPairs; ++ch) {
        const uint8_t slot = labelSlots_[static_cast<size_t>(ch)];
        if (slot == kNoSlot)
            continue;
        SetChannelNameLabel(slot, axo42::ChannelName(rec, ch));
        SetChannelValueLabel(slot, "?");
    }
}

void TfrmMain::ShowLiveValues()
{
    const axo42::TAXO& rec = Record();
    for (int ch = 0; ch < kLabelPairs; ++ch) {
        const uint8_t slot = labelSlots_[static_cast<size_t>(ch)];
        if (slot == kNoSlot)
            continue;
        const float value = axo42::ChannelValue(rec, ch);
        std::string t = "?";
        if (!axo42::ChannelName(rec, ch).empty() && axo42::InRange(rec, ch, value))
            t = axo42::FormatValue(rec, ch, value) + " " + axo42::ChannelUnit(rec, ch);
        SetChannelValueLabel(slot, "= " + t);
    }
}

void TfrmMain::ShowInfo()
{
    const axo42::TAXO& rec = Record();
    lblType->setText(Q(axo42::TypeName(rec)));
    lblDispName->setVisible(true);
    lblName->setVisible(true);
    lblName->setText(Q(rec.LoggerName));

    lblStateEx->clear();
    std::string state = Lang(st::Inactive);
    if ((rec.MemoryState & 1) == 0) {
        if (rec.Status & 2) {
            state = Lang(st::RecordActive);
        } else if (rec.Status & 1) {
            state = Lang(st::RecordStarts);
            switch (rec.StartMode) {
            case 2: {
                const QString when = DateTimeToQDateTime(rec.StartTime).toString(Q(GetDateTimeFormat(4) + " HH:mm"));
                lblStateEx->setText(Q(Lang(st::At)) + " " + when);
                break;
            }
            case 3: lblStateEx->setText(Q(Lang(st::ByPushButton))); break;
            case 4: lblStateEx->setText(Q(Lang(st::ByControlInput))); break;
            default: state = "?"; break;
            }
        }
    }
    lblState->setText(Q(state));
    lblVersion->setText(Q(VersionText(rec.FirmwareVersion) + " [" + std::to_string(rec.DeviceClass) + "]"));
    lblSN->setText(QString::number(rec.SerialNumber));
    lblFreeMemory->setText(Q(FreeCapacityText()));
    lblTimeDiff->setText(Q(setup::ClockOffsetText(rec.ClockValid, rec.ClockOffset)));
}

std::string TfrmMain::FreeDurationText() const
{
    const axo42::TAXO& rec = Record();
    try {
        setup::TForecastInput in;
        constexpr int kGroups[] = {0, 1, 2, 3};
        constexpr int32_t kEntries[] = {2, 6, 2, 1, 0, 0};
        for (size_t k = 0; k < std::size(kGroups); ++k)
            in.Interval[k] = TimerIntervalOfGroup(rec, kGroups[k]);
        in.Interval[4] = 0;
        in.Interval[5] = TimerIntervalOfGroup(rec, 15);
        for (size_t k = 0; k < in.Entries.size(); ++k)
            in.Entries[k] = kEntries[k];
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

void TfrmMain::SetChannelNameLabel(int slot, const std::string& text)
{
    setup::SetChannelNameLabel(lblCHName, slot, text);
}

void TfrmMain::SetChannelValueLabel(int slot, const std::string& text)
{
    setup::SetChannelValueLabel(lblCH, slot, text);
}

// ---- Buttons -----------------------------------------------------------------------------------

void TfrmMain::btnReadClick()
{
    setup::btnReadClick(forecast_, [this](const std::string& t, int job) { StartJob(t, job); });
}

void TfrmMain::btnCancelClick()
{
    if (!JobRunning())
        return;
    try {
        commThread_.Terminate();
    } catch (...) {
    }
}

void TfrmMain::btnExitClick()
{
    close();
}

void TfrmMain::btnOnlineClick()
{
    if (!online_)
        return;
    std::string port;
    GetSelectedPortName(cbxInterfacePort, port);
    online_->ShowOnline(port);
}

void TfrmMain::btnRecStopClick()
{
    StartJob(Lang(st::Stopping), TJob::jobStop);
}

void TfrmMain::btnFormatClick()
{
    const TModalResult answer = AxoDlg().MessageDlg(Lang(st::FormatQuestion), TMsgDlgType::mtWarning,
                                                    {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbCancel}, TMsgDlgBtn::mbCancel);
    if (answer == TModalResult::mrYes)
        StartJob(Lang(st::Formatting), TJob::jobFormat);
}

void TfrmMain::btnInternReadClick()
{
    StartJob(Lang(st::Reading), TJob::jobSerialCheck);
}

void TfrmMain::sbnInterfaceRefreshClick()
{
    dropDown_ = true;
    StartPortSearch(Handle(), kSearchAllPorts);
}

void TfrmMain::chkFreezeClick()
{
    const bool frozen = chkFreeze->isChecked();
    if (frozen)
        SetupPages->setCurrentIndex(pgRecord);
    QWidget* panel = pageRecord->Panel7;
    panel->setAutoFillBackground(frozen);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, frozen ? kFrozenColour : QApplication::palette().color(QPalette::Button));
    panel->setPalette(p);
    panel->setEnabled(!frozen);
}

// ---- Ports -------------------------------------------------------------------------------------

void TfrmMain::WMPortList()
{
    FillPortCombo(cbxInterfacePort);
    if (dropDown_ && cbxInterfacePort->isVisible())
        cbxInterfacePort->showPopup();
    switch (startupRead_.PortsListed(cbxInterfacePort)) {
    case setup::TStartupAction::Run: RunStartupAction(); break;
    case setup::TStartupAction::NoLogger: StartupReadRefused(); break;
    case setup::TStartupAction::Wait: break;
    }
}

void TfrmMain::RunStartupAction()
{
    if (startupOnline_)
        btnOnlineClick();
    else
        btnReadClick();
}

void TfrmMain::StartupReadRefused()
{
    readAndFormat_ = false;
    QApplication::beep();
    const std::string t = Lang(setup::text::NoLoggerFound);
    SetStatusText(t);
    AxoDlg().ShowError(t);
}

void TfrmMain::WMDeviceChange(const TMessage& m)
{
    dropDown_ = false;
    HandleDeviceChange(Handle(), m);
}

// ---- Closing -----------------------------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // A format cut short leaves the logger unable to record: the window closes after it.
    if (runningJob_ == TJob::jobFormat) {
        closePending_ = true;
        event->ignore();
        return;
    }
    if (JobRunning()) {
        try {
            commThread_.Terminate();
        } catch (...) {
        }
        commThread_.WaitFinished(kCloseBound);
    }
    FormClose();
    event->accept();
}

void TfrmMain::FormClose()
{
    if (forecast_)
        forecast_->close();
    pageRecord->SaveDefaults();
    SaveProgramSettings(TAxoProgram::axo42_set_intern);
}

}  // namespace axo::intern
