/*
 * Runs the read-out as one window with stacked pages: start, record info, progress, save, next
 * logger, finish and report. A read runs as a reader job on a worker thread that shares loggers_.
 * Once the header is read, the records are chosen, either from the list or automatically, before
 * the data job starts. After the data, CollectFiles turns loggers_ into files_, the files are
 * named, and a save job that shares files_ writes them. Follow-up programs start last. Thread
 * events, texts, port-search results and device changes arrive as messages at messages_ and pass
 * through Dispatch to job_ and the WM handlers. job_ holds the single running job and its close
 * state, which is why a read and a save never overlap.
 */
#include "programs/reader/uReaderMain.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uDefaultButton.h"
#include "common/uFiles1V1.h"
#include "common/uQtText.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "common/uWinTools1V4Window.h"
#include "datafiles/uSaveFileThread.h"
#include "link/uAxoPortList.h"
#include "link/uExceptions1V0.h"
#include "link/uJobEvents.h"
#include "loggers/uLoggerTime.h"
#include "platform/uClock.h"
#include "programs/reader/uReaderLoggers.h"
#include "programs/reader/uReaderPages.h"
#include "programs/reader/uReaderRecords.h"
#include "programs/reader/uReaderTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>

namespace axo::reader {
namespace {

// How long a closing window waits for a thread that was told to stop (real time).
constexpr std::chrono::milliseconds kThreadEndBound{5000};

// Report texts go to the report page and result texts to the finish page's result box. WMText
// chooses between them by this number.
enum TTextChannel : int { kReportText = 0, kResultText = 1 };

// The save job, beside the reader's jobs.
constexpr int kJobSaveFiles = 100;

// Both the layout's margins and the widget's own contents margins count. Example: layout margins 9
// and 9 with no widget margins give 18.
int HorizontalMargins(const QWidget* page)
{
    const QMargins m = page->layout() ? page->layout()->contentsMargins() : QMargins();
    return m.left() + m.right() + page->contentsMargins().left() + page->contentsMargins().right();
}

// Disabled or hidden controls are left alone, so focus never moves to something the user can't see
// or use.
void SetFocusIfPossible(QWidget* w)
{
    if (w && w->isEnabled() && w->isVisibleTo(w->window()))
        w->setFocus(Qt::OtherFocusReason);
}

}  // namespace

// messages_ is created before texts_, because the relay posts to its handle. The pages come before
// ConnectHandlers and FormCreate, which use them. The device notifier comes last and targets the
// message window. Job events are sorted by job code, so kJobSaveFiles goes to the save handlers
// and every other code to the read handlers.
TfrmMain::TfrmMain(const TReaderConfig& config, TReaderServices services, QWidget* parent)
    : QMainWindow(parent), config_(config), services_(std::move(services)), loggers_(std::make_shared<TModuls>()),
      files_(std::make_shared<TFiles>()),
      // A close during a read or a save asks the thread to stop and closes a second later; once a
      // close was asked for, no later one goes before that.
      job_(this, {.StopDelayMs = kCloseTimerMs, .LaterCloseRefused = true},
           {.Progress = [this](int64_t percent) { JobProgress(percent); },
            .Other = [this](const TMessage& m) { ReaderMessage(m); },
            .Done = [this](int job) { job == kJobSaveFiles ? SaveDone() : ReadDone(JobOf<TReaderJob>(job)); },
            .Failed =
                [this](int job, const TJobFailure& failure) {
                    // The report returned by SaveFailed or ReadFailed carries the error box text,
                    // which is left empty when no box is due.
                    return job == kJobSaveFiles ? SaveFailed(failure) : ReadFailed(failure);
                }})
{
    setObjectName("frmMain");
    defaultButton_ = new TDefaultButton(this);
    messages_ = std::make_unique<TMessageWindow>([this](const TMessage& m) { Dispatch(m); }, this);
    texts_ = std::make_shared<TTextRelay>(messages_->Handle(), kMsgReaderText);
    BuildPages();
    ConnectHandlers();
    FormCreate();
    if (services_.DeviceNotify)
        deviceNotify_ = services_.DeviceNotify(messages_->Handle());
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
}

TWindowHandle TfrmMain::Handle() const
{
    // After FormDestroy resets messages_, this gives None, so jobs started later would have no
    // window to post to.
    return messages_ ? messages_->Handle() : TWindowHandle::None;
}

int TfrmMain::PageIndex() const
{
    return Notebook->currentIndex();
}

bool TfrmMain::ReaderRunning() const
{
    // A job counts as running while a job code is stored that isn't the save code and its handle
    // has not reached Finished.
    return job_.Job() && *job_.Job() != kJobSaveFiles && job_.Handle().State() != TJobState::Finished;
}

bool TfrmMain::SaverRunning() const
{
    return job_.Job() == kJobSaveFiles && job_.Handle().State() != TJobState::Finished;
}

int TfrmMain::CloseState() const
{
    // Once the stop delay has passed, the window closes, whether or not the thread has ended.
    if (job_.StopDelayPassed())
        return kCloseNow;
    return job_.CloseAsked() ? kCloseAsked : kCloseNone;
}

// ---- Creation ----------------------------------------------------------------------------------

void TfrmMain::BuildPages()
{
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName("Notebook");
    setCentralWidget(Notebook);
    // The page is returned with its own type, so each pg member keeps its specific class.
    auto add = [this](auto* page) {
        Notebook->addWidget(page);
        return page;
    };
    // In the order of the page indices.
    pgStart = add(new TStartPage(Notebook));
    pgInfo = add(new TInfoPage(Notebook));
    pgFinish = add(new TFinishPage(Notebook));
    pgProgress = add(new TProgressPage(Notebook));
    pgReport = add(new TReportPage(Notebook));
    pgSave = add(new TSavePage(Notebook));
    pgNext = add(new TNextPage(Notebook));
}

void TfrmMain::ConnectHandlers()
{
    // Every button handler runs inside Guarded, just as Dispatch and closeEvent do.
    auto on = [this](QAbstractButton* b, void (TfrmMain::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    on(pgStart->btnStart, &TfrmMain::btnStartClick);
    on(pgStart->btnExit, &TfrmMain::btnExitClick);
    on(pgStart->btnStartReport, &TfrmMain::btnStartReportClick);
    on(pgInfo->btnInfoSelect, &TfrmMain::btnInfoSelectClick);
    on(pgInfo->btnInfoDeselect, &TfrmMain::btnInfoDeselectClick);
    on(pgInfo->btnInfoOK, &TfrmMain::btnInfoOKClick);
    on(pgInfo->btnInfoCancel, &TfrmMain::btnInfoCancelClick);
    on(pgProgress->btnProgressCancel, &TfrmMain::btnProgressCancelClick);
    on(pgSave->btnSaveCancel, &TfrmMain::btnSaveCancelClick);
    on(pgFinish->btnFinishOk, &TfrmMain::btnFinishOkClick);
    on(pgReport->btnReportOK, &TfrmMain::btnReportOKClick);
    on(pgNext->btnNextContinue, &TfrmMain::btnNextContinueClick);
    on(pgNext->btnNextSave, &TfrmMain::btnNextSaveClick);
    on(pgNext->btnNextCancel, &TfrmMain::btnNextCancelClick);
    on(pgStart->sbnInterfaceRefresh, &TfrmMain::sbnInterfaceRefreshClick);
    // Both refresh buttons start the same search. Its result fills both port boxes.
    on(pgNext->sbnInterfaceRefresh2, &TfrmMain::sbnInterfaceRefreshClick);
    // activated fires only when the user picks an entry, so the box being filled never overwrites
    // the saved port.
    connect(pgStart->cbxPort, &QComboBox::activated, this,
            [this](int) { RegMain().Comport = pgStart->cbxPort->currentText().toStdString(); });
}

void TfrmMain::FormCreate()
{
    pgProgress->lblInfo->clear();
    pgProgress->lblBaudrate->clear();
    SetTexts();
    SetupListColumns();
    Notebook->setFocusPolicy(Qt::NoFocus);

    // The command-line value "b:l" keeps reads at low baud and marks the title with it.
    const bool lowBaud = GetCmdLineValue("b:", "") == "l";
    SetLowBaudOnly(lowBaud);
    title_ = std::string(config_.TitlePrefix) + LoadLangString(text::V) + GetFileVersionText3(ProgramFileName());
    if (lowBaud)
        title_ += " [9600 Baud]";
    SetApplicationTitle(config_.ApplicationTitle);
    SetCaption({});
    resize(DefaultSize());

    pgStart->btnStartReport->setVisible(RegReader().Report);
    pgInfo->cbxMultipleQRT->setVisible(config_.SeveralLoggers);
    pgInfo->cbxMultipleQRT->setChecked(config_.SeveralLoggers && RegReader().MultipleAXO);

    SetValidClassCount(1);
    SetValidClass(0, config_.PortClass, 0, 0);

    // With "r:r" the read starts by itself. The zero-delay timer calls ApplicationEvents1Idle only
    // once the event loop runs, so after construction has finished.
    if (GetCmdLineValue("r:", "") == "r") {
        pgProgress->lblInfo->setText(L(text::ReadingHeader));
        ShowPage(pgProgressIndex);
        idleArmed_ = true;
        QTimer::singleShot(0, this, [this] { Guarded([&] { ApplicationEvents1Idle(); }); });
    } else {
        ShowPage(pgStartIndex);
    }
}

void TfrmMain::SetTexts()
{
    pgStart->SetTexts();
    pgInfo->SetTexts();
    pgFinish->SetTexts();
    pgProgress->SetTexts();
    pgReport->SetTexts();
    pgSave->SetTexts();
    pgNext->SetTexts();
}

void TfrmMain::SetupListColumns()
{
    pgInfo->SetupListColumns();
}

void TfrmMain::ApplicationEvents1Idle()
{
    // The flag is cleared before the click, so a second timer or idle call does nothing.
    if (!idleArmed_)
        return;
    idleArmed_ = false;
    btnStartClick();
}

// ---- Pages and caption -------------------------------------------------------------------------

void TfrmMain::SetCaption(const std::string& t)
{
    // Example: title "Reader V1.2.3" with text "[COM1]" gives "Reader V1.2.3  [COM1]", with " *"
    // added when range checking is off.
    caption_ = title_ + "  " + t;
    if (!RegMain().CheckRange)
        caption_ += " *";
    ShowTitle();
}

// The desktop knows the program by its window: while the application title carries a job's
// progress the window shows it, otherwise its caption.
void TfrmMain::ShowTitle()
{
    // A job's progress is recognised because the application title differs from the configured
    // one.
    const bool progress = applicationTitle_ != config_.ApplicationTitle;
    setWindowTitle(Q(progress ? applicationTitle_ : caption_));
}

// Wide enough for the record list with its widest row, so no column is cut off.
QSize TfrmMain::DefaultSize()
{
    // The width is the larger of the size hint and the widest list row plus the page margins. Both
    // width and height are then limited to the screen's available area.
    const int listWidth = pgInfo->WidestListWidth();
    QSize size = sizeHint();
    size.setWidth(std::max(size.width(), listWidth + HorizontalMargins(pgInfo)));
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size());
    return size;
}

// A control that needs more width than its page has widens the window, as far as the screen allows.
void TfrmMain::WidenFor(const QWidget* page, int controlWidth)
{
    // The window only grows and never shrinks. Example: a control 700 wide with 20 of margins
    // wants 720. On a 1280 screen with 10 of frame the cap is 1270, so a 640-wide window grows to
    // 720.
    int wanted = controlWidth + HorizontalMargins(page);
    if (const QScreen* s = screen())
        wanted = std::min(wanted, s->availableGeometry().width() - (frameGeometry().width() - width()));
    if (wanted > width())
        resize(wanted, height());
}

void TfrmMain::FitFinishPage()
{
    WidenFor(pgFinish, pgFinish->ContentWidth());
}

// Escape cancels a read or a save; Enter that no control took is the default button's (TDefaultButton).
void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    // Escape clicks the cancel button of the progress or save page when that button is still
    // enabled. On other pages, or once cancel was pressed, the key goes to QMainWindow.
    if (event->key() == Qt::Key_Escape) {
        QPushButton* cancel = PageIndex() == pgProgressIndex ? pgProgress->btnProgressCancel
                              : PageIndex() == pgSaveIndex   ? pgSave->btnSaveCancel
                                                             : nullptr;
        if (cancel && cancel->isEnabled()) {
            cancel->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void TfrmMain::SetDefaultButton(QPushButton* button)
{
    defaultButton_->Set(button);
}

void TfrmMain::SetBusyCursor(bool busy)
{
    // QApplication keeps a stack of override cursors. The flag keeps each set paired with exactly
    // one restore.
    if (busy == busyCursor_)
        return;
    busyCursor_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TfrmMain::SetApplicationTitle(const std::string& text)
{
    // Not the application display name: Qt would append it to every window and dialog title.
    applicationTitle_ = text;
    ShowTitle();
}

void TfrmMain::ShowPage(int page)
{
    // The button that gets the focus is also the page's default button.
    QPushButton* focus = nullptr;
    // Each page resets its own controls. Job pages turn on the busy cursor and set their bar to 0,
    // and the others turn it off. An unknown index changes nothing.
    switch (page) {
    case pgStartIndex:
        SetBusyCursor(false);
        pgStart->btnStart->setEnabled(true);
        pgStart->btnStartReport->setEnabled(true);
        StartPortSearchOnce(Handle());
        SetCaption({});
        focus = pgStart->btnStart;
        break;
    case pgInfoIndex:
        SetBusyCursor(false);
        pgInfo->SetButtonsEnabled(true);
        focus = pgInfo->btnInfoOK;
        break;
    case pgFinishIndex:
        SetBusyCursor(false);
        pgFinish->btnFinishOk->setEnabled(true);
        focus = pgFinish->btnFinishOk;
        break;
    case pgProgressIndex:
        SetBusyCursor(true);
        pgProgress->btnProgressCancel->setEnabled(true);
        pgProgress->omeProgress->setValue(0);
        break;
    case pgReportIndex: focus = pgReport->btnReportOK; break;
    case pgSaveIndex:
        SetBusyCursor(true);
        pgSave->btnSaveCancel->setEnabled(true);
        pgSave->omeSave->setValue(0);
        break;
    case pgNextIndex: SetBusyCursor(false); break;
    default: return;
    }
    Notebook->setCurrentIndex(page);
    SetDefaultButton(focus);
    // On a job's page neither Return nor Space presses the cancel button: the focus waits off the
    // buttons, and a cancel is a click or Escape.
    if (page == pgProgressIndex || page == pgSaveIndex)
        job_.ParkFocus();
    else
        SetFocusIfPossible(focus);
    // The info page widens to fit its record list, and the finish page widens to fit its content.
    if (page == pgInfoIndex)
        WidenFor(pgInfo, pgInfo->ListContentWidth());
    else if (page == pgFinishIndex)
        FitFinishPage();
}

void TfrmMain::OperationDone()
{
    // The progress title is dropped, so the caption shows again. A minimized window is restored
    // and a background window brought to the front, so the user sees the result.
    SetApplicationTitle(config_.ApplicationTitle);
    if (isMinimized())
        showNormal();
    if (isVisible() && !isActiveWindow())
        ForceForegroundWindow(this);
}

// ---- Reading -----------------------------------------------------------------------------------

bool TfrmMain::SeveralLoggerMode() const
{
    // Several-logger mode needs both: the configuration must allow it and the user must have
    // checked the box.
    return config_.SeveralLoggers && pgInfo->cbxMultipleQRT->isChecked();
}

void TfrmMain::StartReader(const std::string& portName, const std::string& portText)
{
    // A read starts only when no job runs and no close is pending.
    if (ReaderRunning() || SaverRunning() || Closing())
        return;
    // The family's global records are emptied only for the first logger of a session. A further
    // logger in several-logger mode keeps the earlier ones.
    if (loggers_->Count() == 0)
        ClearLoggerRecords(config_.Family);
    readPort_ = portName;
    SetCaption("[" + portText + "]");
    // The count before this read marks which loggers were added by it, so a failed read in
    // several-logger mode can drop just those.
    loggers_->CountBeforeRead = loggers_->Count();
    StartJob(TReaderJob::jobReadInfo);
}

void TfrmMain::StartJob(TReaderJob job)
{
    if (ReaderRunning() || SaverRunning() || Closing() || !services_.StartReadJob)
        return;
    // The starter runs synchronously inside job_.Start, so capturing by reference is enough. The
    // thread gets loggers_ itself and keeps the shared list alive.
    job_.Start(CodeOf(job),
               [&] { return services_.StartReadJob(Handle(), readPort_, TextCallback(kReportText), job, loggers_); });
}

TTextCallback TfrmMain::TextCallback(int channel) const
{
    // The callback holds the relay, not the window, and runs on the worker thread. Pushed texts
    // are posted as kMsgReaderText and taken one by one in WMText.
    return [relay = texts_, channel](const std::string& text) { relay->Push(channel, text); };
}

void TfrmMain::WMReader(const TMessage& m)
{
    job_.Message(m);
}

void TfrmMain::JobProgress(int64_t percent)
{
    // The bar is limited to 0..100 in both cases. For the save the title shows the percent as
    // given. For a read the title changes only for values in 0..100.
    if (job_.Job() == kJobSaveFiles) {
        pgSave->omeSave->setValue(static_cast<int>(std::clamp<int64_t>(percent, 0, 100)));
        SetApplicationTitle(std::to_string(percent) + " %");
        return;
    }
    pgProgress->omeProgress->setValue(static_cast<int>(std::clamp<int64_t>(percent, 0, 100)));
    if (percent >= 0 && percent <= 100)
        SetApplicationTitle(std::to_string(percent) + " %");
}

void TfrmMain::ReaderMessage(const TMessage& m)
{
    if (m.Msg != kMsgJob)
        return;
    // The started event sets the label to data or header by the job and resets the switch count.
    // Each baud event counts one switch. Example: a second switch to 38400 shows "BR= 38400 /2".
    switch (m.WParam) {
    case evJobStarted:
        pgProgress->lblInfo->setText(
            L(JobOf<TReaderJob>(m.LParam) == TReaderJob::jobReadData ? text::ReadingData : text::ReadingHeader));
        switchCount_ = 0;
        ShowPage(pgProgressIndex);
        break;
    case evBaudRate:
        ++switchCount_;
        pgProgress->lblBaudrate->setText(Q("BR= " + std::to_string(m.LParam) + " /" + std::to_string(switchCount_)));
        break;
    default: break;
    }
}

void TfrmMain::ReadDone(TReaderJob job)
{
    OperationDone();
    // While closing, no next step starts. The title and window state are restored all the same.
    if (Closing())
        return;
    if (job == TReaderJob::jobReadInfo) {
        // After the header read, a record choice goes through Job1Decision. Without it, all
        // records of the first logger are selected and the data read starts right away.
        if (config_.RecordChoice) {
            Job1Decision();
        } else {
            SelectAllOfFirstLogger(*loggers_);
            StartJob(TReaderJob::jobReadData);
        }
    } else if (SeveralLoggerMode()) {
        // In several-logger mode each data read adds a line for its logger and stops at the next
        // page. Otherwise the files are saved at once.
        if (loggers_->Count() > 0)
            AppendLine(pgNext->oedNext, ReadLoggerLine(*loggers_->GetModul(loggers_->Count() - 1)));
        ShowPage(pgNextIndex);
    } else {
        StartSave();
    }
}

TJobFailureReport TfrmMain::ReadFailed(const TJobFailure& failure)
{
    OperationDone();
    TJobFailureReport report;
    // No box appears for a user cancel or while closing.
    if (failure.Code != err::kCancelled && !Closing())
        report.Box = ErrorText(failure);
    const bool several = SeveralLoggerMode();
    if (several)
        RemoveLoggersOfRead(*loggers_);
    // In several-logger mode the user returns to the next page while earlier loggers remain.
    // Otherwise the wizard starts over.
    ShowPage(several && loggers_->Count() > 0 ? pgNextIndex : pgStartIndex);
    return report;
}

void TfrmMain::Job1Decision()
{
    // A further logger in several-logger mode must match the chosen record. If it was already read
    // or has no matching record, it is removed again and the user picks another port on the next
    // page.
    if (SeveralLoggerMode() && loggers_->Count() > 1) {
        switch (MatchFurtherLogger(*loggers_)) {
        case TFurtherLogger::Matched: StartJob(TReaderJob::jobReadData); return;
        case TFurtherLogger::AlreadyRead: AxoDlg().ShowError(LoadLangString(text::AlreadyRead)); break;
        case TFurtherLogger::NoMatchingRecord: AxoDlg().ShowError(LoadLangString(text::NoRecordWithStartTime)); break;
        }
        RemoveModul(*loggers_, loggers_->Count() - 1);
        ShowPage(pgNextIndex);
        return;
    }
    // FileMode 0 reads the first records without asking. Any other mode shows the record list
    // first. If building that list throws, the wizard returns to the start page.
    if (RegReader().FileMode != 0) {
        try {
            BuildRecordList();
        } catch (...) {
            AxoDlg().ShowError(LoadLangString(text::CannotCreateRecordList));
            ShowPage(pgStartIndex);
            return;
        }
        ShowPage(pgInfoIndex);
        return;
    }
    SelectFirstRecords(*loggers_);
    StartJob(TReaderJob::jobReadData);
}

void TfrmMain::BuildRecordList()
{
    pgInfo->lvwInfoRecords->clear();
    TModul& m = *loggers_->GetModul(0);
    // Rows come from the first logger only and are numbered i+1, so a skipped null record leaves a
    // gap in the numbers. Every listed record starts out selected.
    for (int i = 0; i < m.Count(); ++i) {
        TRecord* r = m.GetRecord(i);
        if (!r)
            continue;
        const std::string startTime = FormatDateTimeKind(0, kDate2000 + r->StartTimeDays());
        pgInfo->AddRecordRow(i + 1, startTime, m.RecordPageCount(i), i == 0);
        r->Selected = true;
    }
    pgInfo->FinishRecordRows();
}

// ---- Buttons -----------------------------------------------------------------------------------

void TfrmMain::btnStartClick()
{
    // Both start buttons are disabled at once, so a second click can't start another read.
    // Loggers, files and both text boxes are emptied before the new read.
    pgStart->btnStart->setEnabled(false);
    pgStart->btnStartReport->setEnabled(false);
    loggers_->Clear();
    files_->Clear();
    pgReport->oedReport->clear();
    pgNext->oedNext->clear();
    std::string portText;
    std::string portName;
    GetSelectedPort(pgStart->cbxPort, portText, portName);
    StartReader(portName, portText);
}

void TfrmMain::btnExitClick()
{
    close();
}

void TfrmMain::btnStartReportClick()
{
    pgStart->btnStartReport->setEnabled(false);
    ShowPage(pgReportIndex);
}

void TfrmMain::btnInfoSelectClick()
{
    pgInfo->CheckAll(true);
}

void TfrmMain::btnInfoDeselectClick()
{
    pgInfo->CheckAll(false);
}

void TfrmMain::btnInfoOKClick()
{
    // In several-logger mode each logger gives exactly one record, so more than one checked row is
    // refused and the page stays.
    if (SeveralLoggerMode() && pgInfo->CheckedCount() > 1) {
        AxoDlg().ShowError(LoadLangString(text::OnlyOneRecord));
        return;
    }
    pgInfo->SetButtonsEnabled(false);
    // Records whose rows are unchecked are deselected, and then the data read starts.
    DeselectUnchecked(*loggers_, [this](int row) { return pgInfo->IsChecked(row); });
    StartJob(TReaderJob::jobReadData);
}

void TfrmMain::btnInfoCancelClick()
{
    pgInfo->SetButtonsEnabled(false);
    ShowPage(pgStartIndex);
}

void TfrmMain::btnProgressCancelClick()
{
    // Disabling first makes further clicks do nothing. The thread is terminated only if a read is
    // still running.
    pgProgress->btnProgressCancel->setEnabled(false);
    if (ReaderRunning())
        job_.Handle().Terminate();
}

void TfrmMain::btnSaveCancelClick()
{
    // Same as for a read: one click only, and a terminate only while the save runs.
    pgSave->btnSaveCancel->setEnabled(false);
    if (SaverRunning())
        job_.Handle().Terminate();
}

void TfrmMain::btnFinishOkClick()
{
    pgFinish->btnFinishOk->setEnabled(false);
    ShowPage(pgStartIndex);
}

void TfrmMain::btnReportOKClick()
{
    ShowPage(pgStartIndex);
}

void TfrmMain::btnNextContinueClick()
{
    std::string portText;
    std::string portName;
    GetSelectedPort(pgNext->cbxPort2, portText, portName);
    StartReader(portName, portText);
}

void TfrmMain::btnNextSaveClick()
{
    StartSave();
}

void TfrmMain::btnNextCancelClick()
{
    ShowPage(pgStartIndex);
}

void TfrmMain::sbnInterfaceRefreshClick()
{
    // This flag makes WMPortSearch open the port list when the search result arrives.
    dropList_ = true;
    StartPortSearch(Handle(), kSearchAllPorts);
}

// ---- Log and result lines ----------------------------------------------------------------------

void TfrmMain::AddReportLine(const std::string& text)
{
    // Report lines are kept only when the report setting is on. Otherwise they are dropped.
    if (RegReader().Report)
        AppendLine(pgReport->oedReport, text);
}

void TfrmMain::AddResultLine(const std::string& text)
{
    AppendLine(pgFinish->oedResult, text);
    // While the finish page shows, each result line may widen the window.
    if (PageIndex() == pgFinishIndex)
        FitFinishPage();
}

void TfrmMain::WMText()
{
    // Each message takes one pushed text. An empty relay means there is nothing to show.
    const auto item = texts_->Take();
    if (!item)
        return;
    if (item->first == kResultText)
        AddResultLine(item->second);
    else
        AddReportLine(item->second);
}

// ---- Saving ------------------------------------------------------------------------------------

void TfrmMain::ProcessMessages()
{
    // Qt handles paint and posted events here but holds back clicks and keys. The window redraws
    // during long collecting or naming without starting anything new.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmMain::StartSave()
{
    if (SaverRunning() || ReaderRunning() || Closing())
        return;
    // The save page, with its busy cursor, shows before the files are collected and named.
    ShowPage(pgSaveIndex);
    try {
        CollectFiles();
        // FileMode 2 asks a name for each file. Any other mode names them automatically.
        if (RegReader().FileMode == 2)
            NameFilesAsk();
        else
            NameFilesAuto();
    } catch (...) {
        files_->Clear();
        ShowPage(pgStartIndex);
        // The collected files are dropped and the wizard starts over before the exception goes on
        // to the caller.
        throw;
    }
    // The window was closed while the files were collected or named: nothing is saved.
    if (Closing()) {
        files_->Clear();
        // No job runs now that would turn the busy cursor off later, so it is restored here.
        SetBusyCursor(false);
        return;
    }
    pgFinish->oedResult->clear();
    if (services_.StartSaveJob)
        job_.Start(kJobSaveFiles, [&] {
            return services_.StartSaveJob(Handle(), TextCallback(kReportText), TextCallback(kResultText), files_);
        });
}

void TfrmMain::CollectFiles()
{
    reader::CollectFiles(*loggers_, *files_, SeveralLoggerMode(), [this] { ProcessMessages(); });
}

void TfrmMain::NameFilesAuto()
{
    reader::NameFilesAuto(*files_, RegMain().FileDir, config_.NameTime, [this] { ProcessMessages(); });
}

void TfrmMain::NameFilesAsk()
{
    // The folder starts from the data folder setting once. Afterwards NameFilesAsk moves it to the
    // folder of each chosen file, and later saves in this window start there.
    if (!askFolder_)
        askFolder_ = RegMain().FileDir;
    reader::NameFilesAsk(*files_, *askFolder_, config_.NameTime, [this] { ProcessMessages(); });
}

void TfrmMain::WMSaver(const TMessage& m)
{
    job_.Message(m);
}

void TfrmMain::SaveDone()
{
    OperationDone();
    // Follow-up programs start only for a save that finished without a close pending. The finish
    // page shows in any case.
    if (!Closing())
        StartFollowUpPrograms();
    ShowPage(pgFinishIndex);
}

TJobFailureReport TfrmMain::SaveFailed(const TJobFailure& failure)
{
    OperationDone();
    TJobFailureReport report;
    // Neither a user cancel nor a cancelled naming is reported as an error, and nothing is
    // reported while closing.
    if (failure.Code != err::kCancelled && failure.Code != err::kNamingCancelled && !Closing())
        report.Box = SaveFailedText(failure);
    ShowPage(pgStartIndex);
    return report;
}

std::string TfrmMain::SaveFailedText(const TJobFailure& failure) const
{
    // A file that could not be written is named with the system's reason, in the window's words.
    if (const auto* file = dynamic_cast<const TSaveFailure*>(&failure); file && !file->FileName.empty())
        return FileNotCreatedText(file->FileName, file->Reason);
    return ErrorText(failure);
}

void TfrmMain::StartFollowUpPrograms()
{
    if (!services_.Launcher)
        return;
    // The programs get the file names in list order, with an empty name for files that have none.
    reader::StartFollowUpPrograms(FileNamesOf(*files_), RegReader().OutputMode, ProgramDir(), *services_.Launcher,
                                  [this] { ProcessMessages(); });
}

// ---- Port search -------------------------------------------------------------------------------

void TfrmMain::WMPortSearch()
{
    // A search during a read cannot open the port the read holds: the box keeps it.
    FillPortCombo(pgStart->cbxPort, ReaderRunning() ? TPortHeld::ByJob : TPortHeld::No);
    // The next page copies the start page's port list, so both boxes offer the same ports.
    pgNext->TakePorts(pgStart->cbxPort);
    // The list opens only when the user asked for the refresh and the window is visible, on
    // whichever page holds a port box.
    if (dropList_ && isVisible()) {
        if (PageIndex() == pgStartIndex)
            pgStart->cbxPort->showPopup();
        else if (PageIndex() == pgNextIndex)
            pgNext->cbxPort2->showPopup();
    }
    dropList_ = false;
}

void TfrmMain::WMDeviceChange(const TMessage& m)
{
    // A device change can start its own search, and that search must not open the list unasked.
    dropList_ = false;
    HandleDeviceChange(Handle(), m);
}

void TfrmMain::Dispatch(const TMessage& m)
{
    Guarded([&] {
        // Reader and save messages both go to job_. The others go to their own handlers. Unknown
        // codes are ignored.
        switch (m.Msg) {
        case kMsgJob: WMReader(m); break;
        case kMsgSave: WMSaver(m); break;
        case kMsgPortSearch: WMPortSearch(); break;
        case WM_DEVICECHANGE: WMDeviceChange(m); break;
        case kMsgReaderText: WMText(); break;
        default: break;
        }
    });
}

// ---- Closing -----------------------------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    Guarded([&] { FormCloseQuery(canClose); });
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TfrmMain::FormCloseQuery(bool& canClose)
{
    // Exit is disabled at the first close request. The window closes only when job_ decides Close.
    // Otherwise the close waits, as set up in the constructor.
    pgStart->btnExit->setEnabled(false);
    canClose = job_.CloseRequested() == TCloseDecision::Close;
}

void TfrmMain::FormDestroy()
{
    // Late messages and texts find no window from here on.
    messages_.reset();
    deviceNotify_.reset();
    // The several-logger choice is stored only by programs that offer it.
    if (config_.SeveralLoggers)
        RegReader().MultipleAXO = pgInfo->cbxMultipleQRT->isChecked();
    SaveProgramSettings(config_.Program);
    SetBusyCursor(false);

    // A thread still running at destruction is terminated and waited for, up to kThreadEndBound.
    if (ReaderRunning() || SaverRunning()) {
        job_.Handle().Terminate();
        // Also lets a pending question of the reader thread give up, so the wait cannot deadlock.
        JoinAllJobs(kThreadEndBound);
    }
    // A thread that is still running after the wait keeps using the lists. They move to the
    // keep-alive list, so releasing them here does not free them.
    if (ReaderRunning() || SaverRunning()) {
        KeepAliveUntilExit(loggers_);
        KeepAliveUntilExit(files_);
    }
    loggers_.reset();
    files_.reset();
}

void TfrmMain::AppException(std::exception_ptr e)
{
    // Exceptions passed in go to the window's exception handler appException_.
    appException_.Handle(e);
}

}  // namespace axo::reader
