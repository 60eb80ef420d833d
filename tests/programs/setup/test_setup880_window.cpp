// The AXO880 set-up window against a simulated AXO880 on a pseudo-terminal: start-up actions,
// every job of the job table, cancelling, failures, demo mode, the format that closing waits for
// and the single-instance rule.
#include "common/uAxoDlgFake.h"
#include "common/uFiles1V1.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "platform/uClock.h"
#include "platform/uDeviceMap.h"
#include "platform/uThread.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uAxo880SetupProgram.h"
#include "programs/setup/uForecast.h"
#include "sim/uSimLoggerAXO880.h"
#include "sim/uSimPeer.h"
#include "sim/uSimSetupLogger.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace axo::setup::test {
namespace {

constexpr uint32_t kSerial = 12345;  // the simulated logger's
constexpr int kFirstBusyBlock = 1023;  // the format erases the last block first

class Setup880Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ttyDir_.isValid());
        ASSERT_TRUE(peer_.IsOpen());
        // No real serial port is probed.
        SetTtyFolders(ttyDir_.path().toStdString(), ttyDir_.path().toStdString());
        RestoreStartSettings();
        SetDemoMode(false);
        TSetupCommThread_AXO880::SetLastPollTime(std::nullopt);
        SetCommandLine({});
        logger_->Update([](sim::TSimAxo880State& s) { s.RawValue[0] = 123; });
    }
    void TearDown() override
    {
        window_.reset();
        forecast_.reset();
        EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        EXPECT_TRUE(JoinAllJobs(std::chrono::seconds(30)));
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialogs_->Problems().empty()) << dialogs_->Problems().front();
        SetTtyFolders({}, {});
        SetCmdLineArgs({});
        ResetPortSearch();
        RestoreStartSettings();
        SetDemoMode(false);
    }

    // The program's command line; the remembered port is the simulated logger's unless given.
    void SetCommandLine(std::vector<std::string> args, bool withPort = true)
    {
        if (withPort)
            args.push_back("p:" + peer_.SlavePath());
        SetCmdLineArgs(std::move(args));
        ResetPortSearch();
    }
    TfrmMain& MakeWindow()
    {
        forecast_ = std::make_unique<TfrmForecast>(TForecastBuild::Axo880);
        TSetupServices s = DefaultSetupServices();
        s.DeviceNotify = {};
        window_ = std::make_unique<TfrmMain>(std::move(s), forecast_.get());
        window_->show();
        return *window_;
    }
    TfrmMain& Window() { return *window_; }
    TfrmForecast& Forecast() { return *forecast_; }

    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool WaitIdle() { return WaitUntil([&] { return !Window().JobRunning(); }); }
    // The first idle has been handled and any job it started has ended.
    bool WaitStartUp()
    {
        QCoreApplication::processEvents();
        return WaitIdle();
    }
    void RunJob(int job, const std::string& statusText = "läuft..")
    {
        Window().StartJob(statusText, job);
        ASSERT_TRUE(WaitIdle()) << "job " << job;
    }
    // The record describes the connected logger.
    void ReadFirst()
    {
        RunJob(1);
        ASSERT_EQ(Window().Record().SerialNumber, kSerial);
        dialogs_->Clear();
    }

    QString Label(const char* name) { return Window().findChild<QLabel*>(name)->text(); }
    QAbstractButton* Button(const char* name) { return Window().findChild<QAbstractButton*>(name); }
    std::string Status() { return Window().findChild<QStatusBar*>("StatusBar1")->currentMessage().toStdString(); }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const auto& c : dialogs_->Calls())
            out.push_back(c.Message.Text);
        return out;
    }

    TScopedClock clock_{0.02};
    TScopedDialogFake dialogs_;
    std::shared_ptr<sim::TSimAXO880> logger_ = std::make_shared<sim::TSimAXO880>();
    std::shared_ptr<sim::TSimSetupLogger> device_ = std::make_shared<sim::TSimSetupLogger>(logger_);
    sim::TSimPeer peer_{device_};

private:
    QTemporaryDir ttyDir_;
    std::unique_ptr<TfrmForecast> forecast_;
    std::unique_ptr<TfrmMain> window_;
};

