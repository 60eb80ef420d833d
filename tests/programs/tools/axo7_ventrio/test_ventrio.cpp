// The Ventrio window against a simulated Ventrio device on a pseudo-terminal: reading and writing the
// file number and the calibration dates, the refused devices, closing during a job, both languages.
#include "common/uAxoDlgFake.h"
#include "common/uLangText.h"
#include "common/uValidateEdit1V0.h"
#include "platform/uClock.h"
#include "programs/tools/axo7_ventrio/uMain.h"
#include "programs/tools/axo7_ventrio/uVentrioTexts.h"
#include "sim/uSimAxo7Peer.h"
#include "tests/support/support_fit.h"
#include "tests/support/support_interrupted_write.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_keys.h"
#include "tests/support/support_wait.h"
#include "tests/support/support_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <set>

using namespace axo;
using namespace axo::ventrio;
using axo::sim::TSimAxo7;
using axo::sim::TSimAxo7State;
using axo::sim::TSimAxo7Write;
using Writes = std::vector<TSimAxo7Write>;

namespace {

class Ventrio : public axo::test::TInterruptedWriteTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.IsOpen());
        MakeWindow(peer.SlavePath());
    }
    void TearDown() override
    {
        CloseWindow();
        EXPECT_TRUE(dialogs->Problems().empty()) << dialogs->Problems().front();
        TTextRef::ResetAll();
    }
    // The window has handled the end of its job.
    bool Idle() const { return window->State() != vsReading && window->State() != vsWriting; }
    // A new window on that port, shown; one made before ends with its jobs first.
    void MakeWindow(const std::string& port)
    {
        CloseWindow();
        window = std::make_unique<TForm1>();
        window->show();
        Find<QComboBox>("cbPort")->setCurrentText(QString::fromStdString(port));
    }
    QWidget* TestWindow() const override { return window.get(); }
    TAxoDlgFake& Dialogs() override { return *dialogs; }
    bool JobsEnded() const override { return Idle(); }
    void ReleaseWindow() override { window.reset(); }

    void SetDevice(const std::function<void(TSimAxo7State&)>& change)
    {
        auto state = TSimAxo7::VentrioState();
        change(state);
        device->SetState(state);
    }
    // Presses the button and waits for the job's end.
    int Run(const char* button)
    {
        Find<QPushButton>(button)->click();
        EXPECT_TRUE(WaitIdle());
        return window->State();
    }
    QDate Date(const char* picker) const { return Find<QDateEdit>(picker)->date(); }
    std::string FileNumber() const { return Find<TValidateEdit>("edFileNumber")->Text(); }
    std::string Status() const { return window->statusBar()->currentMessage().toStdString(); }
    // The status text is shown whole at the window's size, and whole as the bar's tooltip.
    void ExpectStatusWhole() const
    {
        const auto cut = axo::test::CutStatusTexts(window->statusBar());
        EXPECT_TRUE(cut.empty()) << axo::test::JoinLines(cut);
    }

    TScopedClock clock{0.1};
    TScopedDialogFake dialogs;
    std::shared_ptr<TSimAxo7> device = std::make_shared<TSimAxo7>();
    sim::TSimAxo7Peer peer{device};
    std::unique_ptr<TForm1> window;
};

}  // namespace

TEST_F(Ventrio, ReadShowsTheThreeValues)
{
    EXPECT_EQ(FileNumber(), "0");
    EXPECT_EQ(Date("dtpFlow"), QDate(2000, 1, 1));
    Find<QPushButton>("btnRead")->click();
    EXPECT_EQ(window->State(), vsReading);
    EXPECT_EQ(Status(), "AXO wird gelesen..");
    EXPECT_FALSE(Find<QPushButton>("btnRead")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("btnWrite")->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return window->State() != vsReading; }));
    EXPECT_EQ(window->State(), vsDone);
    EXPECT_EQ(Status(), "Operation erfolgreich beendet !");
    EXPECT_TRUE(Find<QPushButton>("btnRead")->isEnabled());
    EXPECT_EQ(FileNumber(), "1234");
    EXPECT_EQ(Date("dtpFlow"), QDate(2023, 5, 17));
    EXPECT_EQ(Date("dtpAir"), QDate(2024, 2, 29));
    // Identification, recording state, the three memory reads each through the poll, the end request.
    std::vector<std::vector<uint8_t>> asked;
    for (const auto& r : peer.Requests())
        if (r.Command != kAxo7PollCommand)
            asked.push_back({r.Command, r.Params[0], r.Params[1], r.Params[2], r.Params[3], r.Params[4]});
    const std::vector<std::vector<uint8_t>> expected{{0, 1, 0x12, 0x34, 0x56, 0x78},
                                                     {1, 0, 0, 0, 0, 1},
                                                     {11, 0, 0, 0, 0, 0},
                                                     {32, 1, 0x12, 0x34, 0x56, 0x78},
                                                     {33, 0, 0, 0, 0, 1},
                                                     {43, 0, 0, 0, 0, 1},
                                                     {44, 0, 0, 0, 0, 1},
                                                     {39, 0, 98, 0, 0, 0},
                                                     {39, 0, 100, 0, 0, 0},
                                                     {39, 0, 103, 0, 0, 0},
                                                     {16, 0, 0, 0, 0, 0}};
    EXPECT_EQ(asked, expected);
    EXPECT_TRUE(device->Writes().empty());
}

