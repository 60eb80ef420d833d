/*
 * Builds and runs the valve-tester window: a port row with read, write and stop buttons, groups
 * for rate, memory-full behaviour, event triggers, valve tester and timeout, and a status box. A
 * read or write starts a TComptestCommThread through job_; the thread's messages come back through
 * messages_ to WMCommThread, and job_ then calls JobProgress, JobDone or JobFailed. After a read,
 * ShowSettings shows AxoData() in the controls; before a write, CheckInputs validates them and
 * TakeSettings puts them into AxoData(), keeping what the controls do not show as read. SetBusy
 * locks the controls while a job runs.
 */
#include "programs/tools/axo7_comptest/uMain.h"

#include "common/uAnsiText.h"
#include "common/uAxoDlg1V0.h"
#include "common/uDefaultButton.h"
#include "common/uFiles1V1.h"
#include "common/uQtText.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uStatusArea.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "common/uWinTools1V4.h"
#include "common/uWinTools1V4Window.h"
#include "link/uCommThread1V0.h"
#include "link/uExceptions1V0.h"
#include "programs/tools/axo7_comptest/uComptestCommThread.h"
#include "programs/tools/axo7_comptest/uComptestTexts.h"
#include "programs/tools/axo7_comptest/uComptestValues.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace axo::comptest {
namespace {

// Passed to job_ as the stop delay; once it has passed, CloseState reports csTimerFired.
constexpr int kCloseDelayMs = 1000;
// A write cut short leaves modules half rewritten: a close waits for it.
const TJobCloseBound kCloseBounds[] = {{kAxo7ModeWrite, kCloseWaitWriteMs}};
// Example: 2.5 bar g is held as 250.
constexpr int kPressureScale = 100;  // the registers hold 0.01 bar g
constexpr int64_t kRegisterMax = 65535;
// Raw analog thresholds must lie within plus or minus this value.
constexpr int64_t kThresholdLimit = 32000;
// The bits of D1..D5 in the D enable and level bytes, and the edge bit of the work output.
constexpr int32_t kDigitalBits = 0x1F;
// WorkOutputEdge keeps every bit except this one as read.
constexpr int32_t kEdgeBit = 0x01;

// The module's texts are Windows-1252 (the degree sign is byte 176).
QString QAnsi(const std::string& s)
{
    return Q(Win1252ToUtf8(s));
}

TValidateEdit* MakeEdit(QWidget* parent, const char* name, TValidateMode mode)
{
    auto* e = Named(new TValidateEdit(parent), name);
    e->SetMode(mode);
    return e;
}

void FillCombo(QComboBox* box, const std::vector<std::string>& items, int selected)
{
    box->clear();
    for (const auto& item : items)
        box->addItem(Q(item));
    // An index of -1 leaves the box with no selection, which CheckInputs treats as a missing
    // input.
    box->setCurrentIndex(selected);
}

// The integer range checks of the unsigned edits.
TValidInputEvent IntegerRange(int32_t low, int32_t high)
{
    return [low, high](TValidateEdit&, std::string& sText, bool&, bool& bValid) {
        const auto v = TextToInt32(sText);
        // A text that is not an integer or lies outside the range makes the edit invalid, and an
        // earlier invalid result stays invalid.
        bValid = bValid && v && *v >= low && *v <= high;
    };
}

// The raw threshold of an analog row's text; no value when it does not fit the register's range.
std::optional<int64_t> ThresholdRaw(const std::string& text, int32_t divisor)
{
    const auto v = TextToFloat(text);
    if (!v)
        return std::nullopt;
    // Example: 25.5 with divisor 10 gives 255; 4000 with divisor 10 gives 40000, which is above
    // 32000, so there is no value.
    const auto raw = ScaledRound(*v, divisor);
    if (!raw || *raw < -kThresholdLimit || *raw > kThresholdLimit)
        return std::nullopt;
    return raw;
}

// The register value of a pressure text; no value when it does not fit the 16-bit register.
std::optional<int64_t> PressureRaw(const std::string& text)
{
    const auto v = TextToFloat(text);
    if (!v)
        return std::nullopt;
    const auto raw = ScaledRound(*v, kPressureScale);
    // Example: -0.01 gives -1 and is refused, as is any text whose scaled value goes past 65535.
    if (!raw || *raw < 0 || *raw > kRegisterMax)
        return std::nullopt;
    return raw;
}

// OnValidInput1: the integer reading of the text in 0..16000, and the value in 0.01 bar g within the
// register (the integer reading alone lets 700 and 12.5 through, and 700 would wrap).
void OnValidInput1(TValidateEdit&, std::string& sText, bool&, bool& bValid)
{
    // A text with no integer reading counts as 0 here, so for such texts PressureRaw alone
    // decides.
    const int32_t whole = TextToInt32(sText).value_or(0);
    bValid = bValid && whole >= 0 && whole <= 16000 && PressureRaw(sText).has_value();
}

}  // namespace

