// The AXO880 set-up window against a simulated AXO880 on a pseudo-terminal: start-up actions,
// every job of the job table, cancelling, failures, demo mode, the format that closing waits for
// and the single-instance rule.
#include "common/uAxoDateTime.h"
#include "common/uAxoDlgFake.h"
#include "common/uAxoReg1V0.h"
#include "common/uFiles1V1.h"
#include "common/uLangText.h"
#include "common/uLanguage1V2.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uStatusArea.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWinTools1V4.h"
#include "common/uWriteIncomplete.h"
#include "link/uAxoPortList.h"
#include "link/uJobEvents.h"
#include "loggers/axo880/uAXO880.h"
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "loggers/uCommandSet.h"
#include "platform/uClock.h"
#include "platform/uDeviceMap.h"
#include "platform/uJobFailure.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uAxo880DisplayPage.h"
#include "programs/setup/uAxo880LimitsPage.h"
#include "programs/setup/uAxo880RecordPage.h"
#include "programs/setup/uAxo880SettingsPages.h"
#include "programs/setup/uFormatPage.h"
#include "programs/setup/uAxo880SetupProgram.h"
#include "programs/setup/uAxo880SetupTexts.h"
#include "programs/setup/uChannelCal.h"
#include "programs/setup/uChannelFormat.h"
#include "programs/setup/uForecast.h"
#include "programs/setup/uSetupRecordShared.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"
#include "programs/setup/uStartupRead.h"
#include "sim/uSimLoggerAXO880.h"
#include "sim/uSimPeer.h"
#include "sim/uSimRegistration.h"
#include "sim/uSimSetupLogger.h"
#include "tests/programs/setup/support_setup880.h"
#include "tests/support/support_files.h"
#include "tests/support/support_fit.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_keys.h"
#include "tests/support/support_language.h"
#include "tests/support/support_process.h"
#include "tests/support/support_setup_tables.h"
#include "tests/support/support_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <grp.h>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace axo::setup::test {
namespace {

using J880 = TSetupCommThread_AXO880;

// Index of the last of the 1024 blocks that the format test expects erased, so busy polls set on
// this block meet the format's very first erase.
constexpr int kFirstBusyBlock = 1023;  // the format erases the last block first

// The window tests build on TSetup880Fixture, whose simulated logger, peer, dialog fake and window
// helpers they all share. SetUp gives channel 0 a raw value, so the live value label has a number
// to show.
class Setup880Window : public TSetup880Fixture {
protected:
    void SetUp() override
    {
        TSetup880Fixture::SetUp();
        // The raw value 123 on channel 0 is shown as "= 12.3 V" with one decimal. The frozen test
        // later sets 55 and expects "= 5.5 V".
        logger_->Update([](sim::TSimAxo880State& s) { s.RawValue[0] = 123; });
    }
    // The record describes the connected logger.
    void ReadFirst()
    {
        // A plain read. The serial check stops the test at once if the window's record does not
        // describe the simulated logger. Clearing the dialog fake afterwards lets each caller
        // count only the boxes of its own steps.
        RunJob(J880::jobRead);
        ASSERT_EQ(Window().Record().SerialNumber, kSerial);
        dialogs_->Clear();
    }
    // No text of the widget (on every notebook page) is cut off.
    static void ExpectFits(QWidget* w, bool everyPage)
    {
        // CutTextsOnEveryPage walks every notebook page, while CutTexts takes only what is shown
        // now. A non-empty result names each cut text, printed below the widget's object name.
        const auto cut = everyPage ? axo::test::CutTextsOnEveryPage(w) : axo::test::CutTexts(w);
        EXPECT_TRUE(cut.empty()) << w->objectName().toStdString() << axo::test::JoinLines(cut);
    }
    // The status text is shown whole at the window's size, and whole as the bar's tooltip.
    void ExpectStatusWhole()
    {
        // Measures the window's own status bar, so the text set last by SetStatusText is the one
        // checked.
        const auto cut = axo::test::CutStatusTexts(Window().statusBar());
        EXPECT_TRUE(cut.empty()) << axo::test::JoinLines(cut);
    }
    // In every group of every notebook page the rows sit together right below the caption.
    static void ExpectRowsTogether(QWidget* w)
    {
        // Each gap found is printed on a line of its own, under the object name of the widget
        // checked.
        const auto gaps = axo::test::LayoutGapsOnEveryPage(w);
        EXPECT_TRUE(gaps.empty()) << w->objectName().toStdString() << axo::test::JoinLines(gaps);
    }
    // A read on the port that will not open, in each language: box and status bar give the text of
    // code 2, the port and the reason, and the hint for the group when one is given.
    void ExpectPortFailureInEachLanguage(const std::string& port, int error, const std::string& group);
    // The window made anew in each language, its internal pages on, its start-up and search ended.
    void InEachLanguage(const std::function<void()>& check)
    {
        // Access code 4711 shows the internal page, as the access-code test proves, so its texts
        // are checked too. The code is set back to 0 after the three languages.
        RegMain().intern = 4711;
        // Languages 0, 1 and 2 are those of the language table; the port failure texts below show
        // them as German, English and French.
        for (int language : {0, 1, 2}) {
            SCOPED_TRACE(language);
            ApplyLanguage(Axo880SetupLanguageTable(), language);
            // An empty command line starts no read. The window is built anew after each language
            // switch, so all of its texts come from the new language.
            SetCommandLine({});
            MakeWindow();
            // The window takes the search's results into the port box as the search ends.
            ASSERT_TRUE(WaitStartUp());
            // The check must not run before the search ends, or the port box could still change
            // under it.
            ASSERT_TRUE(WaitUntil([] { return !PortSearchRunning(); }));
            check();
            // Resets the text references before the next pass applies another language.
            TTextRef::ResetAll();
        }
        RegMain().intern = 0;
    }
    // Read from the logger, every page (the sub-notebooks shown after their reads) and the dialogs
    // it opens show all their texts, and the rows of every group lie together below its caption.
    void ExpectEveryPageLaidOut()
    {
        // Reads the record, then the settings, display and internal blocks, so every page has real
        // contents before its layout is measured.
        ReadFirst();
        RunJob(TSetupCommThread_AXO880::jobReadMisc);
        RunJob(TSetupCommThread_AXO880::jobReadDisplay);
        RunJob(TSetupCommThread_AXO880::jobReadInternal);
        // The limits tab is enabled only through the base page; enabling it here lets the
        // every-page checks reach it as well.
        Window().Notebook()->setTabEnabled(pgLimits, true);
        ExpectFits(&Window(), true);
        ExpectRowsTogether(&Window());

        // The forecast and both channel dialogs are windows of their own. Each one is shown,
        // checked on all its pages and closed or hidden again, so the next check starts clean.
        Forecast().show();
        ExpectFits(&Forecast(), true);
        Forecast().close();
        for (QWidget* dialog :
             std::initializer_list<QWidget*>{&Window().ChannelCalDialog(), &Window().ChannelFormatDialog()}) {
            dialog->show();
            ExpectFits(dialog, true);
            dialog->hide();
        }
    }
};

TEST_F(Setup880Window, StartUpReadFillsTheWindow)
{
    // "r:s" asks for a read at start-up. Without a second argument of false, the fixture's command
    // line also names the simulated logger's port, as the test of the command-line port shows.
    SetCommandLine({"r:s"});
    MakeWindow();
    // Checked before waiting: the notebook stays hidden while the start-up read still runs.
    EXPECT_FALSE(Window().Notebook()->isVisible()) << "hidden until the first record is shown";
    ASSERT_TRUE(WaitStartUp());
    ASSERT_EQ(Window().Record().SerialNumber, kSerial);

    // The expected texts are those of the default language, German. The serial label shows kSerial
    // as 12345.
    EXPECT_EQ(Label("lblType"), "AXO880");
    EXPECT_EQ(Label("lblSN"), "12345");
    EXPECT_EQ(Label("lblState"), "inaktiv");
    EXPECT_EQ(Label("lblVersion"), "1.00 [26126]");
    EXPECT_EQ(Label("lblFreeMemory"), "100%");
    EXPECT_EQ(Label("lblCH0Name"), "CH0");
    // 123 from SetUp with one decimal gives "= 12.3 V".
    EXPECT_EQ(Label("lblCH0"), "= 12.3 V");
    EXPECT_EQ(Label("lblCH14Name"), "CH14");
    EXPECT_EQ(Status(), "AXO erfolgreich gelesen..");
    EXPECT_TRUE(Window().Notebook()->isVisible());
    // "r:s" opens on the base page; the next test shows "r:f" opening on the format page instead.
    EXPECT_EQ(Window().Notebook()->currentIndex(), pgBase);
    EXPECT_TRUE(Button("btnRead")->isEnabled());
    EXPECT_TRUE(Button("btnExit")->isVisible());
    EXPECT_FALSE(Button("btnCancel")->isVisible());
    // A plain read shows the whole record, so no full read is left owed.
    EXPECT_FALSE(Window().Record().FullReadNeeded);
    EXPECT_TRUE(dialogs_->Calls().empty());
}

TEST_F(Setup880Window, StartUpActionsAreCaseSensitive)
{
    struct Case {
        const char* arg;
        bool reads;
        int page;
    };
    // Each case gives the argument, whether it reads, and the page shown after the read; -1 marks
    // cases without a read, where no page is checked. "r:S" differs from "r:s" only in case and
    // starts no read at all.
    const Case cases[] = {
        {"r:s", true, pgBase}, {"r:o", true, pgBase}, {"r:f", true, pgFormat}, {"r:S", false, -1}, {"", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        // The peer's log is cleared for each case, so an empty request list proves that this
        // case's window sent nothing.
        peer_.ClearLog();
        SetCommandLine({c.arg});
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
        if (c.reads) {
            ASSERT_EQ(Status(), "AXO erfolgreich gelesen..");
            EXPECT_EQ(Window().Notebook()->currentIndex(), c.page);
        } else {
            // Without a read no request reaches the peer, and the serial label keeps its
            // placeholder "?".
            EXPECT_TRUE(peer_.Requests().empty());
            EXPECT_FALSE(Window().Notebook()->isVisible());
            EXPECT_EQ(Label("lblSN"), "?");
        }
        // The port search still runs after start-up. Waiting for it keeps it from reaching into
        // the next case's window.
        EXPECT_TRUE(WaitUntil([] { return !PortSearchRunning(); }));
    }
}

TEST_F(Setup880Window, StartUpReadWithoutAPortReadsTheLoggerTheSearchFound)
{
    struct Case {
        const char* arg;
        bool registered;  // the logger's port is in the device map
        int page;
    };
    // "r:s" appears twice, once with the port registered and once without, so only the device map
    // decides whether the search finds a logger.
    const Case cases[] = {{"r:s", true, pgBase}, {"r:f", true, pgFormat}, {"r:s", false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arg) + (c.registered ? " registered" : " not registered"));
        // The registration lives only in this pass of the loop. The optional is destroyed at the
        // pass's end, taking the port out of the device map again.
        std::optional<sim::TSimRegistration> registration;
        if (c.registered)
            registration.emplace(std::string(kUsbPortValuePrefix) + "AXO880", peer_.SlavePath());
        peer_.ClearLog();
        dialogs_->Clear();
        // Without a registered port the window shows exactly one box, the refusal, which the fake
        // answers with Enter.
        if (!c.registered)
            dialogs_->PressEnter();
        // false keeps the port off the command line, so the read can only use a port the search
        // found.
        SetCommandLine({c.arg}, false);
        MakeWindow();
        const std::string refused = "Kein AXO gefunden: an keinem seriellen Port antwortet ein AXO dieses Typs !";
        // The read waits for the search: it starts, or is refused, as the window handles the search's end.
        ASSERT_TRUE(WaitStartUp());
        // Both must be over: a refused read starts no job, and an accepted one runs only after the
        // search ended.
        ASSERT_TRUE(WaitUntil([&] { return !PortSearchRunning() && !Window().JobRunning(); }));
        if (c.registered) {
            EXPECT_EQ(Status(), "AXO erfolgreich gelesen..");
            EXPECT_EQ(Label("lblSN"), "12345");
            EXPECT_EQ(Window().Notebook()->currentIndex(), c.page);
            EXPECT_TRUE(Messages().empty());
        } else {
            EXPECT_EQ(Status(), refused);
            // The refusal goes to the box and the status bar alike. Not one request reached the
            // peer, because no port was known.
            EXPECT_EQ(Messages(), std::vector<std::string>{refused});
            EXPECT_TRUE(peer_.Requests().empty());
            EXPECT_EQ(Label("lblSN"), "?");
            EXPECT_TRUE(Button("btnRead")->isEnabled());
        }
    }
}

// A port given with "p:" that the device map does not list: the start-up read uses it, and when the
// search finds no logger the box shows it, and the next job uses it again.
TEST_F(Setup880Window, PortOfTheCommandLineShowsWhenTheSearchFindsNone)
{
    // The default command line: "r:s" with the simulated logger's port, which is not in the device
    // map here.
    SetCommandLine({"r:s"});
    MakeWindow();
    // The read comes first, the search after its end.
    ASSERT_TRUE(WaitStartUp());
    ASSERT_TRUE(WaitUntil([] { return !PortSearchRunning(); }));
    ASSERT_EQ(Status(), "AXO erfolgreich gelesen..");
    auto* box = Window().findChild<QComboBox*>("cbxInterfacePort");
    // The search found nothing, so the one entry is the command line's port, shown as the bare
    // path without a serial.
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentText().toStdString(), peer_.SlavePath());
    // Clearing the log first lets the next read prove that it still talks to the same port.
    peer_.ClearLog();
    ReadFirst();
    EXPECT_FALSE(peer_.Requests().empty());
    EXPECT_EQ(Label("lblSN"), "12345");
}

