// The window of axo42_set_up and axo40_set_up against a simulated logger of its family on a
// pseudo-terminal: read, start and stop with their follow-up reads, the refused inputs, the
// displays of the Part's examples, both AXO40 firmware paths and the start-up read.
#include "programs/setup/uCompactMain.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlgFake.h"
#include "common/uLangText.h"
#include "common/uSettingsValues.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "link/uLateAnswerGuard.h"
#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "loggers/uCommandSet.h"
#include "platform/uClock.h"
#include "platform/uDeviceMap.h"
#include "platform/uThread.h"
#include "sim/uSimLoggerAXO4x.h"
#include "sim/uSimPeer.h"
#include "sim/uSimRegistration.h"
#include "tests/support/support_files.h"
#include "tests/support/support_fit.h"
#include "tests/support/support_interrupted_write.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_keys.h"
#include "tests/support/support_timer.h"
#include "tests/support/support_wait.h"
#include "tests/support/support_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include <sys/stat.h>

using namespace axo;
using namespace axo::setup;
using sim::TSimAxo4xState;

namespace {

constexpr uint32_t kSerial = 4711;

// The box of a failed job: "Fehler %d !" or "Error %d !", the code's text in the program's language
// (a cancel has none), and the port.
std::string CodeBox(TCompactFamily family, int code, const std::string& port)
{
    const bool german = family == TCompactFamily::Axo42;
    std::string box = (german ? "Fehler " : "Error ") + std::to_string(code) + " !\r\n";
    if (code == 14)
        box += german ? "Der AXO meldet eine Exception !\r\n" : "The AXO is reporting an exception!\r\n";
    // A line that failed names its port with the system's reason.
    if (code == 5)
        return box +
               (german ? "Fehler beim Lesen/Schreiben des seriellen Ports !\r\n"
                       : "Error when reading/writing to serial port!\r\n") +
               "Comport: " + port + ": " + std::strerror(EIO);
    return box + "Comport: " + port;
}

class CompactWindow : public axo::test::TInterruptedWriteTest {
protected:
    void SetUp() override
    {
        // No real serial port is probed: the device map lists only the simulated logger.
        SetTtyFolders(ttyDir.Path(), ttyDir.Path());
        RestoreStartSettings();
        SetCmdLineArgs({});
        ResetPortSearch();
        axo42::AXOList().Clear();
        axo42::AXOList().Add();
        axo40::AXOList().Clear();
        axo40::AXOList().Add();
    }
    void TearDown() override
    {
        EndWindowTest();
        registration.reset();
        SetTtyFolders({}, {});
        SetCmdLineArgs({});
        ResetPortSearch();
        TTextRef::ResetAll();
    }

    // The logger of the family on a registered port and the window, which finds it by its port search.
    void Start(TCompactFamily family, std::optional<uint16_t> firmware = std::nullopt, bool search = true)
    {
        if (window)
            CloseWindow();
        const auto simFamily = family == TCompactFamily::Axo42 ? sim::TSimFamily::Axo42 : sim::TSimFamily::Axo40;
        logger = std::dynamic_pointer_cast<sim::TSimAXO4x>(
            sim::MakeSimLogger(simFamily, kSerial, "", sim::TSimWave::Still, firmware));
        peer = std::make_unique<sim::TSimPeer>(logger);
        ASSERT_TRUE(peer->IsOpen());
        registration =
            std::make_unique<sim::TSimRegistration>(std::string(kUsbPortValuePrefix) + "AXOCOMPACT", peer->SlavePath());
        ASSERT_TRUE(registration->Registered());
        window = std::make_unique<TForm4>(CompactConfig(family));
        window->show();
        if (search) {
            // The window takes the search's results into the box as the search ends.
            ASSERT_TRUE(WaitUntil([&] { return window->StartupStep() == suDone && !PortSearchRunning(); }));
            ASSERT_EQ(Find<QComboBox>("cbxInterfacePort")->count(), 1);
        }
    }

    // The same after the window and the logger of the case before have gone, with their port search.
    void StartAfresh(TCompactFamily family)
    {
        if (window) {
            CloseWindow();
            EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
            registration.reset();
            ResetPortSearch();
        }
        Start(family);
        dialogs->Clear();
    }

    QWidget* TestWindow() const override { return window.get(); }
    TAxoDlgFake& Dialogs() override { return *dialogs; }
    bool JobsEnded() const override { return Idle(); }
    void ReleaseWindow() override { window.reset(); }

    std::string Text(const char* label) const { return Find<QLabel>(label)->text().toStdString(); }
    bool Idle() const { return !window->JobRunning() && Find<QPushButton>("btnRead")->isEnabled(); }
    // Presses the button and waits until the job and its follow-up read have ended.
    void Press(const char* button)
    {
        Find<QPushButton>(button)->click();
        ASSERT_TRUE(WaitIdle());
    }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> out;
        for (const TDialogCall& c : dialogs->Calls())
            out.push_back(c.Message.Text);
        return out;
    }
    void Logger(const std::function<void(TSimAxo4xState&)>& change) { logger->Update(change); }
    int Identifies() const
    {
        int n = 0;
        for (const sim::TFrame& f : peer->Requests())
            n += (f[0] & 0x3F) == 1 && f[1] == 0;
        return n;
    }