QString ApplicationTitle()
{
    // During a job JobProgress replaces the application name with the percent, so this returns
    // either the title or a text such as "42 %".
    return QCoreApplication::applicationName();
}

// The job callbacks reach controls that BuildControls creates in the body below.
TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent), job_(this, {.Bounds = kCloseBounds,
                                       .StopDelayMs = kCloseDelayMs,
                                       .Unit = TWrittenUnit::Device,
                                       // The tool's texts are fixed German ones.
                                       .Language = TLineLanguage::German,
                                       .StoppedText = [] { return Axo7ErrorText(err::kCancelled); }},
                                 {.Progress = [this](int64_t percent) { JobProgress(percent); },
                                  .Done = [this](int job) { JobDone(job); },
                                  .Failed = [this](int, const TJobFailure& failure) { return JobFailed(failure); },
                                  .Status = [this](const std::string& text) { edStatus_->SetStatus(Q(text)); }}),
      appException_([](int code) { return Axo7ErrorText(code); }, {err::kCancelled, err::kNamingCancelled})
{
    setObjectName("frmMain");
    BuildControls();
    messages_ = std::make_unique<TMessageWindow>(
        [this](const TMessage& m) {
            // Only job messages are handled; each passes through Guarded like the button handlers
            // do.
            if (m.Msg == kMsgJob)
                Guarded([&] { WMCommThread(m); });
        },
        this);
    // FormCreate fills cbxPort_ and calls SetBusy, so it must run after BuildControls.
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

std::span<const TJobCloseBound> TfrmMain::CloseBounds()
{
    return kCloseBounds;
}

int TfrmMain::CloseState() const
{
    // A passed stop delay is reported before an open close request.
    if (job_.StopDelayPassed())
        return csTimerFired;
    return job_.Closing() ? csAsked : csNone;
}

void TfrmMain::BuildControls()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->addWidget(BuildPortRow());
    settingsArea_ = Named(new QWidget(central), "SettingsArea");
    auto* grid = new QGridLayout(settingsArea_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(BuildRateGroup(), 0, 0);
    grid->addWidget(BuildRecordGroup(), 0, 1);
    grid->addWidget(BuildEventGroup(), 1, 0, 1, 2);
    grid->addWidget(BuildValveGroup(), 2, 0);
    grid->addWidget(BuildMiscGroup(), 2, 1);
    column->addWidget(settingsArea_);
    auto* statusGroup = Named(new QGroupBox("Statusanzeige", central), "GroupBoxStatus");
    auto* statusRow = new QHBoxLayout(statusGroup);
    edStatus_ = Named(new TStatusBox(statusGroup), "edStatus");
    statusRow->addWidget(edStatus_);
    column->addWidget(statusGroup);
    setCentralWidget(central);
    job_.SetFocusTargets(btnRead_, ProgressBar1_);
}

QWidget* TfrmMain::BuildPortRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    cbxPort_ = Named(new QComboBox(row), "cbxPort");
    // Editable so that a port missing from the list can be typed; NoInsert keeps typed text out of
    // the list.
    cbxPort_->setEditable(true);
    cbxPort_->setInsertPolicy(QComboBox::NoInsert);
    cbxPort_->setMinimumContentsLength(12);
    btnRead_ = Named(new QPushButton(text::Read, row), "btnRead");
    btnWrite_ = Named(new QPushButton(text::Write, row), "btnWrite");
    btnStop_ = Named(new QPushButton(text::Exit, row), "btnStop");
    // Wide enough for both of its texts.
    btnStop_->setMinimumWidth(std::max(btnStop_->fontMetrics().horizontalAdvance(QString(text::Cancel).remove('&')),
                                       btnStop_->fontMetrics().horizontalAdvance(QString(text::Exit).remove('&'))) +
                              24);
    for (auto* b : {btnRead_, btnWrite_, btnStop_})
        b->setAutoDefault(true);
    (new TDefaultButton(this))->Set(btnRead_);
    ProgressBar1_ = Named(new QProgressBar(row), "ProgressBar1");
    ProgressBar1_->setRange(0, 100);
    layout->addWidget(cbxPort_);
    layout->addWidget(btnRead_);
    layout->addWidget(btnWrite_);
    layout->addWidget(btnStop_);
    layout->addWidget(ProgressBar1_, 1);
    connect(btnRead_, &QPushButton::clicked, this, [this] { Guarded([this] { btnReadClick(); }); });
    connect(btnWrite_, &QPushButton::clicked, this, [this] { Guarded([this] { btnWriteClick(); }); });
    connect(btnStop_, &QPushButton::clicked, this, [this] { Guarded([this] { btnStopClick(); }); });
    return row;
}