TEST_F(Setup880Window, EveryTextFitsAtTheDefaultSizeInEachLanguage)
{
    // The registration is made once, outside the language loop, so the search of every new window
    // finds the logger.
    const sim::TSimRegistration registration(std::string(kUsbPortValuePrefix) + "AXO880", peer_.SlavePath());
    InEachLanguage([&] {
        // Before the first read: the notebook still hidden, the search's logger in the port box.
        auto* ports = Window().findChild<QComboBox*>("cbxInterfacePort");
        // The one entry is the logger the search found. The long entry added next tests that the
        // box is wide enough for long port names.
        ASSERT_EQ(ports->count(), 1);
        ports->addItem("/dev/ttyUSB10, SN4294967295, ABCDEFGHIJKL");  // a long name of a real port
        ExpectFits(&Window(), false);
        std::vector<std::string> status;
        // Each job's result text is collected here; the status bar must show each one whole.
        for (TSetupJob880 job : {J880::jobRead, J880::jobWriteAndStart, J880::jobStop, J880::jobReadMisc,
                                 J880::jobWriteMisc, J880::jobFormat, J880::jobReadInternal, J880::jobWriteInternal})
            status.push_back(TfrmMain::JobResultText(job));
        for (const TTextRef* t : {&text::Reading, &text::Starting, &text::Stopping, &text::Writing, &text::Formatting,
                                  &text::Cancelled, &text::InvalidAnswer, &text::NoLoggerFound})
            status.push_back(LoadLangString(*t));
        // Every failure text, alone and with the line of an interrupted write (in the chosen
        // language, and in German as the internal page gives it).
        for (int code : {2, 4, 5, 7, 14, 30, 41, 42, 43, 99}) {
            // Code 2 is the port that will not open, and 14 is the exception the logger reports,
            // as other tests show. Each code is tried bare and with the interrupted-write line,
            // which gives the longest texts.
            status.push_back(FailedJobText(code));
            for (TLineLanguage line : {TLineLanguage::Chosen, TLineLanguage::German})
                status.push_back(FailedJobText(code) + " " + WriteIncompleteLine(TWrittenUnit::Axo, line));
        }
        // Each text is set in turn. It must fit the bar at the default size, and also appear whole
        // in the bar's tooltip.
        for (const std::string& t : status) {
            Window().SetStatusText(t);
            ExpectFits(Window().statusBar(), false);
            ExpectStatusWhole();
        }

        // Makes sure the reads of ExpectEveryPageLaidOut go to the search's logger, not to the
        // long entry added above.
        ports->setCurrentIndex(0);
        ExpectEveryPageLaidOut();
    });
}

// A logger with some channels absent: their rows go, the labels of the groups left are shorter.
TEST_F(Setup880Window, EveryPageIsLaidOutWithChannelsAbsentInEachLanguage)
{
    // Only channels 0, 1, 2, 5 and 10 are present. One bit is set per present channel, so the mask
    // ends as 0x0427: 0x7 for bits 0 to 2, 0x20 for bit 5 and 0x400 for bit 10.
    logger_->Update([](sim::TSimAxo880State& s) {
        // p, T; Ua without its two neighbours; RH without three; no channel 9; one of the last four.
        const std::pair<int, const char*> present[] = {{0, "p"}, {1, "T"}, {2, "Ua"}, {5, "RH"}, {10, "Ux"}};
        s.PresentMask = 0;
        for (const auto& [ch, name] : present) {
            // The | promotes to unsigned int, hence the cast back to the mask's 16-bit type.
            s.PresentMask = static_cast<uint16_t>(s.PresentMask | (1u << ch));
            // Name and BaseName get the same short name, so the group labels show it whichever of
            // the two is used.
            s.Channels[static_cast<size_t>(ch)].Name = s.Channels[static_cast<size_t>(ch)].BaseName = name;
        }
    });
    InEachLanguage([&] {
        ExpectEveryPageLaidOut();
        // Groups 0, 1, 2 and 4 list only their present channels, joined with ", ". Group 3 has
        // none, so its label hides.
        const std::pair<int, const char*> labels[] = {{0, "p, T"}, {1, "Ua"}, {2, "RH"}, {4, "Ux"}};
        for (const auto& [group, text] : labels)
            EXPECT_EQ(Base().lbl[static_cast<size_t>(group)]->text().toStdString(), text) << "group " << group;
        EXPECT_TRUE(Base().lbl[3]->isHidden()) << "channel 9 is absent";
    });
}

// The base page's groups end just below their last row, at the default size and in a taller window:
// the room the page has to spare lies outside them, above the buttons.
TEST_F(Setup880Window, BasePageGroupsEndBelowTheirLastRowAtEverySize)
{
    SetCommandLine({});
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    Window().Notebook()->setCurrentIndex(pgBase);
    QCoreApplication::processEvents();
    // The size right after the read is the default size, the base against which each taller window
    // is compared.
    const QSize standard = Window().size();
    // RoomBelowLastRows gives, for each group, the room between its last row and the group's
    // bottom edge. Four groups are expected on the base page.
    const auto atDefault = axo::test::RoomBelowLastRows(&Base());
    ASSERT_EQ(atDefault.size(), 4u) << "sensors, options, rate, record control";
    for (const auto& [group, room] : atDefault)
        EXPECT_GE(room, 0) << group << ": the last row reaches below the frame";
    for (int taller : {120, 300, 700}) {
        SCOPED_TRACE(taller);
        // Only the height grows; the width stays that of the default size.
        Window().resize(standard.width(), standard.height() + taller);
        // Layout requests are posted events. Sending them first lets the layout settle before the
        // room is measured again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        ASSERT_EQ(Window().height(), standard.height() + taller);
        // The same room per group as at the default size means that none of the extra height went
        // into a group.
        EXPECT_EQ(axo::test::RoomBelowLastRows(&Base()), atDefault) << "the spare room went into a group";
        const auto gaps = axo::test::LayoutGaps(&Base());
        EXPECT_TRUE(gaps.empty()) << axo::test::JoinLines(gaps);
    }
}

TEST_F(Setup880Window, DemoModeShowsTheDemoRecordAndStartsNoJob)
{
    // "r:d" starts demo mode, in which the record is shown without any job being run.
    SetCommandLine({"r:d"});
    MakeWindow();
    // The notebook appears once the demo record is shown, which is all the demo start-up does.
    ASSERT_TRUE(WaitUntil([&] { return Window().Notebook()->isVisible(); }));
    EXPECT_TRUE(DemoMode());
    EXPECT_TRUE(Window().windowTitle().endsWith(" [Demo-Modus]")) << Window().windowTitle().toStdString();
    EXPECT_EQ(Status(), "AXO erfolgreich gelesen..");

    dialogs_->PressEnter();
    // In demo mode the read button answers with an information box and starts no job; the queued
    // Enter closes that box.
    Button("btnRead")->click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Abbruch, da Demo-Modus !"});
    EXPECT_EQ(dialogs_->Last().Message.Type, TMsgDlgType::mtInformation);
    EXPECT_FALSE(Window().JobRunning());
    EXPECT_TRUE(Button("btnRead")->isEnabled());
    EXPECT_TRUE(peer_.Requests().empty());
}

TEST_F(Setup880Window, JobResultTexts)
{
    // Codes 8 and 0 are built with JobOf and have no text of their own. Like the online value and
    // measure jobs, they give "OK". The reads and writes of the settings and the display share one
    // text each.
    const std::pair<TSetupJob880, const char*> cases[] = {
        {J880::jobRead, "AXO erfolgreich gelesen.."},
        {J880::jobWriteAndStart, "AXO erfolgreich beschrieben.."},
        {J880::jobStop, "AXO erfolgreich gestoppt.."},
        {J880::jobReadMisc, "Einstellungen erfolgreich gelesen.."},
        {J880::jobWriteMisc, "AXO-Einstellungen erfolgreich geschrieben.."},
        {J880::jobReadDisplay, "Einstellungen erfolgreich gelesen.."},
        {J880::jobWriteDisplay, "AXO-Einstellungen erfolgreich geschrieben.."},
        {J880::jobFormat, "AXO-Speicher erfolgreich formatiert.."},
        {J880::jobReadInternal, "Interne AXO-Einstellungen erfolgreich gelesen.."},
        {J880::jobWriteInternal, "Interne AXO-Einstellungen erfolgreich geschrieben.."},
        {JobOf<TSetupJob880>(8), "OK"},
        {J880::jobOnlineValues, "OK"},
        {J880::jobMeasureChannel, "OK"},
        {JobOf<TSetupJob880>(0), "OK"},
    };
    // CodeOf prints the job's number when a case fails.
    for (const auto& [job, textOf] : cases)
        EXPECT_EQ(TfrmMain::JobResultText(job), textOf) << CodeOf(job);
}

// Each job of the job table against the logger: its status text while it runs, its result text
// and the dialog its done message shows, if any.
TEST_F(Setup880Window, EveryJobOfTheJobTable)
{
    // dialogs lists the box texts the job's done message shows; one Enter is queued per expected
    // box.
    struct Case {
        TSetupJob880 job;
        const char* running;
        const char* done;
        std::vector<std::string> dialogs;
    };
    // The table runs in this order against one logger. Each write follows a read of its block, and
    // a fresh plain read follows the settings, display and internal work.
    const Case cases[] = {
        {J880::jobRead, "AXO wird gelesen..", "AXO erfolgreich gelesen..", {}},
        {J880::jobStop, "Daten-Aufzeichnung wird gestoppt..", "AXO erfolgreich gestoppt..", {}},
        {J880::jobWriteAndStart, "Daten-Aufzeichnung wird gestartet..", "AXO erfolgreich beschrieben..", {}},
        {J880::jobStop, "Daten-Aufzeichnung wird gestoppt..", "AXO erfolgreich gestoppt..", {}},
        {J880::jobReadMisc, "AXO wird gelesen..", "Einstellungen erfolgreich gelesen..", {}},
        {J880::jobWriteMisc, "AXO wird beschrieben..", "AXO-Einstellungen erfolgreich geschrieben..", {}},
        {J880::jobRead, "AXO wird gelesen..", "AXO erfolgreich gelesen..", {}},
        {J880::jobReadDisplay, "AXO wird gelesen..", "Einstellungen erfolgreich gelesen..", {}},
        {J880::jobWriteDisplay, "AXO wird beschrieben..", "AXO-Einstellungen erfolgreich geschrieben..", {}},
        {J880::jobRead, "AXO wird gelesen..", "AXO erfolgreich gelesen..", {}},
        {J880::jobFormat,
         "AXO wird formatiert..",
         "AXO-Speicher erfolgreich formatiert..",
         {"Formatierung erfolgreich beendet !"}},
        {J880::jobReadInternal, "AXO wird gelesen..", "Interne AXO-Einstellungen erfolgreich gelesen..", {}},
        {J880::jobWriteInternal, "AXO wird beschrieben..", "Interne AXO-Einstellungen erfolgreich geschrieben..", {}},
        {J880::jobRead, "AXO wird gelesen..", "AXO erfolgreich gelesen..", {}},
        {J880::jobOnlineValues, "AXO wird gelesen..", "OK", {"ERROR MSG_OK"}},
        {J880::jobMeasureChannel, "AXO wird gelesen..", "OK", {"ERROR MSG_OK"}},
    };
    logger_->Update([](sim::TSimAxo880State& s) { s.MemoryState = 0; });
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    for (const Case& c : cases) {
        SCOPED_TRACE(CodeOf(c.job));
        dialogs_->Clear();
        for (size_t i = 0; i < c.dialogs.size(); ++i)
            dialogs_->PressEnter();
        // StartJob shows its first argument as the status text. The checks right after it see the
        // busy window before any answer has come back.
        Window().StartJob(c.running, c.job);
        EXPECT_EQ(Status(), c.running);
        // While a job runs, the read button and the whole notebook are disabled.
        EXPECT_FALSE(Button("btnRead")->isEnabled());
        EXPECT_FALSE(Window().Notebook()->isEnabled());
        // WaitIdle returns once the window has handled the job's end; only then are the done text
        // and the boxes final.
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(Status(), c.done);
        EXPECT_EQ(Messages(), c.dialogs);
        EXPECT_TRUE(Button("btnRead")->isEnabled());
        EXPECT_TRUE(Button("btnExit")->isVisible());
    }
    // After the format of the table, the progress bar stays at 100.
    EXPECT_EQ(Window().findChild<QProgressBar*>("pgbFormat")->value(), 100);
    EXPECT_TRUE(Window().findChild<QWidget*>("SettingsPages")->isVisibleTo(&Window()) == false)
        << "the read after job 5 is of a logger whose settings must be read again";
}