    TScopedClock clock{1.0};
    TScopedDialogFake dialogs;
    axo::test::TScratchDir ttyDir;
    std::shared_ptr<sim::TSimAXO4x> logger;
    std::unique_ptr<sim::TSimPeer> peer;
    std::unique_ptr<sim::TSimRegistration> registration;
    std::unique_ptr<TForm4> window;
};

// ---- axo42_set_up

TEST_F(CompactWindow, Axo42ReadShowsStateCapacityClockAndBattery)
{
    Start(TCompactFamily::Axo42);
    EXPECT_EQ(window->windowTitle().toStdString().rfind("AXO42 Setup  V", 0), 0u);
    Logger([](TSimAxo4xState& s) {
        s.Status = 0;
        s.ActualPage = 0;
        s.LimitPage = 4096;
        s.ClockOffsetSeconds = -42;
        s.RawValue[14] = 2048;
    });
    Press("btnRead");
    EXPECT_EQ(Text("lblState"), "inaktiv");
    EXPECT_EQ(Text("lblFreeMemory"), "50% ");
    EXPECT_EQ(Text("lblTimeDiff"), "42s");
    const axo42::TAXO& rec = axo42::AXOList().GetItem(0);
    EXPECT_EQ(Text("lblCH14"),
              axo42::FormatValue(rec, 14, axo42::ChannelValue(rec, 14)) + " " + axo42::ChannelUnit(rec, 14));
    EXPECT_NE(Text("lblCH14"), "?");
}

TEST_F(CompactWindow, EnterPressesTheFocusedButton)
{
    Start(TCompactFamily::Axo40);
    for (QPushButton* b : window->findChildren<QPushButton*>())
        EXPECT_TRUE(b->autoDefault()) << b->objectName().toStdString();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        const int before = Identifies();
        auto* read = Find<QPushButton>("btnRead");
        read->setFocus();
        QTest::keyClick(read, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_TRUE(WaitIdle());
        EXPECT_GT(Identifies(), before) << "key " << key;
    }
}

TEST_F(CompactWindow, Axo42CapacityAndClockTexts)
{
    Start(TCompactFamily::Axo42, std::nullopt, false);
    axo42::TAXO& rec = axo42::AXOList().GetItem(0);
    struct Capacity {
        uint8_t status;
        uint16_t actual, limit;
        const char* text;
    };
    const Capacity capacities[] = {
        {0x40, 0, 4096, "0%"},                                   // memory full
        {0x01, 4000, 4096, "100% "},                             // armed, not yet recording
        {0x00, 100, 100, "100% "},                               // equal pointers: all 8192 pages free
        {0x02, 0, 4096, "50% "},     {0x00, 5000, 904, "50% "},  // the limit lies behind the write pointer
        {0x00, 10, 11, "0% "},
    };
    for (const Capacity& c : capacities) {
        rec.Status = c.status;
        rec.ActualPage = c.actual;
        rec.LimitPage = c.limit;
        EXPECT_EQ(window->FreeCapacityText(), c.text) << int{c.status} << " " << c.actual << " " << c.limit;
    }
    struct Offset {
        bool valid;
        int32_t seconds;
        std::string text;
    };
    const Offset offsets[] = {
        {false, 42, "?"},        {true, 42, "42s"},         {true, 99, "99s"},        {true, -99, "-99s"},
        {true, 100, "00:01:40"}, {true, -150, "-00:02:30"}, {true, 3600, "01:00:00"}, {true, 86399, "23:59:59"},
        {true, 86400, ">24h"},   {true, -86400, ">-24h"},   {true, 90000, ">25h"},    {true, -90000, ">-25h"},
    };
    for (const Offset& o : offsets) {
        rec.ClockValid = o.valid;
        rec.ClockOffset = o.seconds;
        EXPECT_EQ(window->TimeDiffText(), o.text) << o.seconds;
    }
}

// The clock label after a read, in each of its forms. The logger's clock reads whole seconds and
// the PC takes its own time just before, so a read may see one second less of the difference.
TEST_F(CompactWindow, Axo42ReadShowsTheClockDifferenceInEachForm)
{
    struct Case {
        double loggerAhead;  // seconds the simulated logger's clock is ahead of the PC's
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {-42, {"42s", "41s"}},
        {42, {"-42s", "-41s"}},
        {-150, {"00:02:30", "00:02:29"}},
        {150, {"-00:02:30", "-00:02:29"}},
        {-91000, {">25h"}},
        {91000, {">-25h"}},
    };
    Start(TCompactFamily::Axo42);
    for (const Case& c : cases) {
        Logger([&](TSimAxo4xState& s) { s.ClockOffsetSeconds = c.loggerAhead; });
        Press("btnRead");
        EXPECT_THAT(c.texts, ::testing::Contains(Text("lblTimeDiff"))) << c.loggerAhead;
    }
}

