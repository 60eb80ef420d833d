/*
 * Runs the main window shared by the AXO42 and AXO40 compact set-up programs, with the family's
 * config row choosing controls, texts and device class. Button handlers prepare the family's
 * record, then BeginJob starts a start, stop or read thread on the selected port under job_.
 * Thread messages come through the message window into Dispatch, and job_ hands results to JobDone
 * or JobFailed. A start or stop is followed by a read where the family allows it, and that read
 * fills the display. The first idle moment either runs a command-line startup read or starts the
 * port search; in the first case the search waits until that read ends.
 */
#include "programs/setup/uCompactMain.h"

#include "platform/uOutputFile.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uFiles1V1.h"
#include "common/uSharedTexts.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "link/uErrorTextRows.h"
#include "link/uJobEvents.h"
#include "loggers/uLoggerTime.h"
#include "loggers/uReadCommThread.h"
#include "loggers/uStartCommThread.h"
#include "loggers/uStopCommThread.h"
#include "programs/setup/uSetupShared.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace axo::setup {
namespace {

// Start and stop times may lie at most this many days ahead of now.
constexpr double kMaxAheadDays = 28;
// One minute as a day fraction: a timed start must lie at least this far ahead.
constexpr double kMinuteDays = 1.0 / 1440;
constexpr double kSecondsPerDay = 86400;
// A thread that has posted its end is gone within moments; the next one waits for the port.
constexpr std::chrono::milliseconds kPortHandOver{5000};
constexpr const char* kUnknown = "?";

// The value is passed as int, so the format's conversion must take an int; snprintf cuts off
// output past 159 characters.
std::string WithCode(const char* format, int64_t value)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(value));
    return buffer;
}

// Both families use item 0 of their AXOList as the one record that the jobs and the display share.
axo42::TAXO& Record42()
{
    return axo42::AXOList().GetItem(0);
}

axo40::TAXO& Record40()
{
    return axo40::AXOList().GetItem(0);
}

// kind: 0 start, 1 stop, 2 read.
template <Axo4xRecord TRecord>
TJobHandle StartCompactJob(int kind, TWindowHandle window, const std::string& port, int code)
{
    std::shared_ptr<TCommThread> thread;
    // Any kind other than start or stop builds a read thread, so the three read codes share one
    // thread type.
    if (kind == cjStart)
        thread = std::make_shared<TStartCommThread<TRecord>>(window, port, TLogCallback{});
    else if (kind == cjStop)
        thread = std::make_shared<TStopCommThread<TRecord>>(window, port, TLogCallback{});
    else
        thread = std::make_shared<TReadCommThread<TRecord>>(window, port, TLogCallback{});
    // job_ follows the thread through this handle.
    TJobHandle handle = thread->Handle();
    thread->StartJob(code);
    return handle;
}

double DateOf(const QDateEdit* picker)
{
    // Counts whole days from the QDate the code fixes; CheckStartInputs adds TimeOf's fraction to
    // this to form one date-time value.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(picker->date()));
}

double TimeOf(const QTimeEdit* picker)
{
    // Gives the fraction of a day: 12:00 gives 43,200,000 ms / 86,400,000 = 0.5.
    return picker->time().msecsSinceStartOfDay() / (kSecondsPerDay * 1000);
}

void ShowDateTime(QDateEdit* date, QTimeEdit* time, double value)
{
    const QDateTime dt = DateTimeToQDateTime(value);
    // A value that does not map to a valid date-time leaves both pickers as they were.
    if (!dt.isValid())
        return;
    date->setDate(dt.date());
    time->setTime(dt.time());
}

}  // namespace

std::optional<int16_t> LimitTenths(double mbar)
{
    // Takes tenths of the entered value, rounded to the nearest whole number: 5.04 gives 50.
    // 3276.8 gives 32768, which is past INT16_MAX and so yields no value; a NaN fails both
    // comparisons and also yields none.
    const double tenths = std::nearbyint(mbar * 10);
    if (!(tenths >= INT16_MIN && tenths <= INT16_MAX))
        return std::nullopt;
    return static_cast<int16_t>(tenths);
}

namespace {
// A start cut short may leave a half-configured logger: a close waits for it. A read or a stop closes.
const TJobCloseBound kCloseBounds[] = {{cjStart, kCloseWaitWriteMs}};
}  // namespace