TEST_F(Setup880Window, FrozenReadRefreshesOnlyTheInfoGroup)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    auto* freeze = Window().findChild<QCheckBox*>("chkFreeze");
    // Clicking freeze marks the info panel as frozen, which LooksFrozen checks by its look.
    freeze->click();
    ASSERT_TRUE(freeze->isChecked());
    QWidget* panel = Find<QWidget>("Panel7");
    EXPECT_TRUE(axo::test::LooksFrozen(panel));
    // While frozen, the notebook refuses a change of page and stays on the base page.
    Window().Notebook()->setCurrentIndex(pgFormat);
    EXPECT_EQ(Window().Notebook()->currentIndex(), pgBase) << "only the base page while frozen";

    // Another logger: the info group and live values follow it, the record must be read in full again.
    logger_->Update([](sim::TSimAxo880State& s) {
        // A new serial and raw value 55, so the read must show "777" and "= 5.5 V" with the one
        // decimal seen for 12.3.
        s.SerialNumber = 777;
        s.RawValue[0] = 55;
    });
    RunJob(J880::jobRead);
    EXPECT_EQ(Label("lblSN"), "777");
    EXPECT_EQ(Label("lblCH0"), "= 5.5 V");
    EXPECT_EQ(Window().Notebook()->currentIndex(), pgBase);
    EXPECT_TRUE(Window().Record().FullReadNeeded) << "not shown in full while frozen";
    // Unfreezing shows the record in full, which clears the flag the frozen read left set.
    freeze->click();
    EXPECT_FALSE(Window().Record().FullReadNeeded) << "unfreezing shows the whole record";
    EXPECT_TRUE(axo::test::LooksUnfrozen(panel));
}

TEST_F(Setup880Window, ReadButtonClosesTheForecastAndReads)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    // An empty input with kNoCapacity is enough to show the forecast window.
    Forecast().ShowForecast(TForecastInput{}, kNoCapacity);
    ASSERT_TRUE(Forecast().isVisible());
    // The click both hides the forecast and starts the read. The running text and job are checked
    // before the job ends.
    Button("btnRead")->click();
    EXPECT_FALSE(Forecast().isVisible());
    EXPECT_EQ(Status(), "AXO wird gelesen..");
    EXPECT_EQ(Window().RunningJob(), J880::jobRead);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Label("lblSN"), "12345");
}

// The forecast has no button of its own: Escape closes it, wherever its focus is.
TEST_F(Setup880Window, EscapeClosesTheForecast)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    // One combo box and one memo. The forecast is shown again before each, and Escape is sent to
    // the control that holds the focus.
    for (const char* focus : {"ComboBox1", "Memo1"}) {
        SCOPED_TRACE(focus);
        Forecast().ShowForecast(TForecastInput{}, kNoCapacity);
        ASSERT_TRUE(Forecast().isVisible());
        auto* control = Forecast().findChild<QWidget*>(focus);
        ASSERT_NE(control, nullptr);
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(Forecast().isVisible());
    }
}

// A port search during a job cannot open the port the job holds: the port box keeps that port,
// selected, and after the job it is as before it; the next read reads the same logger.
TEST_F(Setup880Window, APortSearchDuringAJobKeepsTheJobsPort)
{
    // The port comes from the search alone: no port of the command line stands in for it.
    const sim::TSimRegistration registration(std::string(kUsbPortValuePrefix) + "AXO880", peer_.SlavePath());
    SetCommandLine({}, false);
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ASSERT_TRUE(WaitUntil([] { return !PortSearchRunning(); }));
    auto* box = Find<QComboBox>("cbxInterfacePort");
    ASSERT_EQ(box->count(), 1);
    const std::string before = box->currentText().toStdString();
    // The search writes its entry as the path, ", SN" and the serial, e.g. the slave path followed
    // by ", SN12345".
    ASSERT_EQ(before, peer_.SlavePath() + ", SN" + std::to_string(kSerial));
    // The search's thread has let go of the port.
    ASSERT_TRUE(StopPortSearch(std::chrono::seconds(30)));

    // A silent logger keeps the read from ending, so the search started below runs while the job
    // holds the port.
    peer_.InjectFault(sim::TFault(sim::TFaultKind::Silence, -1));
    // The search's probes count too: the job holds the port once a request beyond them came.
    const size_t probes = peer_.Requests().size();
    Window().StartJob("AXO wird gelesen..", J880::jobRead);
    ASSERT_TRUE(peer_.WaitForRequests(probes + 1, std::chrono::seconds(30)));
    // Starts a new search through the refresh button's handler, as a click would.
    Window().sbnInterfaceRefreshClick();
    // The window has taken the search's results when no search runs any more.
    ASSERT_TRUE(WaitUntil([] { return !PortSearchRunning(); }));
    // Closes the box's popup, if the refresh opened it, before the box is checked.
    box->hidePopup();
    ASSERT_TRUE(Window().JobRunning()) << "the search ended during the job";
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(box->currentText().toStdString(), before);

    // Cancel ends the silent read. The faults are cleared only afterwards, so the read cannot end
    // any other way.
    Button("btnCancel")->click();
    ASSERT_TRUE(WaitIdle());
    peer_.ClearFaults();
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(box->currentText().toStdString(), before);
    // Zeroing the serial makes the next read prove by its own result that it reached the same
    // logger.
    Window().Record().SerialNumber = 0;
    RunJob(J880::jobRead);
    EXPECT_EQ(Window().Record().SerialNumber, kSerial);
}

TEST_F(Setup880Window, CancelEndsTheJobWithoutABox)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    // The logger stays silent, so the read keeps running until it is cancelled.
    peer_.InjectFault(sim::TFault(sim::TFaultKind::Silence, -1));
    Window().StartJob("AXO wird gelesen..", J880::jobRead);
    // While a job runs, the cancel button takes the exit button's place.
    ASSERT_TRUE(Button("btnCancel")->isVisible());
    EXPECT_FALSE(Button("btnExit")->isVisible());
    // Cancel is pressed only after the read's first request has gone out, so the job is already
    // talking to the port.
    ASSERT_TRUE(peer_.WaitForRequests(1, std::chrono::seconds(30)));
    Button("btnCancel")->click();
    ASSERT_TRUE(WaitIdle());
    // A cancel sets only the status text: the dialog fake records no call.
    EXPECT_EQ(Status(), "Aktion abgebrochen !");
    EXPECT_TRUE(dialogs_->Calls().empty());
    EXPECT_TRUE(Button("btnRead")->isEnabled());
}

TEST_F(Setup880Window, JobFailuresShowTheDeviceError)
{
    // arrange prepares the failure before the window is made. textStart is the start of the
    // expected box text; the rest of the text carries details.
    struct Case {
        const char* name;
        TSetupJob880 job;
        std::function<void()> arrange;
        const char* textStart;
    };
    // A path with no device cannot be opened; the exception fault makes the logger answer with an
    // exception; and job code 8 is no job the thread knows, which gives the unknown-command text.
    const Case cases[] = {
        {"device gone", J880::jobRead, [this] { SetCommandLine({"p:/dev/axo-gone"}, false); },
         "Kann seriellen Port nicht öffnen !"},
        {"exception status", J880::jobRead,
         [this] { peer_.InjectFault(sim::TFault(sim::TFaultKind::ExceptionStatus, 1)); }, "Der AXO meldet"},
        {"unknown job", JobOf<TSetupJob880>(8), [] {}, "Unbekannter Befehl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The command line is reset in each case. The first case's arrange then replaces it with
        // one that names only the missing device.
        SetCommandLine({});
        c.arrange();
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
        dialogs_->Clear();
        dialogs_->PressEnter();
        RunJob(c.job);
        ASSERT_EQ(Messages().size(), 1u);
        // rfind from position 0 can match only at the start, so it returns 0 exactly when the box
        // text begins with textStart.
        EXPECT_EQ(Messages()[0].rfind(c.textStart, 0), 0u) << Messages()[0];
        EXPECT_EQ(dialogs_->Last().Message.Type, TMsgDlgType::mtError);
        // The status bar shows the same text as the box.
        EXPECT_EQ(Status(), Messages()[0]);
        EXPECT_TRUE(Button("btnRead")->isEnabled());
        EXPECT_TRUE(Button("btnExit")->isVisible());
        // Clears the faults, so the next case's window talks to a logger that answers normally.
        peer_.ClearFaults();
    }

    // Jobs 4 to 14 refuse another logger than the one read.
    SetCommandLine({});
    // A new window without faults, read once, for the serial checks that follow.
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    // The record now names kSerial + 1 while the logger still answers with kSerial, so each listed
    // job refuses with the serial text.
    Window().Record().SerialNumber = kSerial + 1;
    for (TSetupJob880 job :
         {J880::jobReadMisc, J880::jobWriteMisc, J880::jobReadDisplay, J880::jobWriteDisplay, J880::jobFormat,
          J880::jobReadInternal, J880::jobWriteInternal, J880::jobOnlineValues, J880::jobMeasureChannel}) {
        SCOPED_TRACE(CodeOf(job));
        dialogs_->Clear();
        dialogs_->PressEnter();
        RunJob(job);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].rfind("Der angeschlossene AXO besitzt eine andere Serienummer !", 0), 0u);
        EXPECT_EQ(Status(), Messages()[0]);
        EXPECT_TRUE(Button("btnRead")->isEnabled());
    }
}

// A port that will not open: box and status bar give the text of code 2 and, on a line of its own,
// the port and the system's reason, in each language of the window.
void Setup880Window::ExpectPortFailureInEachLanguage(const std::string& port, int error, const std::string& group)
{
    // "\n\r" ends the first line. Each expected text is the code 2 text of one language followed
    // by this line. For a missing path and ENOENT, the second line is the path, ": " and
    // strerror(ENOENT).
    std::string line = "\n\r" + port + ": " + std::strerror(error);
    std::string texts[] = {"Kann seriellen Port nicht öffnen !" + line, "Cannot open serial port!" + line,
                           "Impossible d’ouvrir le port série !" + line};
    // The hint line is added only when a group is given. An empty group means the failure has no
    // group to name.
    if (!group.empty()) {
        texts[0] += "\n\rFügen Sie Ihren Benutzer der Gruppe " + group + " hinzu.";
        texts[1] += "\n\rAdd your user to the group " + group + ".";
        texts[2] += "\n\rAjoutez votre utilisateur au groupe " + group + ".";
    }
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        ApplyLanguage(Axo880SetupLanguageTable(), language);
        // false keeps only the given port on the command line, so the read uses exactly that port.
        SetCommandLine({"p:" + port}, false);
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
        dialogs_->Clear();
        dialogs_->PressEnter();
        RunJob(J880::jobRead);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], texts[language]);
        EXPECT_EQ(Status(), texts[language]);
        // The status bar draws each line break as one: its second line starts with the port, no blank.
        const auto* bar = qobject_cast<const TStatusBar*>(Window().statusBar());
        ASSERT_NE(bar, nullptr);
        // Split at '\n', the second line would start with '\r' if the pair were drawn as two
        // breaks.
        const QStringList lines = bar->ShownMessage().split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[1].startsWith(QString::fromStdString(port + ": "))) << lines[1].toStdString();
        TTextRef::ResetAll();
    }
}

TEST_F(Setup880Window, APortThatWillNotOpenIsNamedWithTheReasonInEachLanguage)
{
    // ENOENT: the path does not exist, so there is no group to name.
    ExpectPortFailureInEachLanguage("/dev/axo-gone", ENOENT, {});
}