TEST_F(CompactWindow, Axo42ImmediateStartIsFollowedByARead)
{
    Start(TCompactFamily::Axo42);
    ASSERT_TRUE(Find<QRadioButton>("rbnRecStart0")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("chkStopTime")->isEnabled());
    Press("btnStart");
    EXPECT_EQ(logger->State().StartMode, 1);
    EXPECT_EQ(logger->State().Status & 3, 2);
    EXPECT_EQ(Text("lblState"), "Aufzeichnung aktiv");
    EXPECT_EQ(Identifies(), 2);  // the start and its read
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CompactWindow, Axo42TimedStartWithAndWithoutStopTime)
{
    Start(TCompactFamily::Axo42);
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        const QDateTime start = QDateTime::currentDateTime().addSecs(2 * 3600);
        const QDateTime end = start.addDays(1);
        Find<QRadioButton>("rbnRecStart1")->click();
        Find<QDateEdit>("DateTimePicker1")->setDate(start.date());
        Find<QTimeEdit>("DateTimePicker2")->setTime(QTime(start.time().hour(), start.time().minute()));
        Find<QCheckBox>("chkStopTime")->setChecked(stop);
        Find<QCheckBox>("chkStopTime")->click();
        Find<QCheckBox>("chkStopTime")->click();
        EXPECT_EQ(Find<QDateEdit>("DateTimePicker3")->isEnabled(), stop);
        Find<QDateEdit>("DateTimePicker3")->setDate(end.date());
        Find<QTimeEdit>("DateTimePicker4")->setTime(QTime(end.time().hour(), end.time().minute()));
        Press("btnStart");
        const TSimAxo4xState s = logger->State();
        EXPECT_EQ(s.StartMode, 2);
        EXPECT_EQ(s.StopMode, stop ? 2 : 0);
        EXPECT_EQ(s.StartTime.Hour, start.time().hour());
        EXPECT_EQ(s.StartTime.Minute, start.time().minute());
        EXPECT_EQ(s.StartTime.Day, start.date().day() - 1);
        // The follow-up read shows the armed logger and its times.
        const double startAt =
            QDateTimeToDateTime(QDateTime(start.date(), QTime(start.time().hour(), start.time().minute())));
        EXPECT_EQ(Text("lblState"), "Aufzeichnung startet am  " + FormatDateTimeKind(6, startAt));
        EXPECT_TRUE(Find<QRadioButton>("rbnRecStart1")->isChecked());
        EXPECT_EQ(Find<QCheckBox>("chkStopTime")->isChecked(), stop);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CompactWindow, Axo42InvalidStartAndStopTimesAreRefused)
{
    Start(TCompactFamily::Axo42);
    struct Case {
        const char* name;
        int64_t startSeconds;  // from now
        bool stop;
        int64_t stopAfterStart;
        const char* text;
    };
    const Case cases[] = {
        {"start 30 s ahead", 30, false, 0, "Abbruch, da die Startzeit ungültig ist!"},
        {"start 29 days ahead", 29 * 86400, false, 0, "Abbruch, da die Startzeit ungültig ist!"},
        {"stop at the start time", 3600, true, 0, "Abbruch, da die Stoppzeit ungültig ist!"},
        {"stop before the start time", 3600, true, -60, "Abbruch, da die Stoppzeit ungültig ist!"},
    };
    peer->ClearLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->Clear();
        dialogs->PressEnter();
        // Whole seconds: the pickers keep the seconds of the time they are given.
        const QDateTime start = QDateTime::currentDateTime().addSecs(c.startSeconds);
        const QDateTime end = start.addSecs(c.stopAfterStart);
        Find<QRadioButton>("rbnRecStart1")->click();
        Find<QDateEdit>("DateTimePicker1")->setDate(start.date());
        Find<QTimeEdit>("DateTimePicker2")->setTime(start.time());
        Find<QCheckBox>("chkStopTime")->setChecked(c.stop);
        Find<QDateEdit>("DateTimePicker3")->setDate(end.date());
        Find<QTimeEdit>("DateTimePicker4")->setTime(end.time());
        Find<QPushButton>("btnStart")->click();
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.text});
        EXPECT_EQ(dialogs->Last().Message.Type, TMsgDlgType::mtError);
        EXPECT_TRUE(Idle());
    }
    EXPECT_TRUE(peer->Requests().empty());
}

TEST_F(CompactWindow, Axo42StopIsFollowedByARead)
{
    Start(TCompactFamily::Axo42);
    Logger([](TSimAxo4xState& s) { s.Status = 2; });
    Press("btnStop");
    EXPECT_EQ(logger->State().Status & 3, 0);
    EXPECT_EQ(logger->State().Stops, 1);
    EXPECT_EQ(Text("lblState"), "inaktiv");
}

TEST_F(CompactWindow, Axo42PortOpenFailureAndUnexpectedEvents)
{
    Start(TCompactFamily::Axo42);
    dialogs->PressEnter().PressEnter().PressEnter();
    window->WMCommThread(2, 2);
    window->WMCommThread(2, 14);
    window->WMCommThread(31, 7);
    // Without a failure of its own to tell, the box names the port of the last job.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Fehler: Comport kann nicht geöffnet werden !\r\nComport: " +
                                                     peer->SlavePath(),
                                                 CodeBox(TCompactFamily::Axo42, 14, peer->SlavePath()),
                                                 "Unerwarteter Fehler 7 !"}));
    EXPECT_EQ(Text("lblState"), "?");
}

// ---- interrupted starts, closing, Enter

using sim::Holds;

