// The internal set-up program against a simulated AXO42 on a pseudo-terminal: the read at start,
// the info texts, the record kept after a failed read of another logger, demo mode, the
// acceleration calibration, the shock threshold dialog and the online chart.
#include "common/uAxoDlgFake.h"
#include "common/uLangText.h"
#include "common/uLanguage1V2.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "common/uWriteIncomplete.h"
#include "datafiles/uQtChartAdapter.h"
#include "datafiles/uQtLiveChart.h"
#include "link/uAxoPortList.h"
#include "link/uErrorTextRows.h"
#include "loggers/axo42/uSetupCommThreadAXO42.h"
#include "platform/uClock.h"
#include "platform/uDeviceMap.h"
#include "platform/uThread.h"
#include "programs/setup/uForecast.h"
#include "programs/setup/uSetupInternShared.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uStartupRead.h"
#include "programs/setup_intern/uAnalog.h"
#include "programs/setup_intern/uAxis.h"
#include "programs/setup_intern/uCal.h"
#include "programs/setup_intern/uInternJob.h"
#include "programs/setup_intern/uInternTexts.h"
#include "programs/setup_intern/uMain.h"
#include "programs/setup_intern/uOnline.h"
#include "programs/setup_intern/uShock.h"
#include "programs/setup_intern/uWorkingRecord.h"
#include "sim/uSimLoggerAXO4x.h"
#include "sim/uSimPeer.h"
#include "sim/uSimRegistration.h"
#include "tests/programs/setup_intern/support_intern.h"
#include "tests/support/support_fit.h"
#include "tests/support/support_keys.h"
#include "tests/support/support_language.h"
#include "tests/support/support_setup_tables.h"
#include "tests/support/support_timer.h"
#include "tests/support/support_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace axo::intern::test {
namespace {

using TJob = TSetupCommThread_AXO42;
using axo::test::WaitUntil;

class InternWindow : public TInternFixture {
protected:
    void RunJob(TSetupJob4x job)
    {
        window_->StartJob("läuft..", job);
        ASSERT_TRUE(WaitIdle()) << "job " << CodeOf(job);
    }
    QString Label(const char* name) { return window_->findChild<QLabel*>(name)->text(); }
    // The port as the window's port box names it.
    std::string Port()
    {
        std::string port;
        GetSelectedPortName(window_->findChild<QComboBox*>("cbxInterfacePort"), port);
        return port;
    }
    std::string Status() { return window_->findChild<QStatusBar*>("StatusBar1")->currentMessage().toStdString(); }
    // The status text is shown whole at the window's size, and whole as the bar's tooltip.
    void ExpectStatusWhole()
    {
        const auto cut = axo::test::CutStatusTexts(window_->statusBar());
        EXPECT_TRUE(cut.empty()) << axo::test::JoinLines(cut);
    }
    // A new window's online chart on the window's port, polling fast, once its curves are built.
    void OpenPollingChart()
    {
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
        ASSERT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        online_.Timer1()->setInterval(20);
        online_.OpenOnline(Port());
        ASSERT_TRUE(WaitUntil([&] { return online_.SeriesBuilt(); }));
    }
};

TEST(InternTexts, TableHas191Rows)
{
    EXPECT_EQ(InternLanguageTable().Rows().size(),
              191u + InternPageTextRows().size() + setup::StartupReadRows().size() + WriteIncompleteRows().size() +
                  PortFailureRows().size());
}

TEST(InternInfo, ClockOffsetTexts)
{
    struct Case {
        bool valid;
        int64_t offset;
        std::string text;
    };
    const Case cases[] = {{false, 5, "?"},       {true, -99, "-99s"},     {true, 99, "99s"},
                          {true, 90000, ">25h"}, {true, -90000, ">-25h"}, {true, 86400, ">24h"}};
    for (const Case& c : cases)
        EXPECT_EQ(setup::ClockOffsetText(c.valid, c.offset), c.text) << c.offset;
    const std::string longForm = setup::ClockOffsetText(true, -100);
    ASSERT_FALSE(longForm.empty());
    EXPECT_EQ(longForm[0], '-');
    EXPECT_EQ(longForm.substr(1), setup::ClockOffsetText(true, 100));
    EXPECT_NE(longForm, "-100s");
}

TEST_F(InternWindow, ReadAtStartShowsTheLogger)
{
    SetCommandLine({"r:s"});
    TfrmMain& w = MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ASSERT_EQ(Label("lblSN"), QString::number(kSerial));
    EXPECT_EQ(Label("lblType"), "AXO42");
    EXPECT_EQ(Label("lblVersion").toStdString().find(" [26124]") != std::string::npos, true);
    EXPECT_EQ(Label("lblFreeMemory"), "100%");
    EXPECT_TRUE(w.Notebook()->isVisible());
    EXPECT_FALSE(Label("lblCH0Name").isEmpty());
    EXPECT_TRUE(Label("lblCH0").startsWith("= "));
    EXPECT_TRUE(dialogs_->Calls().empty());

    // Channels 0..7, 9 and 14: slots 0..8 and 14, slots 9 to 13 empty.
    axo42::TAXO& rec = w.Record();
    rec.ChannelPresent.fill(false);
    for (int ch : {0, 1, 2, 3, 4, 5, 6, 7, 9, 14})
        rec.ChannelPresent[static_cast<size_t>(ch)] = true;
    w.MapChannelLabels();
    for (int ch = 0; ch <= 7; ++ch)
        EXPECT_EQ(w.ChannelSlot(ch), ch);
    EXPECT_EQ(w.ChannelSlot(9), 8);
    EXPECT_EQ(w.ChannelSlot(14), 14);
    EXPECT_EQ(w.ChannelSlot(8), 255);
    for (int slot = 9; slot <= 13; ++slot)
        EXPECT_TRUE(w.findChild<QLabel*>(QString("lblCH%1Name").arg(slot))->text().isEmpty());
}

TEST_F(InternWindow, ReadAtStartWithoutAPortReadsTheLoggerTheSearchFound)
{
    for (bool registered : {true, false}) {
        SCOPED_TRACE(registered);
        std::optional<sim::TSimRegistration> registration;
        if (registered)
            registration.emplace(std::string(kUsbPortValuePrefix) + "AXO42", peer_.SlavePath());
        dialogs_->Clear();
        if (!registered)
            dialogs_->PressEnter();
        SetCmdLineArgs({"r:s"});
        ResetPortSearch();
        MakeWindow();
        const std::string refused = "Kein AXO gefunden: an keinem seriellen Port antwortet ein AXO dieses Typs !";
        // The read waits for the search: it starts, or is refused, as the window handles the search's end.
        ASSERT_TRUE(WaitStartUp());
        ASSERT_TRUE(WaitUntil([&] { return !PortSearchRunning() && !window_->JobRunning(); }));
        if (registered) {
            EXPECT_EQ(Label("lblSN"), QString::number(kSerial));
            EXPECT_EQ(Port(), peer_.SlavePath());
            EXPECT_TRUE(dialogs_->Calls().empty());
        } else {
            EXPECT_EQ(Status(), refused);
            ASSERT_EQ(dialogs_->Calls().size(), 1u);
            EXPECT_EQ(dialogs_->Calls()[0].Message.Text, refused);
            EXPECT_EQ(Label("lblSN"), "?");
        }
    }
}

// A port given with "p:" that the device map does not list: the start-up read uses it, and when the
// search finds no logger the box shows it, and the next job uses it again.
TEST_F(InternWindow, PortOfTheCommandLineShowsWhenTheSearchFindsNone)
{
    SetCommandLine({"r:s"});
    MakeWindow();
    // The read comes first, the search after its end.
    ASSERT_TRUE(WaitStartUp());
    ASSERT_TRUE(WaitUntil([] { return !PortSearchRunning(); }));
    ASSERT_EQ(Status(), "AXO erfolgreich gelesen..");
    auto* box = window_->findChild<QComboBox*>("cbxInterfacePort");
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentText().toStdString(), peer_.SlavePath());
    peer_.ClearLog();
    RunJob(TJob::jobReadAll);
    EXPECT_FALSE(peer_.Requests().empty());
    EXPECT_EQ(Label("lblSN"), QString::number(kSerial));
}