// A device the user may not open also names the group that owns it. The superuser makes a
// pseudo-terminal of the group "dialout" (where there is one) that others may not open and runs the
// test again as "nobody"; an unprivileged user tries a file of its own without rights.
TEST_F(Setup880Window, APortTheUserMayNotOpenNamesTheGroupInEachLanguage)
{
    // Set only in the rerun as the unprivileged user. That process checks the given port with
    // EACCES and the group its parent chose.
    if (const char* port = std::getenv("AXO_TEST_REFUSED_PORT")) {
        ExpectPortFailureInEachLanguage(port, EACCES, std::getenv("AXO_TEST_REFUSED_GROUP"));
        return;
    }
    // As superuser, a real pseudo-terminal is made unreadable to others, and the test runs again
    // without privileges.
    if (::geteuid() == 0) {
        sim::TSimPeer device;
        ASSERT_TRUE(device.IsOpen());
        // getgrnam returns null where there is no "dialout" group; the pseudo-terminal's own group
        // is used then.
        const ::group* g = ::getgrnam("dialout");
        struct stat st {};
        ASSERT_EQ(::stat(device.SlavePath().c_str(), &st), 0);
        const gid_t gid = g ? g->gr_gid : st.st_gid;
        const ::group* owner = ::getgrgid(gid);
        ASSERT_NE(owner, nullptr);
        const std::string group = owner->gr_name;
        // Owner root, the chosen group and mode 0660: only root and that group may open it, so a
        // user outside the group gets EACCES.
        ASSERT_EQ(::chown(device.SlavePath().c_str(), 0, gid), 0);
        ASSERT_EQ(::chmod(device.SlavePath().c_str(), 0660), 0);
        // RunAsNobody reruns this one test with both variables set. An empty result means it could
        // not run that way, and the test is skipped.
        const auto status = axo::test::RunAsNobody(
            "Setup880Window.APortTheUserMayNotOpenNamesTheGroupInEachLanguage",
            {"AXO_TEST_REFUSED_PORT=" + device.SlavePath(), "AXO_TEST_REFUSED_GROUP=" + group});
        if (!status)
            GTEST_SKIP() << "cannot run as an unprivileged user here";
        // Exit status 0 means the rerun's checks all passed.
        EXPECT_EQ(*status, 0);
        return;
    }
    axo::test::TScratchDir dir;
    // Without privileges, a file of the user's own with mode 0 refuses opening with EACCES. Its
    // own group is the one the hint must name.
    const std::string port = dir.File("ttyS9");
    axo::test::WriteText(port, "");
    ASSERT_EQ(::chmod(port.c_str(), 0), 0);
    struct stat st {};
    ASSERT_EQ(::stat(port.c_str(), &st), 0);
    const ::group* owner = ::getgrgid(st.st_gid);
    ASSERT_NE(owner, nullptr);
    ExpectPortFailureInEachLanguage(port, EACCES, owner->gr_name);
}

// ---- Interrupted writes -------------------------------------------------------------------------

using sim::TJobStop;

// The line an interrupted write adds, in German. The tests below expect it after a space in the
// status text and after "\r\n" in the box.
const std::string kLine = "Der Schreibvorgang wurde nicht beendet: der AXO enthält jetzt möglicherweise "
                          "unvollständige Einstellungen. Bitte erneut schreiben !";

TEST_F(Setup880Window, AWriteThatStopsHalfwaySaysSo)
{
    // Each entry gives the job's code, the command of its first write, two further numbers for the
    // rig, and the command that ends the write.
    const std::vector<axo::test::TLoggerWriteJob> jobs = {
        // Base set-up and start: the first write is the clock set [13:0] (start mode 1); the
        // recording check [2:1] comes before it, the mode write [4:2] after it, [6:0] starts last.
        {CodeOf(J880::jobWriteAndStart), {13, 0}, 2, 4, {6, 0}},
        // User settings: the open of the info block [5:5 0] comes first, the name pieces [4:5 n]
        // follow, the store [5:4 0] ends it.
        {CodeOf(J880::jobWriteMisc), {5, 5, 0}, 2, 4, {5, 4, 0}},
        // Display: the open of the display block [5:5 1] comes first and fails itself here; the
        // store [5:4 1] ends it.
        {CodeOf(J880::jobWriteDisplay), {5, 5, 1}, 2, 5, {5, 4, 1}},
        // Internal settings: the unlock [15:0 0] comes first and fails itself here; the store
        // [15:6] ends it.
        {CodeOf(J880::jobWriteInternal), {15, 0, 0}, 2, 15, {15, 6}},
    };
    axo::test::TLoggerWrites rig;
    // The rig makes a fresh simulated logger for each run. It opens the window on that logger's
    // port, starts the job, cancels it, and checks the result of each run.
    rig.NewLogger = [] {
        return std::make_shared<sim::TSimPeer>(std::make_shared<sim::TSimSetupLogger>(std::make_shared<sim::TSimAXO880>()));
    };
    std::string port;
    // The port is kept for the expected stop texts. Start mode 1 and stop mode 0 make the base
    // write begin with the clock set, as the table's comment says.
    rig.Open = [&](sim::TSimPeer& peer) {
        port = peer.SlavePath();
        SetCommandLine({"p:" + peer.SlavePath()}, false);
        MakeWindow();
        EXPECT_TRUE(WaitStartUp());
        ReadFirst();
        Window().Record().StartMode = 1;
        Window().Record().StopMode = 0;
    };
    // "läuft.." is only the status text while the job runs; the job is given by its number.
    rig.Start = [&](int job) { Window().StartJob("läuft..", JobOf<TSetupJob880>(job)); };
    rig.Cancel = [&] { Button("btnCancel")->click(); };
    rig.Expect = [&](const auto& c) {
        // The expected texts are built from how the job was stopped, the logger's port and kLine.
        axo::test::ExpectStoppedWriteTexts(Status(), Messages(), axo::test::GermanStopText(c.How, port), kLine, c);
        // The combined text must still be shown whole in the status bar.
        ExpectStatusWhole();
    };
    DriveInterruptedWrites(rig, jobs);
}

// The internal page's texts are German in every language, and so is its line; the other pages
// follow the chosen language.
TEST_F(Setup880Window, TheLineOfAnInterruptedWriteInTheLanguageOfItsPage)
{
    struct Case {
        int language;
        TSetupJob880 job;
        uint8_t command;  // the name piece write [4:5 0], the unlock [15:0]
        std::string status;
    };
    // The settings write is translated whole, line included. The internal write keeps the German
    // kLine after the translated exception text.
    const Case cases[] = {
        {1, J880::jobWriteMisc, 4,
         "The AXO is reporting an exception! Writing was not completed: the AXO may now hold incomplete settings. "
         "Please write again!"},
        {1, J880::jobWriteInternal, 15, "The AXO is reporting an exception! " + kLine},
        {2, J880::jobWriteMisc, 4,
         "Le AXO signale une exception ! L’écriture n’a pas été achevée : l’AXO contient peut-être des réglages "
         "incomplets. Veuillez écrire à nouveau !"},
        {2, J880::jobWriteInternal, 15, "Le AXO signale une exception ! " + kLine},
    };
    const axo::test::TBuiltInTextsAfter germanAfter;
    int language = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language) + ", job " + std::to_string(CodeOf(c.job)));
        // The window is made and read only when the language changes, so the two cases of a
        // language share one window.
        if (c.language != language) {
            language = c.language;
            ApplyLanguage(Axo880SetupLanguageTable(), language);
            MakeWindow();
            ASSERT_TRUE(WaitStartUp());
            ReadFirst();
        }
        // The third argument names the command that answers with an exception: the name piece
        // write or the unlock.
        peer_.InjectFault(sim::TFault(sim::TFaultKind::ExceptionStatus, 1, c.command));
        dialogs_->PressEnter();
        RunJob(c.job);
        EXPECT_EQ(Status(), c.status);
        ExpectStatusWhole();
        // Cleared after each case, so the next case's boxes are counted from zero.
        dialogs_->Clear();
    }
}

// Closing during a write waits for its end (the whole write reaches the logger), at most 30 s;
// then the job is told to stop and the window closes. Closing during a read does not wait.
TEST_F(Setup880Window, ClosingDuringAWriteWaitsForItsEnd)
{
    // Each case gives a name, the job's code, a command number, the command that ends the write
    // and the expected done text. The silent case expects no done text.
    const std::vector<axo::test::TCloseDuringWrite> cases = {
        // The mode, group mask and interval writes [4:…] follow the clock write; the start [6:0] ends it.
        {"write of the recording set-up and start",
         CodeOf(J880::jobWriteAndStart),
         4,
         {6, 0},
         "AXO erfolgreich beschrieben.."},
        // The open of the info block [5:5 0] comes first, its store [5:4 0] ends it.
        {"write of the user settings",
         CodeOf(J880::jobWriteMisc),
         5,
         {5, 4, 0},
         "AXO-Einstellungen erfolgreich geschrieben.."},
        {"write of the display",
         CodeOf(J880::jobWriteDisplay),
         5,
         {5, 4, 1},
         "AXO-Einstellungen erfolgreich geschrieben.."},
        // The unlock [15:0 0] comes first, the store [15:6] ends it.
        {"write of the internal settings",
         CodeOf(J880::jobWriteInternal),
         15,
         {15, 6},
         "Interne AXO-Einstellungen erfolgreich geschrieben.."},
        // Silent from the first name piece [4:5 0] on.
        {"logger silent during the write", CodeOf(J880::jobWriteMisc), 4, {5, 4, 0}, nullptr},
    };
    axo::test::TLoggerCloses rig;
    rig.Open = [&] {
        logger_->Update([](sim::TSimAxo880State& s) { s.Status = 0; });  // stopped, whatever job 2 started
        SetCommandLine({});
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
        ReadFirst();
        Window().Record().StartMode = 1;
        Window().Record().StopMode = 0;
        // The record carries the logger's own serial as the new one for the writes.
        Window().Record().NewSerialNumber = kSerial;
    };
    rig.Start = [&](int job) { Window().StartJob("läuft..", JobOf<TSetupJob880>(job)); };
    // The rig asks the window whether the write has begun and whether a close is pending, so it
    // closes only once the write is under way.
    rig.WriteBegun = [&] { return Window().WriteBegun(); };
    rig.ClosePending = [&] { return Window().ClosePending(); };
    rig.Status = [&] { return Status(); };
    rig.Boxes = [&] { return Messages(); };
    rig.WhileWaiting = [&] { EXPECT_FALSE(Button("btnRead")->isEnabled()) << "busy until the job's end"; };
    rig.ExpectStopped = [&] {
        // When the wait runs out, the job is stopped. The status joins the cancel text and kLine
        // with a space, the box joins them with "\r\n".
        EXPECT_EQ(Status(), "Aktion abgebrochen ! " + kLine) << "the job was told to stop";
        EXPECT_EQ(Messages(), std::vector<std::string>{"Aktion abgebrochen !\r\n" + kLine});
    };
    DriveClosesDuringWrites(peer_, rig, cases);

    SetCommandLine({});
    // A read is not waited for. With a silent logger and a request already sent, close returns
    // true at once.
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    peer_.InjectFault(sim::TFault(sim::TFaultKind::Silence, -1));
    Window().StartJob("AXO wird gelesen..", J880::jobRead);
    ASSERT_TRUE(peer_.WaitForRequests(1, std::chrono::seconds(30)));
    EXPECT_TRUE(Window().close()) << "a read is not waited for";
    peer_.ClearFaults();
}

// Every job of the window, the page it runs from and the read button the focus goes to after it.
struct TJobFocus {
    TSetupJob880 job;
    const char* focused;
};
// Ten jobs. The base jobs and the format give the focus back to the window's read button; each
// other page's jobs give it to that page's read button.
const TJobFocus kJobFocus[] = {{J880::jobRead, "btnRead"},
                               {J880::jobWriteAndStart, "btnRead"},
                               {J880::jobStop, "btnRead"},
                               {J880::jobReadMisc, "btnCfgRead"},
                               {J880::jobWriteMisc, "btnCfgRead"},
                               {J880::jobReadDisplay, "btnDispRead"},
                               {J880::jobWriteDisplay, "btnDispRead"},
                               {J880::jobReadInternal, "btnInternRead"},
                               {J880::jobWriteInternal, "btnInternRead"},
                               {J880::jobFormat, "btnRead"}};
// The page each job runs from. Jobs not listed here run from the page already shown.
const std::map<TSetupJob880, int> kPageOf = {{J880::jobReadMisc, pgSettings},   {J880::jobWriteMisc, pgSettings},
                                             {J880::jobReadDisplay, pgDisplay}, {J880::jobWriteDisplay, pgDisplay},
                                             {J880::jobFormat, pgFormat},       {J880::jobReadInternal, pgIntern},
                                             {J880::jobWriteInternal, pgIntern}};