TEST_F(Ventrio, WriteStoresExactlyTheValuesAndReadsThemBack)
{
    Find<TValidateEdit>("edFileNumber")->setText("4660");
    Find<QDateEdit>("dtpFlow")->setDate(QDate(2099, 12, 31));
    Find<QDateEdit>("dtpAir")->setDate(QDate(2000, 1, 2));
    EXPECT_EQ(Run("btnWrite"), vsDone);
    EXPECT_EQ(device->Writes(), (Writes{{0, 98, 0x12},
                                        {0, 99, 0x34},
                                        {0, 100, 99},
                                        {0, 101, 12},
                                        {0, 102, 31},
                                        {0, 103, 0},
                                        {0, 104, 1},
                                        {0, 105, 2}}));
    Find<TValidateEdit>("edFileNumber")->setText("0");
    Find<QDateEdit>("dtpFlow")->setDate(QDate(2000, 1, 1));
    EXPECT_EQ(Run("btnRead"), vsDone);
    EXPECT_EQ(FileNumber(), "4660");
    EXPECT_EQ(Date("dtpFlow"), QDate(2099, 12, 31));
    EXPECT_EQ(Date("dtpAir"), QDate(2000, 1, 2));
}

TEST_F(Ventrio, DatesOutsideThisCenturyCannotBeChosen)
{
    for (const char* name : {"dtpFlow", "dtpAir"}) {
        EXPECT_EQ(Find<QDateEdit>(name)->minimumDate(), QDate(2000, 1, 1));
        EXPECT_EQ(Find<QDateEdit>(name)->maximumDate(), QDate(2099, 12, 31));
        Find<QDateEdit>(name)->setDate(QDate(1999, 6, 1));
        EXPECT_GE(Date(name), QDate(2000, 1, 1));
    }
}