TEST_F(InternWindow, EveryTextFitsAtTheDefaultSizeInEachLanguage)
{
    const sim::TSimRegistration registration(std::string(kUsbPortValuePrefix) + "AXO42", peer_.SlavePath());
    RegMain().intern = 4711;
    const auto expectFits = [](QWidget* w, bool everyPage) {
        const auto cut = everyPage ? axo::test::CutTextsOnEveryPage(w) : axo::test::CutTexts(w);
        EXPECT_TRUE(cut.empty()) << w->objectName().toStdString() << axo::test::JoinLines(cut);
    };
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        ApplyLanguage(InternLanguageTable(), language);
        SetCommandLine({});
        MakeWindow();
        // As the window opens: the notebook still hidden, the search's logger in the port box.
        auto* ports = window_->findChild<QComboBox*>("cbxInterfacePort");
        // The window takes the search's results into the box as the search ends.
        ASSERT_TRUE(WaitStartUp());
        ASSERT_TRUE(WaitUntil([] { return !PortSearchRunning(); }));
        ASSERT_EQ(ports->count(), 1);
        ports->addItem("/dev/ttyUSB10, SN4294967295");  // a long name of a real port
        expectFits(window_.get(), false);
        for (TSetupJob4x job : {TJob::jobReadAll, TJob::jobWriteAndStart, TJob::jobStop, TJob::jobWriteSettings,
                                TJob::jobFormat, TJob::jobSerialCheck, TJob::jobWriteInternal}) {
            window_->SetStatusText(TfrmMain::JobResultText(job));
            expectFits(window_->statusBar(), false);
        }
        window_->SetStatusText(LoadLangString(setup::text::NoLoggerFound));
        expectFits(window_->statusBar(), false);
        // Every failure text, alone and with the line of an interrupted write (in the chosen
        // language, and in German as the internal page gives it).
        for (int code : {2, 4, 5, 7, 14, 30, 41, 42, 43, 99}) {
            const std::string failure = setup::FailedJobText(code);
            for (const std::string& t :
                 {failure, failure + " " + WriteIncompleteLine(TWrittenUnit::Axo, TLineLanguage::Chosen),
                  failure + " " + WriteIncompleteLine(TWrittenUnit::Axo, TLineLanguage::German)}) {
                window_->SetStatusText(t);
                ExpectStatusWhole();
            }
        }

        ports->setCurrentIndex(0);
        RunJob(TJob::jobReadAll);
        ASSERT_EQ(Label("lblSN"), QString::number(kSerial));
        RunJob(TJob::jobSerialCheck);
        window_->Notebook()->setTabEnabled(1, true);
        expectFits(window_.get(), true);
        // In every group of every page the rows sit together right below the caption.
        const auto gaps = axo::test::LayoutGapsOnEveryPage(window_.get());
        EXPECT_TRUE(gaps.empty()) << axo::test::JoinLines(gaps);

        TfrmCal cal;
        TfrmShock shock;
        TfrmAxisHelp axis;
        TfrmAnalog analog;
        TfrmAnalog3 analog3;
        TfrmAnalogLight light;
        for (QWidget* dialog : std::initializer_list<QWidget*>{&cal, &shock, &axis, &analog, &analog3, &light}) {
            dialog->show();
            expectFits(dialog, true);
            dialog->hide();
        }
        TTextRef::ResetAll();
    }
    RegMain().intern = 0;
}

TEST_F(InternWindow, FailedReadOfAnotherLoggerKeepsTheRecordSoWritesEndWithError42)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    RunJob(TJob::jobReadAll);
    ASSERT_EQ(window_->Record().SerialNumber, kSerial);
    const std::string oldName = window_->Record().LoggerName;

    // Another logger whose read stops when the state is asked for.
    logger_->Update([](sim::TSimAxo4xState& s) { s.SerialNumber = 777; });
    device_->drop_ = cmd::code::kState;
    dialogs_->PressEnter();  // the failed read's box
    RunJob(TJob::jobReadAll);
    EXPECT_EQ(window_->Record().SerialNumber, kSerial);
    EXPECT_EQ(window_->Record().LoggerName, oldName);
    device_->drop_ = -1;
    dialogs_->Clear();

    for (TSetupJob4x job : {TJob::jobWriteSettings, TJob::jobFormat, TJob::jobSerialCheck, TJob::jobWriteInternal}) {
        logger_->ClearRequestLog();
        dialogs_->PressEnter();
        RunJob(job);
        EXPECT_EQ(Status(), ErrorText(42)) << CodeOf(job);
        for (const sim::TFrame& f : logger_->RequestLog()) {
            const int code = f[0] & 0x3F;
            EXPECT_TRUE(code != cmd::code::kWriteConfig && code != cmd::code::kSystem &&
                        code != cmd::code::kWriteHardware && code != cmd::code::kFormat)
                << "job " << CodeOf(job) << " wrote command " << code;
        }
    }
    dialogs_->Clear();
}

