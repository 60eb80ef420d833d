/*
 * Builds the Ventrio window in code, fills the port list and runs one read or write job at a time
 * through job_, whose Done, Failed and Status callbacks report back into the window. The controls
 * must exist before FormCreate, because FormCreate and SetState use the labels, the buttons and
 * the status bar. A read fills the shared record_, and JobDone copies it into the file-number edit
 * and the two date pickers. A write first copies those controls into record_ in TakeDates, so the
 * thread sends what is on screen.
 */
#include "programs/tools/axo7_ventrio/uMain.h"

#include "common/uAxoReg1V0.h"
#include "common/uDefaultButton.h"
#include "common/uFiles1V1.h"
#include "common/uQtText.h"
#include "common/uSettingsValues.h"
#include "common/uStatusArea.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "common/uWinTools1V4.h"
#include "link/uExceptions1V0.h"
#include "programs/tools/axo7_ventrio/uVentrioTexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace axo::ventrio {
namespace {

// Passed to job_ as StopDelayMs: the pause before the window closes after a running read is told
// to stop.
constexpr int kExitDelayMs = 1000;
// A write cut short leaves part of the values in the device: a close waits for it.
const TJobCloseBound kCloseBounds[] = {{kAxo7ModeWrite, kCloseWaitWriteMs}};
// The device keeps the year modulo 100: only this century reads back as it was written.
const QDate kFirstDate(2000, 1, 1);
const QDate kLastDate(2099, 12, 31);
constexpr uint32_t kMaxFileNumber = 65535;

QDateEdit* MakePicker(QWidget* parent, const char* name)
{
    QDateEdit* p = MakeDateField(parent, name);
    // With the range held to 2000..2099, year % 100 in TakeDates and 2000 + year in ShowDate undo
    // each other: 2024 goes out as 24 and reads back as 2024.
    p->setDateRange(kFirstDate, kLastDate);
    p->setDisplayFormat("dd.MM.yyyy");
    return p;
}

}  // namespace

// The close rule and the three callbacks go to job_ in the initializer. The Status callback writes
// to the status bar, which exists only once BuildControls has run below.
TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), job_(this, {.Bounds = kCloseBounds,
                                       .StopDelayMs = kExitDelayMs,
                                       .SecondCloseGoes = true,
                                       .Unit = TWrittenUnit::Device,
                                       .Language = TLineLanguage::Chosen,
                                       .StoppedText = [] { return LoadLangString(text::Aborted); }},
                                 {.Done = [this](int job) { JobDone(job); },
                                  .Failed = [this](int, const TJobFailure& failure) { return JobFailed(failure); },
                                  .Status = [this](const std::string& text) { statusBar()->showMessage(Q(text)); }})
{
    setObjectName("Form1");
    BuildControls();
    messages_ = std::make_unique<TMessageWindow>(
        [this](const TMessage& m) {
            // Only job messages go on to WMCommThread; any other message reaching this window is
            // ignored here.
            if (m.Msg == kMsgJob)
                WMCommThread(m);
        },
        this);
    // FormCreate comes last because it sets captions, state and values on controls that must
    // already exist.
    FormCreate();
}

TForm1::~TForm1() = default;

std::span<const TJobCloseBound> TForm1::CloseBounds()
{
    return kCloseBounds;
}