QWidget* TfrmMain::BuildRateGroup()
{
    auto* group = Named(new QGroupBox("Messung", this), "GroupBoxRate");
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(new QLabel("Messrate für alle Module", group));
    ComboBox5_ = Named(new QComboBox(group), "ComboBox5");
    // No rate is selected at first, so CheckInputs refuses a write until a read has shown one or
    // the user picks one.
    FillCombo(ComboBox5_, {text::RateVarious, text::RateOnePerSecond}, -1);
    layout->addWidget(ComboBox5_);
    return group;
}

QWidget* TfrmMain::BuildRecordGroup()
{
    auto* group = Named(new QGroupBox("Record", this), "GroupBoxRecord");
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(new QLabel("Verhalten bei vollem Modul-Speicher", group));
    RadioButton1_ = Named(new QRadioButton("fährt weiter (älteste Messdaten werden überschr.)", group), "RadioButton1");
    RadioButton2_ = Named(new QRadioButton("stoppt alle Module", group), "RadioButton2");
    layout->addWidget(RadioButton1_);
    layout->addWidget(RadioButton2_);
    // Any click on the choice, also on the button already set, makes it the choice of every module.
    for (QRadioButton* b : {RadioButton1_, RadioButton2_}) {
        connect(b, &QAbstractButton::clicked, this, [this] { memoryFullChosen_ = true; });
        connect(b, &QAbstractButton::toggled, this, [this] { memoryFullChosen_ = true; });
    }
    return group;
}