TEST_F(Setup880Window, StartUpReadFillsTheWindow)
{
    SetCommandLine({"r:s"});
    MakeWindow();
    EXPECT_FALSE(Window().Notebook()->isVisible()) << "hidden until the first record is shown";
    ASSERT_TRUE(WaitUntil([&] { return Window().Record().SerialNumber == kSerial && !Window().JobRunning(); }));

    EXPECT_EQ(Label("lblType"), "AXO880");
    EXPECT_EQ(Label("lblSN"), "12345");
    EXPECT_EQ(Label("lblState"), "inaktiv");
    EXPECT_EQ(Label("lblVersion"), "1.00 [26126]");
    EXPECT_EQ(Label("lblFreeMemory"), "100%");
    EXPECT_EQ(Label("lblCH0Name"), "CH0");
    EXPECT_EQ(Label("lblCH0"), "= 12.3 V");
    EXPECT_EQ(Label("lblCH14Name"), "CH14");
    EXPECT_EQ(Status(), "AXO erfolgreich gelesen..");
    EXPECT_TRUE(Window().Notebook()->isVisible());
    EXPECT_EQ(Window().Notebook()->currentIndex(), pgBase);
    EXPECT_TRUE(Button("btnRead")->isEnabled());
    EXPECT_TRUE(Button("btnExit")->isVisible());
    EXPECT_FALSE(Button("btnCancel")->isVisible());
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
    const Case cases[] = {
        {"r:s", true, pgBase}, {"r:o", true, pgBase}, {"r:f", true, pgFormat}, {"r:S", false, -1}, {"", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        peer_.ClearLog();
        SetCommandLine({c.arg});
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
        if (c.reads) {
            ASSERT_TRUE(WaitUntil([&] { return Status() == "AXO erfolgreich gelesen.."; }));
            EXPECT_EQ(Window().Notebook()->currentIndex(), c.page);
        } else {
            EXPECT_TRUE(peer_.Requests().empty());
            EXPECT_FALSE(Window().Notebook()->isVisible());
            EXPECT_EQ(Label("lblSN"), "?");
        }
        EXPECT_TRUE(WaitUntil([] { return !PortSearchRunning(); }));
    }
}

TEST_F(Setup880Window, DemoModeShowsTheDemoRecordAndStartsNoJob)
{
    SetCommandLine({"r:d"});
    MakeWindow();
    ASSERT_TRUE(WaitUntil([&] { return Window().Notebook()->isVisible(); }));
    EXPECT_TRUE(DemoMode());
    EXPECT_TRUE(Window().windowTitle().endsWith(" [Demo-Modus]")) << Window().windowTitle().toStdString();
    EXPECT_EQ(Status(), "AXO erfolgreich gelesen..");

    dialogs_->PressEnter();
    Button("btnRead")->click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Abbruch, da Demo-Modus !"});
    EXPECT_EQ(dialogs_->Last().Message.Type, TMsgDlgType::mtInformation);
    EXPECT_FALSE(Window().JobRunning());
    EXPECT_TRUE(Button("btnRead")->isEnabled());
    EXPECT_TRUE(peer_.Requests().empty());
}

TEST_F(Setup880Window, JobResultTexts)
{
    const std::pair<int, const char*> cases[] = {
        {1, "AXO erfolgreich gelesen.."},
        {2, "AXO erfolgreich beschrieben.."},
        {3, "AXO erfolgreich gestoppt.."},
        {4, "Einstellungen erfolgreich gelesen.."},
        {5, "AXO-Einstellungen erfolgreich geschrieben.."},
        {6, "Einstellungen erfolgreich gelesen.."},
        {7, "AXO-Einstellungen erfolgreich geschrieben.."},
        {9, "AXO-Speicher erfolgreich formatiert.."},
        {11, "Interne AXO-Einstellungen erfolgreich gelesen.."},
        {12, "Interne AXO-Einstellungen erfolgreich geschrieben.."},
        {8, "OK"},
        {13, "OK"},
        {14, "OK"},
        {0, "OK"},
    };
    for (const auto& [job, textOf] : cases)
        EXPECT_EQ(TfrmMain::JobResultText(job), textOf) << job;
}

// Each job of the job table against the logger: its status text while it runs, its result text
// and the dialog its done message shows, if any.
TEST_F(Setup880Window, EveryJobOfTheJobTable)
{
    struct Case {
        int job;
        const char* running;
        const char* done;
        std::vector<std::string> dialogs;
    };
    const Case cases[] = {
        {1, "AXO wird gelesen..", "AXO erfolgreich gelesen..", {}},
        {3, "Daten-Aufzeichnung wird gestoppt..", "AXO erfolgreich gestoppt..", {}},
        {2, "Daten-Aufzeichnung wird gestartet..", "AXO erfolgreich beschrieben..", {}},
        {3, "Daten-Aufzeichnung wird gestoppt..", "AXO erfolgreich gestoppt..", {}},
        {4, "AXO wird gelesen..", "Einstellungen erfolgreich gelesen..", {}},
        {5, "AXO wird beschrieben..", "AXO-Einstellungen erfolgreich geschrieben..", {}},
        {1, "AXO wird gelesen..", "AXO erfolgreich gelesen..", {}},
        {6, "AXO wird gelesen..", "Einstellungen erfolgreich gelesen..", {}},
        {7, "AXO wird beschrieben..", "AXO-Einstellungen erfolgreich geschrieben..", {}},
        {1, "AXO wird gelesen..", "AXO erfolgreich gelesen..", {}},
        {9, "AXO wird formatiert..", "AXO-Speicher erfolgreich formatiert..", {"Formatierung erfolgreich beendet !"}},
        {11, "AXO wird gelesen..", "Interne AXO-Einstellungen erfolgreich gelesen..", {}},
        {12, "AXO wird beschrieben..", "Interne AXO-Einstellungen erfolgreich geschrieben..", {}},
        {1, "AXO wird gelesen..", "AXO erfolgreich gelesen..", {}},
        {13, "AXO wird gelesen..", "OK", {"ERROR MSG_OK"}},
        {14, "AXO wird gelesen..", "OK", {"ERROR MSG_OK"}},
    };
    logger_->Update([](sim::TSimAxo880State& s) { s.MemoryState = 0; });
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        dialogs_->Clear();
        for (size_t i = 0; i < c.dialogs.size(); ++i)
            dialogs_->PressEnter();
        Window().StartJob(c.running, c.job);
        EXPECT_EQ(Status(), c.running);
        EXPECT_FALSE(Button("btnRead")->isEnabled());
        EXPECT_FALSE(Window().Notebook()->isEnabled());
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(Status(), c.done);
        EXPECT_EQ(Messages(), c.dialogs);
        EXPECT_TRUE(Button("btnRead")->isEnabled());
        EXPECT_TRUE(Button("btnExit")->isVisible());
    }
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
    freeze->click();
    ASSERT_TRUE(freeze->isChecked());
    Window().Notebook()->setCurrentIndex(pgFormat);
    EXPECT_EQ(Window().Notebook()->currentIndex(), pgBase) << "only the base page while frozen";

    // Another logger: the info group and live values follow it, the record must be read in full again.
    logger_->Update([](sim::TSimAxo880State& s) {
        s.SerialNumber = 777;
        s.RawValue[0] = 55;
    });
    RunJob(1);
    EXPECT_EQ(Label("lblSN"), "777");
    EXPECT_EQ(Label("lblCH0"), "= 5.5 V");
    EXPECT_EQ(Window().Notebook()->currentIndex(), pgBase);
    EXPECT_TRUE(Window().Record().FullReadNeeded) << "not shown in full while frozen";
    freeze->click();
    EXPECT_FALSE(Window().Record().FullReadNeeded) << "unfreezing shows the whole record";
}