TEST_F(CompactWindow, AStartThatStopsHalfwaySaysSo)
{
    struct Program {
        TCompactFamily family;
        axo::test::TLoggerWriteJob start;  // the logger is not recording
        int exception;
        int portLost;
        std::string line;
    };
    // The recording check [2:1] comes before the first write, the mode write [4:2] after it.
    const std::vector<Program> programs = {
        // axo42_set_up: the marker write [9:8 1 0] comes first, [6:0] starts last.
        {TCompactFamily::Axo42,
         {0, {9, 8, 1}, 2, 4, {6, 0}},
         14,
         5,
         "Der Schreibvorgang wurde nicht beendet: der AXO enthält jetzt möglicherweise unvollständige "
         "Einstellungen. Bitte erneut schreiben !"},
        // axo40_set_up: the open of the settings [5:6 1] comes first, the store [5:8 1] ends it.
        {TCompactFamily::Axo40,
         {0, {5, 6, 1}, 2, 4, {5, 8, 1}},
         14,
         5,
         "Writing was not completed: the AXO may now hold incomplete settings. Please write again!"},
    };
    axo::test::TInterruptedWrite<Program> rig;
    rig.Name = [](const Program& p) { return p.family == TCompactFamily::Axo42 ? "AXO42" : "AXO40"; };
    rig.Open = [&](const Program& p) -> std::shared_ptr<void> {
        StartAfresh(p.family);
        return nullptr;  // the fixture keeps the logger
    };
    rig.Inject = [&](const Program& p, const auto& c) { axo::test::InjectStop(*peer, p.start, c); };
    rig.Start = [&](const Program&) { Find<QPushButton>("btnStart")->click(); };
    rig.Expect = [&](const Program& p, const auto& c) {
        const int code = c.How == sim::TJobStop::PortLost ? p.portLost : p.exception;
        EXPECT_EQ(Boxes(), std::vector<std::string>{axo::test::WithLine(CodeBox(p.family, code, peer->SlavePath()),
                                                                        p.line, c, "\r\n")});
        axo::test::ExpectStoppedJournal(*peer, p.start, c);
    };
    DriveInterruptedWrites(rig, programs, axo::test::WriteStopsWithoutSilence());
}

// A start whose line shows that an answer taken may have been another's goes on to its end and fails
// then: the box names the port with the reason, and says the logger may hold incomplete settings.
// The identification's answer comes four read deadlines late, after the quiet waits of its retry, so
// the values read after it are in doubt when it comes.
TEST_F(CompactWindow, AStartWhoseAnswersMayBeOutOfStepWritesToItsEndAndSaysWhy)
{
    struct Program {
        TCompactFamily family;
        const char* line;
    };
    const Program programs[] = {
        {TCompactFamily::Axo42,
         "Der Schreibvorgang wurde nicht beendet: der AXO enthält jetzt möglicherweise unvollständige "
         "Einstellungen. Bitte erneut schreiben !"},
        {TCompactFamily::Axo40, "Writing was not completed: the AXO may now hold incomplete settings. Please write again!"},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(p.family == TCompactFamily::Axo42 ? "AXO42" : "AXO40");
        StartAfresh(p.family);
        peer->ClearLog();
        peer->InjectFault(sim::TFault(sim::TFaultKind::Late, 1, cmd::code::kIdentify, 0, 4 * 508));
        dialogs->PressEnter();
        Press("btnStart");
        const bool german = p.family == TCompactFamily::Axo42;
        const std::string box = std::string(german ? "Fehler 5 !\r\nFehler beim Lesen/Schreiben des seriellen Ports !"
                                                   : "Error 5 !\r\nError when reading/writing to serial port!") +
                                "\r\nComport: " + peer->SlavePath() + ": " + kOutOfStepWriteMessage + "\r\n" + p.line;
        EXPECT_EQ(Boxes(), std::vector<std::string>{box});
        // The last request of the AXO40's start, the restart, has no answer: the job may end before the
        // logger has read it.
        EXPECT_TRUE(WaitUntil(
            [&] {
                return sim::Holds(peer->Requests(), {cmd::code::kRecording, cmd::sub::recording::kStartRecording}) ||
                       sim::Holds(peer->Requests(), {cmd::code::kSystem, cmd::sub::system::kRestart});
            },
            std::chrono::seconds(10)))
            << "the start wrote to its end";
        ASSERT_TRUE(peer->WaitForHeldAnswers(std::chrono::seconds(10)));
    }
}