// After a job, done or failed, the focus is on the read button of its page, else on the window's:
// Enter then reads at most, and never ends the program.
TEST_F(Setup880Window, EnterAfterAJobReadsAtMost)
{
    // Code 4711 shows the internal page, so its jobs can run from it.
    RegMain().intern = 4711;
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    const auto& cases = kJobFocus;
    const auto& pageOf = kPageOf;
    // Every job runs twice: once done and once failed.
    for (bool fails : {false, true})
        for (const TJobFocus& c : cases) {
            SCOPED_TRACE("job " + std::to_string(CodeOf(c.job)) + (fails ? " failed" : " done"));
            Window().activateWindow();
            // Switches to the job's page, so the focus rule is tested from where a user would
            // start the job.
            if (pageOf.count(c.job))
                Window().Notebook()->setCurrentIndex(pageOf.at(c.job));
            // The writes carry the logger's own serial.
            Window().Record().NewSerialNumber = kSerial;
            // Every job begins with the identification [1:0]; an exception answer to it fails the job.
            if (fails)
                sim::InjectStop(peer_, sim::TJobStop::Exception, cmd::code::kIdentify);
            // With the exception on the identify command, the first request of every job fails.
            // The queued Enter closes the failure box or the format's box.
            dialogs_->PressEnter();
            RunJob(c.job);
            if (fails) {
                EXPECT_EQ(Status(), "Der AXO meldet eine Exception !");
            }
            QWidget* focus = Window().focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(focus->objectName().toStdString(), c.focused);
            // Return on the focused button: the window must stay open, and at most one read may
            // start.
            QTest::keyClick(focus, Qt::Key_Return);
            EXPECT_TRUE(Window().isVisible());
            const std::optional<TSetupJob880> ran = Window().RunningJob();
            // Any of the four read buttons may be the focused one, so any of the four reads may
            // run.
            EXPECT_TRUE(!ran || ran == J880::jobRead || ran == J880::jobReadMisc || ran == J880::jobReadDisplay ||
                        ran == J880::jobReadInternal)
                << "job " << CodeOf(*ran);
            // Waits for that read, if one started, before the next case.
            ASSERT_TRUE(WaitIdle());
            dialogs_->Clear();
        }
    RegMain().intern = 0;
}

// A format must not be interrupted: no Cancel while it runs, and closing waits for its end (and
// for nothing more).
TEST_F(Setup880Window, ClosingDuringAFormatWaitsForIt)
{
    // The first block erased answers busy three times, so the format still runs when close is
    // tried.
    device_->SetEraseBusyPolls(kFirstBusyBlock, 3);
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    // The format asks first; the fake answers Yes.
    dialogs_->Press(TMsgDlgBtn::mbYes);
    Button("btnFormat")->click();
    // The window counts the job as running until it has handled the job's end.
    ASSERT_EQ(Window().RunningJob(), J880::jobFormat);
    EXPECT_EQ(Status(), "AXO wird formatiert..");
    EXPECT_FALSE(Button("btnCancel")->isVisible());
    EXPECT_FALSE(Button("btnExit")->isVisible());

    Window().btnCancelClick();  // not offered; a click that comes anyway does nothing
    // close returns false. The close stays pending until the format has ended.
    EXPECT_FALSE(Window().close());
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(Window().ClosePending());
    // WaitDuringJob keeps handling events until the window has closed, and names the awaited state
    // if it never comes.
    ASSERT_TRUE(WaitDuringJob([&] { return !Window().isVisible(); }, "the window closed"));
    EXPECT_FALSE(Window().JobRunning());
    // The close goes at the format's end: no box of its success holds it.
    const std::vector<std::string> shown = Messages();
    // No success box may appear, or it would keep the window open after the format.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Formatierung erfolgreich beendet !"), 0);
    // All three busy polls were answered, so the wait ran through the format's busy phase.
    EXPECT_EQ(device_->BusyPollsAnswered(), 3);
    EXPECT_EQ(logger_->State().ErasedBlocks, 1024) << "every block erased: the format was not cut short";
    EXPECT_FALSE(logger_->State().Formatting);
}

// A format that stops moving keeps the window open for at most 180 s; then it is told to stop.
TEST_F(Setup880Window, ClosingDuringAFormatGivesUpAfterItsBound)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    // The scaled clock is held for the whole test, through the close and the bound of its wait.
    const TScopedClock fast(0.005);
    // The identify request is still answered; silence begins with the format's first request.
    peer_.InjectFault(sim::TFault(sim::TFaultKind::Silence, -1, 10));  // from the format's first request on
    Window().StartJob("AXO wird formatiert..", J880::jobFormat);
    // Two requests: the identify and the format's first.
    ASSERT_TRUE(peer_.WaitForRequests(2, std::chrono::seconds(30)));
    EXPECT_FALSE(Window().close());
    EXPECT_TRUE(Window().ClosePending());
    ASSERT_TRUE(WaitUntil([&] { return !Window().isVisible(); }));
    EXPECT_TRUE(WaitIdle());
    // When the bound runs out, the job is told to stop, and it ends with the cancel text.
    EXPECT_EQ(Status(), "Aktion abgebrochen !");
    peer_.ClearFaults();
}

TEST_F(Setup880Window, FormatQuestionAnsweredWithCancelStartsNothing)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    peer_.ClearLog();
    dialogs_->PressEnter();
    Button("btnFormat")->click();
    // The question's default button is Cancel, so the queued Enter answers Cancel.
    EXPECT_EQ(dialogs_->Last().Message.Default, TMsgDlgBtn::mbCancel);
    EXPECT_EQ(dialogs_->Last().Message.Type, TMsgDlgType::mtWarning);
    EXPECT_FALSE(Window().JobRunning());
    // The log was cleared before the click, and no request followed: the format never started.
    EXPECT_TRUE(peer_.Requests().empty());
}

// ---- Configuration pages -----------------------------------------------------------------------

TEST_F(Setup880Window, EveryPageWrittenAndReadBackByAFreshRead)
{
    logger_->Update([](sim::TSimAxo880State& s) {
        s.MemoryState = 0;
        // A present display gives the display page something to write and read back.
        s.DisplayPresent = true;
    });
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    auto& w = Window();
    // User settings.
    Find<QPushButton>(w, "btnCfgRead")->click();
    // The settings block is read before its fields are edited, so the write carries the rest of
    // the block as read.
    ASSERT_TRUE(WaitIdle());
    Find<QLineEdit>(w, "edtAXOName")->setText("Kühlhaus 3");
    Find<QLineEdit>(w, "edtCalInfo")->setText("PTB-17");
    Button("btnCfgWrite")->click();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Status(), "AXO-Einstellungen erfolgreich geschrieben..");

    // Display.
    Find<QPushButton>(w, "btnDispRead")->click();
    // The display page: the view radio button, view index 2 and three line codes are written, then
    // read back by a fresh window.
    ASSERT_TRUE(WaitIdle());
    auto* page = w.findChild<TDisplayPage*>("pageDisplay");
    Find<QRadioButton>(w, "rbnDispView")->click();
    Find<QComboBox>(w, "cbxDMV_VIEW")->setCurrentIndex(2);
    // SelectLineCode sets both boxes of a line from one code; LineCode reads the code back from
    // the pair.
    TDisplayPage::SelectLineCode(page->cbxDispA[0], page->cbxDispB[0], 0x85);
    TDisplayPage::SelectLineCode(page->cbxDispA[1], page->cbxDispB[1], 0xFE);
    TDisplayPage::SelectLineCode(page->cbxDispA[2], page->cbxDispB[2], 0x43);
    Button("btnDispWrite")->click();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Status(), "AXO-Einstellungen erfolgreich geschrieben..");

    // A fresh read comes before the base page is edited.
    RunJob(J880::jobRead);
    // Base page and limits.
    Find<QComboBox>(w, "cbx0")->setCurrentIndex(2);
    // Group box 0 gets item 2 and group box 2 item 1. t1 is 3 s, and t2 is 1 h 1 min 1 s, which is
    // 3661 s.
    Find<QComboBox>(w, "cbx2")->setCurrentIndex(1);
    Find<TValidateEdit>(w, "vedH")->SetAsInteger(0);
    Find<TValidateEdit>(w, "vedM")->SetAsInteger(0);
    Find<TValidateEdit>(w, "vedS")->SetAsInteger(3);
    Find<TValidateEdit>(w, "vedH2")->SetAsInteger(1);
    Find<TValidateEdit>(w, "vedM2")->SetAsInteger(1);
    Find<TValidateEdit>(w, "vedS2")->SetAsInteger(1);
    // CheckBox2 off means ring buffer off, which sets bit 0 of the options, as the check after the
    // write shows.
    Find<QCheckBox>(w, "CheckBox2")->setChecked(false);
    Find<QCheckBox>(w, "CheckBox1")->setChecked(true);
    Find<QRadioButton>(w, "rbnRecStart2")->click();
    Find<QCheckBox>(w, "chkOnlyStart")->setChecked(false);
    auto* limitEn = Find<QCheckBox>(w, "chkLimitEn");
    ASSERT_TRUE(limitEn->isEnabled());
    // Clicked only when not yet checked, so it ends checked either way.
    if (!limitEn->isChecked())
        limitEn->click();
    auto* limits = w.findChild<TLimitsPage*>("pageLimits");
    // LimitTableDoneEdit takes row, column and value. Row 0 gets Mode1 2, Mode2 1, L1 1.5 and L2
    // 3.0, as the read-back shows.
    limits->LimitTableDoneEdit(0, 1, 2);
    limits->LimitTableDoneEdit(0, 2, 1);
    limits->LimitTableDoneEdit(0, 3, 1.5);
    limits->LimitTableDoneEdit(0, 4, 3.0);
    Button("btnRecStart")->click();
    ASSERT_TRUE(WaitIdle());
    // The first box, if any, is printed when the write fails.
    ASSERT_EQ(Status(), "AXO erfolgreich beschrieben..") << (Messages().empty() ? "" : Messages()[0]);
    const auto st = logger_->State();
    EXPECT_EQ(st.Options & 1, 1) << "ring buffer off";
    // Intervals are counted in 512 ticks per second: t1 of 3 s gives 1536, and t2 of 3661 s gives
    // 1874432.
    EXPECT_EQ(st.Interval[0], 3u * 512);
    EXPECT_EQ(st.Interval[1], 3661u * 512);
    EXPECT_TRUE(st.RateFlag) << "group 2 on 3 s";
    // 153600 is 300 × 512.
    EXPECT_EQ(st.Interval[6], 153600u) << "the battery at least every 300 s";

    // A fresh window reads it all back.
    MakeWindow();
    // A new window on the same simulated logger reads back what was written.
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    auto& f = Window();
    RunJob(J880::jobStop);  // the settings pages are written only while no recording runs
    EXPECT_EQ(Find<QComboBox>(f, "cbx0")->currentIndex(), 2);
    EXPECT_EQ(Find<QComboBox>(f, "cbx2")->currentIndex(), 1);
    EXPECT_EQ(Find<TValidateEdit>(f, "vedS")->AsInteger(), 3);
    EXPECT_EQ(Find<TValidateEdit>(f, "vedH2")->AsInteger(), 1);
    EXPECT_EQ(Find<TValidateEdit>(f, "vedM2")->AsInteger(), 1);
    EXPECT_EQ(Find<TValidateEdit>(f, "vedS2")->AsInteger(), 1);
    EXPECT_FALSE(Find<QCheckBox>(f, "CheckBox2")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(f, "CheckBox1")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(f, "rbnRecStart2")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(f, "chkLimitEn")->isChecked());
    // chkLimit0 is checked because row 0 has a mode.
    EXPECT_TRUE(Find<QCheckBox>(f, "chkLimit0")->isChecked());
    const TLimitRow row = f.findChild<TLimitsPage*>("pageLimits")->Grid[0];
    EXPECT_EQ(row.Mode1, 2);
    EXPECT_EQ(row.Mode2, 1);
    EXPECT_FLOAT_EQ(row.L1, 1.5f);
    EXPECT_FLOAT_EQ(row.L2, 3.0f);
    Find<QPushButton>(f, "btnCfgRead")->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Find<QLineEdit>(f, "edtAXOName")->text(), "Kühlhaus 3");
    EXPECT_EQ(Find<QLineEdit>(f, "edtCalInfo")->text(), "PTB-17");
    Find<QPushButton>(f, "btnDispRead")->click();
    ASSERT_TRUE(WaitIdle());
    auto* shown = f.findChild<TDisplayPage*>("pageDisplay");
    EXPECT_TRUE(Find<QRadioButton>(f, "rbnDispView")->isChecked());
    EXPECT_EQ(Find<QComboBox>(f, "cbxDMV_VIEW")->currentIndex(), 2);
    EXPECT_EQ(TDisplayPage::LineCode(shown->cbxDispA[0], shown->cbxDispB[0]), 0x85);
    EXPECT_EQ(shown->cbxDispB[0]->currentText(), "L1-Wert");
    EXPECT_EQ(TDisplayPage::LineCode(shown->cbxDispA[1], shown->cbxDispB[1]), 0xFE);
    EXPECT_EQ(TDisplayPage::LineCode(shown->cbxDispA[2], shown->cbxDispB[2]), 0x43);
}