// A failed job beeps, names the failure in the status bar and, except for a cancel, in a box.
TEST_F(InternWindow, FailedJobTexts)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    struct Case {
        int code;
        std::string text;
        bool box;
    };
    const Case cases[] = {{2, ErrorText(2), true},
                          {42, ErrorText(42), true},
                          {6, "fehlerhafte Antwort !", true},
                          {0, "fehlerhafte Antwort !", true},
                          {3, "Aktion abgebrochen !", false}};
    for (const Case& c : cases) {
        dialogs_->Clear();
        if (c.box)
            dialogs_->PressEnter();
        window_->WMCommThread(TMessage{kMsgJob, evJobError, c.code});
        EXPECT_EQ(Status(), c.text) << c.code;
        ASSERT_EQ(dialogs_->Calls().size(), c.box ? 1u : 0u) << c.code;
        if (c.box) {
            EXPECT_EQ(dialogs_->Calls()[0].Message.Text, c.text) << c.code;
            EXPECT_EQ(dialogs_->Calls()[0].Message.Type, TMsgDlgType::mtError) << c.code;
        }
    }
    dialogs_->Clear();
}

TEST_F(InternWindow, CancelOfARunningJobShowsNoBox)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    peer_.InjectFault(sim::TFault(sim::TFaultKind::Silence, -1));
    window_->btnReadClick();
    ASSERT_TRUE(window_->JobRunning());
    window_->findChild<QAbstractButton*>("btnCancel")->click();
    ASSERT_TRUE(WaitIdle());
    peer_.ClearFaults();
    EXPECT_EQ(Status(), "Aktion abgebrochen !");
    EXPECT_TRUE(dialogs_->Calls().empty());
}

// ---- Interrupted writes -------------------------------------------------------------------------

using sim::Holds;
using sim::TJobStop;

const std::string kLine = "Der Schreibvorgang wurde nicht beendet: der AXO enthält jetzt möglicherweise "
                          "unvollständige Einstellungen. Bitte erneut schreiben !";

TEST_F(InternWindow, AWriteThatStopsHalfwaySaysSo)
{
    const std::vector<axo::test::TLoggerWriteJob> jobs = {
        // Recording set-up and start: the marker write [9:8] comes first; the recording check
        // [2:1] comes before it, the mode write [4:2] after it, the start [6:0] ends it.
        {CodeOf(TJob::jobWriteAndStart), {9, 8}, 2, 4, {6, 0}},
        // Settings: the open [5:6 0] comes first, the name pieces [4:5 n] follow, the store
        // [5:8 1] ends it.
        {CodeOf(TJob::jobWriteSettings), {5, 6, 0}, 2, 4, {5, 8, 1}},
        // Internal settings: the open [5:7 0] comes first, the sensor masks [9:0] follow the
        // variant and the serial number, the store [5:9 0] ends it.
        {CodeOf(TJob::jobWriteInternal), {5, 7, 0}, 2, 9, {5, 9, 0}},
    };
    axo::test::TLoggerWrites rig;
    rig.NewLogger = [] {
        auto logger = std::make_shared<sim::TSimAXO4x>(sim::TSimAXO4x::TFamily::Axo42);
        logger->Update([](sim::TSimAxo4xState& s) { s.SerialNumber = kSerial; });
        return std::make_shared<sim::TSimPeer>(logger);
    };
    std::string port;
    rig.Open = [&](sim::TSimPeer& peer) {
        port = peer.SlavePath();
        SetCmdLineArgs({"p:" + peer.SlavePath()});
        ResetPortSearch();
        MakeWindow();
        EXPECT_TRUE(WaitStartUp());
        RunJob(TJob::jobReadAll);
        EXPECT_EQ(window_->Record().SerialNumber, kSerial);
        window_->Record().NewSerialNumber = kSerial;
        dialogs_->Clear();
    };
    rig.Start = [&](int job) { window_->StartJob("läuft..", JobOf<TSetupJob4x>(job)); };
    rig.Cancel = [&] { Find("btnCancel")->click(); };
    rig.Expect = [&](const auto& c) {
        std::vector<std::string> boxes;
        for (const auto& call : dialogs_->Calls())
            boxes.push_back(call.Message.Text);
        axo::test::ExpectStoppedWriteTexts(Status(), boxes, axo::test::GermanStopText(c.How, port), kLine, c);
        ExpectStatusWhole();
    };
    DriveInterruptedWrites(rig, jobs);
}

// The internal page's texts are German in every language, and so is its line; the recording set-up
// and the settings follow the chosen language.
TEST_F(InternWindow, TheLineOfAnInterruptedWriteInTheLanguageOfItsPage)
{
    struct Language {
        int index;
        std::string error, line;  // the exception's text and the line in that language
    };
    const Language languages[] = {
        {1, "The AXO is reporting an exception!",
         "Writing was not completed: the AXO may now hold incomplete settings. Please write again!"},
        {2, "Le AXO signale une exception !",
         "L’écriture n’a pas été achevée : l’AXO contient peut-être des réglages incomplets. Veuillez écrire à "
         "nouveau !"},
    };
    struct Job {
        TSetupJob4x job;
        uint8_t command;  // one the job sends after its first write
        bool germanLine;
    };
    // The mode write [4:2] follows the marker write; a name piece [4:5 n] follows the open; the
    // sensor masks [9:0] follow the open of the internal settings.
    const Job jobs[] = {
        {TJob::jobWriteAndStart, 4, false}, {TJob::jobWriteSettings, 4, false}, {TJob::jobWriteInternal, 9, true}};
    const axo::test::TBuiltInTextsAfter germanAfter;
    for (const Language& l : languages) {
        SCOPED_TRACE("language " + std::to_string(l.index));
        ApplyLanguage(InternLanguageTable(), l.index);
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
        RunJob(TJob::jobReadAll);
        for (const Job& j : jobs) {
            SCOPED_TRACE("job " + std::to_string(CodeOf(j.job)));
            const std::string line = j.germanLine ? kLine : l.line;
            window_->Record().NewSerialNumber = kSerial;
            dialogs_->Clear();
            peer_.InjectFault(sim::TFault(sim::TFaultKind::ExceptionStatus, 1, j.command));
            dialogs_->PressEnter();
            RunJob(j.job);
            EXPECT_EQ(Status(), l.error + " " + line);
            ExpectStatusWhole();
            ASSERT_EQ(dialogs_->Calls().size(), 1u);
            EXPECT_EQ(dialogs_->Calls()[0].Message.Text, l.error + "\r\n" + line);
            dialogs_->Clear();
        }
    }
}