TEST_F(Setup880Window, ReadButtonClosesTheForecastAndReads)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    Forecast().ShowForecast(TForecastInput{}, kNoCapacity);
    ASSERT_TRUE(Forecast().isVisible());
    Button("btnRead")->click();
    EXPECT_FALSE(Forecast().isVisible());
    EXPECT_EQ(Status(), "AXO wird gelesen..");
    EXPECT_EQ(Window().RunningJob(), 1);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Label("lblSN"), "12345");
}

TEST_F(Setup880Window, CancelEndsTheJobWithoutABox)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    peer_.InjectFault(sim::TFault(sim::TFaultKind::Silence, -1));
    Window().StartJob("AXO wird gelesen..", 1);
    ASSERT_TRUE(Button("btnCancel")->isVisible());
    EXPECT_FALSE(Button("btnExit")->isVisible());
    ASSERT_TRUE(peer_.WaitForRequests(1, std::chrono::seconds(30)));
    Button("btnCancel")->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Status(), "Aktion abgebrochen !");
    EXPECT_TRUE(dialogs_->Calls().empty());
    EXPECT_TRUE(Button("btnRead")->isEnabled());
}

TEST_F(Setup880Window, JobFailuresShowTheDeviceError)
{
    struct Case {
        const char* name;
        int job;
        std::function<void()> arrange;
        const char* textStart;
    };
    const Case cases[] = {
        {"device gone", 1, [this] { SetCommandLine({"p:/dev/axo-gone"}, false); },
         "Kann seriellen Port nicht öffnen !"},
        {"exception status", 1, [this] { peer_.InjectFault(sim::TFault(sim::TFaultKind::ExceptionStatus, 1)); },
         "Der AXO meldet"},
        {"unknown job", 8, [] {}, "Unbekannter Befehl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCommandLine({});
        c.arrange();
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
        dialogs_->Clear();
        dialogs_->PressEnter();
        RunJob(c.job);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].rfind(c.textStart, 0), 0u) << Messages()[0];
        EXPECT_EQ(dialogs_->Last().Message.Type, TMsgDlgType::mtError);
        EXPECT_EQ(Status(), Messages()[0]);
        EXPECT_TRUE(Button("btnRead")->isEnabled());
        EXPECT_TRUE(Button("btnExit")->isVisible());
        peer_.ClearFaults();
    }

    // Jobs 4 to 14 refuse another logger than the one read.
    SetCommandLine({});
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    Window().Record().SerialNumber = kSerial + 1;
    for (int job : {4, 5, 6, 7, 9, 11, 12, 13, 14}) {
        SCOPED_TRACE(job);
        dialogs_->Clear();
        dialogs_->PressEnter();
        RunJob(job);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].rfind("Der angeschlossene AXO besitzt eine andere Serienummer !", 0), 0u);
        EXPECT_EQ(Status(), Messages()[0]);
        EXPECT_TRUE(Button("btnRead")->isEnabled());
    }
}