void TForm1::BuildControls()
{
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout;
    lblPort_ = new QLabel(central);
    lblPort_->setObjectName("lblPort");
    cbPort_ = new QComboBox(central);
    cbPort_->setObjectName("cbPort");
    cbPort_->setEditable(true);
    cbPort_->setInsertPolicy(QComboBox::NoInsert);
    lblFileNumber_ = new QLabel(central);
    lblFileNumber_->setObjectName("lblFileNumber");
    edFileNumber_ = new TValidateEdit(central);
    edFileNumber_->setObjectName("edFileNumber");
    edFileNumber_->SetMode(TValidateMode::vmUnsigned);
    // The device field holds 16 bits.
    edFileNumber_->OnValidInput = [](TValidateEdit&, std::string& sText, bool&, bool& bValid) {
        bool ok = false;
        // Empty or non-digit text leaves ok false, and the AND keeps any rejection made earlier by
        // the edit's own unsigned check. For example, "70000" parses but is invalid because 70000
        // > 65535, while " 123 " is trimmed and passes.
        const qulonglong v = QString::fromStdString(sText).trimmed().toULongLong(&ok);
        bValid = bValid && ok && v <= kMaxFileNumber;
    };
    lblLastCalibrated_ = new QLabel(central);
    lblLastCalibrated_->setObjectName("lblLastCalibrated");
    lblFlow_ = new QLabel(central);
    lblFlow_->setObjectName("lblFlow");
    dtpFlow_ = MakePicker(central, "dtpFlow");
    lblAir_ = new QLabel(central);
    lblAir_->setObjectName("lblAir");
    dtpAir_ = MakePicker(central, "dtpAir");
    lblPort_->setBuddy(cbPort_);
    lblFileNumber_->setBuddy(edFileNumber_);

    grid->addWidget(lblPort_, 0, 0);
    grid->addWidget(cbPort_, 0, 1);
    grid->addWidget(lblFileNumber_, 1, 0);
    grid->addWidget(edFileNumber_, 1, 1);
    grid->addWidget(lblLastCalibrated_, 2, 0, 1, 2);
    grid->addWidget(lblFlow_, 3, 0);
    grid->addWidget(dtpFlow_, 3, 1);
    grid->addWidget(lblAir_, 4, 0);
    grid->addWidget(dtpAir_, 4, 1);

    btnRead_ = new QPushButton(central);
    btnRead_->setObjectName("btnRead");
    btnWrite_ = new QPushButton(central);
    btnWrite_->setObjectName("btnWrite");
    btnExit_ = new QPushButton(central);
    btnExit_->setObjectName("btnExit");
    for (auto* b : {btnRead_, btnWrite_, btnExit_})
        b->setAutoDefault(true);
    (new TDefaultButton(this))->Set(btnRead_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRead_);
    buttons->addWidget(btnWrite_);
    buttons->addStretch();
    buttons->addWidget(btnExit_);

    auto* column = new QVBoxLayout(central);
    column->addLayout(grid);
    column->addLayout(buttons);
    setCentralWidget(central);
    setStatusBar(new TStatusBar(this));
    statusBar()->setObjectName("StatusBar1");
    statusBar()->setSizeGripEnabled(false);
    job_.SetFocusTargets(btnRead_);
    connect(btnRead_, &QPushButton::clicked, this, [this] { btnReadClick(); });
    connect(btnWrite_, &QPushButton::clicked, this, [this] { btnWriteClick(); });
    connect(btnExit_, &QPushButton::clicked, this, [this] { btnExitClick(); });
}

void TForm1::FormCreate()
{
    SetCaptions();
    std::vector<std::string> ports;
    GetComPortNames(ports);
    // The saved port is added to the found ones. Sorting and std::unique then drop duplicates, so
    // a saved port that was also found is listed once.
    AddDefaultComPorts(ports, RegMain().Comport);
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    for (const auto& p : ports)
        cbPort_->addItem(QString::fromStdString(p));
    cbPort_->setCurrentText(QString::fromStdString(RegMain().Comport));
    SetState(vsIdle);
    edFileNumber_->SetAsInteger(0);
    dtpFlow_->setDate(kFirstDate);
    dtpAir_->setDate(kFirstDate);
    // A port given on the command line as p:NAME replaces the saved one; an empty value keeps the
    // saved port.
    const std::string port = GetCmdLineValue("p:", "");
    if (!port.empty())
        cbPort_->setCurrentText(QString::fromStdString(port));
}

void TForm1::SetCaptions()
{
    setWindowTitle(
        QString::fromStdString(std::string("AXO ") + kVentrioTitle + "V" + GetFileVersionText(ProgramFileName())));
    QCoreApplication::setApplicationName(kVentrioTitle);
    btnExit_->setText(L(text::Exit));
    btnRead_->setText(L(text::Read));
    btnWrite_->setText(L(text::Write));
    lblPort_->setText(L(text::SerialPort));
    lblFileNumber_->setText(L(text::FileNumber));
    lblLastCalibrated_->setText(L(text::LastCalibrated));
    lblFlow_->setText(L(text::FlowMeasurement));
    lblAir_->setText(L(text::AirQualityTest));
}

void TForm1::SetState(int state)
{
    state_ = state;
    // Done and Aborted count as idle, so Read and Write return after each job ends. While job_
    // reports a close, both stay off even when the window is idle.
    const bool idle = state != vsReading && state != vsWriting;
    btnRead_->setEnabled(idle && !job_.Closing());
    btnWrite_->setEnabled(idle && !job_.Closing());
    switch (state) {
    case vsReading: statusBar()->showMessage(L(text::Reading)); break;
    case vsWriting: statusBar()->showMessage(L(text::Writing)); break;
    case vsDone: statusBar()->showMessage(L(text::Done)); break;
    case vsAborted: statusBar()->showMessage(L(text::Aborted)); break;
    default: statusBar()->clearMessage(); break;
    }
}