QWidget* TfrmMain::BuildEventGroup()
{
    auto* group = Named(new QGroupBox("Ereignis-Steuerung", this), "GroupBoxEvents");
    auto* layout = new QHBoxLayout(group);

    auto* digital = new QGridLayout;
    digital->addWidget(new QLabel("Digitaler Kanal löst aus, wenn : ", group), 0, 0, 1, 3);
    for (int i = 0; i < 5; ++i) {
        TDigitalRow& r = digital_[static_cast<size_t>(i)];
        const std::string fixed = "D" + std::to_string(i + 1);
        // D1 to D5 get CheckBox2 to CheckBox6, and their radio buttons come in pairs from
        // RadioButton3, so D2 gets RadioButton5 and RadioButton6.
        r.Check = Named(new QCheckBox(Q(fixed), group), ("CheckBox" + std::to_string(i + 2)).c_str());
        const std::string low = "RadioButton" + std::to_string(3 + 2 * i);
        const std::string high = "RadioButton" + std::to_string(4 + 2 * i);
        // Only the first row's buttons carry captions; they head the Low and High columns.
        r.Low = Named(new QRadioButton(i == 0 ? "Low" : "", group), low.c_str());
        r.High = Named(new QRadioButton(i == 0 ? "High" : "", group), high.c_str());
        // Each Low/High pair is exclusive on its own.
        auto* pair = new QButtonGroup(group);
        pair->addButton(r.Low);
        pair->addButton(r.High);
        digital->addWidget(r.Check, i + 1, 0);
        digital->addWidget(r.Low, i + 1, 1);
        digital->addWidget(r.High, i + 1, 2);
    }
    layout->addLayout(digital);

    auto* analog = new QGridLayout;
    analog->addWidget(new QLabel("Analoger Kanal löst aus, wenn : ", group), 0, 0, 1, 4);
    const char* fixed[kAnalogCount] = {"A1", "A2", "P", "RH", "T"};
    for (int i = 0; i < kAnalogCount; ++i) {
        TAnalogRow& r = analog_[static_cast<size_t>(i)];
        // The object ids run from 7 to 11 for A1 to T, so P gets CheckBox9 and Label_9.
        const std::string id = std::to_string(i + 7);
        r.Fixed = fixed[i];
        r.Check = Named(new QCheckBox(r.Fixed, group), ("CheckBox" + id).c_str());
        r.Dir = Named(new QComboBox(group), (std::string("ComboBox") + r.Fixed).c_str());
        FillCombo(r.Dir, {text::Below, text::Above}, -1);
        r.Edit = MakeEdit(group, (std::string("ValidateEdit") + r.Fixed).c_str(), TValidateMode::vmFloat);
        r.Unit = Named(new QLabel(group), ("Label_" + id).c_str());
        r.Unit->setMinimumWidth(r.Unit->fontMetrics().horizontalAdvance("WWWW"));
        // The kept trigger and threshold are linked to the row's controls so that TakeSettings can
        // tell a row the user changed from one left as read.
        keptTrigger_[static_cast<size_t>(i)].ForgetOnUserAction(r.Check, r.Dir);
        keptThreshold_[static_cast<size_t>(i)].ForgetOnUserAction(static_cast<QLineEdit*>(r.Edit));
        if (i == kP) {
            // P accepts whatever the float edit accepts; its row is disabled and TakeSettings
            // writes no P value.
            r.Edit->OnValidInput = [](TValidateEdit&, std::string&, bool&, bool&) {};
        } else {
            r.Edit->OnValidInput = [this, i](TValidateEdit&, std::string& sText, bool&, bool& bValid) {
                // Divisor reads AxoData() each time the edit validates, so the check follows the
                // divisor of the last read.
                bValid = bValid && ThresholdRaw(sText, Divisor(i)).has_value();
            };
        }
        analog->addWidget(r.Check, i + 1, 0);
        analog->addWidget(r.Dir, i + 1, 1);
        analog->addWidget(r.Edit, i + 1, 2);
        analog->addWidget(r.Unit, i + 1, 3);
        // P and T are disabled: they show values but cannot be edited.
        if (i == kP || i == kT)
            for (QWidget* w : std::initializer_list<QWidget*>{r.Check, r.Dir, r.Edit, r.Unit})
                w->setEnabled(false);
    }
    layout->addLayout(analog);
    return group;
}

QWidget* TfrmMain::BuildValveGroup()
{
    auto* group = Named(new QGroupBox("Ventiltester", this), "GroupBoxValve");
    auto* grid = new QGridLayout(group);
    ComboBox1_ = Named(new QComboBox(group), "ComboBox1");
    ComboBox2_ = Named(new QComboBox(group), "ComboBox2");
    ComboBox3_ = Named(new QComboBox(group), "ComboBox3");
    ComboBox4_ = Named(new QComboBox(group), "ComboBox4");
    // Rising comes before falling, so the index equals bit 0 of TriggerConfig and WorkOutputEdge
    // as ShowSettings sets it.
    FillCombo(ComboBox2_, {text::Rising, text::Falling}, -1);
    FillCombo(ComboBox4_, {text::Rising, text::Falling}, -1);
    for (auto* box : {ComboBox1_, ComboBox3_})
        box->setMinimumContentsLength(3);
    grid->addWidget(new QLabel("Trigger:", group), 0, 0);
    grid->addWidget(ComboBox1_, 0, 1);
    grid->addWidget(ComboBox2_, 0, 2);
    grid->addWidget(new QLabel("Arbeitsausgang", group), 1, 0);
    grid->addWidget(ComboBox3_, 1, 1);
    grid->addWidget(ComboBox4_, 1, 2);

    ValidateEdit1_ = MakeEdit(group, "ValidateEdit1", TValidateMode::vmFloat);
    ValidateEdit2_ = MakeEdit(group, "ValidateEdit2", TValidateMode::vmFloat);
    ValidateEdit3_ = MakeEdit(group, "ValidateEdit3", TValidateMode::vmUnsigned);
    ValidateEdit4_ = MakeEdit(group, "ValidateEdit4", TValidateMode::vmUnsigned);
    ValidateEdit1_->OnValidInput = OnValidInput1;
    ValidateEdit2_->OnValidInput = OnValidInput1;
    ValidateEdit3_->OnValidInput = IntegerRange(5, 95);     // OnValidInput2
    ValidateEdit4_->OnValidInput = IntegerRange(0, 30000);  // OnValidInput3
    struct Row {
        const char* label;
        TValidateEdit* edit;
        const char* unit;
    };
    const Row rows[] = {{"Low", ValidateEdit1_, "bar g"},
                        {"High", ValidateEdit2_, "bar g"},
                        {"Schwelle", ValidateEdit3_, "%"},
                        {"Limit", ValidateEdit4_, "ms"}};
    int line = 2;
    for (const Row& r : rows) {
        grid->addWidget(new QLabel(r.label, group), line, 0);
        grid->addWidget(r.edit, line, 1);
        grid->addWidget(new QLabel(r.unit, group), line, 2);
        ++line;
    }
    auto* raise = Named(new QCheckBox("bei Überschreitung Ereignis auslösen", group), "CheckBox1");
    // The box is always ticked and disabled, and TakeSettings never reads it.
    raise->setChecked(true);
    raise->setEnabled(false);
    grid->addWidget(raise, line, 0, 1, 3);
    return group;
}