TEST_F(Ventrio, FileNumberBeyondSixteenBitsStartsNoJobAndSaysWhy)
{
    struct Case {
        int language;
        std::string done, refused;
    };
    const Case cases[] = {
        {0, "Operation erfolgreich beendet !", "Ungültige Dateinummer (0..65535) !"},
        {1, "Operation successfully completed !", "Invalid file number (0..65535)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TTextRef::ResetAll();
        ASSERT_EQ(ApplyVentrioLanguage(c.language), c.language);
        MakeWindow(peer.SlavePath());
        auto* edit = Find<TValidateEdit>("edFileNumber");
        for (const char* text : {"65536", "4294967296", "-1"}) {
            SCOPED_TRACE(text);
            // The success of the job before must not stay on screen.
            ASSERT_EQ(Run("btnRead"), vsDone);
            ASSERT_EQ(Status(), c.done);
            peer.ClearLog();
            edit->setText(text);
            Find<QPushButton>("btnWrite")->click();
            EXPECT_EQ(window->State(), vsIdle);
            EXPECT_EQ(Status(), c.refused);
            EXPECT_FALSE(window->JobRunning());
            EXPECT_TRUE(Find<QPushButton>("btnWrite")->isEnabled());
            EXPECT_EQ(edit->palette().color(QPalette::Base), ColorToQColor(edit->ColorError()));
            EXPECT_TRUE(peer.Requests().empty());
        }
    }
    EXPECT_TRUE(device->Writes().empty());
    auto* edit = Find<TValidateEdit>("edFileNumber");
    edit->setText("65535");
    EXPECT_EQ(Run("btnWrite"), vsDone);
    EXPECT_EQ(device->Writes().at(0), (TSimAxo7Write{0, 98, 0xFF}));
    EXPECT_EQ(device->Writes().at(1), (TSimAxo7Write{0, 99, 0xFF}));
}

TEST_F(Ventrio, RefusedDevicesEndAbortedAndWriteNothing)
{
    struct Case {
        const char* name;
        std::function<void(TSimAxo7State&)> change;
    };
    const Case cases[] = {
        {"base of another type", [](auto& s) { s.BaseType = 16; }},
        {"newer base firmware", [](auto& s) { s.BaseVersion = 0x0101; }},
        {"interface of another type", [](auto& s) { s.InterfaceType = 3; }},
        {"recording active (state 1)", [](auto& s) { s.RecordingState = 1; }},
        {"recording active (state 2)", [](auto& s) { s.RecordingState = 2; }},
    };
    for (const auto& c : cases) {
        SetDevice(c.change);
        device->ClearWrites();
        EXPECT_EQ(Run("btnWrite"), vsAborted) << c.name;
        EXPECT_EQ(Status(), "Operation abgebrochen !") << c.name;
        EXPECT_TRUE(device->Writes().empty()) << c.name;
        EXPECT_TRUE(Find<QPushButton>("btnWrite")->isEnabled()) << c.name;
    }
    // State 4 of the recording is no active recording.
    SetDevice([](auto& s) { s.RecordingState = 4; });
    EXPECT_EQ(Run("btnRead"), vsDone);
}

TEST_F(Ventrio, MonthZeroShowsTheFileNumberAndAborts)
{
    SetDevice([](auto& s) { s.Memory[101] = 0; });
    EXPECT_EQ(Run("btnRead"), vsAborted);
    EXPECT_EQ(FileNumber(), "1234");
    EXPECT_EQ(Date("dtpFlow"), QDate(2000, 1, 1));
    EXPECT_EQ(Date("dtpAir"), QDate(2000, 1, 1));  // not reached
    // The air-test date wrong: the flow date is shown.
    SetDevice([](auto& s) { s.Memory[105] = 32; });
    EXPECT_EQ(Run("btnRead"), vsAborted);
    EXPECT_EQ(Date("dtpFlow"), QDate(2023, 5, 17));
}

TEST_F(Ventrio, InterfaceWithoutEchoIsReadAndWrittenUnidentified)
{
    SetDevice([](auto& s) { s.InterfaceEcho = false; });
    EXPECT_EQ(Run("btnRead"), vsDone);
    EXPECT_EQ(FileNumber(), "1234");
    Find<TValidateEdit>("edFileNumber")->setText("7");
    EXPECT_EQ(Run("btnWrite"), vsDone);
    EXPECT_EQ(device->Writes().size(), 8u);
    for (const auto& r : peer.Requests())
        EXPECT_TRUE(r.Command != 1 && r.Command != 11 && r.Command != 32 && r.Command != 33) << +r.Command;
}

TEST_F(Ventrio, ClosingDuringAJobClosesASecondLater)
{
    peer.InjectFault({sim::TAxo7FaultKind::Silence, -1, std::nullopt});
    Find<QPushButton>("btnRead")->click();
    ASSERT_TRUE(peer.WaitForRequests(1, std::chrono::seconds(30)));
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Closing());
    EXPECT_FALSE(Find<QPushButton>("btnRead")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("btnWrite")->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
    EXPECT_TRUE(WaitUntil([&] { return !window->JobRunning(); }));
    EXPECT_TRUE(Find<QPushButton>("btnWrite")->isEnabled() == false);
}

// ---- Interrupted writes, closing during a write, Enter after a job

const std::string kAborted = "Operation abgebrochen !";
const std::string kLine = "Der Schreibvorgang wurde nicht beendet: das Gerät enthält jetzt möglicherweise "
                          "unvollständige Einstellungen. Bitte erneut schreiben !";

// A device of its own for one case: a lost port cannot be used again.
struct TOwnDevice {
    std::shared_ptr<TSimAxo7> Device = std::make_shared<TSimAxo7>();
    sim::TSimAxo7Peer Peer{Device};
};

TEST_F(Ventrio, AWriteThatStopsHalfwaySaysSo)
{
    const TScopedClock fast(0.01);  // the close of the third way waits 30 s (nominal)
    using axo::test::TJobStop;
    struct Case {
        axo::test::TWriteCase Stop;  // a silent device is closed
        std::set<uint8_t> written;   // the addresses in the journal of the device's writes
    };
    // The first write is the memory write [40 | 0 98 ...] of the file number's high byte; the
    // request [44] before it. An exception refuses the fourth write; a lost port or a silent
    // device comes at the first one, which the device took (a silent one at every try).
    const Case cases[] = {
        {{TJobStop::Exception, false}, {}}, {{TJobStop::Exception, true}, {98, 99, 100}},
        {{TJobStop::PortLost, false}, {}},  {{TJobStop::PortLost, true}, {98}},
        {{TJobStop::Silent, false}, {}},    {{TJobStop::Silent, true}, {98}},
    };
    const auto command = [](const axo::test::TWriteCase& c) { return uint8_t(c.AfterFirstWrite ? 40 : 44); };
    std::shared_ptr<TOwnDevice> own;
    axo::test::TInterruptedWrite<axo::test::TOneWrite> rig;
    rig.Open = [&](const axo::test::TOneWrite&) -> std::shared_ptr<void> {
        own = std::make_shared<TOwnDevice>();
        EXPECT_TRUE(own->Peer.IsOpen());
        MakeWindow(own->Peer.SlavePath());
        return own;
    };
    rig.Inject = [&](const axo::test::TOneWrite&, const axo::test::TWriteCase& c) {
        switch (c.How) {
        case TJobStop::Exception:
            if (c.AfterFirstWrite)
                own->Device->FailWrite(4, 5);
            else
                own->Device->InjectException({44, 5, false, 1});
            break;
        case TJobStop::PortLost: own->Peer.InjectFault({sim::TAxo7FaultKind::HangUp, 1, command(c)}); break;
        case TJobStop::Silent: own->Peer.InjectFault({sim::TAxo7FaultKind::Silence, -1, command(c)}); break;
        }
    };
    rig.FailureBox = false;  // the window says it in its status bar alone
    rig.Start = [&](const axo::test::TOneWrite&) { Find<QPushButton>("btnWrite")->click(); };
    rig.Retried = [&](const axo::test::TOneWrite&, const axo::test::TWriteCase& c) {
        const auto r = own->Peer.Requests();
        return std::count_if(r.begin(), r.end(), [&](const auto& q) { return q.Command == command(c); }) >= 2;
    };
    rig.Cancel = [&](const axo::test::TWriteCase& c) {
        // Once the write had begun, the window says so before it goes.
        if (c.AfterFirstWrite)
            dialogs->PressEnter();
        window->close();
        EXPECT_TRUE(window->isVisible()) << "the close waits for the write";
        ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
        ASSERT_TRUE(WaitUntil([&] { return window->State() == vsAborted; }));
        ASSERT_EQ(dialogs->Calls().size(), c.AfterFirstWrite ? 1u : 0u);
        if (c.AfterFirstWrite) {
            EXPECT_EQ(dialogs->Last().Message.Text, kAborted + "\r\n" + kLine);
        }
        dialogs->Clear();
    };
    rig.Expect = [&](const axo::test::TOneWrite&, const axo::test::TWriteCase& c) {
        EXPECT_EQ(window->State(), vsAborted);
        // A line that hangs up names its port and the system's reason.
        const std::string lost =
            c.How == TJobStop::PortLost ? "\n" + own->Peer.SlavePath() + ": " + std::strerror(EIO) : "";
        EXPECT_EQ(Status(), axo::test::WithLine(kAborted + lost, kLine, c, " "));
        ExpectStatusWhole();
        std::set<uint8_t> addresses;
        for (const TSimAxo7Write& w : own->Device->Writes())
            addresses.insert(w.Address);
        EXPECT_EQ(addresses, axo::test::RowOf(cases, c).written);
    };
    DriveInterruptedWrites(rig);

    // In English the line names the device as well.
    ApplyVentrioLanguage(1);
    TOwnDevice english;
    const axo::test::TEndJobsOnExit endJobs;  // before the device goes
    MakeWindow(english.Peer.SlavePath());
    english.Device->FailWrite(2, 5);
    EXPECT_EQ(Run("btnWrite"), vsAborted);
    EXPECT_EQ(
        Status(),
        "Operation canelled ! Writing was not completed: the device may now hold incomplete settings. Please write "
        "again!");
    ExpectStatusWhole();
}

// Closing during a write waits for its end: the device gets all eight values, and the window
// closes after the job's message.
TEST_F(Ventrio, ClosingDuringAWriteWaitsForItsEnd)
{
    const size_t silenced = peer.SilencedCount();
    peer.InjectFault({sim::TAxo7FaultKind::Silence, -1, 40});
    Find<QPushButton>("btnWrite")->click();
    const auto begun = [&] { return window->WriteBegun(); };
    ASSERT_TRUE(WaitDuringSilence(begun, [&] { return peer.SilencedCount() - silenced; }, "its write began"));
    // The write's bound in real time: the job, whose exchanges keep their real deadlines, ends
    // before it however busy the machine is.
    const TScopedClock realBound(1.0);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Find<QPushButton>("btnRead")->isEnabled());
    peer.ClearFaults();
    ASSERT_TRUE(WaitDuringJob([&] { return !window->isVisible(); }, "the window closed"));
    EXPECT_EQ(window->State(), vsDone);
    std::set<uint8_t> addresses;
    for (const TSimAxo7Write& w : device->Writes())
        addresses.insert(w.Address);
    EXPECT_EQ(addresses, (std::set<uint8_t>{98, 99, 100, 101, 102, 103, 104, 105}));
}