// A stop of a running recording is already the start's first change to the logger: a failure of the
// stop itself, or of the request after it, says that the logger may now be partly written.
TEST_F(CompactWindow, StartOfARecordingLoggerHasBegunWritingWithItsStop)
{
    // After the failure's own text, code and port, the interrupted-write line.
    const std::string axo42 = "\r\nDer Schreibvorgang wurde nicht beendet: der AXO enthält jetzt "
                              "möglicherweise unvollständige Einstellungen. Bitte erneut schreiben !";
    const std::string axo40 = "\r\nWriting was not completed: the AXO may now hold incomplete settings. Please write again!";
    struct Case {
        TCompactFamily family;
        uint8_t failing;  // 6: the stop [6:1] itself; 9: the marker write after it
        const std::string& line;
    };
    const Case cases[] = {
        {TCompactFamily::Axo42, 6, axo42},
        {TCompactFamily::Axo42, 9, axo42},
        {TCompactFamily::Axo40, 6, axo40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.family)) + " failing at " + std::to_string(c.failing));
        Start(c.family);
        Logger([](TSimAxo4xState& s) { s.Status = 2; });
        peer->ClearLog();
        dialogs->Clear();
        peer->InjectFault(sim::TFault(sim::TFaultKind::ExceptionStatus, 1, c.failing));
        dialogs->PressEnter();
        Press("btnStart");
        const auto journal = peer->Requests();
        EXPECT_TRUE(Holds(journal, {6, 1}));
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.back()[0] & 0x3F, c.failing) << "nothing went out after the failing request";
        EXPECT_EQ(Boxes(), std::vector<std::string>{CodeBox(c.family, 14, peer->SlavePath()) + c.line});
        CloseWindow();
        EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        registration.reset();
        ResetPortSearch();
    }
}

// Closing during a start waits for its end: the whole start reaches the logger, and no read
// follows it. Closing during a read does not wait.
TEST_F(CompactWindow, ClosingDuringAStartWaitsForItsEnd)
{
    Start(TCompactFamily::Axo42);
    peer->ClearLog();
    // The logger keeps silent from the start's writes on until the close is in, so the close comes
    // during the start however late the window gets to it; then the job's retry goes on.
    const size_t silenced = peer->SilencedCount();
    peer->InjectFault(sim::TFault(sim::TFaultKind::Silence, -1, 4));
    Find<QPushButton>("btnStart")->click();
    const auto begun = [&] { return window->WriteBegun(); };
    ASSERT_TRUE(WaitDuringSilence(begun, [&] { return peer->SilencedCount() - silenced; }, "its write began"));
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->ClosePending());
    peer->ClearFaults();
    ASSERT_TRUE(WaitDuringJob([&] { return !window->isVisible(); }, "the window closed"));
    EXPECT_TRUE(sim::Holds(peer->Requests(), {6, 0})) << "the start went out whole";
    EXPECT_EQ(logger->State().Status & 3, 2);
    EXPECT_EQ(Identifies(), 1) << "no read after the start";
    EXPECT_TRUE(Boxes().empty());

    CloseWindow();
    EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
    registration.reset();
    ResetPortSearch();
    Start(TCompactFamily::Axo42);
    peer->InjectFault(sim::TFault(sim::TFaultKind::Silence, -1));
    Find<QPushButton>("btnRead")->click();
    ASSERT_TRUE(peer->WaitForRequests(1, std::chrono::seconds(30)));
    EXPECT_TRUE(window->close()) << "a read is not waited for";
    peer->ClearFaults();
}

// A logger that falls silent during a start keeps the window open for at most 30 s; then the start
// is told to stop, the window says that the logger may be partly written, and closes.
TEST_F(CompactWindow, ClosingDuringAStartGivesUpAfterItsBound)
{
    const TScopedClock fast(0.01);
    Start(TCompactFamily::Axo42);
    peer->ClearLog();
    // Silent from the mode write [4:2] on, which follows the marker write [9:8 1 0].
    peer->InjectFault(sim::TFault(sim::TFaultKind::Silence, -1, 4));
    Find<QPushButton>("btnStart")->click();
    ASSERT_TRUE(WaitDuringJob([&] { return sim::CountOf(peer->Requests(), 4) >= 2; }, "its request was tried again"));
    dialogs->PressEnter();  // the stopped start's box
    bool shownWhileOpen = false;
    dialogs->OnShow = [&](const TDialogCall&) { shownWhileOpen = window->isVisible(); };
    ASSERT_NO_FATAL_FAILURE(axo::test::ExpectCloseWaitsForTheWriteBound(
        *window, [&] { EXPECT_TRUE(window->ClosePending()); },
        [&](std::function<bool()> closed) { return WaitDuringJob(closed, "the window closed"); }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Boxes(), std::vector<std::string>{CodeBox(TCompactFamily::Axo42, 3, peer->SlavePath()) +
                                                "\r\nDer Schreibvorgang wurde nicht beendet: der AXO "
                                                "enthält jetzt möglicherweise unvollständige Einstellungen. Bitte "
                                                "erneut schreiben !"})
        << "the start was told to stop";
    EXPECT_TRUE(shownWhileOpen) << "before the window goes";
    EXPECT_TRUE(sim::Holds(peer->Requests(), {9, 8, 1}));
    EXPECT_FALSE(Holds(peer->Requests(), {6, 0}));
    EXPECT_EQ(logger->State().Status & 3, 0) << "not started";
    EXPECT_FALSE(window->ClosePending());
    peer->ClearFaults();
}

// After a job, done or failed, the focus is on the read button, not on the close button: Enter reads.
TEST_F(CompactWindow, EnterAfterAJobReadsAtMost)
{
    const TScopedClock fast(0.1);
    for (TCompactFamily family : {TCompactFamily::Axo42, TCompactFamily::Axo40}) {
        SCOPED_TRACE(family == TCompactFamily::Axo42 ? "AXO42" : "AXO40");
        Start(family);
        for (bool fails : {false, true})
            for (const char* button : {"btnRead", "btnStart", "btnStop"}) {
                SCOPED_TRACE(std::string(button) + (fails ? " failed" : " done"));
                dialogs->Clear();
                // Every job begins with the identification [1:0]; an exception answer to it fails the job.
                if (fails)
                    sim::InjectStop(*peer, sim::TJobStop::Exception, 1);
                dialogs->PressEnter();
                window->activateWindow();
                Find<QPushButton>(button)->setFocus();
                QTest::keyClick(Find<QPushButton>(button), Qt::Key_Return);
                ASSERT_TRUE(WaitIdle());
                if (fails) {
                    EXPECT_EQ(Boxes(), std::vector<std::string>{CodeBox(family, 14, peer->SlavePath())});
                }
                QWidget* focus = window->focusWidget();
                ASSERT_NE(focus, nullptr);
                EXPECT_EQ(focus->objectName().toStdString(), "btnRead");
                const int before = Identifies();
                const auto starts = logger->State().Starts;
                const auto stops = logger->State().Stops;
                QTest::keyClick(focus, Qt::Key_Return);
                ASSERT_TRUE(WaitIdle());
                EXPECT_TRUE(window->isVisible());
                EXPECT_EQ(Identifies(), before + 1) << "one read";
                EXPECT_EQ(logger->State().Starts, starts);
                EXPECT_EQ(logger->State().Stops, stops);
                dialogs->Clear();
            }
        CloseWindow();
        EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        registration.reset();
        ResetPortSearch();
    }
}

// A port given with "p:" that the device map does not list: the start-up read uses it, and when the
// search finds no logger the box shows it, and the next read uses it again.
TEST_F(CompactWindow, PortOfTheCommandLineShowsWhenTheSearchFindsNone)
{
    const TScopedClock fast(0.1);
    Start(TCompactFamily::Axo42, std::nullopt, false);
    CloseWindow();
    EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
    registration.reset();
    SetCmdLineArgs({"r:s", "p:" + peer->SlavePath()});
    ResetPortSearch();
    window = std::make_unique<TForm4>(CompactConfig(TCompactFamily::Axo42));
    window->show();
    ASSERT_TRUE(WaitUntil([&] { return window->StartupStep() == suDone && Idle() && !PortSearchRunning(); }));
    auto* box = Find<QComboBox>("cbxInterfacePort");
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentText().toStdString(), peer->SlavePath());
    EXPECT_EQ(Text("lblState"), "inaktiv");
    const int before = Identifies();
    Press("btnRead");
    EXPECT_EQ(Identifies(), before + 1);
    EXPECT_EQ(Text("lblState"), "inaktiv");
    EXPECT_TRUE(Boxes().empty());
}

