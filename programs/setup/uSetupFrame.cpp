/*
 * Builds and runs the frame that set-up windows share. The Build routines make the general,
 * command and info groups, and LayOutFrame stacks them above SetupPages, which must be set by
 * then, with the status bar below. Messages posted to the window's handle reach Dispatch. Dispatch
 * hands job events to job_, port lists to the port box and the start-up read, and device changes
 * to HandleDeviceChange. job_ reports progress, ends and status through the callbacks set in the
 * constructor, which reach the window's virtual handlers. Logger values reach the info group
 * through labelSlots_: MapLabelPairs fills it from channel to label pair, and ShowPairValues reads
 * it.
 */
#include "programs/setup/uSetupFrame.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uDefaultButton.h"
#include "common/uLangText.h"
#include "common/uSharedTexts.h"
#include "common/uStatusArea.h"
#include "common/uWidgetBuild.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "link/uExceptions1V0.h"
#include "link/uJobEvents.h"
#include "loggers/uLoggerCommon.h"
#include "programs/setup/uSetupPageBuild.h"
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
#include <QScreen>
#include <QShowEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>

namespace axo::setup {
namespace {

// Every status text on stdout, for runs without a display.
bool Tracing()
{
    // The environment is read once, on the first call; setting or clearing the variable later has
    // no effect on status tracing.
    static const bool on = std::getenv("AXO_SETUP_TRACE") != nullptr;
    return on;
}

}  // namespace

// job_ gets its callbacks here. They call the window's virtual handlers only when job_ invokes
// them, so the derived window is complete by then.
TSetupFrame::TSetupFrame(std::span<const TJobCloseBound> closeBounds, QWidget* parent,
                         std::optional<std::chrono::milliseconds> joinOnClose)
    : QMainWindow(parent),
      job_(this,
           {.Bounds = closeBounds,
            .JoinOnClose = joinOnClose,
            .StoppedText = [] { return LoadLangString(text::Cancelled); }},
           {.Progress =
                [this](int64_t percent) {
                    // The clamp is done in int64_t before narrowing, so a percent beyond the int
                    // range cannot wrap: 130 shows 100, and -5 shows 0.
                    FormatMeter()->setValue(static_cast<int>(std::clamp<int64_t>(percent, 0, 100)));
                },
            .Done = [this](int code) { JobCodeDone(code); },
            .Failed = [this](int code, const TJobFailure& failure) { return JobCodeFailed(code, failure); },
            .Status = [this](const std::string& text) { SetStatusText(text); },
            .PageRead = [this](int code) { return PageReadButtonOfCode(code); }})
{
    setObjectName("frmMain");
    // The message window is created after job_, and it sends every message it receives to
    // Dispatch.
    messages_ = std::make_unique<TMessageWindow>([this](const TMessage& m) { Dispatch(m); }, this);
}

TSetupFrame::~TSetupFrame()
{
    // Late messages of a job find no window from here on.
    messages_.reset();
    // Released after messages_, so no device message is routed while the rest of the window is
    // torn down.
    deviceNotify_.reset();
    // SetFrameBusy pushes at most one wait cursor. Popping it here keeps the application's
    // override-cursor stack balanced if the window dies while busy.
    if (busyCursor_)
        QApplication::restoreOverrideCursor();
}

TWindowHandle TSetupFrame::Handle() const
{
    // This gives None once the destructor has reset messages_, so posts made after that have no
    // window to reach.
    return messages_ ? messages_->Handle() : TWindowHandle::None;
}

// ---- Building ----------------------------------------------------------------------------------

void TSetupFrame::BuildGeneralGroup(QWidget* central, bool portFirst)
{
    gbxGeneral = MakeNamed<QGroupBox>(central, "gbxGeneral");
    lblPort = MakeNamed<QLabel>(gbxGeneral, "lblPort");
    cbxInterfacePort = MakeNamed<QComboBox>(gbxGeneral, "cbxInterfacePort");
    FitPortCombo(cbxInterfacePort);
    sbnInterfaceRefresh = MakeRefreshButton(gbxGeneral, "sbnInterfaceRefresh");
    lblDispType = MakeNamed<QLabel>(gbxGeneral, "lblDispType");
    lblType = MakeNamed<QLabel>(gbxGeneral, "lblType");
    lblDispName = MakeNamed<QLabel>(gbxGeneral, "lblDispName");
    lblName = MakeNamed<QLabel>(gbxGeneral, "lblName");
    auto* g = new QGridLayout(gbxGeneral);
    // With portFirst, the port is on row 0, the type on row 1 and the name on row 2. Otherwise the
    // type is on row 0, the name on row 1 and the port on row 2.
    const int portRow = portFirst ? 0 : 2;
    const int typeRow = portFirst ? 1 : 0;
    g->addWidget(lblPort, portRow, 0);
    // The refresh button sits tight against the combo box, and the box takes the row's spare
    // width.
    auto* port = new QHBoxLayout;
    port->setSpacing(1);
    port->addWidget(sbnInterfaceRefresh);
    port->addWidget(cbxInterfacePort, 1);
    g->addLayout(port, portRow, 1);
    g->addWidget(lblDispType, typeRow, 0);
    g->addWidget(lblType, typeRow, 1);
    g->addWidget(lblDispName, typeRow + 1, 0);
    g->addWidget(lblName, typeRow + 1, 1);
    // The value column takes the spare width, so long type or name texts are not squeezed.
    g->setColumnStretch(1, 1);
    connect(sbnInterfaceRefresh, &QToolButton::clicked, this, [this] { sbnInterfaceRefreshClick(); });
}

QPushButton* TSetupFrame::BuildCommandGroup(QWidget* central, const char* extraButton)
{
    gbxCommands = MakeNamed<QGroupBox>(central, "gbxCommands");
    btnRead = MakeButton(gbxCommands, "btnRead");
    (new TDefaultButton(this))->Set(btnRead);
    // The read button is handed to job_ as the focus target for a job's end.
    job_.SetFocusTargets(btnRead);
    btnExit = MakeButton(gbxCommands, "btnExit");
    btnCancel = MakeButton(gbxCommands, "btnCancel");
    // Without a name there is no extra button. The loop below skips null entries, so the order
    // stays read, exit, cancel, extra (if any), freeze.
    QPushButton* extra = extraButton ? MakeButton(gbxCommands, extraButton) : nullptr;
    chkFreeze = MakeNamed<QCheckBox>(gbxCommands, "chkFreeze");
    auto* v = new QVBoxLayout(gbxCommands);
    for (QWidget* w : std::initializer_list<QWidget*>{btnRead, btnExit, btnCancel, extra, chkFreeze})
        if (w)
            v->addWidget(w);
    return extra;
}

void TSetupFrame::BuildInfoGroup(QWidget* central)
{
    gbxInfo = MakeNamed<QGroupBox>(central, "gbxInfo");
    auto* g = new QGridLayout(gbxInfo);
    // Each call puts a caption in column 0 and its value in column 1 of the given row, and stores
    // both labels through the references.
    auto pair = [&](const char* caption, const char* value, int row, QLabel*& c, QLabel*& v) {
        c = MakeNamed<QLabel>(gbxInfo, caption);
        v = MakeNamed<QLabel>(gbxInfo, value);
        g->addWidget(c, row, 0);
        g->addWidget(v, row, 1);
    };
    pair("lblInfoState", "lblState", 0, lblInfoState, lblState);
    lblStateEx = MakeNamed<QLabel>(gbxInfo, "lblStateEx");
    // The extra state text spans row 0 from column 2 across four columns, beside the state.
    g->addWidget(lblStateEx, 0, 2, 1, 4);
    pair("lblInfoSN", "lblSN", 1, lblInfoSN, lblSN);
    pair("lblInfoVersion", "lblVersion", 2, lblInfoVersion, lblVersion);
    pair("lblInfoFree", "lblFreeMemory", 3, lblInfoFree, lblFreeMemory);
    pair("lblInfoTime", "lblTimeDiff", 4, lblInfoTime, lblTimeDiff);
    // Pairs fill columns of five rows below the fixed rows. For example, pair 7 goes to row 5 + 2
    // = 7, with its name in column 2 and its value in column 3.
    for (int i = 0; i < kLabelPairs; ++i) {
        const std::string n = "lblCH" + std::to_string(i);
        const size_t k = static_cast<size_t>(i);
        lblCHName[k] = MakeNamed<QLabel>(gbxInfo, (n + "Name").c_str());
        lblCH[k] = MakeNamed<QLabel>(gbxInfo, n.c_str());
        g->addWidget(lblCHName[k], 5 + i % 5, 2 * (i / 5));
        g->addWidget(lblCH[k], 5 + i % 5, 2 * (i / 5) + 1);
    }
    // All six columns stretch equally, so the three pair columns share the width.
    for (int c = 0; c < 6; ++c)
        g->setColumnStretch(c, 1);
}

void TSetupFrame::LayOutFrame(QWidget* central, int spacing)
{
    StatusBar1 = MakeNamed<TStatusBar>(this, "StatusBar1");
    setStatusBar(StatusBar1);
    auto* v = new QVBoxLayout(central);
    // A negative spacing leaves the layout's default spacing.
    if (spacing >= 0)
        v->setSpacing(spacing);
    auto* top = new QHBoxLayout;
    top->addWidget(gbxGeneral, 1);
    top->addWidget(gbxCommands);
    v->addLayout(top);
    v->addWidget(gbxInfo);
    // Only the notebook has a stretch factor, so extra height goes to the pages.
    v->addWidget(SetupPages, 1);
    // On a short screen the pages give way, never the port, the commands or the live values.
    for (QWidget* w : std::initializer_list<QWidget*>{gbxGeneral, gbxCommands, gbxInfo}) {
        QSizePolicy p = w->sizePolicy();
        p.setVerticalPolicy(QSizePolicy::Minimum);
        w->setSizePolicy(p);
    }
    KeepGroupRowsAtTop(central);
}

void TSetupFrame::showEvent(QShowEvent* event)
{
    // The window opens as tall as its pages need without giving way (every page, also one whose tab
    // is hidden), as far as the screen has room with the window's title bar above it; below that its
    // pages give way (without this it would open at two thirds of the screen's height). Its width
    // stays the one it takes by itself. The frame is not known before the window is shown: the
    // style's title bar height stands in for it.
    if (!firstShown_ && !event->spontaneous() && !testAttribute(Qt::WA_Resized)) {
        // Sizing is done only on the first show that the program itself causes, and only when no
        // size was set before. For example, if the pages need 900, the screen has 800 and the
        // title bar is 30, the height is 770, raised to the minimum size hint if that is larger.
        int height = HeightWithoutGivingWay(this);
        if (const QScreen* s = screen())
            height = std::min(height, s->availableGeometry().height() - TitleBarHeight(this));
        resize(width(), std::max(height, minimumSizeHint().height()));
        // resize sets WA_Resized. Clearing it leaves the window marked as not explicitly sized, as
        // it was before.
        setAttribute(Qt::WA_Resized, false);
    }
    // Set on every show, so only the first show can size the window.
    firstShown_ = true;
    QMainWindow::showEvent(event);
}

// ---- State -------------------------------------------------------------------------------------

void TSetupFrame::ClearInfo()
{
    // The six logger value labels show "?" until a read fills them.
    for (QLabel* l : {lblType, lblState, lblSN, lblVersion, lblFreeMemory, lblTimeDiff})
        l->setText("?");
    lblStateEx->clear();
    lblDispName->setVisible(false);
    lblName->setVisible(false);
    // With every slot unmapped, ShowPairValues writes nothing until MapLabelPairs runs again.
    labelSlots_.fill(kNoPair);
    for (int i = 0; i < kLabelPairs; ++i) {
        SetChannelNameLabel(i, {});
        SetChannelValueLabel(i, {});
    }
}

void TSetupFrame::SetFrameTexts()
{
    gbxGeneral->setTitle(L(text::General));
    lblDispType->setText(L(text::Type));
    lblDispName->setText(L(text::Name));
    lblPort->setText(L(text::Port));
    btnRead->setText(L(text::Read));
    btnExit->setText(L(text::Exit));
    btnCancel->setText(L(sharedtext::CancelButton));
    chkFreeze->setText(L(text::Freeze));
    chkFreeze->setToolTip(L(text::FreezeHint));
    // The command group has no title.
    gbxCommands->setTitle(QString());
    gbxInfo->setTitle(L(text::InfoGroup));
    lblInfoSN->setText(L(text::SN));
    lblInfoVersion->setText(L(text::Version));
    lblInfoState->setText(L(text::State));
    lblInfoFree->setText(L(text::FreeMemory));
    lblInfoTime->setText(L(text::TimeDiff));
}

void TSetupFrame::SetFrameBusy(bool busy)
{
    // The cursor is pushed or popped only when the busy state changes, so repeated calls with the
    // same value keep setOverrideCursor and restoreOverrideCursor balanced. The controls below are
    // set on every call.
    if (busy != busyCursor_) {
        busyCursor_ = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    cbxInterfacePort->setEnabled(!busy);
    btnExit->setVisible(!busy);
    btnRead->setEnabled(!busy);
    chkFreeze->setEnabled(!busy);
    SetupPages->setEnabled(!busy);
}

void TSetupFrame::SetStatusText(const std::string& text)
{
    setup::SetStatusText(StatusBar1, text);
    // Empty texts are not traced, and line breaks become spaces, so each status takes one stdout
    // line.
    if (Tracing() && !text.empty())
        std::cout << "status: " << ConvertLineBreaks(text, " ") << std::endl;
}

void TSetupFrame::SetChannelNameLabel(int pair, const std::string& text)
{
    setup::SetChannelNameLabel(lblCHName, pair, text);
}

void TSetupFrame::SetChannelValueLabel(int pair, const std::string& text)
{
    setup::SetChannelValueLabel(lblCH, pair, text);
}

void TSetupFrame::MapLabelPairs(int lastListed, const std::function<bool(int)>& present,
                                const std::function<std::string(int)>& name)
{
    // The old mapping and every label are cleared first, so pairs of channels no longer present
    // stay empty.
    labelSlots_.fill(kNoPair);
    for (int i = 0; i < kLabelPairs; ++i) {
        SetChannelNameLabel(i, {});
        SetChannelValueLabel(i, {});
    }
    // labelSlots_ is indexed by channel, so lastListed must be below kLabelPairs. For example,
    // with channels 0, 2 and 5 present and lastListed 5, the pairs are 0→0, 2→1 and 5→2.
    uint8_t next = 0;
    for (int ch = 0; ch <= lastListed; ++ch)
        if (present(ch))
            labelSlots_[static_cast<size_t>(ch)] = next++;
    // The battery channel keeps its own pair number, whatever lastListed is.
    if (present(kBatteryChannel))
        labelSlots_[kBatteryChannel] = kBatteryChannel;
    // The loop runs over channels and writes the pair each one maps to, with its name and "?".
    for (int ch = 0; ch < kLabelPairs; ++ch) {
        const uint8_t pair = labelSlots_[static_cast<size_t>(ch)];
        if (pair == kNoPair)
            continue;
        SetChannelNameLabel(pair, name(ch));
        SetChannelValueLabel(pair, "?");
    }
}

void TSetupFrame::ShowLoggerInfo(const TLoggerInfo& info)
{
    lblType->setText(Q(info.TypeName));
    lblDispName->setVisible(true);
    lblName->setVisible(true);
    lblName->setText(Q(info.LoggerName));

    // This is cleared first, so a start time or trigger from an earlier read does not stay.
    lblStateEx->clear();
    std::string state = LoadLangString(text::Inactive);
    // A state is chosen only while MemoryState bit 0 is clear; otherwise it stays Inactive. Status
    // value 2 means active and takes precedence over value 1 (armed), so a Status of 3 shows as
    // active.
    if ((info.MemoryState & 1) == 0) {
        if (info.Status & 2) {
            state = LoadLangString(text::RecordActive);
        } else if (info.Status & 1) {
            state = LoadLangString(text::RecordStarts);
            switch (info.StartMode) {
            case 2: {
                const QString when = DateTimeToQDateTime(info.StartTime).toString(Q(GetDateTimeFormat(4) + " HH:mm"));
                lblStateEx->setText(L(text::At) + " " + when);
                break;
            }
            case 3: lblStateEx->setText(L(text::ByPushButton)); break;
            case 4: lblStateEx->setText(L(text::ByControlInput)); break;
            // An armed logger with a start mode other than 2, 3 or 4 shows "?".
            default: state = "?"; break;
            }
        }
    }
    lblState->setText(Q(state));
    // The device class follows the version text in brackets.
    lblVersion->setText(Q(VersionText(info.FirmwareVersion) + " [" + std::to_string(info.DeviceClass) + "]"));
    lblSN->setText(QString::number(info.SerialNumber));
    lblFreeMemory->setText(Q(info.FreeCapacity));
    lblTimeDiff->setText(Q(info.TimeDiff));
}

void TSetupFrame::ShowPairValues(const std::function<std::string(int)>& valueText)
{
    // valueText is called only for mapped channels, with the channel number. The text goes to that
    // channel's pair.
    for (int ch = 0; ch < kLabelPairs; ++ch) {
        const uint8_t pair = labelSlots_[static_cast<size_t>(ch)];
        if (pair != kNoPair)
            SetChannelValueLabel(pair, valueText(ch));
    }
}

// ---- Messages and ports ------------------------------------------------------------------------

void TSetupFrame::Dispatch(const TMessage& m)
{
    // Any other message is ignored.
    switch (m.Msg) {
    case kMsgJob: WMCommThread(m); break;
    case kMsgPortSearch: WMPortList(); break;
    case WM_DEVICECHANGE: WMDeviceChange(m); break;
    default: break;
    }
}


void TSetupFrame::SetProgramTitle(const char* prefix, const std::string& version)
{
    // The prefix and "V" are joined with no space between them. title_ keeps the result so
    // EnterDemoMode can append to it.
    title_ = std::string(prefix) + "V" + version;
    setWindowTitle(Q(title_));
    QCoreApplication::setApplicationName(prefix);
}

void TSetupFrame::EnterDemoMode(int internPage, int readJobCode)
{
    // The internal page's tab is hidden, and the title is appended once per call.
    SetDemoMode(true);
    SetupPages->setTabVisible(internPage, false);
    title_ += " [" + LoadLangString(text::DemoMode) + "]";
    setWindowTitle(Q(title_));
    // A done event for the read job is posted to the window itself. The demo record then goes
    // through the same done path as a real read, from the message loop.
    PostMessage(Handle(), kMsgJob, evJobDone, readJobCode);
}

void TSetupFrame::TraceInfo() const
{
    if (!std::getenv("AXO_SETUP_TRACE"))
        return;
    std::cout << "type: " << lblType->text().toStdString() << "\nSN: " << lblSN->text().toStdString()
              << "\nstate: " << lblState->text().toStdString() << "\nfree: " << lblFreeMemory->text().toStdString()
              << "\n";
    // Only pairs that have a name are printed.
    for (size_t i = 0; i < lblCH.size(); ++i)
        if (!lblCHName[i]->text().isEmpty())
            std::cout << "  " << lblCHName[i]->text().toStdString() << " " << lblCH[i]->text().toStdString() << "\n";
    std::cout.flush();
}

void TSetupFrame::RunFirstIdle()
{
    // A second call returns at once, so the start-up action or port search happens only once.
    if (idleHandled_)
        return;
    idleHandled_ = true;
    const std::string action = GetCmdLineValue("r:", "");
    if (action == "s" || action == "f" || action == "o") {
        // Only "f" goes on to the format page after the read.
        readAndFormat_ = action == "f";
        startupAction_ = action;
        // If Begin answers Run, the action runs now. Any other answer leaves it to WMPortList,
        // which asks startupRead_ again once ports are listed.
        if (startupRead_.Begin(Handle()) == TStartupAction::Run)
            RunStartupAction();
    } else if (action == "d") {
        StartDemo();
    } else {
        StartPortSearchOnce(Handle());
    }
}

void TSetupFrame::WMPortList()
{
    // While a job runs, the list is filled with the port marked as held by the job.
    FillPortCombo(cbxInterfacePort, JobRunning() ? TPortHeld::ByJob : TPortHeld::No);
    ShowCommandLinePort(cbxInterfacePort);
    // The list drops open only after a search started by the refresh button, and only while the
    // box is visible.
    if (dropDown_ && cbxInterfacePort->isVisible())
        cbxInterfacePort->showPopup();
    // The start-up read's answer to the listed ports: run the action, refuse it for lack of a
    // logger, or keep waiting.
    switch (startupRead_.PortsListed(cbxInterfacePort)) {
    case TStartupAction::Run: RunStartupAction(); break;
    case TStartupAction::NoLogger: StartupReadRefused(); break;
    case TStartupAction::Wait: break;
    }
}

void TSetupFrame::StartupReadRefused()
{
    // Clearing this means no format page follows. The beep, status bar and error box all use the
    // same text.
    readAndFormat_ = false;
    QApplication::beep();
    const std::string t = LoadLangString(text::NoLoggerFound);
    SetStatusText(t);
    AxoDlg().ShowError(t);
}

void TSetupFrame::WMDeviceChange(const TMessage& m)
{
    // A search caused by a device change does not drop open the port list.
    dropDown_ = false;
    HandleDeviceChange(Handle(), m);
}

void TSetupFrame::sbnInterfaceRefreshClick()
{
    dropDown_ = true;
    StartPortSearch(Handle(), kSearchAllPorts);
}

// ---- Jobs --------------------------------------------------------------------------------------

void TSetupFrame::StartJobOnPort(const std::string& statusText, int jobCode, const TStartOnPort& start)
{
    // In demo mode no job starts, and the refusal returns here.
    if (RefusedInDemoMode())
        return;
    // One job at a time; the job controls are disabled while one runs.
    if (JobRunning() || !start)
        return;
    job_.Start(jobCode, [&] {
        SetBusy(true);
        SetStatusText(statusText);
        std::string port;
        // The port is read from the box when the job starts, not when it was chosen.
        GetSelectedPortName(cbxInterfacePort, port);
        return start(port);
    });
}

TJobFailureReport TSetupFrame::FailedJobReport(int code, const std::string& failureText, bool germanTexts)
{
    // Every report beeps. A cancel shows only the cancelled text in the status bar and no box; any
    // other failure shows failureText in both.
    TJobFailureReport r{.Beep = true};
    if (germanTexts)
        r.Language = TLineLanguage::German;
    if (code == err::kCancelled) {
        r.Status = LoadLangString(text::Cancelled);
    } else {
        r.Status = failureText;
        r.Box = failureText;
    }
    return r;
}

}  // namespace axo::setup