QWidget* TfrmMain::BuildMiscGroup()
{
    auto* group = Named(new QGroupBox("Diverses", this), "GroupBoxMisc");
    auto* grid = new QGridLayout(group);
    ValidateEdit5_ = MakeEdit(group, "ValidateEdit5", TValidateMode::vmUnsigned);
    ValidateEdit5_->OnValidInput = IntegerRange(0, 31);  // ValidateEdit5ValidInput
    grid->addWidget(new QLabel("Timeout", group), 0, 0);
    grid->addWidget(ValidateEdit5_, 0, 1);
    grid->addWidget(new QLabel("s", group), 0, 2);
    grid->setRowStretch(1, 1);
    return group;
}

void TfrmMain::FormCreate()
{
    // Example: the title reads "AXO AXO7 Comptest V" followed by the program file's version.
    setWindowTitle(Q(std::string("AXO ") + text::Title + "V" + GetFileVersionText(ProgramFileName())));
    QCoreApplication::setApplicationName(text::Title);
    std::vector<std::string> ports;
    GetComPortNames(ports);
    AddDefaultComPorts(ports, RegMain().Comport);
    for (const auto& p : ports)
        cbxPort_->addItem(Q(p));
    // Because the box is editable, the configured port shows even when it is not among the listed
    // names.
    cbxPort_->setCurrentText(Q(RegMain().Comport));
    // The window starts idle, with the stop button reading Exit.
    SetBusy(false);
}

void TfrmMain::ApplicationException(std::exception_ptr error)
{
    appException_.Handle(error);
}

void TfrmMain::SetBusy(bool busy)
{
    // While busy only the stop button stays usable, now reading Cancel.
    cbxPort_->setEnabled(!busy);
    btnRead_->setEnabled(!busy);
    btnWrite_->setEnabled(!busy);
    settingsArea_->setEnabled(!busy);
    if (busy) {
        btnStop_->setText(text::Cancel);
        ProgressBar1_->setValue(0);
    } else {
        btnStop_->setEnabled(true);
        btnStop_->setText(text::Exit);
    }
}

void TfrmMain::StartJob(int mode)
{
    // The lambda runs inside job_.Start; the thread gets the port text and the message window's
    // handle, and job_ keeps the handle returned.
    job_.Start(mode, [&] {
        SetBusy(true);
        auto thread =
            std::make_shared<TComptestCommThread>(messages_->Handle(), cbxPort_->currentText().toStdString(), nullptr);
        // The status is cleared before the thread starts, so no line from the last job remains.
        edStatus_->SetStatus({});
        thread->Start(mode);
        return thread->Handle();
    });
}

void TfrmMain::btnReadClick()
{
    // A click while a job runs is ignored.
    if (job_.Handle().Running())
        return;
    StartJob(kAxo7ModeRead);
}

void TfrmMain::btnWriteClick()
{
    if (job_.Handle().Running())
        return;
    if (!CheckInputs()) {
        AxoDlg().ShowMessage(text::BadInput);
        return;
    }
    // Settings that cannot be taken start nothing.
    try {
        // The settings go into AxoData() before the write thread starts.
        TakeSettings(AxoData());
    } catch (...) {
        return;
    }
    StartJob(kAxo7ModeWrite);
}