// ---- axo40_set_up

TEST_F(CompactWindow, Axo40LimitsAreWrittenInTenthsAndReadBack)
{
    Start(TCompactFamily::Axo40);
    EXPECT_EQ(window->windowTitle().toStdString().rfind("AXO40 Setup  V", 0), 0u);
    struct Case {
        const char* l1;
        int16_t tenths;
        const char* shown;
    };
    const Case cases[] = {{"12.5", 125, "12.5"}, {"0.25", 2, "0.2"}, {"0.75", 8, "0.8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.l1);
        dialogs->Clear();
        dialogs->PressEnter();
        Find<TValidateEdit>("vedL1")->setText(c.l1);
        Find<TValidateEdit>("vedL2")->setText("180");
        Press("btnStart");
        const TSimAxo4xState s = logger->State();
        EXPECT_EQ(s.Limits[9].Raw1, c.tenths);
        EXPECT_EQ(s.Limits[9].Raw2, 1800);
        EXPECT_EQ(s.Status & 3, 1);
        EXPECT_EQ(Find<TValidateEdit>("vedL1")->Text(), c.shown);
        EXPECT_EQ(Find<TValidateEdit>("vedL2")->Text(), "180");
        EXPECT_EQ(Text("lblState"), "active");
        EXPECT_EQ(Text("lblMode"), "OK");
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Starting record successfully completed !"});
        EXPECT_EQ(dialogs->Last().Message.Caption, "Information");
    }
}

TEST_F(CompactWindow, Axo40LimitOutsideTheWordIsRefused)
{
    Start(TCompactFamily::Axo40);
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {{"3276", true},   {"3277", false}, {"-3276", true},
                          {"-3277", false}, {"x", false},    {"", false}};
    peer->ClearLog();
    auto* l1 = Find<TValidateEdit>("vedL1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        l1->setText(c.text);
        EXPECT_EQ(l1->Validate(), c.valid);
        if (!c.valid) {
            Find<QPushButton>("btnStart")->click();
            EXPECT_TRUE(Idle());
        }
    }
    EXPECT_TRUE(peer->Requests().empty());
    EXPECT_EQ(LimitTenths(3276.7), 32767);
    EXPECT_EQ(LimitTenths(-3276.8), -32768);
    EXPECT_EQ(LimitTenths(3276.8), std::nullopt);
}

TEST_F(CompactWindow, Axo40StopIsConfirmedOnlyWhenTheLoggerIsInactive)
{
    Start(TCompactFamily::Axo40);
    Logger([](TSimAxo4xState& s) {
        s.Status = 1;
        s.StartMode = 4;
        s.StopMode = 4;
    });
    // A logger that answers the stop but keeps recording gets no confirmation.
    peer->SetHandler(6, [](const sim::TFrame&) { return std::optional(sim::Answer8(0x01)); });
    Press("btnStop");
    EXPECT_EQ(Text("lblState"), "active");
    EXPECT_TRUE(Boxes().empty());
    peer->ClearHandlers();
    dialogs->PressEnter();
    Press("btnStop");
    EXPECT_EQ(Text("lblState"), "inactive");
    EXPECT_EQ(Text("lblMode"), "OK");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Stopping record successfully completed !"});
}

TEST_F(CompactWindow, Axo40OldFirmwareCannotReadButStarts)
{
    Start(TCompactFamily::Axo40, 0x0105);
    dialogs->PressEnter();
    Press("btnRead");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Read function ist not supported !"});
    EXPECT_EQ(dialogs->Last().Message.Caption, "Error");
    EXPECT_EQ(Text("lblState"), "?");
    dialogs->Clear();
    dialogs->PressEnter();
    Find<TValidateEdit>("vedL1")->setText("5");
    Find<TValidateEdit>("vedL2")->setText("180");
    peer->ClearLog();
    Press("btnStart");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Starting record successfully completed !"});
    EXPECT_EQ(Identifies(), 1);  // no follow-up read
    EXPECT_EQ(logger->State().Limits[0].Raw1, 50);
    EXPECT_EQ(logger->State().Starts, 1);
}

// ---- start-up

// A port that will not open, given on the command line: the program's own text, then the port and
// the system's reason, in the program's language.
TEST_F(CompactWindow, APortThatWillNotOpenIsNamedWithTheReason)
{
    ASSERT_EQ(::mkdir((ttyDir.Path() + "/folder").c_str(), 0700), 0);
    const std::pair<std::string, int> ports[] = {{ttyDir.Path() + "/missing", ENOENT},
                                                 {ttyDir.Path() + "/folder", EISDIR}};
    for (TCompactFamily family : {TCompactFamily::Axo42, TCompactFamily::Axo40})
        for (const auto& [port, error] : ports) {
            SCOPED_TRACE(port);
            dialogs->Clear();
            dialogs->PressEnter();
            SetCmdLineArgs({"r:s", "p:" + port});
            ResetPortSearch();
            window = std::make_unique<TForm4>(CompactConfig(family));
            window->show();
            ASSERT_TRUE(WaitUntil([&] { return window->StartupStep() == suDone && Idle(); }));
            const std::string text = family == TCompactFamily::Axo42 ? "Fehler: Comport kann nicht geöffnet werden !"
                                                                     : "Error: Can't open comport !";
            EXPECT_EQ(Boxes(), std::vector<std::string>{text + "\r\n" + port + ": " + std::strerror(error)});
            CloseWindow();
            EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
            ResetPortSearch();
        }
}

TEST_F(CompactWindow, StartupReadComesBeforeThePortSearch)
{
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        // The read uses the port of the command line; a port that cannot be opened fails it.
        const std::string port = fails ? ttyDir.Path() + "/missing" : std::string();
        Start(TCompactFamily::Axo42, std::nullopt, false);
        CloseWindow();
        QCoreApplication::processEvents();
        ResetPortSearch();
        peer->ClearLog();
        dialogs->Clear();
        if (fails)
            dialogs->PressEnter();
        SetCmdLineArgs({"r:s", "p:" + (fails ? port : peer->SlavePath())});
        ResetPortSearch();
        window = std::make_unique<TForm4>(CompactConfig(TCompactFamily::Axo42));
        window->show();
        ASSERT_TRUE(WaitUntil([&] { return window->StartupStep() != suFirstIdle; }));
        if (window->StartupStep() == suStartupRead) {
            EXPECT_FALSE(PortSearchRunning());
        }
        ASSERT_TRUE(WaitUntil([&] { return window->StartupStep() == suDone && Idle(); }));
        ASSERT_TRUE(WaitUntil([] { return !PortSearchRunning(); }));
        ASSERT_EQ(Find<QComboBox>("cbxInterfacePort")->count(), 1);
        // Every request of the read came before the search's first probe.
        const auto requests = peer->Requests();
        std::size_t firstProbe = requests.size(), lastRead = 0;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            if ((requests[i][0] & 0x3F) == 0 && firstProbe == requests.size())
                firstProbe = i;
            if ((requests[i][0] & 0x3F) == 2 && requests[i][1] == 2)
                lastRead = i;
        }
        EXPECT_LT(firstProbe, requests.size());
        if (fails) {
            // The port and the system's reason on a line of their own.
            EXPECT_EQ(Boxes(), std::vector<std::string>{"Fehler: Comport kann nicht geöffnet werden !\r\n" + port +
                                                        ": " + std::strerror(ENOENT)});
        } else {
            EXPECT_GT(lastRead, 0u);
            EXPECT_LT(lastRead, firstProbe);
            EXPECT_EQ(Text("lblState"), "inaktiv");
        }
        CloseWindow();
        EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        registration.reset();
        SetCmdLineArgs({});
    }
}