TEST_F(Setup880Window, ValuesTheBasePageComputes)
{
    // Each case gives the group box and item chosen, t1 in seconds, the ring box and the battery's
    // presence. The rest are the expected options bit, the group's index and timer, the fast peak
    // mode, the rate flag and the battery interval.
    struct Case {
        const char* name;
        int cbx;
        int item;
        int t1;  // seconds
        bool ring;
        bool batteryPresent;
        uint8_t options, group, groupTimer, fastPeak;
        bool rateFlag;
        uint32_t batteryInterval;
    };
    // The battery interval comes out as 153600 (300 × 512) for t1 of 60 s and as 307200 (600 ×
    // 512) for t1 of 600 s. The rate flag is set only in the case with group 2 on 3 s and the
    // battery present.
    const Case cases[] = {
        {"ring buffer on", 0, 1, 60, true, true, 0, 0, 1, 0, false, 153600},
        {"ring buffer off", 0, 1, 600, false, true, 1, 0, 1, 0, false, 307200},
        {"fast peak on t2", 1, 4, 60, true, true, 0, 1, 2, 2, false, 153600},
        {"group 2 on 3 s", 2, 1, 3, true, true, 0, 2, 1, 0, true, 153600},
        {"group 2 on 4 s", 2, 1, 4, true, false, 0, 2, 1, 0, false, 153600},
    };
    // With the fast peak present, the fast peak case can choose it.
    logger_->Update([](sim::TSimAxo880State& s) { s.FastPeakPresent = true; });
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    auto* base = Window().findChild<TBasePage*>("pageBase");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the record. Only the copy's battery presence changes from case to case.
        axo880::TAXO rec = Window().Record();
        rec.Channels[14].Present = c.batteryPresent;
        // All boxes are set to 0 first, then the one box of the case is set to its item.
        for (QComboBox* b : base->cbx)
            b->setCurrentIndex(0);
        base->cbx[static_cast<size_t>(c.cbx)]->setCurrentIndex(c.item);
        // t1 is the case's seconds in ticks, t2 is 1 s, and start mode 0 is used in every case.
        base->SetRate(1, static_cast<uint32_t>(c.t1) * 512);
        base->SetRate(2, 512);
        base->SetStartMode(0);
        base->CheckBox2->setChecked(c.ring);
        ASSERT_TRUE(base->CollectRecordConfig(rec));
        EXPECT_EQ(rec.Options & 1, c.options);
        EXPECT_EQ(rec.GroupTimer[c.group], c.groupTimer);
        EXPECT_EQ(rec.FastPeakMode, c.fastPeak);
        EXPECT_EQ(rec.RateFlag, c.rateFlag);
        // The battery's group timer is 7 when the battery is present, else 0.
        EXPECT_EQ(rec.GroupTimer[4], c.batteryPresent ? 7 : 0);
        EXPECT_EQ(rec.TimerInterval[6], c.batteryInterval);
        // Slot 7 holds t1 in ticks in every case.
        EXPECT_EQ(rec.TimerInterval[7], static_cast<uint32_t>(c.t1) * 512);
    }
    EXPECT_TRUE(dialogs_->Calls().empty());

    // The rate rule and its edges.
    base->SetRate(1, 1843200 + 30720 + 512);
    // 1843200 + 30720 + 512 = (3600 + 60 + 1) × 512, which is 1 h 1 min 1 s.
    EXPECT_EQ(base->vedH->AsInteger(), 1);
    EXPECT_EQ(base->vedM->AsInteger(), 1);
    EXPECT_EQ(base->vedS->AsInteger(), 1);
    // Three edges: 0 h 0 min 1 s is valid, 0 s is refused, and 13 h 0 min 1 s is refused. t2 is 99
    // s each time.
    const std::tuple<const char*, const char*, bool> rates[] = {
        {"0", "1", true}, {"0", "0", false}, {"13", "1", false}};
    for (const auto& [h, sec, ok] : rates) {
        SCOPED_TRACE(std::string(h) + " h " + sec + " s");
        dialogs_->Clear();
        base->vedH->setText(h);
        base->vedM->setText("0");
        base->vedS->setText(sec);
        base->vedH2->setText("0");
        base->vedM2->setText("0");
        base->vedS2->setText("99");
        base->cbx[0]->setCurrentIndex(1);
        // A refused rate shows exactly one box, the rate refusal.
        if (!ok)
            dialogs_->PressEnter();
        axo880::TAXO rec = Window().Record();
        EXPECT_EQ(base->CollectRecordConfig(rec), ok);
        EXPECT_EQ(Messages(), ok ? std::vector<std::string>{}
                                 : std::vector<std::string>{"Abbruch, da die Speicherrate t1 oder t2 ungültig ist!"});
        if (ok) {
            // t2 of 99 s is 50688 ticks, in slot 1.
            EXPECT_EQ(rec.TimerInterval[1], 99u * 512);
        }
    }

    // No group on a timer.
    dialogs_->Clear();
    // All boxes off, CheckBox1 off and group timer 7 at 0: no group is on a timer, so collecting
    // is refused.
    for (QComboBox* b : base->cbx)
        b->setCurrentIndex(0);
    base->SetRate(1, 512);
    base->CheckBox1->setChecked(false);
    axo880::TAXO rec = Window().Record();
    rec.GroupTimer[7] = 0;
    dialogs_->PressEnter();
    EXPECT_FALSE(base->CollectRecordConfig(rec));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Abbruch, da kein Sensor gewählt ist!"});

    // The forecast's input from the page.
    base->cbx[1]->setCurrentIndex(4);
    // Group box 1 with item 4 and t2 of 10 s give Interval[1] 5120. Interval[5] is 512 from t1 of
    // 1 s, and Flag is 1 from CheckBox1.
    base->SetRate(2, 10 * 512);
    base->CheckBox1->setChecked(true);
    const TForecastInput in = base->ForecastInput();
    EXPECT_EQ(in.Interval[1], 10 * 512);
    EXPECT_EQ(in.Interval[5], 512);
    EXPECT_EQ(in.Flag, 1);
    EXPECT_EQ(in.Entries, (std::array<int32_t, 6>{2, 3, 4, 1, 4, 0}));
}

TEST(Setup880Pages, TimeChecksAndRowHeights)
{
    // Times are in days: a minute is 1/1440 of a day and a second 1/86400.
    const double now = 45000.5;
    const double minute = 1.0 / 1440;
    // A start a minute and a second ahead is valid. A start 30 s ahead, or 28 days and a minute
    // ahead, is refused.
    EXPECT_TRUE(StartTimeValid(now + minute + 1.0 / 86400, now));
    EXPECT_FALSE(StartTimeValid(now + 30.0 / 86400, now));
    EXPECT_FALSE(StartTimeValid(now + 28 + minute, now));
    // The stop must lie after the start; an equal stop is refused.
    EXPECT_FALSE(StopTimeValid(now + 1, now + 1, now)) << "stop equal to start";
    EXPECT_TRUE(StopTimeValid(now + 1, now + 2, now));

    // Each tuple gives the client height, the rows, the expected row height and whether a scroll
    // bar is needed. With 14 rows, 640 gives 30, 445 gives 27 and 415 gives 25. At 340 the height
    // stays 25 and a scroll bar is needed.
    const std::tuple<int, int, int, bool> heights[] = {
        {40 + 15 * 40, 14, 30, false},
        {40 + 15 * 27, 14, 27, false},
        {40 + 15 * 25, 14, 25, false},
        {40 + 15 * 20, 14, 25, true},
    };
    for (const auto& [client, rows, h, bar] : heights) {
        const TRowHeight r = LimitRowHeight(client, rows);
        EXPECT_EQ(r.Height, h) << client;
        EXPECT_EQ(r.ScrollBar, bar) << client;
    }
    // Code 6 with true is kept. Code 7 with true gives 0, and so do 5 and -1 with false.
    EXPECT_EQ(LimitCode(6, true), 6);
    EXPECT_EQ(LimitCode(7, true), 0);
    EXPECT_EQ(LimitCode(5, false), 0);
    EXPECT_EQ(LimitCode(-1, false), 0);
}

TEST(Setup880Pages, GroupLabelsNameThePresentChannelsOnly)
{
    // The record's channels: the present ones with their names. Channel 6 is named "Tx" but
    // absent, so it must not appear in a label.
    axo880::TAXO rec;
    const std::tuple<int, const char*, bool> channels[] = {
        {0, "p", true},  {1, "T", true},   {2, "Ua", true}, {3, "", false}, {4, "", false},
        {5, "RH", true}, {6, "Tx", false}, {7, "", false},  {8, "", false}, {10, "L", true},
    };
    for (const auto& [ch, name, present] : channels) {
        rec.Channels[static_cast<size_t>(ch)].Present = present;
        rec.Channels[static_cast<size_t>(ch)].Name = name;
    }
    TLimitsPage limits(nullptr);
    // Both pages are built without a parent; the base page takes the limits page.
    TBasePage page(nullptr, &limits);
    page.ShowGroups(rec);
    const std::pair<int, const char*> labels[] = {{0, "p, T"}, {1, "Ua"}, {2, "RH"}, {4, "L"}};
    for (const auto& [group, text] : labels)
        EXPECT_EQ(page.lbl[static_cast<size_t>(group)]->text().toStdString(), text) << "group " << group;
    EXPECT_TRUE(page.lbl[3]->isHidden()) << "channel 9 is absent";
}

TEST(Setup880Pages, PickersShowTheRegionalShortDateAndHoursAndMinutes)
{
    const TFormatSettings saved = FormatSettings();
    // The test formats hold only while the pages are built; the regional settings are restored
    // right after. The pickers keep the formats they got at construction.
    SetFormatSettings({",", ".", "yyyy-MM-dd", "HH:mm:ss"});
    TLimitsPage limits(nullptr);
    TBasePage base(nullptr, &limits);
    TSettingsPage settings(nullptr);
    SetFormatSettings(saved);
    // The start time, seconds included, in the program's day count.
    const double start = QDateTimeToDateTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    SetPickedTime(base.DateTimePicker1, base.DateTimePicker2, start);
    SetPickedTime(base.DateTimePicker3, base.DateTimePicker4, start);
    settings.dtpCal->setDate(QDate(2024, 3, 5));
    for (const QDateTimeEdit* p :
         std::initializer_list<const QDateTimeEdit*>{base.DateTimePicker1, base.DateTimePicker3, settings.dtpCal})
        EXPECT_EQ(p->text().toStdString(), "2024-03-05") << p->objectName().toStdString();
    // The date pickers and the calibration picker show the short date in the year-month-day form
    // set above.
    for (const QDateTimeEdit* p :
         std::initializer_list<const QDateTimeEdit*>{base.DateTimePicker2, base.DateTimePicker4})
        EXPECT_EQ(p->text().toStdString(), "07:08") << p->objectName().toStdString();
    // The time pickers show only hours and minutes, yet the picked time keeps the 9 seconds.
    EXPECT_DOUBLE_EQ(PickedTime(base.DateTimePicker1, base.DateTimePicker2), start) << "the seconds are kept";
}

TEST_F(Setup880Window, RememberedDefaultsSurviveARestart)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();  // the simulated memory is empty: the defaults are shown
    auto* base = Window().findChild<TBasePage*>("pageBase");
    // These choices are stored when the window closes, then loaded again by the restart below.
    base->cbx[0]->setCurrentIndex(2);
    base->cbx[3]->setCurrentIndex(1);
    base->SetRate(1, 75 * 512);
    base->SetRate(2, 7 * 512);
    base->SetStartMode(2);
    base->CheckBox1->setChecked(false);
    base->CheckBox2->setChecked(true);
    Window().findChild<TLimitsPage*>("pageLimits")->LimitTableDoneEdit(2, 1, 5);
    Window().close();
    RestoreStartSettings();
    LoadProgramSettings(TAxoProgram::axo880_set_up);
    // The rate is stored in seconds: 75 × 512 ticks are kept as 75.
    EXPECT_EQ(RegSetup880().RecRate1, 75);
    // Limit_RL_EXT[2] holds row 2's Mode1, set to 5 through column 1.
    EXPECT_EQ(RegSetup880().Limit_RL_EXT[2], 5);

    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    base = Window().findChild<TBasePage*>("pageBase");
    EXPECT_EQ(base->cbx[0]->currentIndex(), 2);
    EXPECT_EQ(base->cbx[3]->currentIndex(), 0) << "group 3 starts off with the defaults";
    EXPECT_EQ(base->RateTicks(1), 75 * 512);
    EXPECT_EQ(base->RateTicks(2), 7 * 512);
    EXPECT_EQ(base->StartModeIndex(), 2);
    EXPECT_FALSE(base->CheckBox1->isChecked());
    EXPECT_TRUE(base->CheckBox2->isChecked());
    EXPECT_EQ(Window().findChild<TLimitsPage*>("pageLimits")->Grid[2].Mode1, 5);
}