// Closing during a write waits for its end, so the whole write reaches the logger; closing during
// a read does not.
TEST_F(InternWindow, ClosingDuringAWriteWaitsForItsEnd)
{
    const std::vector<axo::test::TCloseDuringWrite> cases = {
        // The marker write [9:8] comes first, the mode write [4:2] follows, the start [6:0] ends it.
        {"write of the recording set-up and start",
         CodeOf(TJob::jobWriteAndStart),
         4,
         {6, 0},
         "AXO erfolgreich beschrieben.."},
        // The open [5:6 0] comes first, the store [5:8 1] ends it.
        {"write of the settings",
         CodeOf(TJob::jobWriteSettings),
         5,
         {5, 8, 1},
         "AXO-Einstellungen erfolgreich geschrieben.."},
        // The open [5:7 0] comes first, the store [5:9 0] ends it.
        {"write of the internal settings",
         CodeOf(TJob::jobWriteInternal),
         5,
         {5, 9, 0},
         "Interne AXO-Einstellungen erfolgreich geschrieben.."},
    };
    axo::test::TLoggerCloses rig;
    rig.Open = [&] {
        logger_->Update([](sim::TSimAxo4xState& s) { s.Status = 0; });  // stopped, whatever job 3 started
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
        RunJob(TJob::jobReadAll);
        window_->Record().StartMode = 1;
        window_->Record().StopMode = 0;
        window_->Record().NewSerialNumber = kSerial;
        dialogs_->Clear();
    };
    rig.Start = [&](int job) { window_->StartJob("AXO wird beschrieben..", JobOf<TSetupJob4x>(job)); };
    rig.WriteBegun = [&] { return window_->WriteBegun(); };
    rig.ClosePending = [&] { return window_->ClosePending(); };
    rig.Status = [&] { return Status(); };
    rig.Boxes = [&] {
        std::vector<std::string> boxes;
        for (const auto& call : dialogs_->Calls())
            boxes.push_back(call.Message.Text);
        return boxes;
    };
    DriveClosesDuringWrites(peer_, rig, cases);

    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    peer_.InjectFault(sim::TFault(sim::TFaultKind::Silence, -1));
    window_->btnReadClick();
    ASSERT_TRUE(peer_.WaitForRequests(1, std::chrono::seconds(30)));
    EXPECT_TRUE(window_->close()) << "a read is not waited for";
    peer_.ClearFaults();
}

// A logger that falls silent during a write keeps the window open for at most 30 s; then the job
// is told to stop, the window says that the logger may be partly written, and closes.
TEST_F(InternWindow, ClosingDuringAWriteGivesUpAfterItsBound)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    RunJob(TJob::jobReadAll);
    dialogs_->Clear();
    const TScopedClock fast(0.01);
    peer_.ClearLog();
    // Silent from the first name piece [4:5 0] on, which follows the open [5:6 0].
    peer_.InjectFault(sim::TFault(sim::TFaultKind::Silence, -1, 4));
    window_->StartJob("AXO wird beschrieben..", TJob::jobWriteSettings);
    ASSERT_TRUE(WaitDuringJob([&] { return sim::CountOf(peer_.Requests(), 4) >= 2; }, "its request was tried again"));
    dialogs_->PressEnter();
    ASSERT_NO_FATAL_FAILURE(axo::test::ExpectCloseWaitsForTheWriteBound(
        *window_, [&] { EXPECT_TRUE(window_->ClosePending()); },
        [&](std::function<bool()> closed) { return WaitDuringJob(closed, "the window closed"); }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Status(), "Aktion abgebrochen ! " + kLine) << "the job was told to stop";
    EXPECT_FALSE(Holds(peer_.Requests(), {5, 8, 1}));
    ASSERT_EQ(dialogs_->Calls().size(), 1u);
    EXPECT_EQ(dialogs_->Last().Message.Text, "Aktion abgebrochen !\r\n" + kLine);
    EXPECT_FALSE(window_->ClosePending());
    peer_.ClearFaults();
}

// A format must not be cut short: closing during it waits for the format's end, and no more.
TEST_F(InternWindow, ClosingDuringAFormatWaitsForIt)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    RunJob(TJob::jobReadAll);
    dialogs_->Clear();
    dialogs_->Press(TMsgDlgBtn::mbYes);  // the question; the format's end shows no box while the close waits
    window_->btnFormatClick();
    // The window counts the job as running until it has handled the job's end.
    ASSERT_TRUE(window_->JobRunning());
    EXPECT_EQ(Status(), "AXO wird formatiert..");
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->ClosePending());
    ASSERT_TRUE(WaitDuringJob([&] { return !window_->isVisible(); }, "the window closed"));
    EXPECT_FALSE(window_->JobRunning());
    EXPECT_EQ(dialogs_->Calls().size(), 1u) << "no box of the format's success held the close";
    EXPECT_EQ(logger_->State().ErasedBlocks, 1024) << "every block erased: the format was not cut short";
    EXPECT_FALSE(logger_->State().Formatting);
}

// Every job of the window, the page it runs from and the read button the focus goes to after it.
struct TJobFocus {
    TSetupJob4x job;
    int page;
    const char* focused;
};
const TJobFocus kJobFocus[] = {{TJob::jobReadAll, pgRecord, "btnRead"},
                               {TJob::jobWriteAndStart, pgRecord, "btnRead"},
                               {TJob::jobStop, pgRecord, "btnRead"},
                               {TJob::jobWriteSettings, pgSettings, "btnRead"},
                               {TJob::jobSerialCheck, pgIntern, "btnInternRead"},
                               {TJob::jobWriteInternal, pgIntern, "btnInternRead"},
                               {TJob::jobFormat, pgFormat, "btnRead"}};

// After a job, done or failed, the focus is on the read button of its page, else on the window's:
// Enter then reads at most, and never ends the program.
TEST_F(InternWindow, EnterAfterAJobReadsAtMost)
{
    RegMain().intern = 4711;
    const auto& cases = kJobFocus;
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    RunJob(TJob::jobReadAll);
    for (bool fails : {false, true})
        for (const TJobFocus& c : cases) {
            SCOPED_TRACE("job " + std::to_string(CodeOf(c.job)) + (fails ? " failed" : " done"));
            window_->Notebook()->setCurrentIndex(c.page);
            window_->Record().NewSerialNumber = kSerial;
            // Every job begins with the identification [1:0]; an exception answer to it fails the job.
            if (fails)
                sim::InjectStop(peer_, sim::TJobStop::Exception, cmd::code::kIdentify);
            dialogs_->PressEnter();
            RunJob(c.job);
            if (fails) {
                EXPECT_EQ(Status(), "Der AXO meldet eine Exception !");
            }
            QWidget* focus = window_->focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(focus->objectName().toStdString(), c.focused);
            QTest::keyClick(focus, Qt::Key_Return);
            EXPECT_TRUE(window_->isVisible());
            EXPECT_TRUE(!window_->JobRunning() || Status() == "AXO wird gelesen..");
            ASSERT_TRUE(WaitIdle());
            dialogs_->Clear();
        }
    RegMain().intern = 0;
}