TEST_F(CompactWindow, StartupReadWithoutAPortReadsTheLoggerTheSearchFound)
{
    struct Case {
        TCompactFamily family;
        bool registered;    // the logger's port is in the device map
        const char* shown;  // lblState after the start-up, or the box
    };
    const Case cases[] = {
        {TCompactFamily::Axo42, true, "inaktiv"},
        {TCompactFamily::Axo40, true, "inactive"},
        {TCompactFamily::Axo42, false, "Kein AXO gefunden: an keinem seriellen Port antwortet ein AXO dieses Typs !"},
        {TCompactFamily::Axo40, false, "No AXO found: no AXO of this type answers on any serial port!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family == TCompactFamily::Axo42 ? "AXO42" : "AXO40") +
                     (c.registered ? " registered" : " not registered"));
        Start(c.family, std::nullopt, false);
        CloseWindow();
        EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        if (!c.registered)
            registration.reset();
        peer->ClearLog();
        dialogs->Clear();
        if (!c.registered)
            dialogs->PressEnter();
        SetCmdLineArgs({"r:s"});
        ResetPortSearch();
        window = std::make_unique<TForm4>(CompactConfig(c.family));
        window->show();
        ASSERT_TRUE(WaitUntil([&] { return window->StartupStep() == suDone && Idle() && !PortSearchRunning(); }));
        if (c.registered) {
            EXPECT_EQ(Text("lblState"), c.shown);
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.shown});
            EXPECT_TRUE(peer->Requests().empty());
        }
        CloseWindow();
        EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        registration.reset();
    }
}