// After a job, done or failed, the focus is on the read button, not on the exit button: Enter reads.
TEST_F(Ventrio, EnterAfterAJobReadsAtMost)
{
    for (bool fails : {false, true})
        for (const char* button : {"btnRead", "btnWrite"}) {
            SCOPED_TRACE(std::string(button) + (fails ? " failed" : " done"));
            window->activateWindow();
            // Both jobs ask [44] before they read or write; an exception answer to it fails the job.
            if (fails)
                device->InjectException({44, 5, false, 1});
            EXPECT_EQ(Run(button), fails ? vsAborted : vsDone);
            QWidget* focus = window->focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(focus->objectName().toStdString(), "btnRead");
            device->ClearWrites();
            QTest::keyClick(focus, Qt::Key_Return);
            EXPECT_EQ(window->State(), vsReading);
            ASSERT_TRUE(WaitUntil([&] { return window->State() != vsReading; }));
            EXPECT_EQ(window->State(), vsDone);
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(device->Writes().empty());
        }
}

TEST_F(Ventrio, BothLanguages)
{
    struct Case {
        int language;
        // Read, Write, Exit, port, file number, last calibrated, done, refused file number
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {0,
         {"&Lesen", "&Schreiben", "Be&enden", "Serieller Port", "Dateinummer", "Letzte Kalibrierung",
          "Operation erfolgreich beendet !", "Ungültige Dateinummer (0..65535) !"}},
        {1,
         {"&Read", "&Write", "E&xit", "Serial port", "File number", "Last calibrated",
          "Operation successfully completed !", "Invalid file number (0..65535)!"}},
    };
    for (const auto& c : cases) {
        TTextRef::ResetAll();
        EXPECT_EQ(ApplyVentrioLanguage(c.language), c.language);
        TForm1 w;
        const auto text = [&](const char* name) {
            if (auto* b = w.findChild<QPushButton*>(name))
                return b->text().toStdString();
            return w.findChild<QLabel*>(name)->text().toStdString();
        };
        EXPECT_EQ((std::vector<std::string>{text("btnRead"), text("btnWrite"), text("btnExit"), text("lblPort"),
                                            text("lblFileNumber"), text("lblLastCalibrated"),
                                            LoadLangString(text::Done), LoadLangString(text::BadFileNumber)}),
                  c.texts);
        EXPECT_EQ(text("lblFlow"), "Flow measurement");
        EXPECT_EQ(text("lblAir"), "Air quality test");
        EXPECT_EQ(w.windowTitle().left(18).toStdString(), "AXO AXO7 Ventrio V");
    }
    EXPECT_EQ(VentrioTextRows().size(), 14u);
    EXPECT_STREQ(VentrioTextRows()[11].English, "Operation canelled !");
}

