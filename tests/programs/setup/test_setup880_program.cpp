// The AXO880 set-up program's own start and end, run in the test's application: a signal to end
// during a write closes the window like its close button: the whole write reaches the logger, the
// window closes after the job's message and saves its settings, and the exit code is the program's;
// a signal during a format ends the program at the format's end, held by no box.
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uAxo880SetupProgram.h"
#include "tests/programs/setup/support_setup880.h"
#include "tests/support/support_files.h"
#include "tests/support/support_program_run.h"
#include "tests/support/support_setup_signal.h"
#include "tests/support/support_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStatusBar>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace axo::setup::test {
namespace {

class Setup880Program : public TSetup880Fixture {};

TEST_F(Setup880Program, SignalDuringAWriteClosesAfterTheWholeWrite)
{
    const std::string settings = std::string(std::getenv("AXO_REGISTRY_DIR")) + "/HKEY_CURRENT_USER.reg";
    std::filesystem::remove(settings);
    // The write of the user settings: the open of the info block [5:5 0] comes first.
    const auto run = axo::test::RunSetupWriteUnderSignal<TfrmMain>(
        Axo880SetupStart(), {TSetupCommThread_AXO880::jobRead, TSetupCommThread_AXO880::jobWriteMisc, 5}, peer_,
        *dialogs_, kSerial);
    EXPECT_TRUE(run.Scripted);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.ShownAtClose, "AXO-Einstellungen erfolgreich geschrieben..") << "closed after the job's message";
    // The store of the info block ends the write.
    EXPECT_TRUE(sim::Holds(peer_.Requests(), {5, 4, 0})) << "the whole write went out";
    EXPECT_TRUE(dialogs_->Calls().empty());
    EXPECT_NE(axo::test::ReadText(settings).find("\\axo880_set_up.exe]"), std::string::npos) << "the settings saved";
}

// A signal during a format (a logout, a shutdown): nobody is at the window, so the format's end
// shows no box that would hold the close; the program ends once the format has ended.
TEST_F(Setup880Program, SignalDuringAFormatEndsTheProgramAtTheFormatsEnd)
{
    const std::string settings = std::string(std::getenv("AXO_REGISTRY_DIR")) + "/HKEY_CURRENT_USER.reg";
    std::filesystem::remove(settings);
    device_->SetEraseBusyPolls(1023, 3);
    std::string formatDone;
    const auto run = axo::test::RunProgramWindowsScripted(
        Axo880SetupStart(),
        [&](QWidget& main, const std::function<bool()>& closeCame) {
            auto& window = dynamic_cast<TfrmMain&>(main);
            const auto idle = [&] { return !window.JobRunning(); };
            QCoreApplication::processEvents();
            ASSERT_TRUE(axo::test::WaitUntil(idle, *dialogs_, {})) << "the start-up";
            window.StartJob("läuft..", TSetupCommThread_AXO880::jobRead);
            ASSERT_TRUE(axo::test::WaitUntil(idle, *dialogs_, {})) << "the read";
            dialogs_->Clear();
            window.StartJob("AXO wird formatiert..", TSetupCommThread_AXO880::jobFormat);
            ASSERT_EQ(window.RunningJob(), TSetupCommThread_AXO880::jobFormat);
            ASSERT_EQ(::raise(SIGTERM), 0);
            ASSERT_TRUE(axo::test::WaitUntil(closeCame, *dialogs_, {})) << "the signal's close request";
            EXPECT_TRUE(window.isVisible()) << "held for the format";
            EXPECT_TRUE(window.ClosePending());
        },
        [](QWidget& main) { return main.findChild<QStatusBar*>("StatusBar1")->currentMessage().toStdString(); });
    EXPECT_TRUE(run.Scripted);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.ShownAtClose, "AXO-Speicher erfolgreich formatiert..") << "closed after the format's end";
    EXPECT_EQ(logger_->State().ErasedBlocks, 1024) << "the whole format ran";
    EXPECT_EQ(device_->BusyPollsAnswered(), 3);
    EXPECT_TRUE(dialogs_->Calls().empty()) << "no box held the close";
    EXPECT_NE(axo::test::ReadText(settings).find("\\axo880_set_up.exe]"), std::string::npos) << "the settings saved";
}

}  // namespace
}  // namespace axo::setup::test