// A format must not be interrupted: no Cancel while it runs, and closing waits for its end.
TEST_F(Setup880Window, ClosingDuringAFormatWaitsForIt)
{
    device_->SetEraseBusyPolls(kFirstBusyBlock, 3);
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    dialogs_->Press(TMsgDlgBtn::mbYes);
    Button("btnFormat")->click();
    // The window counts the job as running until it has handled the job's end.
    ASSERT_EQ(Window().RunningJob(), kJobFormat);
    EXPECT_EQ(Status(), "AXO wird formatiert..");
    EXPECT_FALSE(Button("btnCancel")->isVisible());
    EXPECT_FALSE(Button("btnExit")->isVisible());

    Window().btnCancelClick();  // not offered; a click that comes anyway does nothing
    EXPECT_FALSE(Window().close());
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(Window().ClosePending());
    dialogs_->PressEnter();
    ASSERT_TRUE(WaitUntil([&] { return !Window().isVisible(); }, std::chrono::seconds(120)));
    EXPECT_FALSE(Window().JobRunning());
    EXPECT_EQ(Messages().back(), "Formatierung erfolgreich beendet !");
    EXPECT_EQ(device_->BusyPollsAnswered(), 3);
    EXPECT_EQ(logger_->State().ErasedBlocks, 1024) << "every block erased: the format was not cut short";
    EXPECT_FALSE(logger_->State().Formatting);
}

TEST_F(Setup880Window, FormatQuestionAnsweredWithCancelStartsNothing)
{
    MakeWindow();
    ASSERT_TRUE(WaitStartUp());
    ReadFirst();
    peer_.ClearLog();
    dialogs_->PressEnter();
    Button("btnFormat")->click();
    EXPECT_EQ(dialogs_->Last().Message.Default, TMsgDlgBtn::mbCancel);
    EXPECT_EQ(dialogs_->Last().Message.Type, TMsgDlgType::mtWarning);
    EXPECT_FALSE(Window().JobRunning());
    EXPECT_TRUE(peer_.Requests().empty());
}

// ---- Single instance -------------------------------------------------------------------------

// The second process of the test below: returns from the rule only when it may go on.
TEST(Setup880InstanceChild, SecondStart)
{
    const char* several = std::getenv("AXO_TEST_SEVERAL");
    if (!several)
        GTEST_SKIP() << "started by Setup880Instance.SecondStartRaisesTheFirstUnlessSeveralAllowed";
    RegMain().MultipleInstances = std::string(several) == "1";
    CheckInstanceRule();
    std::fflush(nullptr);
    std::_Exit(42);
}

TEST(Setup880Instance, SecondStartRaisesTheFirstUnlessSeveralAllowed)
{
    namespace fs = std::filesystem;
    std::string run = fs::path(std::getenv("AXO_REGISTRY_DIR")).parent_path().string() + "/run-XXXXXX";
    ASSERT_NE(mkdtemp(run.data()), nullptr);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);

    QMainWindow first;
    first.setWindowTitle("AXO880 Setup V1.05.3");
    first.showMinimized();
    RestoreStartSettings();
    CheckInstanceRule();  // the first start goes on

    const auto child = [](const char* several) {
        setenv("AXO_TEST_SEVERAL", several, 1);
        uint32_t code = 0;
        const bool ended = RunProcess(ProgramFileName(), {"--gtest_filter=Setup880InstanceChild.SecondStart"},
                                      SW_SHOWNORMAL, 120000, code);
        unsetenv("AXO_TEST_SEVERAL");
        return ended ? static_cast<int>(code) : -1;
    };
    EXPECT_EQ(child("1"), 42) << "several instances allowed: the second start goes on";
    EXPECT_TRUE(first.isMinimized());
    EXPECT_EQ(child("0"), 0) << "the second start ends";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (first.isMinimized() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(first.isMinimized()) << "the first window comes to the front";
    fs::remove_all(run);
}

}  // namespace
}  // namespace axo::setup::test