void TForm1::StartJob(int mode, int state)
{
    // The lambda fixes the order. The state and disabled buttons come first. For a write, the
    // controls are then copied into record_. Last, a thread is created that shares record_ and
    // posts to messages_' handle, and its handle is returned to job_.Start.
    job_.Start(mode, [&] {
        SetState(state);
        if (mode == kAxo7ModeWrite)
            TakeDates();
        auto thread =
            std::make_shared<TVentrioCommThread>(messages_->Handle(), cbPort_->currentText().toStdString(), nullptr);
        thread->SetDeviceRecord(record_);
        thread->Start(mode);
        return thread->Handle();
    });
}

void TForm1::btnReadClick()
{
    // A click while a job runs does nothing, so only one thread talks to the device.
    if (job_.Handle().Running())
        return;
    StartJob(kAxo7ModeRead, vsReading);
}

void TForm1::btnWriteClick()
{
    if (job_.Handle().Running())
        return;
    // A file number beyond 16 bits shows the invalid colour, says why and writes nothing.
    if (!edFileNumber_->Validate()) {
        // Resets the state to idle, so State() no longer reports the last job's Done or Aborted;
        // the reason then takes the status line.
        SetState(vsIdle);
        statusBar()->showMessage(L(text::BadFileNumber));
        edFileNumber_->setFocus(Qt::OtherFocusReason);
        return;
    }
    StartJob(kAxo7ModeWrite, vsWriting);
}

void TForm1::TakeDates()
{
    // Validate passed in btnWriteClick, so the value fits the 16-bit field.
    record_->FileNumber = static_cast<uint16_t>(edFileNumber_->AsInteger());
    const QDate flow = dtpFlow_->date();
    const QDate air = dtpAir_->date();
    record_->FlowYear = static_cast<uint8_t>(flow.year() % 100);
    record_->FlowMonth = static_cast<uint8_t>(flow.month());
    record_->FlowDay = static_cast<uint8_t>(flow.day());
    record_->AirYear = static_cast<uint8_t>(air.year() % 100);
    record_->AirMonth = static_cast<uint8_t>(air.month());
    record_->AirDay = static_cast<uint8_t>(air.day());
}

void TForm1::btnExitClick()
{
    // Disabled first, so the button cannot be pressed again while the close is pending.
    btnExit_->setEnabled(false);
    close();
}

bool TForm1::ShowDate(QDateEdit* picker, uint8_t year, uint8_t month, uint8_t day)
{
    // Device bytes come in raw. Month 13, or day 31 in April, gives an invalid QDate, and a year
    // byte of 100 or more lands past 2099, outside the picker's range. In every such case the
    // picker keeps its previous date.
    const QDate d(2000 + year, month, day);
    if (!d.isValid() || d < picker->minimumDate() || d > picker->maximumDate())
        return false;
    picker->setDate(d);
    return true;
}

void TForm1::WMCommThread(const TMessage& message)
{
    job_.Message(message);
}

void TForm1::JobDone(int job)
{
    int state = vsDone;
    if (job == kAxo7ModeRead) {
        const TVentrioRecord& r = *record_;
        edFileNumber_->SetAsInteger(r.FileNumber);
        // The || stops at the first date that cannot be shown, so a bad flow date also leaves the
        // air picker unchanged. Either failure marks the read Aborted, even though the file number
        // is already shown.
        if (!ShowDate(dtpFlow_, r.FlowYear, r.FlowMonth, r.FlowDay) ||
            !ShowDate(dtpAir_, r.AirYear, r.AirMonth, r.AirDay))
            state = vsAborted;
    }
    SetState(state);
}

TJobFailureReport TForm1::JobFailed(const TJobFailure& failure)
{
    SetState(vsAborted);
    std::string aborted = LoadLangString(text::Aborted);
    // A port that would not open or failed on the line: which one, and why.
    const std::string port = ConvertLineBreaks(PortLineOf(failure, LoadLangString(errtext::PortGroup)), "\n");
    if (!port.empty())
        aborted += "\n" + port;
    return {.Status = aborted};
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Whether the close goes ahead, waits or is delayed is left to job_, using kCloseBounds and
    // the delay given in the constructor.
    job_.CloseEvent(event);
}

}  // namespace axo::ventrio