// A port that will not open: the status adds, on a line of its own, the port and the system's
// reason, in each language of the window.
TEST_F(Ventrio, APortThatWillNotOpenIsNamedWithTheReason)
{
    const std::string port = "/dev/axo-no-such-port";
    const std::string line = "\n" + port + ": " + std::strerror(ENOENT);
    const std::pair<int, std::string> cases[] = {{0, "Operation abgebrochen !" + line},
                                                 {1, "Operation canelled !" + line}};
    for (const auto& [language, status] : cases) {
        SCOPED_TRACE(language);
        window.reset();
        TTextRef::ResetAll();
        ASSERT_EQ(ApplyVentrioLanguage(language), language);
        MakeWindow(port);
        EXPECT_EQ(Run("btnRead"), vsAborted);
        EXPECT_EQ(Status(), status);
        // The next job that fails otherwise says nothing of the port.
        Find<QComboBox>("cbPort")->setCurrentText(QString::fromStdString(peer.SlavePath()));
        SetDevice([](auto& s) { s.BaseType = 16; });
        EXPECT_EQ(Run("btnRead"), vsAborted);
        EXPECT_EQ(Status(), language == 0 ? "Operation abgebrochen !" : "Operation canelled !");
    }
}

TEST_F(Ventrio, EveryTextFitsAtTheDefaultSizeInBothLanguages)
{
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        TTextRef::ResetAll();
        ApplyVentrioLanguage(language);
        TForm1 w;
        w.show();
        w.findChild<QComboBox*>("cbPort")->setEditText("/dev/ttyUSB10");  // a long name of a real port
        // The longest status text: the refused file number.
        w.findChild<TValidateEdit*>("edFileNumber")->setText("65536");
        w.findChild<QPushButton*>("btnWrite")->click();
        EXPECT_EQ(w.statusBar()->currentMessage().toStdString(), LoadLangString(text::BadFileNumber));
        const auto cut = axo::test::CutTextsOnEveryPage(&w);
        EXPECT_TRUE(cut.empty()) << axo::test::JoinLines(cut);
        for (int state : {vsReading, vsWriting, vsDone, vsAborted}) {
            w.SetState(state);
            const auto status = axo::test::CutStatusTexts(w.statusBar());
            EXPECT_TRUE(status.empty()) << state << axo::test::JoinLines(status);
        }
    }
    TTextRef::ResetAll();
}