void TfrmMain::btnStopClick()
{
    btnStop_->setEnabled(false);
    // A button reading Exit closes the window; one reading Cancel stops the job.
    if (btnStop_->text() != text::Cancel) {
        close();
        return;
    }
    // Cancel with no job running only unlocks the window.
    if (!job_.Handle().Running()) {
        SetBusy(false);
        return;
    }
    // The button stays disabled until SetBusy(false) enables it again at the job's end.
    job_.Terminate();
}

void TfrmMain::EndOfJobDisplay()
{
    // Restores the title that JobProgress replaced with the percent.
    QCoreApplication::setApplicationName(text::Title);
    ProgressBar1_->setValue(100);
    // Brings the window forward when the user switched away or minimised it during the job.
    if (isMinimized() || QApplication::activeWindow() != this)
        ForceForegroundWindow(this);
}

void TfrmMain::WMCommThread(const TMessage& message)
{
    job_.Message(message);
}

void TfrmMain::JobProgress(int64_t percent)
{
    // Values outside 0 to 100 change nothing.
    if (percent >= 0 && percent <= 100) {
        ProgressBar1_->setValue(static_cast<int>(percent));
        QCoreApplication::setApplicationName(QString::number(percent) + " %");
    }
}

void TfrmMain::JobDone(int job)
{
    EndOfJobDisplay();
    // Only a read refreshes the controls; after a write they keep what the user entered.
    if (job == kAxo7ModeRead)
        ShowSettings(AxoData());
    SetBusy(false);
}

TJobFailureReport TfrmMain::JobFailed(const TJobFailure& failure)
{
    EndOfJobDisplay();
    SetBusy(false);
    // The status line shows the interrupted-write line alone; the box the failure.
    TJobFailureReport report{.Status = std::string()};
    // A cancel shows no box; any other failure code fills the box with its error text.
    if (failure.Code != err::kCancelled)
        report.Box = Axo7ErrorText(failure);
    return report;
}

int32_t TfrmMain::Divisor(int row) const
{
    const TAxoData& d = AxoData();
    switch (row) {
    case kA1: return d.A1Divisor;
    case kA2: return d.A2Divisor;
    case kRH: return d.RhDivisor;
    case kT: return d.TDivisor;
    // P and any other row get 1, so ThresholdRaw rounds the text without scaling.
    default: return 1;
    }
}

void TfrmMain::ShowSettings(const TAxoData& d)
{
    // Index 0 shows "unterschiedlich" whenever the intervals are not all 1024.
    ComboBox5_->setCurrentIndex(ShowRateOnePerSecond(d) ? 1 : 0);
    (ShowOverwrite(d) ? RadioButton1_ : RadioButton2_)->setChecked(true);
    // setChecked fires toggled, which sets the flag, so it is reset here: a value shown from the
    // read is not a user choice.
    memoryFullChosen_ = false;

    for (size_t i = 0; i < digital_.size(); ++i) {
        TDigitalRow& r = digital_[i];
        const std::string fixed = "D" + std::to_string(i + 1);
        r.Check->setText(QAnsi(ChannelCaption(fixed, d.DName[i])));
        // Bit i of DEnable ticks the row and bit i of DLevel picks High; DLevel 0x05 sets High on
        // D1 and D3.
        r.Check->setChecked((d.DEnable >> i) & 1);
        ((d.DLevel >> i) & 1 ? r.High : r.Low)->setChecked(true);
    }
    struct Shown {
        const std::string* text;
        int32_t trigger;
        int32_t threshold;
        int32_t threshold2;
        const std::string* unit;
    };
    // P has no fields; its null entry is skipped below before anything is dereferenced.
    const Shown shown[kAnalogCount] = {{&d.A1Name, d.A1Trigger, d.A1Threshold1, d.A1Threshold2, &d.A1Unit},
                                       {&d.A2Name, d.A2Trigger, d.A2Threshold1, d.A2Threshold2, &d.A2Unit},
                                       {nullptr, 0, 0, 0, nullptr},
                                       {&d.RhName, d.RhTrigger, d.RhThreshold1, d.RhThreshold2, &d.RhUnit},
                                       {&d.TName, d.TTrigger, d.TThreshold1, d.TThreshold2, &d.TUnit}};
    for (int i = 0; i < kAnalogCount; ++i) {
        TAnalogRow& r = analog_[static_cast<size_t>(i)];
        const Shown& s = shown[i];
        if (i == kP) {
            r.Check->setChecked(false);
            r.Dir->setCurrentIndex(-1);
            keptTrigger_[static_cast<size_t>(i)].Forget();
            keptThreshold_[static_cast<size_t>(i)].Forget();
            continue;
        }
        r.Check->setText(QAnsi(ChannelCaption(r.Fixed, *s.text)));
        const TTriggerView view = ShownTrigger(i, s.trigger);
        r.Check->setChecked(view.Enabled);
        r.Dir->setCurrentIndex(view.Dir == TTriggerDir::Below ? 0 : view.Dir == TTriggerDir::Above ? 1 : -1);
        // The read byte and both thresholds are kept together with what the row shows, so
        // TakeSettings can write them back unchanged when the row stays as shown.
        keptTrigger_[static_cast<size_t>(i)].Keep(s.trigger, view);
        // Example: threshold 255 with divisor 10 shows 25.5.
        r.Edit->SetAsFloat(static_cast<double>(s.threshold) / Divisor(i));
        keptThreshold_[static_cast<size_t>(i)].Keep({s.threshold, s.threshold2}, r.Edit->Text());
        r.Unit->setText(QAnsi(*s.unit));
    }

    // The lists are refilled on every read because their entries depend on the variant.
    const TValveView valve = ShowValve(d.Variant, d.TriggerConfig);
    FillCombo(ComboBox1_, valve.TriggerInputs, valve.TriggerInput);
    FillCombo(ComboBox3_, valve.WorkOutputs, valve.WorkOutput);
    ComboBox2_->setCurrentIndex(d.TriggerConfig & 1);
    ComboBox4_->setCurrentIndex(d.WorkOutputEdge & 1);
    // Example: LowPressure 250 shows 2.5.
    ValidateEdit1_->SetAsFloat(d.LowPressure / double{kPressureScale});
    ValidateEdit2_->SetAsFloat(d.HighPressure / double{kPressureScale});
    ValidateEdit3_->SetAsInteger(d.ThresholdPercent);
    ValidateEdit4_->SetAsInteger(d.LimitTime);
    ValidateEdit5_->SetAsInteger(d.Timeout);
}