// job_ gets the close bounds, the fixed line language and the cancel text. It sends other thread
// messages to JobMessage, finished jobs to JobDone and failures to JobFailed.
TForm4::TForm4(const TCompactConfig& config, TMakeDeviceNotify deviceNotify, QWidget* parent)
    : QMainWindow(parent), config_(config), makeDeviceNotify_(std::move(deviceNotify)),
      job_(this, {.Bounds = kCloseBounds,
                  // Each program's texts are fixed: axo42_set_up German, axo40_set_up English.
                  .Language = IsAxo42() ? TLineLanguage::German : TLineLanguage::English,
                  .StoppedText = [this] { return JobErrorText(TJobFailure(err::kCancelled)); }},
           {.Other = [this](const TMessage& m) { JobMessage(m); },
            .Done = [this](int job) { JobDone(job); },
            .Failed = [this](int, const TJobFailure& failure) { return JobFailed(failure); }})
{
    setObjectName("Form4");
    // The message window exists before the controls and the device notification, which is
    // registered for its handle.
    messages_ = std::make_unique<TMessageWindow>([this](const TMessage& m) { Dispatch(m); }, this);
    BuildControls();
    job_.SetFocusTargets(btnRead);
    FormCreate();
    if (makeDeviceNotify_)
        deviceNotify_ = makeDeviceNotify_(messages_->Handle());
    // The first idle moment: the event loop has shown the window.
    QTimer::singleShot(0, this, [this] { ApplicationEvents1Idle(); });
}

// The device notification was made for the message window's handle, so it is released before that
// window.
TForm4::~TForm4()
{
    // Late messages of a job that outlives the window find no window.
    deviceNotify_.reset();
    messages_.reset();
}

std::span<const TJobCloseBound> TForm4::CloseBounds()
{
    return kCloseBounds;
}

TWindowHandle TForm4::Handle() const
{
    // Returns TWindowHandle::None once the message window is gone, as during destruction.
    return messages_ ? messages_->Handle() : TWindowHandle::None;
}

// ---- Building ----------------------------------------------------------------------------------