// "f" selects the format page after a read; after a failed read the flag is gone.
TEST_F(InternWindow, FormatAfterReadAction)
{
    struct Case {
        bool readFails;
        int pageAfterNextRead;
    };
    for (const Case c : {Case{false, pgFormat}, Case{true, pgRecord}}) {
        SCOPED_TRACE(c.readFails);
        SetCommandLine({"r:f"});
        device_->drop_ = c.readFails ? cmd::code::kState : -1;
        if (c.readFails)
            dialogs_->PressEnter();  // the failed read's box
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
        device_->drop_ = -1;
        dialogs_->Clear();
        if (c.readFails) {
            EXPECT_FALSE(window_->Notebook()->isVisible());
            RunJob(TJob::jobReadAll);
        }
        EXPECT_TRUE(window_->Notebook()->isVisible());
        EXPECT_EQ(window_->Notebook()->currentIndex(), c.pageAfterNextRead);
        // A later read without the action stays on page 0.
        RunJob(TJob::jobReadAll);
        EXPECT_EQ(window_->Notebook()->currentIndex(), pgRecord);
        CloseWindow();
        ASSERT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        ResetPortSearch();
    }
}

TEST_F(InternWindow, FreezeKeepsPageZero)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    RunJob(TJob::jobReadAll);
    QTabWidget* pages = window_->Notebook();
    auto* freeze = window_->findChild<QAbstractButton*>("chkFreeze");
    pages->setCurrentIndex(pgSettings);
    freeze->click();
    EXPECT_EQ(pages->currentIndex(), pgRecord);
    QWidget* panel = Find<QWidget>("Panel7");
    EXPECT_TRUE(axo::test::LooksFrozen(panel));
    pages->setCurrentIndex(pgFormat);
    EXPECT_EQ(pages->currentIndex(), pgRecord);
    RunJob(TJob::jobReadAll);
    EXPECT_EQ(pages->currentIndex(), pgRecord);
    EXPECT_EQ(Label("lblSN"), QString::number(kSerial));
    freeze->click();
    EXPECT_TRUE(axo::test::LooksUnfrozen(panel));
    pages->setCurrentIndex(pgFormat);
    EXPECT_EQ(pages->currentIndex(), pgFormat);
    EXPECT_TRUE(dialogs_->Calls().empty());
}

TEST_F(InternWindow, EnterPressesTheFocusedButton)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    RunJob(TJob::jobReadAll);
    for (QPushButton* b : window_->findChildren<QPushButton*>())
        if (b->window() == window_.get()) {
            EXPECT_TRUE(b->autoDefault() || b->isDefault()) << b->objectName().toStdString();
        }

    auto* forecast = window_->findChild<QPushButton*>("btnForecast");
    ASSERT_NE(forecast, nullptr);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        forecast_.hide();
        forecast->setFocus();
        QTest::keyClick(forecast, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(forecast_.isVisible()) << "key " << key;
    }
    forecast_.hide();
    EXPECT_TRUE(dialogs_->Calls().empty());
}

// Every job of the window: its status while running, the busy controls, its done text.
TEST_F(InternWindow, JobTable)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    RunJob(TJob::jobReadAll);
    struct Case {
        TSetupJob4x job;
        std::function<void()> start;
        std::string running;
        std::string done;
    };
    TfrmMain& w = *window_;
    const Case cases[] = {
        {TJob::jobReadAll, [&] { w.btnReadClick(); }, "AXO wird gelesen..", "AXO erfolgreich gelesen.."},
        {TJob::jobWriteAndStart, [&] { w.StartJob("Daten-Aufzeichnung wird gestartet..", TJob::jobWriteAndStart); },
         "Daten-Aufzeichnung wird gestartet..", "AXO erfolgreich beschrieben.."},
        {TJob::jobStop, [&] { w.btnRecStopClick(); }, "Daten-Aufzeichnung wird gestoppt..",
         "AXO erfolgreich gestoppt.."},
        {TJob::jobWriteSettings, [&] { w.StartJob("AXO wird beschrieben..", TJob::jobWriteSettings); },
         "AXO wird beschrieben..", "AXO-Einstellungen erfolgreich geschrieben.."},
        {TJob::jobFormat,
         [&] {
             dialogs_->Press(TMsgDlgBtn::mbYes).PressEnter();
             w.btnFormatClick();
         },
         "AXO wird formatiert..", "AXO-Speicher erfolgreich formatiert.."},
        {TJob::jobSerialCheck, [&] { w.btnInternReadClick(); }, "AXO wird gelesen..",
         "Interne AXO-Einstellungen erfolgreich gelesen.."},
        {TJob::jobWriteInternal, [&] { w.StartJob("AXO wird beschrieben..", TJob::jobWriteInternal); },
         "AXO wird beschrieben..", "Interne AXO-Einstellungen erfolgreich geschrieben.."},
    };
    auto shown = [&](const char* name) { return w.findChild<QWidget*>(name)->isVisible(); };
    auto enabled = [&](const char* name) { return w.findChild<QWidget*>(name)->isEnabled(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(CodeOf(c.job));
        dialogs_->Clear();
        c.start();
        ASSERT_TRUE(w.JobRunning());
        EXPECT_EQ(Status(), c.running);
        EXPECT_TRUE(shown("btnCancel"));
        EXPECT_FALSE(shown("btnExit"));
        for (const char* name : {"cbxInterfacePort", "btnRead", "btnOnline", "chkFreeze", "SetupPages"})
            EXPECT_FALSE(enabled(name)) << name;
        EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
                  Qt::WaitCursor);
        // A second job is not started while one runs.
        w.StartJob("x", TJob::jobStop);
        EXPECT_EQ(Status(), c.running);
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(Status(), c.done);
        EXPECT_FALSE(shown("btnCancel"));
        EXPECT_TRUE(shown("btnExit"));
        for (const char* name : {"cbxInterfacePort", "btnRead", "btnOnline", "chkFreeze", "SetupPages"})
            EXPECT_TRUE(enabled(name)) << name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        if (c.job == TJob::jobFormat) {
            ASSERT_EQ(dialogs_->Calls().size(), 2u);
            EXPECT_EQ(dialogs_->Calls()[1].Message.Text, "Formatierung erfolgreich beendet !");
            auto* bar = w.findChild<QProgressBar*>("pgbFormat");
            EXPECT_EQ(bar->value(), bar->maximum());
        } else {
            EXPECT_TRUE(dialogs_->Calls().empty()) << dialogs_->Calls()[0].Message.Text;
        }
    }

    // The format question answered with Cancel starts no job and sends nothing.
    dialogs_->Clear();
    logger_->ClearRequestLog();
    dialogs_->Cancel();
    w.btnFormatClick();
    EXPECT_FALSE(w.JobRunning());
    ASSERT_EQ(dialogs_->Calls().size(), 1u);
    EXPECT_EQ(dialogs_->Calls()[0].Message.Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(logger_->RequestLog().empty());
    dialogs_->Clear();
}

