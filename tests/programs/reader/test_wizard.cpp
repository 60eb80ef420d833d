// The read-out wizard against simulated loggers on pseudo-terminals: the several-logger path with
// its start-time match, job errors, cancelling and closing while the device hangs.
#include "support_reader.h"

#include "common/uAxoReg1V0.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "datafiles/uSaveFileThread.h"
#include "link/uAxoPortList.h"
#include "link/uExceptions1V0.h"
#include "link/uJobEvents.h"
#include "platform/uDeviceNotify.h"
#include "platform/uThread.h"
#include "programs/reader/uReaderLoggers.h"
#include "programs/reader/uReaderTexts.h"
#include "tests/support/support_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <thread>

namespace axo::reader::test {
namespace {

// Drives the wizard window against simulated loggers: page flow, the start-time match across
// several loggers, job errors, cancelling, closing while a read hangs, port boxes, the stored
// several-logger choice, captions, texts per language, widths and keyboard defaults. The
// ReaderWizard fixture adds helpers over WizardTest for choosing a port by serial, faking read
// jobs so a test posts job and save events itself, and collecting recorded message texts. Most
// tests build TSimRig loggers, open a window with MakeWindow, start a read, then wait for pages
// and inspect widgets and dialogs_. Dialog answers are queued on dialogs_ before the action that
// raises the dialog.
constexpr uint8_t kCmdMemory = 11;

// Helpers shared by the tests below; each works on the window that MakeWindow made, reached
// through Window().
class ReaderWizard : public WizardTest {
protected:
    // Chooses the logger of that serial number in a port box; false when it is not listed.
    bool ChoosePort(const char* box, uint32_t serial)
    {
        auto* combo = Window().findChild<QComboBox*>(box);
        // Entries read like "<port>, SN6002", so the serial is matched as a substring and the
        // first matching entry wins. For serial 100, an entry for SN1001 would also contain
        // "SN100" and could be chosen.
        const int i = combo->findText(QString("SN%1").arg(serial), Qt::MatchContains);
        if (i < 0)
            return false;
        combo->setCurrentIndex(i);
        return true;
    }
    // The list on the record page; its rows are the recordings of the logger just read, newest
    // first.
    QTreeWidget* RecordList() { return Window().findChild<QTreeWidget*>("lvwInfoRecords"); }
    // A reader thread that never runs: the test posts its events itself.
    void FakeReadJobs()
    {
        // The window's read starter gets a default handle and starts no thread and no serial
        // traffic. Pages then change only through ShowPage or events sent with Post. Every test
        // that uses this calls it before MakeWindow.
        services_.StartReadJob = [](TWindowHandle, const std::string&, TTextCallback, TReaderJob,
                                    std::shared_ptr<TModuls>) { return TJobHandle(); };
    }
    void Post(uint32_t msg, int64_t code, int64_t value)
    {
        ASSERT_TRUE(PostMessage(Window().Handle(), msg, code, value));
        // Dispatches the posted message at once, so a check right after Post sees its effect
        // without waiting on the event loop.
        QCoreApplication::sendPostedEvents();
    }
    // Geometry changes and the layouts they start are handled.
    static void Settle()
    {
        // One pass is not enough: a handled resize can post further layout events, and those can
        // post more.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        }
    }
    void ShowActive()
    {
        Window().show();
        Window().activateWindow();
        // Keyboard tests need an active window; otherwise QApplication::focusWidget() stays null
        // and key clicks reach nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        // Only message dialogs count; other kinds of recorded dialog calls are skipped. Texts keep
        // their call order.
        for (const auto& c : dialogs_->Calls())
            if (c.Kind == TDialogCall::TKind::Message)
                out.push_back(c.Message.Text);
        return out;
    }
};

// Every label, button and check box the page shows is as wide as its text needs.
void ExpectTextsWhole(QWidget* page)
{
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // isVisibleTo(page) judges visibility relative to the page, so widgets on a page that is
        // not shown are still checked. Widgets hidden inside the page are skipped.
        if (!w->isVisibleTo(page) || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
            continue;
        // A width below the size hint means the text is cut. The message names page and widget,
        // for example "pgInfo.btnInfoOK".
        EXPECT_GE(w->width(), w->sizeHint().width())
            << page->objectName().toStdString() << "." << w->objectName().toStdString();
    }
}

TEST_F(ReaderWizard, SeveralLoggersWithEqualStartTime)
{
    TSimRig a(TReaderFamily::Axo42, 1001, "Kühlraum");
    // 86400 * 512 seconds is 512 days, far from every start time compared below, so only the newer
    // recording can match.
    a.AddRecording(kStart - 86400 * 512, 6);
    a.AddRecording(kStart, 8);  // the newest: first row of the list
    TSimRig b(TReaderFamily::Axo42, 1002);
    b.AddRecording(kStart + 3 * kMinute, 4);  // an older recording far off comes first in the ring
    b.AddRecording(kStart + 2 * kMinute, 6);
    TSimRig c(TReaderFamily::Axo42, 1003);
    c.AddRecording(kStart + 5 * kMinute, 6);  // five minutes is too far
    // Registering makes each logger visible to the port search; the window waits until all three
    // are listed.
    for (auto* rig : {&a, &b, &c})
        rig->Register();
    // The stored several-logger choice shows up as the checked box on the record page.
    RegReader().MultipleAXO = true;

    MakeWindow(TReaderFamily::Axo42).show();
    ASSERT_TRUE(WaitForPorts(3));
    ASSERT_TRUE(ChoosePort("cbxPort", 1001));
    Click("btnStart");
    // Only the newest recording is preselected; the older one is listed unchecked.
    ASSERT_TRUE(WaitForPage(pgInfoIndex));
    ASSERT_EQ(RecordList()->topLevelItemCount(), 2);
    EXPECT_EQ(RecordList()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(RecordList()->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(Window().findChild<QCheckBox*>("cbxMultipleQRT")->isChecked());

    // Only one record may be chosen when several loggers are read.
    RecordList()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // The refusal raises a message; Enter is queued to answer it, and the page stays on the record
    // list.
    dialogs_->PressEnter();
    Click("btnInfoOK");
    EXPECT_EQ(Window().PageIndex(), pgInfoIndex);
    RecordList()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    Click("btnInfoOK");
    // With one record chosen, the first logger is read and listed on the next-logger page with
    // serial and name.
    ASSERT_TRUE(WaitForPage(pgNextIndex));
    EXPECT_EQ(NextLines(), std::vector<std::string>{"SN1001, Kühlraum"});

    // A recording two minutes later counts as the same start; the first that does is read.
    ASSERT_TRUE(ChoosePort("cbxPort2", 1002));
    Click("btnNextContinue");
    // b's ring lists the three-minute recording before the two-minute one; both lie within the
    // match and the first listed is taken. With c refused at five minutes, the allowed gap is at
    // least three minutes and under five.
    ASSERT_TRUE(WaitForPage(pgNextIndex));
    ASSERT_EQ(NextLines().size(), 2u);
    EXPECT_EQ(NextLines()[1], "SN1002");
    ASSERT_EQ(Window().Loggers().Count(), 2);
    // The logger read second, at index 1, after a at index 0.
    const TModul& second = *Window().Loggers().GetModul(1);
    ASSERT_EQ(second.Count(), 2);
    EXPECT_TRUE(second.GetRecord(0)->Selected);
    EXPECT_FALSE(second.GetRecord(1)->Selected) << "three minutes off is within too, but not the first in the list";

    struct Refusal {
        uint32_t serial;
        const char* message;
    };
    // c fails the start-time match; a is refused as already read, because its serial is among the
    // loggers kept.
    const Refusal refusals[] = {
        {1003, "Dieser AXO enthält keinen Record mit der gewünschten Startzeit !"},
        {1001, "Dieser AXO wurde schon gelesen !"},
    };
    for (const auto& r : refusals) {
        // Clearing before each case leaves exactly that refusal's message in Messages.
        dialogs_->Clear();
        dialogs_->PressEnter();
        ASSERT_TRUE(ChoosePort("cbxPort2", r.serial));
        Click("btnNextContinue");
        ASSERT_TRUE(WaitForPage(pgNextIndex));
        EXPECT_EQ(Messages(), std::vector<std::string>{r.message}) << r.serial;
        // A refusal leaves the list of read loggers and the next page's lines as they were.
        EXPECT_EQ(Window().Loggers().Count(), 2) << "the refused logger is not kept";
        EXPECT_EQ(NextLines().size(), 2u);
    }
    // A refused logger's pages were never read, only their headers.
    EXPECT_EQ(c.PageReads(1056), 0);
    EXPECT_GT(c.PageReads(8), 0);
}

TEST_F(ReaderWizard, JobErrorsShowTheirTextAndKeepTheLoggersReadBefore)
{
    struct Case {
        const char* what;
        bool several;
        bool firstReadFirst;  // a good logger is read before the failing one
        int page;
        int loggers;
    };
    // With one logger, the window goes back to the start page and still counts the failed logger.
    // With several and nothing read before, none is kept. With a good logger read first, the
    // window returns to the next-logger page keeping only that one.
    const Case cases[] = {
        {"one logger", false, false, pgStartIndex, 1},
        {"several, none left", true, false, pgStartIndex, 0},
        {"several, one left", true, true, pgNextIndex, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh rigs per case; they are not registered because StartReader is given their port
        // directly.
        TSimRig good(TReaderFamily::Axo880, 2001);
        good.AddRecording(kStart, 4);
        TSimRig bad(TReaderFamily::Axo880, 2002);
        bad.AddRecording(kStart, 4);
        // The page headers give the exception status: job 1 fails after the logger was identified.
        bad.Peer().InjectFault(sim::TFault(sim::TFaultKind::ExceptionStatus, -1, kCmdMemory));
        RegReader().MultipleAXO = c.several;
        // Clears calls from the previous case, so the single error message below belongs to this
        // one.
        dialogs_->Clear();
        MakeWindow(TReaderFamily::Axo880);
        // The good logger goes all the way through the record page to the next-logger page before
        // the failing one starts.
        if (c.firstReadFirst) {
            Window().StartReader(good.Port(), good.Port());
            ASSERT_TRUE(WaitForPage(pgInfoIndex));
            Click("btnInfoOK");
            ASSERT_TRUE(WaitForPage(pgNextIndex));
        }
        // Answers the error message that the failing job raises.
        dialogs_->PressEnter();
        Window().StartReader(bad.Port(), bad.Port());
        ASSERT_TRUE(WaitForPage(c.page));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], "Der AXO meldet eine Exception !");
        // Calls()[0] is that error, since the list was cleared and holds one message.
        EXPECT_EQ(dialogs_->Calls()[0].Message.Type, TMsgDlgType::mtError);
        EXPECT_EQ(Window().Loggers().Count(), c.loggers);
        // Closing before the next case lets MakeWindow start from an empty logger list.
        CloseWindow();
    }
}

TEST_F(ReaderWizard, CancelledReadShowsNothing)
{
    TSimRig rig(TReaderFamily::Axo42, 3001);
    rig.AddRecording(kStart, 4);
    // The logger stops answering the memory command, so the read waits on the progress page until
    // cancelled.
    rig.Peer().InjectFault(sim::TFault(sim::TFaultKind::Silence, -1, kCmdMemory));
    MakeWindow(TReaderFamily::Axo42);
    Window().StartReader(rig.Port(), rig.Port());
    ASSERT_TRUE(WaitForPage(pgProgressIndex));
    // Four requests seen means the job is already talking to the logger when the cancel comes.
    ASSERT_TRUE(rig.Peer().WaitForRequests(4, std::chrono::seconds(30)));
    Click("btnProgressCancel");
    // The button is disabled at once, before the job has ended; the start page comes back only
    // once it has.
    EXPECT_FALSE(Button("btnProgressCancel")->isEnabled());
    ASSERT_TRUE(WaitForPage(pgStartIndex));
    // A cancelled read raises no message.
    EXPECT_TRUE(Messages().empty());
}

// While the header job runs the progress page says that the header is read, while the data job runs
// that the data are read, in the window's language. The logger goes silent at its memory, so each job
// waits on its page until the test cancels it.
TEST_F(ReaderWizard, ProgressPageSaysWhatTheRunningJobReads)
{
    struct Case {
        int language;
        const char* header;
        const char* data;
    };
    const Case cases[] = {
        {0, "Kopfinformationen werden eingelesen ..", "Daten werden eingelesen .."},
        {1, "Retrieving header information ..", "Retrieving data .."},
        {2, "Lecture des informations d’en-tête .. ", "Lecture des données .."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        NextCase();
        ResetLanguageModule();
        // The language is applied before MakeWindow, so the new window is built with that
        // language's texts.
        ApplyLanguage(ReaderLanguageTable(), c.language);
        TSimRig rig(TReaderFamily::Axo880, 880125);
        rig.AddRecording(kStart, 4);
        MakeWindow(TReaderFamily::Axo880);
        // Taken once per case; the label belongs to this case's window and keeps its object as the
        // pages change.
        const auto* info = Window().findChild<QLabel*>("lblInfo");

        rig.Peer().InjectFault(sim::TFault(sim::TFaultKind::Silence, -1, kCmdMemory));
        Window().StartReader(rig.Port(), rig.Port());
        ASSERT_TRUE(WaitForPage(pgProgressIndex));
        ASSERT_TRUE(Window().ReaderRunning());
        // The header job hangs on the memory command, so the label still shows its text.
        EXPECT_EQ(info->text().toStdString(), c.header);
        Click("btnProgressCancel");
        ASSERT_TRUE(WaitForPage(pgStartIndex));

        // Without the fault the header read finishes and reaches the record page; the fault then
        // comes back so the data job hangs in turn.
        rig.Peer().ClearFaults();
        Window().StartReader(rig.Port(), rig.Port());
        ASSERT_TRUE(WaitForPage(pgInfoIndex));
        rig.Peer().InjectFault(sim::TFault(sim::TFaultKind::Silence, -1, kCmdMemory));
        Click("btnInfoOK");
        ASSERT_TRUE(WaitForPage(pgProgressIndex));
        ASSERT_TRUE(Window().ReaderRunning());
        EXPECT_EQ(info->text().toStdString(), c.data);
        Click("btnProgressCancel");
        ASSERT_TRUE(WaitForPage(pgStartIndex));
        // Neither cancel raised a message.
        EXPECT_TRUE(Messages().empty());
    }
    // Later tests get the language module back in its reset state.
    ResetLanguageModule();
}

TEST_F(ReaderWizard, ClosingWhileTheDeviceHangsIsRefusedThenTheTimerCloses)
{
    TSimRig rig(TReaderFamily::Axo880, 4001);
    rig.AddRecording(kStart, 4);
    // The read hangs on the memory command, so its thread keeps running while close is tried.
    rig.Peer().InjectFault(sim::TFault(sim::TFaultKind::Silence, -1, kCmdMemory));
    MakeWindow(TReaderFamily::Axo880).show();
    Window().StartReader(rig.Port(), rig.Port());
    ASSERT_TRUE(WaitForPage(pgProgressIndex));
    ASSERT_TRUE(Window().ReaderRunning());

    EXPECT_FALSE(Window().close()) << "refused while the thread runs";
    // The request is noted but not carried out, and Exit is disabled so it cannot be repeated by
    // that button.
    EXPECT_EQ(Window().CloseState(), kCloseAsked);
    EXPECT_FALSE(Button("btnExit")->isEnabled());
    EXPECT_FALSE(Window().close()) << "a second request is refused too";
    // Once the stopped thread ends, the window closes by itself.
    ASSERT_TRUE(WaitUntil([&] { return !Window().isVisible(); }));
    EXPECT_EQ(Window().CloseState(), kCloseNow);
    EXPECT_TRUE(Messages().empty()) << "the stopped read shows no error";
    DropWindow();
    // Dropping the window leaves no read job running.
    EXPECT_EQ(RunningJobCount(), 0u);
}

TEST_F(ReaderWizard, ClosingUnderTheStopQuestionDoesNotDeadlock)
{
    TSimRig rig(TReaderFamily::Axo880, 5001);
    rig.AddRecording(kStart, 4);
    // Recording: job 1 asks on the window's thread whether to stop, and waits for the answer.
    rig.Peer().SetHandler(2, [](const sim::TFrame&) { return sim::Answer8(1, 0x02, 0, 0, 0, 0, 0); });
    MakeWindow(TReaderFamily::Axo880);
    Window().StartReader(rig.Port(), rig.Port());
    // Two requests mean the recording state was answered; the short sleep gives the job time to
    // reach the question to the window's thread.
    ASSERT_TRUE(rig.Peer().WaitForRequests(2, std::chrono::seconds(30)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The window goes while the question waits for the window's thread, which is busy here.
    const auto before = std::chrono::steady_clock::now();
    DropWindow();
    // Dropping must not wait on the unanswered question; thirty seconds separates a wait for a
    // timeout from a normal drop.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
    EXPECT_EQ(RunningJobCount(), 0u);
    // Delivers anything still queued for the window's thread before checking that no dialog was
    // recorded.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs_->Calls().empty()) << "no question after the window has gone";
}

TEST_F(ReaderWizard, StopQuestionOfARunningRecordingInTheChosenLanguage)
{
    struct Case {
        int language;
        TMsgDlgBtn answer;
        const char* text;
        int stops;
    };
    // Answering No in English sends no stop request and lists the running recording too; Yes in
    // German sends one stop request.
    const Case cases[] = {
        {1, TMsgDlgBtn::mbNo, "Record is active!\n\rTerminate record?", 0},
        {0, TMsgDlgBtn::mbYes, "Die Datenaufzeichnung ist aktiv !\n\rSoll sie jetzt beendet werden ?", 1},
    };
    // Left running, the newest recording is read from the logger's RAM buffer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NextCase();
        ResetLanguageModule();
        ApplyLanguage(ReaderLanguageTable(), c.language);
        TSimRig rig(TReaderFamily::Axo880, 7001);
        rig.AddRecording(kStart, 4);
        rig.AddRunningRecording(kStart + kMinute, 6);
        // The answer is queued before the window exists, because the question comes during the
        // header read.
        dialogs_->Press(c.answer);
        MakeWindow(TReaderFamily::Axo880);
        Window().StartReader(rig.Port(), rig.Port());
        ASSERT_TRUE(WaitForPage(pgInfoIndex));
        ASSERT_EQ(dialogs_->Calls().size(), 1u);
        const auto& q = dialogs_->Calls()[0].Message;
        EXPECT_EQ(q.Text, c.text);
        EXPECT_EQ(q.Type, TMsgDlgType::mtConfirmation);
        // No is the default button, so a plain Enter leaves the recording running.
        EXPECT_EQ(q.Default, TMsgDlgBtn::mbNo);
        EXPECT_EQ(rig.RequestsOf(6), c.stops) << "the stop request";
        if (c.stops == 0) {
            EXPECT_EQ(RecordList()->topLevelItemCount(), 2) << "the running recording is listed too";
        }
    }
    ResetLanguageModule();
}

// A search during a read cannot open the port the read holds: the start page's box keeps that port,
// selected, so after the read it is as before it and the next read reads the same logger.
TEST_F(ReaderWizard, APortSearchDuringAReadKeepsTheReadsPort)
{
    // Ownership of source passes to the unique_ptr built inside the factory when the window asks
    // for its device notifier.
    auto* source = new TFakeDeviceChangeSource;
    // Set before MakeWindow so the window's device notifier uses the fake source; the test can
    // then raise port arrivals itself.
    services_.DeviceNotify = [source](TWindowHandle w) {
        return std::make_unique<TDeviceNotify>(w, std::unique_ptr<IDeviceChangeSource>(source));
    };
    TSimRig rig(TReaderFamily::Axo880, 6002);
    rig.AddRecording(kStart, 4);
    rig.Register();
    MakeWindow(TReaderFamily::Axo880).show();
    ASSERT_TRUE(WaitForPorts(1));
    auto* box = Window().findChild<QComboBox*>("cbxPort");
    const std::string before = box->currentText().toStdString();
    ASSERT_EQ(before, rig.Port() + ", SN6002");
    // The search's thread has let go of the port.
    ASSERT_TRUE(StopPortSearch(std::chrono::seconds(30)));

    // The read hangs at the memory command and keeps the port open.
    rig.Peer().InjectFault(sim::TFault(sim::TFaultKind::Silence, -1, kCmdMemory));
    Click("btnStart");
    ASSERT_TRUE(WaitForPage(pgProgressIndex));
    // The read holds the port once it asks for the memory.
    ASSERT_TRUE(WaitUntil([&] { return rig.RequestsOf(kCmdMemory) > 0; }));
    // A port arrival starts a new search while the read holds the port; afterwards the box still
    // has one entry.
    source->Arrive("ttyUSB7");
    ASSERT_TRUE(WaitForPorts(1));
    ASSERT_TRUE(Window().ReaderRunning()) << "the search ended after the read";
    EXPECT_EQ(box->currentIndex(), 0);
    // The read's port stays the selected first entry with the same text.
    EXPECT_EQ(box->currentText().toStdString(), before);

    Click("btnProgressCancel");
    ASSERT_TRUE(WaitForPage(pgStartIndex));
    rig.Peer().ClearFaults();
    // After the cancel the box is unchanged, so Start reads the same logger, whose one recording
    // is listed.
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentText().toStdString(), before);
    Click("btnStart");
    ASSERT_TRUE(WaitForPage(pgInfoIndex));
    EXPECT_EQ(RecordList()->topLevelItemCount(), 1);
    // Later tests get the window's own device notifier back.
    services_.DeviceNotify = {};
}

TEST_F(ReaderWizard, PortBoxFollowsNewSearches)
{
    enum class TTrigger { RefreshButton, RefreshButtonOfNextPage, PortArrives };
    for (const auto trigger : {TTrigger::RefreshButton, TTrigger::RefreshButtonOfNextPage, TTrigger::PortArrives}) {
        SCOPED_TRACE(static_cast<int>(trigger));
        NextCase();
        auto* source = new TFakeDeviceChangeSource;
        services_.DeviceNotify = [source](TWindowHandle w) {
            return std::make_unique<TDeviceNotify>(w, std::unique_ptr<IDeviceChangeSource>(source));
        };
        MakeWindow(TReaderFamily::Axo880).show();
        // The rig is registered only after the first search finds nothing, so only the trigger's
        // search can list it.
        ASSERT_TRUE(WaitForPorts(0));
        TSimRig rig(TReaderFamily::Axo880, 6001);
        rig.Register();
        switch (trigger) {
        case TTrigger::RefreshButton: Click("sbnInterfaceRefresh"); break;
        case TTrigger::RefreshButtonOfNextPage: Click("sbnInterfaceRefresh2"); break;
        case TTrigger::PortArrives: source->Arrive("ttyUSB7"); break;
        }
        ASSERT_TRUE(WaitForPorts(1));
        // The next-logger page's box is filled by the same search and selects its only entry.
        auto* second = Window().findChild<QComboBox*>("cbxPort2");
        ASSERT_EQ(second->count(), 1);
        EXPECT_EQ(second->itemText(0).toStdString(), rig.Port() + ", SN6001");
        EXPECT_EQ(second->currentIndex(), 0);
        // Each case builds its own source and factory; resetting keeps them out of later tests.
        services_.DeviceNotify = {};
    }
}

TEST_F(ReaderWizard, SeveralLoggerChoiceIsStoredWhenTheWindowGoes)
{
    struct Case {
        TReaderFamily family;
        bool stored;   // before the program starts
        bool checked;  // by the user
        bool after;
    };
    const Case cases[] = {
        {TReaderFamily::Axo880, false, true, true},
        {TReaderFamily::Axo42, true, false, false},
        // The AXO40 program never offers the choice and leaves the value it shares with the AXO42 alone.
        {TReaderFamily::Axo40, true, false, true},
    };
    for (const auto& c : cases) {
        NextCase();
        // Saving, restoring the start settings and loading again gives the window the stored value
        // as a fresh program start would read it.
        RegReader().MultipleAXO = c.stored;
        SaveProgramSettings(ReaderConfig(c.family).Program);
        RestoreStartSettings();
        LoadProgramSettings(ReaderConfig(c.family).Program);
        MakeWindow(c.family);
        auto* box = Window().findChild<QCheckBox*>("cbxMultipleQRT");
        // The box is checked only when the family offers several loggers and the stored value is
        // true.
        EXPECT_EQ(box->isChecked(), c.stored && ReaderConfig(c.family).SeveralLoggers);
        if (ReaderConfig(c.family).SeveralLoggers)
            box->setChecked(c.checked);
        // Closing stores the box's state; loading again shows what was written.
        CloseWindow();
        RestoreStartSettings();
        LoadProgramSettings(ReaderConfig(c.family).Program);
        EXPECT_EQ(RegReader().MultipleAXO, c.after) << ReaderConfig(c.family).ApplicationTitle;
    }
}

TEST_F(ReaderWizard, CaptionShowsBaudChoiceAndRangeCheck)
{
    struct Case {
        TReaderFamily family;
        std::vector<std::string> args;
        bool checkRange;
        const char* caption;
    };
    // Per the table, "B:l" and "b:l" add "[9600 Baud]" to the caption while "b:L" and "b:ll" do
    // not, and range check off appends " *". The AXO42 and AXO40 titles have two spaces after
    // "Reader".
    const Case cases[] = {
        {TReaderFamily::Axo880, {}, true, "AXO880 Reader V0.00.0  "},
        {TReaderFamily::Axo880, {"B:l"}, true, "AXO880 Reader V0.00.0 [9600 Baud]  "},
        {TReaderFamily::Axo42, {"b:L"}, false, "AXO42 Reader  V0.00.0   *"},
        {TReaderFamily::Axo40, {"b:l"}, false, "AXO40 Reader  V0.00.0 [9600 Baud]   *"},
        {TReaderFamily::Axo40, {"b:ll"}, true, "AXO40 Reader  V0.00.0  "},
    };
    for (const auto& c : cases) {
        SetCommandLine(c.args);
        RegMain().CheckRange = c.checkRange;
        MakeWindow(c.family);
        EXPECT_EQ(Window().windowTitle().toStdString(), c.caption);
        EXPECT_EQ(Window().ApplicationTitle(), ReaderConfig(c.family).ApplicationTitle);
        // The several-logger box is shown exactly when the family's config offers several loggers.
        EXPECT_EQ(!Window().findChild<QCheckBox*>("cbxMultipleQRT")->isHidden(), ReaderConfig(c.family).SeveralLoggers);
        CloseWindow();
    }
}

TEST_F(ReaderWizard, WindowTextsSwitchWithTheLanguage)
{
    // The counts fix the table sizes; a row added or removed fails here first.
    EXPECT_EQ(ReaderLanguageTable().Rows().size(), 73u);
    EXPECT_EQ(WindowTextRows().size(), 36u);
    struct Case {
        int language;
        const char* start;
        const char* exit;
        const char* several;
    };
    const Case cases[] = {
        {0, "&Start", "Be&enden", "mehrere AXO mit gleicher Startzeit auslesen"},
        {1, "&Start", "E&xit", "Readout from several AXO with equal start time"},
        {2, "&Démarrage", "&Quitter", "Lecture de plusieurs AXO présentant des temps de démarrage similaires"},
    };
    for (const auto& c : cases) {
        ResetLanguageModule();
        ApplyLanguage(ReaderLanguageTable(), c.language);
        // The window is built after the language is applied, so its texts are in that language.
        MakeWindow(TReaderFamily::Axo880);
        EXPECT_EQ(Button("btnStart")->text().toStdString(), c.start);
        EXPECT_EQ(Button("btnExit")->text().toStdString(), c.exit);
        EXPECT_EQ(Window().findChild<QCheckBox*>("cbxMultipleQRT")->text().toStdString(), c.several);
        CloseWindow();
    }
    ResetLanguageModule();
}

TEST_F(ReaderWizard, PagesShowTheirContentsWholeAtTheDefaultSize)
{
    for (const int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        NextCase();
        ResetLanguageModule();
        ApplyLanguage(ReaderLanguageTable(), language);
        // Reports are switched on so the first page shows that button with its long text.
        RegReader().Report = true;  // its button has the longest text of the first page
        TSimRig rig(TReaderFamily::Axo880, 880123);
        rig.AddRecording(kStart, 4);
        rig.AddRecording(kStart + kMinute, 4);
        MakeWindow(TReaderFamily::Axo880).show();
        Settle();
        // The size after opening, before any recordings are listed.
        const QSize opened = Window().size();
        auto* notebook = Window().findChild<QStackedWidget*>("Notebook");
        // Shows every page index from the start page to the next-logger page and checks its texts.
        for (int page = pgStartIndex; page <= pgNextIndex; ++page) {
            Window().ShowPage(page);
            Settle();
            ExpectTextsWhole(notebook->widget(page));
        }
        Window().ShowPage(pgStartIndex);

        Window().StartReader(rig.Port(), rig.Port());
        ASSERT_TRUE(WaitForPage(pgInfoIndex));
        Settle();
        // The window keeps its width with the record list shown, so no column forced it to grow.
        EXPECT_EQ(Window().width(), opened.width()) << "the window opens wide enough for the record list";
        QTreeWidget* list = RecordList();
        const QAbstractItemView* view = list;
        // Each column is at least as wide as both its content and its header need.
        for (int c = 0; c < list->columnCount(); ++c)
            EXPECT_GE(list->columnWidth(c), std::max(view->sizeHintForColumn(c), list->header()->sectionSizeHint(c)))
                << "column " << c;
        // The columns fit the viewport, so no horizontal scrolling is needed.
        EXPECT_LE(list->header()->length(), list->viewport()->width());
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);

        Click("btnInfoSelect");
        Click("btnInfoOK");
        ASSERT_TRUE(WaitForPage(pgFinishIndex));
        Settle();
        auto* result = Window().findChild<QPlainTextEdit*>("oedResult");
        // Both recordings of the rig were saved, one line each.
        EXPECT_EQ(ResultLines().size(), 2u);
        EXPECT_EQ(result->horizontalScrollBar()->value(), 0) << "each name is shown from its start";
        EXPECT_EQ(result->horizontalScrollBar()->maximum(), 0) << "and whole";
        CloseWindow();
    }
    ResetLanguageModule();
}

TEST_F(ReaderWizard, FinishPageShowsANameWiderThanTheScreenFromItsStart)
{
    std::string folder = DataDir();
    // Four long folder names make the saved file's full path wider than the screen.
    for (int i = 0; i < 4; ++i)
        folder += "ein-recht-langer-Ordnername-fuer-die-Messdaten-" + std::to_string(i) + "/";
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    RegMain().FileDir = folder;
    RegReader().FileMode = 0;
    TSimRig rig(TReaderFamily::Axo880, 880124);
    rig.AddRecording(kStart, 4);
    MakeWindow(TReaderFamily::Axo880).show();
    Window().StartReader(rig.Port(), rig.Port());
    ASSERT_TRUE(WaitForPage(pgFinishIndex));
    Settle();
    auto* result = Window().findChild<QPlainTextEdit*>("oedResult");
    ASSERT_EQ(ResultLines(), std::vector<std::string>{folder + "AXO880124_240305_140709.axo"});
    // The window fits the screen; the long name scrolls inside the result box, shown from its
    // start.
    EXPECT_LE(Window().frameGeometry().width(), Window().screen()->availableGeometry().width());
    EXPECT_GT(result->horizontalScrollBar()->maximum(), 0) << "the name is wider than the screen";
    EXPECT_EQ(result->horizontalScrollBar()->value(), 0);
}

TEST_F(ReaderWizard, EnterPressesTheFocusedButtonElseThePagesDefault)
{
    struct Case {
        const char* what;
        int page;
        const char* focus;  // null: where the page puts it
        Qt::Key key;
        const char* pressed;  // null: none
    };
    // Return or keypad Enter presses the focused button, else the page's default. The next-logger
    // page and job pages have no default, and Escape cancels only on job pages.
    const Case cases[] = {
        {"first page as it shows", pgStartIndex, nullptr, Qt::Key_Return, "btnStart"},
        {"in the port box", pgStartIndex, "cbxPort", Qt::Key_Enter, "btnStart"},
        {"on the refresh button", pgStartIndex, "sbnInterfaceRefresh", Qt::Key_Return, "btnStart"},
        {"Exit focused", pgStartIndex, "btnExit", Qt::Key_Enter, "btnExit"},
        {"Space on the focused button", pgStartIndex, "btnExit", Qt::Key_Space, "btnExit"},
        {"record page as it shows", pgInfoIndex, nullptr, Qt::Key_Enter, "btnInfoOK"},
        {"in the record list", pgInfoIndex, "lvwInfoRecords", Qt::Key_Return, "btnInfoOK"},
        {"on the check box", pgInfoIndex, "cbxMultipleQRT", Qt::Key_Enter, "btnInfoOK"},
        {"Cancel focused", pgInfoIndex, "btnInfoCancel", Qt::Key_Return, "btnInfoCancel"},
        {"finish page as it shows", pgFinishIndex, nullptr, Qt::Key_Return, "btnFinishOk"},
        {"in the list of files", pgFinishIndex, "oedResult", Qt::Key_Enter, "btnFinishOk"},
        {"the next-logger page has no default", pgNextIndex, "oedNext", Qt::Key_Return, nullptr},
        // A job's page: Return presses nothing, a cancel is Escape or a click.
        {"reading: Return presses nothing", pgProgressIndex, nullptr, Qt::Key_Return, nullptr},
        {"reading: Space presses nothing", pgProgressIndex, nullptr, Qt::Key_Space, nullptr},
        {"reading: Escape cancels", pgProgressIndex, nullptr, Qt::Key_Escape, "btnProgressCancel"},
        {"saving: Return presses nothing", pgSaveIndex, nullptr, Qt::Key_Return, nullptr},
        {"saving: Escape cancels", pgSaveIndex, nullptr, Qt::Key_Escape, "btnSaveCancel"},
        {"Escape on the first page presses nothing", pgStartIndex, nullptr, Qt::Key_Escape, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Progress and save pages are shown without a running job.
        FakeReadJobs();
        MakeWindow(TReaderFamily::Axo880);
        ASSERT_NO_FATAL_FAILURE(ShowActive());
        std::vector<std::string> pressed;
        // Records every button click by object name, so a wrong or extra press shows in the
        // comparison.
        for (QAbstractButton* b : Window().findChildren<QAbstractButton*>())
            QObject::connect(b, &QAbstractButton::clicked,
                             [&pressed, b] { pressed.push_back(b->objectName().toStdString()); });
        Window().ShowPage(c.page);
        if (c.focus)
            Window().findChild<QWidget*>(c.focus)->setFocus(Qt::OtherFocusReason);
        // With no focus given, this is the widget the page focuses when it is shown.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        if (c.focus) {
            ASSERT_EQ(target->objectName().toStdString(), c.focus);
        }
        // Key_Enter is the keypad key and comes with KeypadModifier, as a real keypad press does.
        const auto modifiers = c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(target, c.key, modifiers);
        // Exactly the expected button, or none, was clicked by the one key.
        EXPECT_EQ(pressed, c.pressed ? std::vector<std::string>{c.pressed} : std::vector<std::string>{});
        CloseWindow();
    }
}

// Along the wizard's paths each page draws its own default button and no other; a job's page and the
// next-logger page draw none.
TEST_F(ReaderWizard, EachPageDrawsOnlyItsOwnDefaultButton)
{
    // Pages are shown directly with ShowPage in the order of the wizard's paths, since read jobs
    // are faked.
    const std::pair<int, const char*> steps[] = {
        // One logger with the record list, read and saved.
        {pgStartIndex, "btnStart"},
        {pgProgressIndex, nullptr},
        {pgInfoIndex, "btnInfoOK"},
        {pgProgressIndex, nullptr},
        {pgSaveIndex, nullptr},
        {pgFinishIndex, "btnFinishOk"},
        // The report and back.
        {pgStartIndex, "btnStart"},
        {pgReportIndex, "btnReportOK"},
        // Several loggers, saved from the next-logger page.
        {pgStartIndex, "btnStart"},
        {pgInfoIndex, "btnInfoOK"},
        {pgNextIndex, nullptr},
        {pgProgressIndex, nullptr},
        {pgNextIndex, nullptr},
        {pgSaveIndex, nullptr},
        {pgFinishIndex, "btnFinishOk"},
    };
    FakeReadJobs();
    MakeWindow(TReaderFamily::Axo880);
    for (const auto& [page, button] : steps) {
        SCOPED_TRACE(page);
        Window().ShowPage(page);
        std::vector<std::string> drawn;
        // Counts every push button of the window that is drawn as default, not just those on the
        // current page.
        for (const QPushButton* b : Window().findChildren<QPushButton*>())
            if (b->isDefault())
                drawn.push_back(b->objectName().toStdString());
        EXPECT_EQ(drawn, button ? std::vector<std::string>{button} : std::vector<std::string>{});
    }
}

// Return pressed twice, as a habit, while the header and then the recordings are read presses
// nothing: the read runs to its end and is saved; after it Return presses the finish page's button.
TEST_F(ReaderWizard, ReturnTwiceDuringAReadPressesNothing)
{
    TSimRig rig(TReaderFamily::Axo880, 4101);
    rig.AddRecording(kStart, 4);
    rig.Register();
    MakeWindow(TReaderFamily::Axo880);
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    ASSERT_TRUE(WaitForPorts(1));
    std::vector<std::string> pressed;
    // Records clicks, so Returns during the jobs that press anything show up.
    for (QAbstractButton* b : Window().findChildren<QAbstractButton*>())
        QObject::connect(b, &QAbstractButton::clicked, [&pressed, b] { pressed.push_back(b->objectName().toStdString()); });
    // Focus on Start would let a stray Return press it again during the read.
    Button("btnStart")->setFocus(Qt::OtherFocusReason);

    Click("btnStart");
    // Forgets the Start click itself; only presses during the job count.
    pressed.clear();
    ASSERT_NO_FATAL_FAILURE(axo::test::PressReturnTwiceDuringAJob(Window()));
    ASSERT_TRUE(WaitForPage(pgInfoIndex));
    EXPECT_EQ(pressed, std::vector<std::string>{});
    EXPECT_EQ(Window().Loggers().Count(), 1);

    Click("btnInfoOK");
    pressed.clear();
    ASSERT_NO_FATAL_FAILURE(axo::test::PressReturnTwiceDuringAJob(Window()));
    ASSERT_TRUE(WaitForPage(pgFinishIndex));
    EXPECT_EQ(pressed, std::vector<std::string>{});
    // The read ran to its end and one data file was saved with no message raised.
    EXPECT_EQ(DataFiles().size(), 1u);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Window().isVisible());

    // Return on the finish page presses its OK, which goes back to the start page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(pressed, std::vector<std::string>{"btnFinishOk"});
    EXPECT_EQ(Window().PageIndex(), pgStartIndex);
}

TEST_F(ReaderWizard, TitlesAreTheCaptionsAndTheProgressWhileAJobRuns)
{
    FakeReadJobs();
    MakeWindow(TReaderFamily::Axo880).show();
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* title;
        const char* application;
    };
    // The application title while no percentage is shown.
    const char* rest = "AXO880 Reader ";
    // The port label appears in brackets after StartReader; a progress value replaces both titles
    // with its percentage, and a value over 100 leaves the last one. A job error or a failed save
    // brings back the caption.
    const Step steps[] = {
        {"first page", [] {}, "AXO880 Reader V0.00.0  ", rest},
        {"read started", [&] { Window().StartReader("/dev/pts/9", "/dev/pts/9, SN880123"); },
         "AXO880 Reader V0.00.0  [/dev/pts/9, SN880123]", rest},
        {"header read", [&] { Post(kMsgJob, evJobStarted, CodeOf(TReaderJob::jobReadInfo)); },
         "AXO880 Reader V0.00.0  [/dev/pts/9, SN880123]", rest},
        {"progress", [&] { Post(kMsgJob, evProgress, 42); }, "42 %", "42 %"},
        {"beyond 100 the title stays", [&] { Post(kMsgJob, evProgress, 101); }, "42 %", "42 %"},
        {"a failed read: the caption again", [&] { Post(kMsgJob, evJobError, err::kPortIo); },
         "AXO880 Reader V0.00.0  ", rest},
        {"saving", [&] { Post(kMsgSave, svProgress, 7); }, "7 %", "7 %"},
        {"save cancelled", [&] { Post(kMsgSave, svFailed, err::kCancelled); }, "AXO880 Reader V0.00.0  ", rest},
    };
    // Answers the one error message the failed read raises.
    dialogs_->PressEnter();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(Window().windowTitle().toStdString(), step.title);
        EXPECT_EQ(Window().ApplicationTitle(), step.application);
    }
    // Only the job error raised a dialog; the cancelled save did not.
    ASSERT_EQ(dialogs_->Calls().size(), 1u);
    // With the default language module, the error caption is the German one.
    EXPECT_EQ(dialogs_->Calls()[0].Message.Caption, "Fehler");
    // Qt appends the application display name to window and dialog titles where it is set.
    EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(),
              QCoreApplication::applicationName().toStdString());
}

}  // namespace
}  // namespace axo::reader::test