TEST_F(Setup880Window, GroupLimitBoxOpensTheLimitsPageAndFreezeKeepsPageZero)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    auto* base = Window().findChild<TBasePage*>("pageBase");
    // The limit switch enables the group limit boxes.
    base->chkLimitEn->click();
    ASSERT_TRUE(base->chkLimitEn->isChecked());
    ASSERT_TRUE(base->chkLimit[0]->isEnabled());
    const bool before = base->chkLimit[0]->isChecked();
    // A click on a group limit box does not toggle it. It opens the limits page instead.
    base->chkLimit[0]->click();
    EXPECT_EQ(base->chkLimit[0]->isChecked(), before);
    EXPECT_EQ(Window().Notebook()->currentIndex(), pgLimits);
    // Row 1, column 2 sets Mode2 to 3. That gives group 0 a mode, which checks its box on the way
    // back.
    Window().findChild<TLimitsPage*>("pageLimits")->LimitTableDoneEdit(1, 2, 3);
    Button("btnLimitsBack")->click();
    EXPECT_EQ(Window().Notebook()->currentIndex(), pgBase);
    EXPECT_TRUE(base->chkLimit[0]->isChecked()) << "channel 1 of group 0 has a mode";
}

TEST_F(Setup880Window, EnterPressesTheFocusedButton)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    for (QPushButton* b : Window().findChildren<QPushButton*>())
        if (b->window() == &Window()) {
            EXPECT_TRUE(b->autoDefault() || b->isDefault()) << b->objectName().toStdString();
        }

    QAbstractButton* forecast = Button("btnForecast");
    ASSERT_NE(forecast, nullptr);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        Forecast().hide();
        forecast->setFocus();
        // Keypad Enter is sent with KeypadModifier, as the keypad key would send it.
        QTest::keyClick(forecast, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(Forecast().isVisible()) << "key " << key;
    }
    Forecast().hide();
    EXPECT_TRUE(dialogs_->Calls().empty());
}

TEST_F(Setup880Window, LimitThatDoesNotFitNamesTheChannel)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    auto* base = Window().findChild<TBasePage*>("pageBase");
    // Group box 0 with item 1, t1 of 1 s and start mode 0 make a valid set-up, so only the limit
    // can refuse.
    base->cbx[0]->setCurrentIndex(1);
    base->SetRate(1, 512);
    base->SetStartMode(0);
    base->chkLimitEn->click();
    Window().findChild<TLimitsPage*>("pageLimits")->LimitTableDoneEdit(3, 1, 1);
    // An L1 of 1e9 on row 3 lies outside the measuring range. The box names channel 4, the 1-based
    // number of row 3, with its name CH3.
    Window().findChild<TLimitsPage*>("pageLimits")->LimitTableDoneEdit(3, 3, 1e9);
    peer_.ClearLog();
    dialogs_->PressEnter();
    Button("btnRecStart")->click();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Abbruch, da ein Limit ausserhalb des Messbereichs liegt: Kanal 4 (CH3)");
    // No start reached the logger: the refusal came before any write.
    EXPECT_EQ(logger_->State().Starts, 0) << "nothing written";
}

TEST_F(Setup880Window, InternalPageMasksAndBatteryCapacity)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    auto* page = Window().findChild<TInternPage*>("pageIntern");
    axo880::TAXO rec;
    rec.SerialNumber = 4321;
    // The active mask is 0x4203. The hardware mask adds 0x3C00 and 0x0010, which gives 0x7E13.
    rec.ActiveChannels = 0x4000 | 0x0003 | 0x0200;
    rec.HardwareChannels = 0x4000 | 0x0003 | 0x0200 | 0x3C00 | 0x0010;  // x, y, z only in part
    rec.InternalFlags = 5;
    rec.BatteryCapacity = 65535;
    page->ShowInternal(rec);
    // Six list items. Items 0 and 4 are checked in both lists; item 5 is checked only in the
    // hardware list.
    const Qt::CheckState active[] = {Qt::Checked,   Qt::Unchecked, Qt::Unchecked,
                                     Qt::Unchecked, Qt::Checked,   Qt::Unchecked};
    const Qt::CheckState hardware[] = {Qt::Checked,   Qt::Unchecked, Qt::Unchecked,
                                       Qt::Unchecked, Qt::Checked,   Qt::Checked};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(page->clbChannelsActive->item(k)->checkState(), active[k]) << k;
        EXPECT_EQ(page->clbChannelsHW->item(k)->checkState(), hardware[k]) << k;
    }
    // InternalFlags 5 shows rbn14 checked, TK off and Neg on, and collecting gives 5 back.
    EXPECT_TRUE(page->rbn14->isChecked());
    EXPECT_FALSE(page->chkInternTK->isChecked());
    EXPECT_TRUE(page->chkInternNeg->isChecked());
    // A fresh record: CollectInternal fills the new serial from the page.
    axo880::TAXO out;
    ASSERT_TRUE(page->CollectInternal(out));
    EXPECT_EQ(out.NewSerialNumber, 4321u);
    EXPECT_EQ(out.ActiveChannels, 0x4203);
    EXPECT_EQ(out.HardwareChannels, 0x7E13) << "the part of x, y, z that is set stays";
    EXPECT_EQ(out.InternalFlags, 5);
    EXPECT_EQ(out.BatteryCapacity, 65535);

    // Five digits that do not fit the word: the edit and a message say it, nothing is collected.
    page->vedInternAccu->setText("65536");
    // 65536 is one above the largest 16-bit value, 65535.
    dialogs_->PressEnter();
    EXPECT_FALSE(page->CollectInternal(out));
    // The edit takes its error colour as its base colour.
    EXPECT_EQ(page->vedInternAccu->palette().color(QPalette::Base), ColorToQColor(page->vedInternAccu->ColorError()));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Akku-Kapazität außerhalb 0..65535 mAh !"});
    dialogs_->Clear();
    page->vedInternAccu->setText("0");

    // Light active without the hardware: refused.
    rec.HardwareChannels = 0x4000;
    // The hardware mask is now only 0x4000. Item 4 active with no hardware item checked is
    // refused.
    page->ShowInternal(rec);
    for (int k = 0; k < 6; ++k) {
        page->clbChannelsActive->item(k)->setCheckState(k == 4 ? Qt::Checked : Qt::Unchecked);
        page->clbChannelsHW->item(k)->setCheckState(Qt::Unchecked);
    }
    dialogs_->PressEnter();
    EXPECT_FALSE(page->CollectInternal(out));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Nicht vorhandene Sensoren können nicht aktiviert werden !"});
    page->clbChannelsActive->item(4)->setCheckState(Qt::Unchecked);
    // With every item unchecked, bit 0x4000 still stays in both masks.
    ASSERT_TRUE(page->CollectInternal(out));
    EXPECT_EQ(out.ActiveChannels, 0x4000);
    EXPECT_EQ(out.HardwareChannels, 0x4000);
}

TEST_F(Setup880Window, InternalPageOnlyWithTheAccessCodeAndNeverInDemoMode)
{
    struct Case {
        int intern;
        bool demo;
        bool shown;
    };
    // Only code 4711 without demo mode shows the internal page. 4712, 0 and demo mode with 4711
    // hide it.
    const Case cases[] = {{4711, false, true}, {4712, false, false}, {0, false, false}, {4711, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intern);
        RegMain().intern = c.intern;
        // Demo mode is switched off before each case; only the "r:d" case turns it on again.
        SetDemoMode(false);
        SetCommandLine(c.demo ? std::vector<std::string>{"r:d"} : std::vector<std::string>{});
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
        // Handles pending events, so the tab's visibility is final before it is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(Window().Notebook()->isTabVisible(pgIntern), c.shown);
    }
    RegMain().intern = 0;
}

TEST_F(Setup880Window, InternalPageWritesOnlyWhatWasReadFromTheLoggerConnected)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    QAbstractButton* write = Button("btnInternWrite");
    EXPECT_FALSE(write->isEnabled()) << "nothing read yet: the page would write serial number 0";
    ReadFirst();
    EXPECT_FALSE(write->isEnabled());
    // Reading the internal settings of the connected logger enables the write.
    RunJob(TSetupCommThread_AXO880::jobReadInternal);
    EXPECT_TRUE(write->isEnabled());

    // The same logger read again keeps the page.
    RunJob(J880::jobRead);
    // Read again, the same serial keeps the write enabled.
    EXPECT_TRUE(write->isEnabled());

    // Another logger on the port: its own internal settings must be read before any are written.
    logger_->Update([](sim::TSimAxo880State& s) { s.SerialNumber = kSerial + 1; });
    // A logger with another serial: the page's settings belong to the previous one, so the write
    // is disabled.
    RunJob(J880::jobRead);
    ASSERT_EQ(Window().Record().SerialNumber, kSerial + 1);
    EXPECT_FALSE(write->isEnabled()) << "the page still shows serial number " << kSerial;
    RunJob(TSetupCommThread_AXO880::jobReadInternal);
    EXPECT_TRUE(write->isEnabled());
    // After its own read, the page shows the new serial.
    EXPECT_EQ(Window().findChild<TValidateEdit*>("osfSN")->Text(), std::to_string(kSerial + 1));

    // Frozen settings are for the recording pages only: a new logger still needs its own read.
    Window().findChild<QCheckBox*>("chkFreeze")->setChecked(true);
    // Freeze is on, yet the next logger still disables the internal write.
    logger_->Update([](sim::TSimAxo880State& s) { s.SerialNumber = kSerial + 2; });
    RunJob(J880::jobRead);
    ASSERT_EQ(Window().Record().SerialNumber, kSerial + 2);
    EXPECT_FALSE(write->isEnabled());
}

TEST_F(Setup880Window, ChannelDialogsCalculateAsTheExamples)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    // Channel 3 with base unit bar and two decimals. CalLowOut 1234 is shown as 12.34.
    axo880::TChannelRecord& c = Window().Record().Channels[3];
    c.UserFormat = false;
    c.BaseName = "pH";
    c.BaseUnit = "bar";
    c.BaseDecimals = 2;
    c.CalLowOut = 1234;
    TfrmChannelCal& cal = Window().ChannelCalDialog();
    cal.Prepare({"", 3});
    EXPECT_EQ(cal.windowTitle(), "Justierung von Kanal 3 : pH");
    // Numbers use the regional decimal separator.
    const QString sep = QString::fromStdString(FormatSettings().DecimalSeparator);
    EXPECT_EQ(cal.vedA1L_out->text(), "12" + sep + "34");
    EXPECT_EQ(cal.lblU1->text(), "bar");
    EXPECT_EQ(c.Unit, "bar");
    cal.vedA1L_out->setText("320" + sep + "004");
    // 320.004 is accepted and, at two decimals, stored as 32000. 320.006 is refused.
    EXPECT_TRUE(cal.CheckPointEdit(cal.vedA1L_out));
    cal.vedA1H_out->setText("320" + sep + "006");
    EXPECT_FALSE(cal.CheckPointEdit(cal.vedA1H_out));
    // The refused value is replaced before the points are stored.
    cal.vedA1H_out->setText("1");
    cal.StorePoints();
    EXPECT_EQ(c.CalLowOut, 32000);

    TfrmChannelFormat& fmt = Window().ChannelFormatDialog();
    fmt.Prepare({3, false, "pH", "bar", 2, "", "", 0});
    EXPECT_EQ(fmt.windowTitle(), "Eigenschaften von Kanal 3 ändern");
    // Five user formats, item 4 with four decimals. The base format shows two decimals, "0.00".
    ASSERT_EQ(fmt.cbxUserFmt->count(), 5);
    EXPECT_EQ(fmt.cbxUserFmt->itemText(4), "0.0000");
    EXPECT_EQ(fmt.edtBaseFmt->text(), "0.00");

    // Measuring in demo mode is refused.
    SetDemoMode(true);
    // In demo mode a measurement is refused with a box and none starts.
    dialogs_->PressEnter();
    cal.btnMeasureClick(true);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Abbruch, da Demo-Modus !"});
    EXPECT_FALSE(cal.Measuring());
    SetDemoMode(false);
}

TEST_F(Setup880Window, MeasuringFillsTheActualValueOfItsPoint)
{
    // Raw value 250 on channel 2 is shown as 25.0 through the base descriptions read by the
    // settings job.
    logger_->Update([](sim::TSimAxo880State& s) { s.RawValue[2] = 250; });
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    RunJob(J880::jobReadMisc);  // the base descriptions
    TfrmChannelCal& cal = Window().ChannelCalDialog();
    cal.Prepare({peer_.SlavePath(), 2});
    // false measures the high point, whose actual value lands in vedA1H_adc.
    cal.btnMeasureClick(false);
    // OK stays disabled while the measurement runs.
    EXPECT_FALSE(cal.btnOK->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !cal.Measuring(); }));
    EXPECT_EQ(cal.vedA1H_adc->text(), "25" + QString::fromStdString(FormatSettings().DecimalSeparator) + "0");
    EXPECT_TRUE(cal.btnOK->isEnabled());
    EXPECT_TRUE(dialogs_->Calls().empty());
}