TEST_F(InternWindow, DemoShowsTheDemoRecordAndStartsNoJob)
{
    SetCommandLine({"r:d"});
    TfrmMain& w = MakeWindow();
    ASSERT_TRUE(WaitUntil([&] { return w.Notebook()->isVisible(); }));
    EXPECT_TRUE(w.windowTitle().endsWith(" [Demo-Modus]"));
    EXPECT_FALSE(w.Notebook()->isTabVisible(pgIntern));
    EXPECT_EQ(Label("lblSN").toUInt(), w.Record().SerialNumber);
    logger_->ClearRequestLog();
    dialogs_->PressEnter();
    w.findChild<QAbstractButton*>("btnRead")->click();
    EXPECT_FALSE(w.JobRunning());
    ASSERT_EQ(dialogs_->Calls().size(), 1u);
    EXPECT_EQ(dialogs_->Calls()[0].Message.Text, "Abbruch, da Demo-Modus !");
    dialogs_->Clear();

    // Every page shows the demo record and refuses its jobs.
    struct Case {
        int page;
        std::function<void()> start;
    };
    const Case cases[] = {
        {pgRecord, [&] { w.btnRecStopClick(); }},
        {pgRecord, [&] { w.StartJob("Daten-Aufzeichnung wird gestartet..", TJob::jobWriteAndStart); }},
        {pgSettings, [&] { w.StartJob("AXO wird beschrieben..", TJob::jobWriteSettings); }},
        {pgFormat,
         [&] {
             dialogs_->Press(TMsgDlgBtn::mbYes).PressEnter();
             w.btnFormatClick();
         }},
        {pgIntern, [&] { w.btnInternReadClick(); }},
        {pgIntern, [&] { w.StartJob("AXO wird beschrieben..", TJob::jobWriteInternal); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        if (w.Notebook()->isTabVisible(c.page)) {
            w.Notebook()->setCurrentIndex(c.page);
            EXPECT_EQ(w.Notebook()->currentIndex(), c.page);
        }
        if (c.page != pgFormat)
            dialogs_->PressEnter();
        c.start();
        EXPECT_FALSE(w.JobRunning());
        ASSERT_FALSE(dialogs_->Calls().empty());
        EXPECT_EQ(dialogs_->Last().Message.Text, "Abbruch, da Demo-Modus !");
        EXPECT_EQ(Label("lblSN").toUInt(), w.Record().SerialNumber);
        dialogs_->Clear();
    }
    EXPECT_TRUE(logger_->RequestLog().empty());
}

TEST(InternCal, AxisGainAndOffset)
{
    float offset = 7, gain = 7;
    ASSERT_TRUE(CalcAxisGain(1000, -1000, offset, gain));
    EXPECT_FLOAT_EQ(gain, 0.001f);
    EXPECT_FLOAT_EQ(offset, 0.0f);
    ASSERT_TRUE(CalcAxisGain(1100, -900, offset, gain));
    EXPECT_FLOAT_EQ(gain, 0.001f);
    EXPECT_FLOAT_EQ(offset, 1.0f - 1100 * 0.001f);
    offset = 7;
    gain = 8;
    EXPECT_FALSE(CalcAxisGain(500, 500, offset, gain));
    EXPECT_EQ(offset, 7);
    EXPECT_EQ(gain, 8);
}

TEST_F(InternWindow, CalibratingTheLowRangeLeavesTheHighRangePairs)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    RunJob(TJob::jobReadAll);
    // The port search that follows a job must not hold the port during a measurement.
    ASSERT_TRUE(StopPortSearch(std::chrono::seconds(30)));
    TfrmCal cal;
    const axo::test::TEndJobsOnExit endJobs;  // the measurements end before the dialog goes
    cal.SetPortName(Port());
    cal.Prepare();
    cal.show();
    // x, y, z at +1 g and -1 g.
    const int16_t raw[6] = {1000, -1000, 2000, -2000, 500, -1500};
    for (int p = 1; p <= 6; ++p) {
        logger_->Update([&](sim::TSimAxo4xState& s) {
            s.RawValue.fill(0);
            s.RawValue[static_cast<size_t>(2 + (p - 1) / 2)] = raw[p - 1];
        });
        cal.ButtonCalClick(p);
        EXPECT_TRUE(cal.Measuring());
        cal.close();  // refused while measuring
        EXPECT_TRUE(cal.isVisible());
        ASSERT_TRUE(WaitUntil([&] { return !cal.Measuring(); }));
        EXPECT_EQ(cal.RangeComplete(crLow), p == 6) << p;
        EXPECT_EQ(cal.findChild<QLineEdit*>(QString("vedCal%1").arg(p))->text().toInt(), raw[p - 1]) << p;
        // The thread lets go of the port after its done message.
        ASSERT_TRUE(JoinAllJobs(std::chrono::seconds(30), false));
    }
    EXPECT_TRUE(cal.findChild<QAbstractButton*>("Button13")->isEnabled());
    EXPECT_EQ(cal.findChild<QLabel*>("lblLowState")->text(), "Kalibrierwerte OK");
    EXPECT_FALSE(cal.RangeComplete(crHigh));

    TAccCalibration pairs{};
    pairs.fill(9.0f);
    cal.ApplyTo(pairs);
    EXPECT_FLOAT_EQ(pairs[0], 0.0f);
    EXPECT_FLOAT_EQ(pairs[1], 0.001f);
    EXPECT_FLOAT_EQ(pairs[3], 0.0005f);
    EXPECT_FLOAT_EQ(pairs[5], 0.001f);
    EXPECT_FLOAT_EQ(pairs[4], 1.0f - 500 * 0.001f);
    for (size_t i = 6; i < 12; ++i)
        EXPECT_EQ(pairs[i], 9.0f) << i;
    EXPECT_TRUE(dialogs_->Calls().empty());
    cal.findChild<QAbstractButton*>("Button13")->click();
    EXPECT_EQ(cal.result(), QDialog::Accepted);
}

// A failed measurement shows the device error and changes no edit and no mask; the range choice,
// Cancel and the measured column come back, and the focus is on the button that measured.
TEST_F(InternWindow, AFailedMeasurementShowsTheErrorAndChangesNothing)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ASSERT_TRUE(StopPortSearch(std::chrono::seconds(30)));
    dialogs_->Clear();
    const QTemporaryDir dir;
    TfrmCal cal;
    const axo::test::TEndJobsOnExit endJobs;  // the measurement ends before the dialog goes
    cal.SetPortName((dir.path() + "/ttyNone").toStdString());
    WorkingRecord().AccOptions &= ~1;
    cal.Prepare();
    cal.show();
    auto* edit = cal.findChild<QLineEdit*>("vedCal3");
    edit->setText("77");
    dialogs_->PressEnter();
    cal.findChild<QPushButton*>("btnCal3")->click();
    ASSERT_TRUE(cal.Measuring());
    EXPECT_FALSE(cal.findChild<QAbstractButton*>("Button14")->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !cal.Measuring(); }));
    ASSERT_EQ(dialogs_->Calls().size(), 1u);
    EXPECT_EQ(dialogs_->Last().Message.Type, TMsgDlgType::mtError);
    EXPECT_TRUE(dialogs_->Last().Message.Text.starts_with("Kann seriellen Port nicht öffnen !"))
        << dialogs_->Last().Message.Text;
    EXPECT_EQ(edit->text(), "77");
    EXPECT_EQ(cal.windowTitle(), "Kalibrierung") << "no measurement shown";
    EXPECT_EQ(cal.findChild<QLabel*>("lblLowState")->text(), "Kalibrierwerte nicht berechenbar !");
    for (const char* name : {"rbnLow", "rbnHigh", "Button14", "btnCal1", "btnCal3", "btnCal6"})
        EXPECT_TRUE(cal.findChild<QWidget*>(name)->isEnabled()) << name;
    for (const char* name : {"Button13", "btnCal7", "btnCal12"})
        EXPECT_FALSE(cal.findChild<QWidget*>(name)->isEnabled()) << name;
    ASSERT_NE(cal.focusWidget(), nullptr);
    EXPECT_EQ(cal.focusWidget()->objectName(), "btnCal3");
}