// Return pressed twice during a job, as a habit, presses nothing: the program stays open, the job
// runs to its end, and only the one read that Return starts after it follows.
TEST_F(Ventrio, ReturnDuringAJobPressesNothing)
{
    for (const char* button : {"btnRead", "btnWrite"}) {
        SCOPED_TRACE(button);
        const bool write = std::string(button) == "btnWrite";
        device->ClearWrites();
        window->activateWindow();
        Find<QPushButton>(button)->setFocus();
        QTest::keyClick(Find<QPushButton>(button), Qt::Key_Return);
        EXPECT_EQ(window->State(), write ? vsWriting : vsReading);
        ASSERT_NO_FATAL_FAILURE(axo::test::PressReturnTwiceDuringAJob(*window));
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->Closing());
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(window->State(), vsDone);
        EXPECT_EQ(device->Writes().size(), write ? 8u : 0u);
        device->ClearWrites();
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        EXPECT_EQ(window->State(), vsReading);
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(window->State(), vsDone);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(device->Writes().empty());
    }
}

// A two-line status (the port and its reason) makes the window taller; the one-line status of the
// next job makes it as tall as before again.
TEST_F(Ventrio, TheWindowShrinksBackAfterATwoLineStatus)
{
    MakeWindow("/dev/axo-no-such-port");
    QCoreApplication::processEvents();
    const int height = window->height();
    EXPECT_EQ(Run("btnRead"), vsAborted);
    ASSERT_NE(Status().find('\n'), std::string::npos);
    QCoreApplication::processEvents();
    EXPECT_GT(window->height(), height) << "two lines need more room";
    ExpectStatusWhole();
    Find<QComboBox>("cbPort")->setCurrentText(QString::fromStdString(peer.SlavePath()));
    EXPECT_EQ(Run("btnRead"), vsDone);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->height(), height);
    ExpectStatusWhole();
}

// Tab goes from control to control: each date field is one stop, as the port box and the file number.
TEST_F(Ventrio, EachDateFieldIsOneTabStop)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Find<QWidget>("cbPort")->setFocus(Qt::TabFocusReason);
    std::vector<std::string> stops;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"edFileNumber", "dtpFlow", "dtpAir", "btnRead", "btnWrite"}));
    // Backwards likewise.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "dtpFlow");
}