TEST_F(CompactWindow, CaptionAndApplicationTitle)
{
    struct Case {
        TCompactFamily family;
        const char* caption;
        const char* application;
    };
    const Case cases[] = {{TCompactFamily::Axo42, "AXO42 Setup  V", "AXO42 Setup "},
                          {TCompactFamily::Axo40, "AXO40 Setup  V", "AXO40 Setup "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.application);
        QCoreApplication::setApplicationName("test");
        Start(c.family);
        EXPECT_EQ(window->windowTitle().toStdString().rfind(c.caption, 0), 0u) << window->windowTitle().toStdString();
        EXPECT_EQ(QCoreApplication::applicationName().toStdString(), c.application);
        // Not a display name of its own, which Qt would append to every window title.
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        CloseWindow();
        EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        registration.reset();
        ResetPortSearch();
    }
}

// Neither program switches languages: each window's own texts fit as it opens, with a long port name.
TEST_F(CompactWindow, EveryTextFitsAtTheDefaultSize)
{
    for (TCompactFamily family : {TCompactFamily::Axo42, TCompactFamily::Axo40}) {
        SCOPED_TRACE(family == TCompactFamily::Axo42 ? "AXO42" : "AXO40");
        Start(family);
        Press("btnRead");
        Find<QComboBox>("cbxInterfacePort")->addItem("/dev/ttyUSB10, SN4294967295");
        const auto cut = axo::test::CutTextsOnEveryPage(window.get());
        EXPECT_TRUE(cut.empty()) << axo::test::JoinLines(cut);
        CloseWindow();
        EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        registration.reset();
        ResetPortSearch();
    }
}

// Return pressed twice during a job, as a habit, presses nothing: not the close button the disabled
// buttons would hand the focus to, nor a start or stop; only the one read Return starts after it.
TEST_F(CompactWindow, ReturnDuringAJobPressesNothing)
{
    const TScopedClock fast(0.1);
    for (TCompactFamily family : {TCompactFamily::Axo42, TCompactFamily::Axo40}) {
        SCOPED_TRACE(family == TCompactFamily::Axo42 ? "AXO42" : "AXO40");
        Start(family);
        for (const char* button : {"btnRead", "btnStart", "btnStop"}) {
            SCOPED_TRACE(button);
            dialogs->Clear();
            dialogs->PressEnter();  // the old AXO40 firmware's start or stop box
            const auto starts = logger->State().Starts;
            const auto stops = logger->State().Stops;
            window->activateWindow();
            Find<QPushButton>(button)->setFocus();
            QTest::keyClick(Find<QPushButton>(button), Qt::Key_Return);
            EXPECT_FALSE(Find<QPushButton>("btnRead")->isEnabled()) << "busy";
            ASSERT_NO_FATAL_FAILURE(axo::test::PressReturnTwiceDuringAJob(*window));
            EXPECT_TRUE(window->isVisible());
            ASSERT_TRUE(WaitIdle());
            // Nothing but the job itself: no start or stop besides its own.
            if (std::string(button) != "btnStart") {
                EXPECT_EQ(logger->State().Starts, starts);
            }
            if (std::string(button) != "btnStop") {
                EXPECT_EQ(logger->State().Stops, stops);
            }
            const auto startsAfter = logger->State().Starts;
            const auto stopsAfter = logger->State().Stops;
            const int before = Identifies();
            QTest::keyClick(window->focusWidget(), Qt::Key_Return);
            ASSERT_TRUE(WaitIdle());
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(Identifies(), before + 1) << "one read";
            EXPECT_EQ(logger->State().Starts, startsAfter);
            EXPECT_EQ(logger->State().Stops, stopsAfter);
            for (const std::string& box : Boxes())
                EXPECT_EQ(box.find("Fehler"), std::string::npos) << box;
        }
        CloseWindow();
        EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        registration.reset();
        ResetPortSearch();
    }
}

}  // namespace