TEST_F(InternWindow, ShockDialogReturnsTheThreshold)
{
    MakeWindow();
    TfrmShock shock;
    auto answer = [&](const QString& text, const char* button) {
        QTimer::singleShot(0, &shock, [&shock, text, button] {
            if (!text.isNull())
                shock.findChild<QLineEdit*>("vdtLevel")->setText(text);
            shock.findChild<QAbstractButton*>(button)->click();
            // A text that is not a number keeps the dialog open: cancel it then.
            if (shock.isVisible())
                shock.findChild<QAbstractButton*>("btnCancel")->click();
        });
    };
    double threshold = 5;
    answer(QString(), "btnOK");
    ASSERT_TRUE(shock.Execute(threshold));
    EXPECT_DOUBLE_EQ(threshold, 2.0);
    EXPECT_FALSE(shock.findChild<QLabel*>("lblUnit")->text().isEmpty());
    answer("-3", "btnOK");
    ASSERT_TRUE(shock.Execute(threshold));
    EXPECT_DOUBLE_EQ(threshold, -3.0);
    threshold = 5;
    answer("abc", "btnOK");
    EXPECT_FALSE(shock.Execute(threshold));
    EXPECT_DOUBLE_EQ(threshold, 5.0);
    answer(QString(), "btnCancel");
    EXPECT_FALSE(shock.Execute(threshold));
}

// The default threshold is written as the regional formats of the window write numbers, so the
// edit takes its own text: OK without typing returns 2 in every language.
TEST(InternShock, DefaultThresholdInTheRegionalFormatIsTaken)
{
    struct Case {
        int language;
        const char* separator;
        const char* shown;
    };
    const Case cases[] = {{0, ",", "2,000"}, {1, ".", "2.000"}, {2, ",", "2,000"}};
    const TFormatSettings saved = FormatSettings();
    const axo::test::TBuiltInTextsAfter builtIn;
    for (const Case& c : cases) {
        ApplyLanguage(InternLanguageTable(), c.language);
        TFormatSettings formats = saved;
        formats.DecimalSeparator = c.separator;
        formats.ThousandSeparator = std::string(c.separator) == "," ? "." : ",";
        SetFormatSettings(formats);
        TfrmShock shock;
        const auto* level = shock.findChild<QLineEdit*>("vdtLevel");
        EXPECT_EQ(level->text().toStdString(), c.shown) << c.language;
        QTimer::singleShot(0, &shock, [&shock] {
            shock.findChild<QAbstractButton*>("btnOK")->click();
            if (shock.isVisible())  // refused: end the dialog so that the check below reports it
                shock.findChild<QAbstractButton*>("btnCancel")->click();
        });
        double threshold = 5;
        EXPECT_TRUE(shock.Execute(threshold)) << c.language << ": OK refused \"" << level->text().toStdString() << "\"";
        EXPECT_DOUBLE_EQ(threshold, 2.0) << c.language;
    }
    SetFormatSettings(saved);
}

// The online chart opens maximised; where no window manager does that, its normal size of at
// least 800 x 600 shows every label whole.
TEST_F(InternWindow, OnlineChartOpensMaximisedAndLargeEnoughWithout)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    online_.OpenOnline(Port());
    EXPECT_TRUE(online_.windowState() & Qt::WindowMaximized);
    EXPECT_GE(online_.normalGeometry().width(), 800);
    EXPECT_GE(online_.normalGeometry().height(), 600);
    online_.Timer1()->stop();
    ASSERT_TRUE(WaitUntil([&] { return !online_.PollRunning(); }));
    online_.close();
    EXPECT_FALSE(online_.isVisible());
}