TTriggerView TfrmMain::ShownTrigger(int row, int32_t byte)
{
    TTriggerView view = ShowTrigger(byte);
    // T is shown unticked; its direction still follows its trigger byte.
    if (row == kT)
        view.Enabled = false;
    return view;
}

TTriggerView TfrmMain::RowTrigger(int row) const
{
    const TAnalogRow& r = analog_[static_cast<size_t>(row)];
    const int dir = r.Dir->currentIndex();
    // An unselected direction (-1) gives None, which TakeTrigger writes as off.
    return {r.Check->isChecked(), dir == 0 ? TTriggerDir::Below : dir == 1 ? TTriggerDir::Above : TTriggerDir::None};
}

void TfrmMain::TakeSettings(TAxoData& d)
{
    // What a control does not show, or shows as the read left it while the user did not touch it, goes
    // back to the device as read.
    const TAxoData read = d;
    // Index 1 writes 1024 to every interval; index 0 marks only the valve tester's interval as not
    // written.
    TakeRate(d, ComboBox5_->currentIndex() == 1);
    // Modules that disagree show as one choice; only a choice the user made is written to all of them.
    if (memoryFullChosen_)
        TakeOverwrite(d, RadioButton1_->isChecked());

    int32_t enable = 0;
    int32_t level = 0;
    for (size_t i = 0; i < digital_.size(); ++i) {
        if (digital_[i].Check->isChecked())
            enable |= 1 << i;
        if (digital_[i].High->isChecked())
            level |= 1 << i;
    }
    // Bits 0 to 4 come from D1 to D5 and the higher bits stay as read; read 0xE0 with D1 and D2
    // ticked gives 0xE3.
    d.DEnable = KeepUnshownBits(read.DEnable, enable, kDigitalBits);
    d.DLevel = KeepUnshownBits(read.DLevel, level, kDigitalBits);
    const auto trigger = [&](int row, int32_t byte) {
        const TTriggerView now = RowTrigger(row);
        // keptTrigger_ chooses between the byte kept at the read and the byte built from the row's
        // current state.
        return keptTrigger_[static_cast<size_t>(row)].Or(now, TakeTrigger(byte, now));
    };
    d.A1Trigger = trigger(kA1, read.A1Trigger);
    d.A2Trigger = trigger(kA2, read.A2Trigger);
    d.RhTrigger = trigger(kRH, read.RhTrigger);
    // The row's bit 0 is set by a row the user has set; a row left as shown writes its byte as read.
    const TTriggerView tNow = RowTrigger(kT);
    d.TTrigger = keptTrigger_[kT].Applies(tNow) ? read.TTrigger : TakeTrigger(read.TTrigger, tNow) | 1;
    // An unticked row is not checked: a value that does not fit its register keeps the one read.
    const auto threshold = [&](int row, int32_t& t1, int32_t& t2) {
        const TKeptValue<std::pair<int32_t, int32_t>, std::string>& kept = keptThreshold_[static_cast<size_t>(row)];
        const std::string text = analog_[static_cast<size_t>(row)].Edit->Text();
        // Unchanged text writes both read thresholds back, including the second one, which no
        // control shows.
        if (kept.Applies(text)) {
            t1 = kept.Read().first;
            t2 = kept.Read().second;
            return;
        }
        // New text writes the same raw value to both thresholds; 25.5 with divisor 10 sets both to
        // 255. Text that does not fit leaves both as they are in d.
        if (const auto raw = ThresholdRaw(text, Divisor(row))) {
            t1 = static_cast<int32_t>(*raw);
            t2 = static_cast<int32_t>(*raw);
        }
    };
    threshold(kA1, d.A1Threshold1, d.A1Threshold2);
    threshold(kA2, d.A2Threshold1, d.A2Threshold2);
    threshold(kRH, d.RhThreshold1, d.RhThreshold2);
    threshold(kT, d.TThreshold1, d.TThreshold2);

    // Example: variant 4 with read 0x0A, and the user picks T1, 01 and falling, gives 0x08 | 1 =
    // 0x09.
    d.TriggerConfig =
        UnshownTriggerConfigBits(read.Variant, read.TriggerConfig) |
        TakeTriggerConfig(ComboBox1_->currentIndex(), ComboBox3_->currentIndex(), ComboBox2_->currentIndex());
    d.WorkOutputEdge = KeepUnshownBits(read.WorkOutputEdge, ComboBox4_->currentIndex() != 0 ? 1 : 0, kEdgeBit);
    // A pressure text that cannot be parsed or does not fit keeps the value already in d.
    d.LowPressure = static_cast<int32_t>(PressureRaw(ValidateEdit1_->Text()).value_or(d.LowPressure));
    d.HighPressure = static_cast<int32_t>(PressureRaw(ValidateEdit2_->Text()).value_or(d.HighPressure));
    // These three are taken as they are; CheckInputs has already checked their ranges.
    d.ThresholdPercent = ValidateEdit3_->AsInteger();
    d.LimitTime = ValidateEdit4_->AsInteger();
    d.Timeout = ValidateEdit5_->AsInteger();
}