void TForm4::BuildControls()
{
    // The port combo, refresh button, state label and job buttons are made without a parent; the
    // family's builder and the button row below place them.
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    cbxInterfacePort = new QComboBox;
    cbxInterfacePort->setObjectName("cbxInterfacePort");
    cbxInterfacePort->setEditable(false);
    cbxInterfacePort->setMinimumContentsLength(24);
    sbnInterfaceRefresh = MakeSpeedButton(nullptr, "sbnInterfaceRefresh");
    sbnInterfaceRefresh->setText("...");
    connect(sbnInterfaceRefresh, &QToolButton::clicked, this, [this] { sbnInterfaceRefreshClick(); });
    lblState = new QLabel;
    lblState->setObjectName("lblState");

    btnStart = MakeButton(nullptr, "btnStart");
    btnStop = MakeButton(nullptr, "btnStop");
    btnRead = MakeButton(nullptr, "btnRead");
    btnCancel = MakeButton(nullptr, "btnCancel");
    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
    connect(btnRead, &QPushButton::clicked, this, [this] { btnReadClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    // The family builder must run after the central widget has its QVBoxLayout, because BuildAxo42
    // and BuildAxo40 cast central->layout() to that type.
    if (IsAxo42())
        BuildAxo42(central);
    else
        BuildAxo40(central);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnStart, btnStop, btnRead, btnCancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
}

void TForm4::BuildAxo42(QWidget* central)
{
    auto* layout = static_cast<QVBoxLayout*>(central->layout());
    GroupBox1 = new QGroupBox;
    GroupBox1->setObjectName("GroupBox1");
    auto* portRow = new QHBoxLayout(GroupBox1);
    portRow->addWidget(cbxInterfacePort, 1);
    portRow->addWidget(sbnInterfaceRefresh);
    layout->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox;
    GroupBox2->setObjectName("GroupBox2");
    auto* info = new QGridLayout(GroupBox2);
    // Makes a caption label and names both labels; lblState, made in BuildControls, becomes the
    // value of the first row.
    const auto addRow = [&](int row, QLabel*& caption, QLabel* value, const char* name) {
        caption = new QLabel;
        caption->setObjectName(QString(name) + "Caption");
        value->setObjectName(name);
        info->addWidget(caption, row, 0);
        info->addWidget(value, row, 1);
    };
    lblFreeMemory = new QLabel;
    lblTimeDiff = new QLabel;
    lblCH14 = new QLabel;
    addRow(0, lblStateCaption, lblState, "lblState");
    addRow(1, lblFreeMemoryCaption, lblFreeMemory, "lblFreeMemory");
    addRow(2, lblTimeDiffCaption, lblTimeDiff, "lblTimeDiff");
    addRow(3, lblCH14Caption, lblCH14, "lblCH14");
    info->setColumnStretch(1, 1);
    layout->addWidget(GroupBox2);

    gbxRecControl = new QGroupBox;
    gbxRecControl->setObjectName("gbxRecControl");
    auto* rec = new QGridLayout(gbxRecControl);
    rbnRecStart0 = new QRadioButton;
    rbnRecStart0->setObjectName("rbnRecStart0");
    rbnRecStart1 = new QRadioButton;
    rbnRecStart1->setObjectName("rbnRecStart1");
    chkStopTime = new QCheckBox;
    chkStopTime->setObjectName("chkStopTime");
    CheckBox1 = new QCheckBox;
    CheckBox1->setObjectName("CheckBox1");
    const auto makePickers = [](QDateEdit*& date, QTimeEdit*& time, const char* dateName, const char* timeName) {
        date = MakeDateField(nullptr, dateName);
        time = MakeTimePicker(nullptr, timeName);
    };
    makePickers(DateTimePicker1, DateTimePicker2, "DateTimePicker1", "DateTimePicker2");
    makePickers(DateTimePicker3, DateTimePicker4, "DateTimePicker3", "DateTimePicker4");
    // Row 1 holds the start mode with its date and time pickers, and row 2 holds the stop switch
    // with the stop pickers; SetStartMode and UpdateStopTimeControls enable them.
    rec->addWidget(rbnRecStart0, 0, 0, 1, 3);
    rec->addWidget(rbnRecStart1, 1, 0);
    rec->addWidget(DateTimePicker1, 1, 1);
    rec->addWidget(DateTimePicker2, 1, 2);
    rec->addWidget(chkStopTime, 2, 0);
    rec->addWidget(DateTimePicker3, 2, 1);
    rec->addWidget(DateTimePicker4, 2, 2);
    rec->addWidget(CheckBox1, 3, 0, 1, 3);
    layout->addWidget(gbxRecControl);
    connect(rbnRecStart0, &QRadioButton::clicked, this, [this] { SetStartMode(0); });
    connect(rbnRecStart1, &QRadioButton::clicked, this, [this] { SetStartMode(1); });
    connect(chkStopTime, &QCheckBox::clicked, this, [this] { UpdateStopTimeControls(); });
}

void TForm4::BuildAxo40(QWidget* central)
{
    auto* layout = static_cast<QVBoxLayout*>(central->layout());
    auto* portRow = new QHBoxLayout;
    lblComport = new QLabel;
    lblComport->setObjectName("lblComport");
    portRow->addWidget(lblComport);
    portRow->addWidget(cbxInterfacePort, 1);
    portRow->addWidget(sbnInterfaceRefresh);
    layout->addLayout(portRow);

    auto* grid = new QGridLayout;
    // Assigns the new label to the member and returns it for addWidget.
    const auto label = [](QLabel*& l, const char* name) { return l = MakeLabel(nullptr, name); };
    grid->addWidget(label(lblStateTitle, "lblStateTitle"), 0, 0);
    grid->addWidget(label(lblRecordState, "lblRecordState"), 0, 1);
    grid->addWidget(label(lblStartMode, "lblStartMode"), 0, 2);
    grid->addWidget(label(lblTimeTitle, "lblTimeTitle"), 0, 3);
    grid->addWidget(lblState, 1, 1);
    grid->addWidget(label(lblMode, "lblMode"), 1, 2);
    grid->addWidget(label(lblTime, "lblTime"), 1, 3);
    grid->addWidget(label(lblPcMinusRtc, "lblPcMinusRtc"), 2, 3);
    layout->addLayout(grid);

    auto* limits = new QGridLayout;
    vedL1 = new TValidateEdit;
    vedL1->setObjectName("vedL1");
    vedL2 = new TValidateEdit;
    vedL2->setObjectName("vedL2");
    limits->addWidget(label(lblLimits, "lblLimits"), 0, 0);
    limits->addWidget(label(lblL1, "lblL1"), 0, 1);
    limits->addWidget(vedL1, 0, 2);
    limits->addWidget(label(lblL2, "lblL2"), 1, 1);
    limits->addWidget(vedL2, 1, 2);
    for (TValidateEdit* e : {vedL1, vedL2}) {
        e->SetMode(TValidateMode::vmFloat);
        e->setMaxLength(5);
        // A limit the logger's signed word cannot hold is refused, never wrapped.
        e->OnValidInput = [](TValidateEdit& sender, std::string&, bool&, bool& valid) {
            if (valid && !LimitTenths(sender.AsFloat()))
                valid = false;
        };
    }
    layout->addLayout(limits);
}

void TForm4::SetTexts()
{
    // AXO42 captions come from text42 and AXO40 captions from text40; only the buttons and the
    // port caption come from the config row.
    const TCompactTexts& t = config_.Texts;
    btnStart->setText(t.Start);
    btnStop->setText(t.Stop);
    btnRead->setText(t.Read);
    btnCancel->setText(t.Close);
    if (IsAxo42()) {
        GroupBox1->setTitle(t.Comport);
        GroupBox2->setTitle(text42::Info);
        lblStateCaption->setText(text42::State);
        lblFreeMemoryCaption->setText(text42::FreeMemory);
        lblTimeDiffCaption->setText(text42::TimeDiff);
        lblCH14Caption->setText(text42::Battery);
        gbxRecControl->setTitle(text42::RecControl);
        rbnRecStart0->setText(text42::StartNow);
        rbnRecStart1->setText(text42::StartAt);
        chkStopTime->setText(text42::StopAt);
        CheckBox1->setText(text42::AirPressure);
    } else {
        lblComport->setText(t.Comport);
        lblStateTitle->setText(text40::State);
        lblRecordState->setText(text40::RecordState);
        lblStartMode->setText(text40::StartMode);
        lblTimeTitle->setText(text40::TimeDiff);
        lblPcMinusRtc->setText(text40::PcMinusRtc);
        lblLimits->setText(text40::Limits);
        lblL1->setText(text40::LowLimit);
        lblL2->setText(text40::HighLimit);
    }
}

void TForm4::FormCreate()
{
    SetTexts();
    // AXO42 starts in the start-now mode, with both picker pairs at the current time. AXO40 starts
    // with limits 5 and 180 and sets the shared error and information captions to its own texts.
    if (IsAxo42()) {
        rbnRecStart0->setChecked(true);
        const double now = NowDateTime();
        ShowDateTime(DateTimePicker1, DateTimePicker2, now);
        ShowDateTime(DateTimePicker3, DateTimePicker4, now);
        SetStartMode(0);
    } else {
        vedL1->SetAsFloat(5);
        vedL2->SetAsFloat(180);
        sharedtext::MsgDlgError.Set(text40::ErrorCaption);
        sharedtext::MsgDlgInformation.Set(text40::InformationCaption);
    }
    ClearInfo();
    // The caption is the config's prefix followed by the program file's version text.
    setWindowTitle(Q(config_.TitlePrefix + GetFileVersionText(ProgramFileName())));
    QCoreApplication::setApplicationName(config_.ApplicationTitle);
    // The port search then accepts only the config's one device class.
    SetValidClassCount(1);
    SetValidClass(0, config_.PortClass, 0, 0);
}

void TForm4::ApplicationEvents1Idle()
{
    // Runs once, because the first call moves idleTag_ away from suFirstIdle.
    if (idleTag_ != suFirstIdle)
        return;
    // With the command-line value "s" for "r:", a startup read is prepared. If startupRead_ does
    // not ask to run at once, the tag stays at suStartupRead, so WMPortList and StartupReadEnded
    // act on it later.
    if (GetCmdLineValue("r:", "") == "s") {
        // The port search waits until this read has ended.
        idleTag_ = suStartupRead;
        if (startupRead_.Begin(Handle()) == TStartupAction::Run)
            btnReadClick();
    } else {
        idleTag_ = suDone;
        StartPortSearchOnce(Handle());
    }
}

// ---- Jobs --------------------------------------------------------------------------------------

void TForm4::PrepareJob()
{
    // Waits up to kPortHandOver for the previous job's thread to finish before a new one opens the
    // port.
    job_.Handle().WaitFinished(kPortHandOver);
}

void TForm4::BeginJob(int kind, int code)
{
    // The lambda disables the buttons, remembers the selected port in jobPort_ for JobErrorText
    // and starts the family's thread with it.
    job_.Start(kind, [&] {
        SetControlsEnabled(false);
        std::string port;
        GetSelectedPortName(cbxInterfacePort, port);
        jobPort_ = port;
        return IsAxo42() ? StartCompactJob<axo42::TAXO>(kind, Handle(), port, code)
                         : StartCompactJob<axo40::TAXO>(kind, Handle(), port, code);
    });
}

void TForm4::BeginRead(int job)
{
    PrepareJob();
    ClearInfo();
    // AXO40 limit edits are emptied before a read, except during the startup read; ShowAxo40State
    // refills them after a plain read or after a read that follows a start.
    if (!IsAxo42() && idleTag_ != suStartupRead) {
        vedL1->clear();
        vedL2->clear();
    }
    BeginJob(cjRead, job);
}

void TForm4::BeginStart()
{
    PrepareJob();
    ClearInfo();
    if (!IsAxo42()) {
        axo40::TAXO& rec = Record40();
        // Limits go into the record as tenths before the job starts: 5 becomes 50 and 180 becomes
        // 1800. btnStartClick has validated both, and a value without tenths would be written as
        // 0.
        rec.CompactLimit1 = LimitTenths(vedL1->AsFloat()).value_or(0);
        rec.CompactLimit2 = LimitTenths(vedL2->AsFloat()).value_or(0);
    }
    BeginJob(cjStart, cjStart);
}

void TForm4::BeginStop()
{
    PrepareJob();
    BeginJob(cjStop, cjStop);
}

void TForm4::ClearInfo()
{
    lblState->setText(kUnknown);
    if (IsAxo42()) {
        lblFreeMemory->setText(kUnknown);
        lblTimeDiff->setText(kUnknown);
        lblCH14->setText(kUnknown);
    } else {
        lblMode->setText(kUnknown);
        lblTime->setText(kUnknown);
    }
}

void TForm4::SetControlsEnabled(bool enabled)
{
    // Only the three job buttons change, never btnCancel, so the window can still be closed during
    // a job; AXO42 also locks its groups.
    for (QPushButton* b : {btnStart, btnStop, btnRead})
        b->setEnabled(enabled);
    if (IsAxo42())
        for (QGroupBox* g : {GroupBox1, GroupBox2, gbxRecControl})
            g->setEnabled(enabled);
}

void TForm4::JobMessage(const TMessage& m)
{
    // Job-started, baud-rate and 3 pass silently; any other event is shown with its LParam in the
    // unexpected-event text.
    switch (m.WParam) {
    case evJobStarted:
    case 3:
    case evBaudRate: break;
    default: AxoDlg().ShowError(WithCode(config_.Texts.UnexpectedEvent, m.LParam)); break;
    }
}

void TForm4::JobDone(int job)
{
    bool followUp = false;
    // Decides for the AXO40 whether a start or stop is checked by a following read or only
    // reported.
    const bool newFirmware = !IsAxo42() && axo40::IsNewFirmware(Record40());
    switch (job) {
    case cjStart:
    case cjStop:
        // A close that waited for the start needs no read afterwards.
        if (job_.CloseWaiting())
            break;
        // The follow-up read keeps the buttons disabled, and its code tells ShowAxo40State which
        // confirmation to check.
        if (IsAxo42() || newFirmware) {
            BeginRead(job == cjStart ? cjReadAfterStart : cjReadAfterStop);
            followUp = true;
        } else {
            AxoDlg().ShowMsg(job == cjStart ? text40::StartDone : text40::StopDone, TMsgDlgType::mtInformation);
        }
        break;
    case cjRead:
    case cjReadAfterStart:
    case cjReadAfterStop:
        if (IsAxo42()) {
            ShowInfo();
            ShowRecordSettings();
        } else {
            ShowAxo40State(job);
        }
        break;
    default: break;
    }
    // Not the close button, which the disabled buttons handed the focus to: Enter must not quit.
    if (!followUp)
        SetControlsEnabled(true);
    // Called for every finished job; it acts only while idleTag_ is suStartupRead.
    StartupReadEnded();
}

TJobFailureReport TForm4::JobFailed(const TJobFailure& failure)
{
    // The buttons come back and a pending startup read ends, so the port search still starts after
    // a failed read; the returned Box text is the failure's message.
    SetControlsEnabled(true);
    StartupReadEnded();
    return {.Box = JobErrorText(failure)};
}

void TForm4::StartupReadEnded()
{
    // Moves the tag on first, so the port search starts only once for the startup read.
    if (idleTag_ == suStartupRead) {
        idleTag_ = suDone;
        StartPortSearchOnce(Handle());
    }
}

std::string TForm4::JobErrorText(const TJobFailure& failure) const
{
    const int code = failure.Code;
    // Each program's texts are fixed: axo42_set_up German, axo40_set_up English.
    const TLineLanguage language = IsAxo42() ? TLineLanguage::German : TLineLanguage::English;
    // Every failure names the port; a port that would not open or failed on the line also the
    // system's reason.
    std::string port = jobPort_;
    // jobPort_ is empty before any job has run; then the current combo selection names the port.
    if (port.empty())
        GetSelectedPortName(cbxInterfacePort, port);
    std::string portLine = std::string(config_.Texts.Comport) + ": " + port;
    // The system's reason, or for a line failure without one the failing function's message.
    if (code == err::kPortIo && !failure.Port.Empty())
        portLine += ": " + SystemReason(failure.Port.Error);
    else if (code == err::kPortIo && !failure.Message.empty())
        portLine += ": " + failure.Message;
    const auto lines = [](const std::string& t) { return ConvertLineBreaks(t, "\r\n"); };
    // A port that would not open gets the open-error line and then either the reason PortLineIn
    // gives or the port line.
    if (code == err::kPortOpen) {
        const std::string reason = PortLineIn(failure, language);
        return std::string(config_.Texts.PortOpenError) + "\r\n" + (reason.empty() ? portLine : lines(reason));
    }
    if (!IsAxo42() && code == err::kReadNotSupported)
        return text40::ReadNotSupported;
    // A cancel has no text of its own.
    std::string text = WithCode(config_.Texts.ErrorCode, code) + "\r\n";
    // The error text is looked up from the code and message only, without the port details that
    // portLine already carries.
    if (code != err::kCancelled)
        text += lines(ErrorTextIn(TJobFailure(code, failure.Message), language)) + "\r\n";
    return text + portLine;
}

void TForm4::ShowAxo40State(int job)
{
    const axo40::TAXO& rec = Record40();
    // Recording, input modes and clock each turn into an AXO40 text; Axo40LabelsShow later reads
    // these label texts back.
    lblState->setText(rec.CompactRecording ? text40::Active : text40::Inactive);
    lblMode->setText(rec.CompactInputModes ? text40::Ok : text40::Error);
    if (rec.CompactClockOk)
        lblTime->setText(
            QString::number(static_cast<long long>(std::round(rec.CompactClockDifference * kSecondsPerDay))));
    else
        lblTime->setText(text40::Error);
    // Limits come back in tenths, so 1800 shows as 180; a read after a stop leaves the edits as
    // BeginRead left them.
    if (job == cjRead || job == cjReadAfterStart) {
        vedL1->SetAsFloat(rec.CompactLimit1 / 10.0);
        vedL2->SetAsFloat(rec.CompactLimit2 / 10.0);
    }
    // A stop is confirmed only when the logger shows it inactive, a start only when it shows it active.
    if (job == cjReadAfterStart && Axo40LabelsShow(text40::Active))
        AxoDlg().ShowMsg(text40::StartDone, TMsgDlgType::mtInformation);
    if (job == cjReadAfterStop && Axo40LabelsShow(text40::Inactive))
        AxoDlg().ShowMsg(text40::StopDone, TMsgDlgType::mtInformation);
}

bool TForm4::Axo40LabelsShow(const char* state) const
{
    // Compares the shown label texts, so a confirmation needs the expected state, input modes Ok
    // and a clock without error.
    return lblState->text() == state && lblMode->text() == text40::Ok && lblTime->text() != text40::Error;
}

// ---- AXO42 display and inputs ------------------------------------------------------------------

std::string TForm4::FreeCapacityText() const
{
    const axo42::TAXO& rec = Record42();
    // A Status with 0x40 set gives "0%", and low two bits equal to 1 give "100% ". Otherwise it
    // shows the free pages as a share of kPagesInRing, rounded down by integer division; half the
    // ring free gives "50% ".
    if (rec.Status & 0x40)
        return "0%";
    if ((rec.Status & 3) == 1)
        return "100% ";
    const int free = FreePages(rec.ActualPage, rec.LimitPage);
    return std::to_string(free * 100 / kPagesInRing) + "% ";
}

std::string TForm4::TimeDiffText() const
{
    const axo42::TAXO& rec = Record42();
    if (!rec.ClockValid)
        return kUnknown;
    const int32_t d = rec.ClockOffset;
    // Below 100 s the difference shows in seconds, so -42 gives "-42s". From one day on it shows
    // whole hours, so 90000 gives ">25h" and -90000 gives ">-25h". In between it shows the sign
    // and the magnitude as a day fraction in FormatDateTimeKind's kind 2, so 3600 s becomes
    // 0.04167 days.
    const int32_t magnitude = d < 0 ? -d : d;
    if (magnitude < 100)
        return std::to_string(d) + "s";
    if (magnitude >= 86400)
        return ">" + std::to_string(d / 3600) + "h";
    return (d < 0 ? "-" : "") + FormatDateTimeKind(2, magnitude / kSecondsPerDay);
}

void TForm4::ShowInfo()
{
    const axo42::TAXO& rec = Record42();
    std::string state;
    // A Status with 2 set shows recording whatever else is set. With only 1 set, StartMode picks
    // the waiting text, and mode 2 adds the start time; an unlisted mode shows "?".
    if (rec.Status & 2) {
        state = text42::Recording;
    } else if (rec.Status & 1) {
        const std::string starts = std::string(text42::Starts) + " ";
        switch (rec.StartMode) {
        case 2: state = starts + text42::StartsAt + " " + FormatDateTimeKind(6, rec.StartTime); break;
        case 3: state = starts + text42::StartsByButton; break;
        case 4: state = starts + text42::StartsByInput; break;
        default: state = kUnknown; break;
        }
    } else {
        state = text42::Inactive;
    }
    lblState->setText(Q(state));
    lblFreeMemory->setText(Q(FreeCapacityText()));
    lblTimeDiff->setText(Q(TimeDiffText()));
    lblCH14->setText(Q(axo42::FormatValue(rec, 14, axo42::ChannelValue(rec, 14)) + " " + axo42::ChannelUnit(rec, 14)));
}

void TForm4::ShowRecordSettings()
{
    const axo42::TAXO& rec = Record42();
    ShowDateTime(DateTimePicker1, DateTimePicker2, rec.StartTime);
    ShowDateTime(DateTimePicker3, DateTimePicker4, rec.StopTime);
    // Start mode 2 selects the start-at choice; any other mode shows start now.
    SetStartMode(rec.StartMode == 2 ? 1 : 0);
    chkStopTime->setChecked(rec.StopMode == 2);
    UpdateStopTimeControls();
}

void TForm4::SetStartMode(int choice)
{
    const bool at = choice == 1;
    (at ? rbnRecStart1 : rbnRecStart0)->setChecked(true);
    // The start-at choice enables the stop switch and all pickers, then UpdateStopTimeControls
    // narrows the stop pickers to a checked switch; start now disables them all.
    for (QWidget* w : std::initializer_list<QWidget*>{chkStopTime, DateTimePicker1, DateTimePicker2, DateTimePicker3,
                                                      DateTimePicker4})
        w->setEnabled(at);
    if (at)
        UpdateStopTimeControls();
}

void TForm4::UpdateStopTimeControls()
{
    // A switch disabled by the start-now mode also keeps the stop pickers off, whatever its check
    // state.
    const bool on = chkStopTime->isEnabled() && chkStopTime->isChecked();
    DateTimePicker3->setEnabled(on);
    DateTimePicker4->setEnabled(on);
}

bool TForm4::CheckStartInputs()
{
    // The record is filled before the checks, so a refused start still leaves the new values in
    // it.
    axo42::TAXO& rec = Record42();
    rec.GroupTimer[0] = CheckBox1->isChecked() ? 1 : 0;
    rec.StartTime = DateOf(DateTimePicker1) + TimeOf(DateTimePicker2);
    rec.StopTime = DateOf(DateTimePicker3) + TimeOf(DateTimePicker4);
    rec.StartMode = rbnRecStart1->isChecked() ? 2 : 1;
    // Start mode 2 comes from the start-at choice and 1 from start now; a stop time counts only
    // with start mode 2.
    rec.StopMode = rec.StartMode == 2 && chkStopTime->isChecked() ? 2 : 0;
    rec.Options = 0;
    const double now = NowDateTime();
    // A timed start must lie at least one minute and at most 28 days ahead: now plus 30 s is
    // refused, and now plus two minutes passes.
    if (rec.StartMode == 2 && (now + kMinuteDays > rec.StartTime || rec.StartTime - now > kMaxAheadDays)) {
        AxoDlg().ShowError(text42::BadStartTime);
        return false;
    }
    // A stop time must lie after the start and within 28 days of now.
    if (rec.StopMode == 2 && (rec.StopTime <= rec.StartTime || rec.StopTime - now > kMaxAheadDays)) {
        AxoDlg().ShowError(text42::BadStopTime);
        return false;
    }
    return true;
}

// ---- Handlers ----------------------------------------------------------------------------------

void TForm4::btnReadClick()
{
    BeginRead(cjRead);
}

void TForm4::btnStopClick()
{
    BeginStop();
}

void TForm4::btnStartClick()
{
    if (IsAxo42()) {
        if (CheckStartInputs())
            BeginStart();
        return;
    }
    // Both edits are validated before the test, so each shows its own state even when the first
    // fails.
    const bool l1 = vedL1->Validate();
    const bool l2 = vedL2->Validate();
    if (l1 && l2)
        BeginStart();
}

void TForm4::btnCancelClick()
{
    close();
}

void TForm4::closeEvent(QCloseEvent* event)
{
    // job_ decides whether a running job lets the window close now.
    if (job_.CloseRequested() == TCloseDecision::Close)
        event->accept();
    else
        event->ignore();
}

void TForm4::sbnInterfaceRefreshClick()
{
    // The refresh button searches all ports.
    StartPortSearch(Handle(), kSearchAllPorts);
}

// ---- Messages ----------------------------------------------------------------------------------

void TForm4::WMPortList()
{
    // Ports held by a running job are marked as such; if nothing is selected after the
    // command-line port, the first entry is taken.
    FillPortCombo(cbxInterfacePort, JobRunning() ? TPortHeld::ByJob : TPortHeld::No);
    ShowCommandLinePort(cbxInterfacePort);
    if (cbxInterfacePort->currentIndex() < 0 && cbxInterfacePort->count() > 0)
        cbxInterfacePort->setCurrentIndex(0);
    // startupRead_ decides from the listed ports whether the startup read runs now, keeps waiting,
    // or ends with the no-logger error, which also finishes the startup state.
    switch (startupRead_.PortsListed(cbxInterfacePort)) {
    case TStartupAction::Run: btnReadClick(); break;
    case TStartupAction::NoLogger:
        idleTag_ = suDone;
        AxoDlg().ShowError(config_.Texts.NoLogger);
        break;
    case TStartupAction::Wait: break;
    }
}

void TForm4::WMDeviceChange(const TMessage& m)
{
    HandleDeviceChange(Handle(), m);
}

void TForm4::Dispatch(const TMessage& m)
{
    // Routes job messages, port-search results and device changes; other messages are ignored.
    switch (m.Msg) {
    case kMsgJob: WMCommThread(m); break;
    case kMsgPortSearch: WMPortList(); break;
    case WM_DEVICECHANGE: WMDeviceChange(m); break;
    default: break;
    }
}

}  // namespace axo::setup