// The legend has a check box per curve with the curve's title, ticked while the curve is drawn (the
// first one at the start); a click on a box switches its curve.
TEST_F(InternWindow, OnlineChartLegendHasACheckBoxPerCurve)
{
    ASSERT_NO_FATAL_FAILURE(OpenPollingChart());
    online_.Timer1()->stop();
    ASSERT_TRUE(WaitUntil([&] { return !online_.PollRunning(); }));
    TQtLiveChart& view = online_.ChartView();
    TQtChartAdapter& chart = online_.Chart();
    ASSERT_GE(chart.SeriesCount(), 2);
    // The boxes made with the curves show once the window has handled its events.
    ASSERT_TRUE(WaitUntil([&] {
        const QCheckBox* last = view.LegendCheckBox(chart.SeriesCount() - 1);
        return last && last->isVisible();
    }));
    const auto boxes = [&] {
        std::vector<bool> ticked;
        for (int i = 0; i < chart.SeriesCount(); ++i) {
            QCheckBox* box = view.LegendCheckBox(i);
            EXPECT_NE(box, nullptr) << i;
            if (!box)
                return ticked;
            EXPECT_TRUE(box->isVisible()) << i;
            EXPECT_EQ(box->text(), chart.Series(i)->name()) << i;
            EXPECT_EQ(box->isChecked(), chart.SeriesActive(i)) << i;
            ticked.push_back(box->isChecked());
        }
        return ticked;
    };
    std::vector<bool> expected(static_cast<size_t>(chart.SeriesCount()), false);
    expected[0] = true;
    EXPECT_EQ(boxes(), expected);
    view.LegendCheckBox(1)->click();
    expected[1] = true;
    EXPECT_EQ(boxes(), expected);
    view.LegendCheckBox(0)->click();
    expected[0] = false;
    EXPECT_EQ(boxes(), expected);
    online_.close();
    EXPECT_FALSE(online_.isVisible());
}

TEST_F(InternWindow, OnlineChartPollsSlidesAndClosesDuringAPoll)
{
    ASSERT_NO_FATAL_FAILURE(OpenPollingChart());
    ASSERT_GT(online_.Chart().SeriesCount(), 0);
    for (int i = 0; i < online_.Chart().SeriesCount(); ++i)
        EXPECT_NE(online_.Chart().Series(i)->property("Tag").toInt(), 8);
    EXPECT_TRUE(online_.Chart().SeriesActive(0));
    QLineSeries* first = online_.Chart().Series(0);

    // Every later poll adds one point, its x the tick count of its done message.
    ASSERT_TRUE(WaitUntil([&] { return first->count() >= 4; }));
    for (int k = 1; k < first->count(); ++k)
        EXPECT_GT(first->at(k).x(), first->at(k - 1).x()) << k;
    EXPECT_TRUE(first->name().contains("= "));
    EXPECT_FALSE(first->name().endsWith("?"));

    // Past 1800 ticks the window slides: the axis minimum trails the newest point by 1800 ticks.
    const double oldest = first->at(0).x();
    online_.SetTickCount(static_cast<int>(oldest) + kSlideTicks + 5);
    ASSERT_TRUE(WaitUntil([&] { return first->count() > 0 && first->at(0).x() > oldest; }));
    ASSERT_TRUE(WaitUntil([&] { return !online_.PollRunning(); }));
    online_.Timer1()->stop();
    TQtChartAdapter& chart = online_.Chart();
    EXPECT_DOUBLE_EQ(chart.AxisMinimum(TChartAxisKind::Bottom),
                     chart.AxisMaximum(TChartAxisKind::Bottom) - kSlideTicks);
    for (int i = 0; i < chart.SeriesCount(); ++i)
        for (const QPointF& p : chart.Series(i)->points())
            EXPECT_GE(p.x(), chart.AxisMinimum(TChartAxisKind::Bottom)) << i;
    // Round automatic ticks: the 1800 ticks of the slid window every 200 (every 100 would be 18
    // steps, more than 10); the first curve, the only one shown, is flat and drawn over its value
    // ± 1, so every 0.2 (0.1 would be 20 steps).
    const std::pair<TChartAxisKind, double> ticks[] = {{TChartAxisKind::Bottom, 200}, {TChartAxisKind::Left, 0.2}};
    for (const auto& [axis, interval] : ticks) {
        const QValueAxis* a = chart.Axis(axis);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->tickType(), QValueAxis::TicksDynamic);
        EXPECT_NEAR(a->tickInterval(), interval, interval * 1e-9);
    }

    // A failed poll shows "?" and adds no point; the next tick tries again.
    device_->drop_ = cmd::code::kState;
    const int before = first->count();
    online_.Timer1()->start();
    ASSERT_TRUE(WaitUntil([&] { return first->name().endsWith("= ?"); }));
    EXPECT_EQ(first->count(), before);
    device_->drop_ = -1;
    ASSERT_TRUE(WaitUntil([&] { return first->count() > before; }));

    // Closing while a poll runs is refused until the second tick after it.
    online_.Timer1()->stop();
    ASSERT_TRUE(WaitUntil([&] { return !online_.PollRunning(); }));
    online_.Timer1Timer();
    ASSERT_TRUE(online_.PollRunning());
    online_.close();
    EXPECT_TRUE(online_.isVisible());
    EXPECT_EQ(online_.CloseState(), csCloseAsked);
    online_.Timer1()->start();
    ASSERT_TRUE(WaitUntil([&] { return !online_.isVisible(); }));
    EXPECT_FALSE(online_.Timer1()->isActive());
    ASSERT_TRUE(WaitUntil([&] { return !online_.PollRunning(); }));

    // Opened again it starts from tick 0 without curves; closing without a poll is immediate.
    online_.OpenOnline(Port());
    EXPECT_EQ(online_.Chart().SeriesCount(), 0);
    EXPECT_LE(online_.TickCount(), 1);
    online_.Timer1()->stop();
    ASSERT_TRUE(WaitUntil([&] { return !online_.PollRunning(); }));
    online_.close();
    EXPECT_FALSE(online_.isVisible());
}

// Return pressed twice during any job, as a habit, presses nothing: not the cancel button the busy
// window shows, nor another job's button; the job runs to its end, and only the one read Return
// may start after it follows.
TEST_F(InternWindow, ReturnDuringAJobPressesNothing)
{
    RegMain().intern = 4711;
    const auto& cases = kJobFocus;
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    RunJob(TJob::jobReadAll);
    for (const TJobFocus& c : cases) {
        SCOPED_TRACE("job " + std::to_string(CodeOf(c.job)));
        window_->Notebook()->setCurrentIndex(c.page);
        window_->Record().NewSerialNumber = kSerial;
        dialogs_->Clear();
        dialogs_->PressEnter();  // the format's done box
        window_->findChild<QAbstractButton*>(c.focused)->setFocus();
        window_->StartJob("läuft..", c.job);
        ASSERT_NO_FATAL_FAILURE(axo::test::PressReturnTwiceDuringAJob(*window_));
        EXPECT_TRUE(window_->isVisible());
        EXPECT_EQ(window_->RunningJob(), c.job);
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(Status().find("abgebrochen"), std::string::npos) << Status();
        QWidget* focus = window_->focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_TRUE(window_->isVisible());
        EXPECT_TRUE(!window_->JobRunning() || Status() == "AXO wird gelesen..");
        ASSERT_TRUE(WaitIdle());
    }
    RegMain().intern = 0;
}

}  // namespace
}  // namespace axo::intern::test