// The channel calibration's measurements with a stand-in for the job thread: each measurement's
// target is kept, and the test posts the job's done or failed message to it, as the thread would.
class ChannelCalMeasuring : public ::testing::Test {
protected:
    // The steps: click either measure button, post the first or second measurement's done message
    // or the first one's failure, cancel, or open the dialog again.
    enum class TStep { MeasureP1, MeasureP2, FirstDone, SecondDone, FirstFails, Cancel, Reopen };

    // A record of one channel with its calibration, and no measurement started yet.
    void Fresh()
    {
        // Clears the targets and controls of the previous case, so measurement numbers start at 0
        // again.
        targets_.clear();
        controls_.clear();
        axo880::AXOList().Clear();
        // One record in the list. Channel 2 has gain 0.1 and one decimal, so its adc points 123
        // and 456 show as 12.3 and 45.6.
        axo880::TChannelRecord& c = axo880::AXOList().Add().Channels[kChannel];
        c.UserFormat = false;
        c.BaseName = "U";
        c.BaseUnit = "V";
        c.BaseDecimals = 1;
        c.BaseGain = 0.1;
        c.BaseOffset = 0;
        c.CalLowAdc = 123;
        c.CalHighAdc = 456;
    }
    // The shared record list is cleared after each test.
    void TearDown() override { axo880::AXOList().Clear(); }

    static QString Number(const char* text)
    {
        // Turns a dotted number into the regional form that the edits show.
        return QString(text).replace('.', QString::fromStdString(FormatSettings().DecimalSeparator));
    }
    // The measurement's thread posts its end: the done message after it refreshed the raw value.
    void Post(size_t measurement, bool fails)
    {
        // A measurement that never started has no target, so nothing is posted.
        if (measurement >= targets_.size())
            return;
        if (fails) {
            // Failure code 14 gives the exception text in the dialog's box.
            PostMessage(targets_[measurement], kMsgJob, evJobError, 14, std::make_shared<TJobFailure>(14));
        } else {
            // The raw value is set before the done message. With gain 0.1, 250 shows as 25.0 for
            // the first measurement and 310 as 31.0 for the second.
            axo880::AXOList()[0].Channels[kChannel].RawValue = measurement == 0 ? 250 : 310;
            PostMessage(targets_[measurement], kMsgJob, evJobDone, CodeOf(TSetupCommThread_AXO880::jobMeasureChannel));
        }
        // Delivers the posted message at once, so the check after each step sees its effect.
        QCoreApplication::sendPostedEvents();
    }
    TStartMeasure Start()
    {
        // Each start records the target window and a running job control, and hands back a handle
        // to that control; no thread is started.
        return [this](TWindowHandle window, const std::string&, uint16_t) {
            targets_.push_back(window);
            auto control = std::make_shared<TJobControl>();
            control->SetState(TJobState::Running);
            controls_.push_back(control);
            return TJobHandle(control);
        };
    }

    // The channel the dialog is prepared for in every case.
    static constexpr uint8_t kChannel = 2;
    std::vector<TWindowHandle> targets_;
    std::vector<std::shared_ptr<TJobControl>> controls_;
};

// A measurement shows its value at its point; a cancel during one closes the dialog at once, and
// nothing the measurement still posts reaches the dialog's next opening nor ends a measurement of it.
TEST_F(ChannelCalMeasuring, ACancelledMeasurementReportsIntoNoLaterOpening)
{
    using enum TStep;
    // p1 is the low point's actual value and p2 the high point's. measuring tells whether a
    // measurement still runs at the end; a null focus is not checked.
    struct TCase {
        const char* name;
        std::vector<TStep> steps;
        const char* p1;  // the actual values shown at the end
        const char* p2;
        std::vector<std::string> boxes;
        bool measuring;
        const char* focus;  // after a measurement's end in this opening
    };
    const TCase cases[] = {
        {"done: the value at its point, the focus on its button", {MeasureP1, FirstDone}, "25.0", "45.6", {}, false,
         "btnMeasureP1"},
        {"failed: the device error in the box, no value", {MeasureP2, FirstFails}, "12.3", "45.6",
         {"Der AXO meldet eine Exception !"}, false, "btnMeasureP2"},
        {"cancelled, done late in the next opening", {MeasureP1, Cancel, Reopen, FirstDone}, "12.3", "45.6", {},
         false, nullptr},
        {"cancelled, failed late in the next opening", {MeasureP2, Cancel, Reopen, FirstFails}, "12.3", "45.6", {},
         false, nullptr},
        {"cancelled, the next opening measures: the late end ends not its measurement",
         {MeasureP1, Cancel, Reopen, MeasureP2, FirstDone}, "12.3", "45.6", {}, true, nullptr},
        {"cancelled, the next opening's measurement ends by its own message",
         {MeasureP1, Cancel, Reopen, MeasureP2, FirstDone, SecondDone}, "12.3", "31.0", {}, false, "btnMeasureP2"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        TScopedDialogFake dialogs;
        // One Enter is queued per expected box.
        for (size_t i = 0; i < c.boxes.size(); ++i)
            dialogs->PressEnter();
        // The dialog gets the recording start, so the test decides when each measurement ends.
        TfrmChannelCal cal(Start());
        cal.Prepare({"", kChannel});
        cal.show();
        for (TStep s : c.steps) {
            switch (s) {
            case MeasureP1: cal.btnMeasureP1->click(); break;
            case MeasureP2: cal.btnMeasureP2->click(); break;
            case FirstDone: Post(0, false); break;
            case SecondDone: Post(1, false); break;
            case FirstFails: Post(0, true); break;
            case Cancel:
                cal.btnCancel->click();
                EXPECT_FALSE(cal.isVisible()) << "closed at once";
                break;
            case Reopen:
                cal.Prepare({"", kChannel});
                cal.show();
                break;
            }
        }
        // At the end, the edits show the values of the measurements that reached this opening,
        // else the calibration's own 12.3 and 45.6.
        EXPECT_EQ(cal.vedA1L_adc->text(), Number(c.p1));
        EXPECT_EQ(cal.vedA1H_adc->text(), Number(c.p2));
        std::vector<std::string> boxes;
        for (const auto& call : dialogs->Calls())
            boxes.push_back(call.Message.Text);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_TRUE(dialogs->Problems().empty());
        EXPECT_EQ(cal.Measuring(), c.measuring);
        // The measure buttons and OK are enabled exactly when no measurement runs.
        for (QPushButton* b : {cal.btnMeasureP1, cal.btnMeasureP2, cal.btnOK})
            EXPECT_EQ(b->isEnabled(), !c.measuring) << b->objectName().toStdString();
        if (c.focus) {
            ASSERT_NE(cal.focusWidget(), nullptr);
            EXPECT_EQ(cal.focusWidget()->objectName().toStdString(), c.focus);
        }
        for (const auto& control : controls_)
            EXPECT_FALSE(control->TerminateRequested()) << "a cancel does not stop the measurement";
    }
}

TEST_F(Setup880Window, ChannelListRows)
{
    logger_->Update([](sim::TSimAxo880State& s) {
        // Input byte 1 makes channel 1 read-only in column 5; input byte 3 gives channel 2 no row.
        s.Channels[1].InputByte = 1;
        s.Channels[2].InputByte = 3;
    });
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    Find<QPushButton>(Window(), "btnCfgRead")->click();
    ASSERT_TRUE(WaitIdle());
    auto* list = Find<QTreeWidget>(Window(), "lvwChannels");
    ASSERT_GE(list->topLevelItemCount(), 2);
    // The first column counts channels from 1, so channel 1 shows as "2".
    EXPECT_EQ(list->topLevelItem(1)->text(0), "2");
    EXPECT_EQ(list->topLevelItem(1)->text(5), "nicht änderbar");
    EXPECT_EQ(list->topLevelItem(2)->text(0), "4") << "channel 3 (input byte 3) has no row";
}

// ---- Single instance -------------------------------------------------------------------------

// The second process of the test below: returns from the rule only when it may go on.
TEST(Setup880InstanceChild, SecondStart)
{
    // Set only by the parent test; a plain run of the suite skips this test.
    const char* several = std::getenv("AXO_TEST_SEVERAL");
    if (!several)
        GTEST_SKIP() << "started by Setup880Instance.SecondStartRaisesTheFirstUnlessSeveralAllowed";
    // "1" allows several instances, any other value does not.
    RegMain().MultipleInstances = std::string(several) == "1";
    // Returns only when this start may go on; otherwise the process ends inside the call.
    CheckInstanceRule(Axo880SetupStart().Instance);
    std::fflush(nullptr);
    // std::_Exit skips atexit handlers and stdio flushing, hence the fflush before it. Exit code
    // 42 marks that the rule let the start go on.
    std::_Exit(42);
}

TEST(Setup880Instance, SecondStartRaisesTheFirstUnlessSeveralAllowed)
{
    // The instance lock's socket path has at most 107 bytes.
    const axo::test::TScratchDir run(axo::test::TScratchBase::ShortTmp);
    // Points the runtime directory at the short scratch directory, so the lock's socket path stays
    // within the limit.
    setenv("XDG_RUNTIME_DIR", run.Path().c_str(), 1);

    // A minimized window with the program's title: the window the second start must bring to the
    // front.
    QMainWindow first;
    first.setWindowTitle("AXO880 Setup V1.05.3");
    first.showMinimized();
    RestoreStartSettings();
    // The settings are restored first, then the first start takes the instance rule and goes on.
    CheckInstanceRule(Axo880SetupStart().Instance);  // the first start goes on

    // Runs this test binary again, filtered to the child test. It returns the exit code, or -1 if
    // the process did not end in time.
    const auto child = [](const char* several) {
        setenv("AXO_TEST_SEVERAL", several, 1);
        uint32_t code = 0;
        const bool ended = RunProcess(ProgramFileName(), {"--gtest_filter=Setup880InstanceChild.SecondStart"},
                                      SW_SHOWNORMAL, 120000, code);
        unsetenv("AXO_TEST_SEVERAL");
        return ended ? static_cast<int>(code) : -1;
    };
    // With several instances allowed, the child reaches exit 42 and the first window stays
    // minimized.
    EXPECT_EQ(child("1"), 42) << "several instances allowed: the second start goes on";
    EXPECT_TRUE(first.isMinimized());
    // Otherwise the child ends with 0, and the first window should leave its minimized state.
    EXPECT_EQ(child("0"), 0) << "the second start ends";
    (void)axo::test::WaitUntil([&] { return !first.isMinimized(); }, std::chrono::seconds(20));
    // The wait's result is not used: the check after it decides.
    EXPECT_FALSE(first.isMinimized()) << "the first window comes to the front";
}

// Return pressed twice during any job, as a habit, presses nothing: not the cancel button the busy
// window shows, nor another job's button; the job runs to its end, and only the one read Return
// may start after it follows.
TEST_F(Setup880Window, ReturnDuringAJobPressesNothing)
{
    // Code 4711 shows the internal page, so its jobs can be started from it.
    RegMain().intern = 4711;
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    const auto& cases = kJobFocus;
    const auto& pageOf = kPageOf;
    for (const TJobFocus& c : cases) {
        SCOPED_TRACE("job " + std::to_string(CodeOf(c.job)));
        Window().activateWindow();
        if (pageOf.count(c.job))
            Window().Notebook()->setCurrentIndex(pageOf.at(c.job));
        Window().Record().NewSerialNumber = kSerial;
        dialogs_->Clear();
        dialogs_->PressEnter();  // the format's done box
        // The focus is put where a previous job of this page would leave it, before the job
        // starts.
        Button(c.focused)->setFocus();
        Window().StartJob("läuft..", c.job);
        // Presses Return twice while the job runs; neither press may cancel it or start another
        // job.
        ASSERT_NO_FATAL_FAILURE(axo::test::PressReturnTwiceDuringAJob(Window()));
        EXPECT_TRUE(Window().isVisible());
        // The same job still runs after both presses.
        EXPECT_EQ(Window().RunningJob(), c.job);
        ASSERT_TRUE(WaitIdle());
        // The status must not carry the cancel text: the job ran to its end.
        EXPECT_EQ(Status().find("abgebrochen"), std::string::npos) << Status();
        QWidget* focus = Window().focusWidget();
        ASSERT_NE(focus, nullptr);
        // After the job, one Return on the focused button may start at most a read, as in the
        // focus test.
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_TRUE(Window().isVisible());
        const std::optional<TSetupJob880> ran = Window().RunningJob();
        EXPECT_TRUE(!ran || ran == J880::jobRead || ran == J880::jobReadMisc || ran == J880::jobReadDisplay ||
                    ran == J880::jobReadInternal)
            << "job " << CodeOf(*ran);
        ASSERT_TRUE(WaitIdle());
    }
    RegMain().intern = 0;
}

}  // namespace
}  // namespace axo::setup::test