bool TfrmMain::Fails(QWidget* control)
{
    // Focus moves to the faulty control, and the false result lets each check return this call
    // directly.
    control->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TfrmMain::CheckInputs()
{
    // The checks run from the top of the window down, so focus lands on the first faulty control.
    if (ComboBox5_->currentIndex() < 0)
        return Fails(ComboBox5_);
    if (!RadioButton1_->isChecked() && !RadioButton2_->isChecked())
        return Fails(RadioButton1_);
    for (const TDigitalRow& r : digital_)
        if (r.Check->isChecked() && !r.Low->isChecked() && !r.High->isChecked())
            return Fails(r.Low);
    for (const TAnalogRow& r : analog_) {
        // Unticked analog rows are not checked, whatever their text.
        if (!r.Check->isChecked())
            continue;
        if (r.Dir->currentIndex() < 0)
            return Fails(r.Dir);
        if (!r.Edit->Validate())
            return Fails(r.Edit);
    }
    // All four valve lists need a selection, so a configuration that showed none blocks writing
    // until one is picked.
    for (QComboBox* box : {ComboBox1_, ComboBox2_, ComboBox3_, ComboBox4_})
        if (box->currentIndex() < 0)
            return Fails(box);
    for (TValidateEdit* edit : {ValidateEdit1_, ValidateEdit2_, ValidateEdit3_, ValidateEdit4_, ValidateEdit5_})
        if (!edit->Validate())
            return Fails(edit);
    return true;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // The stop button is locked during the close; job_ decides whether the close waits for a
    // running write.
    btnStop_->setEnabled(false);
    job_.CloseEvent(event);
}

}  // namespace axo::comptest
