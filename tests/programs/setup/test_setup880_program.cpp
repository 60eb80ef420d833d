// The AXO880 set-up program's own start and end, run in the test's application: a signal to end
// during a write closes the window like its close button: the whole write reaches the logger, the
// window closes after the job's message and saves its settings, and the exit code is the program's.
#include "common/uAxoReg1V0.h"
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uAxo880SetupProgram.h"
#include "tests/programs/setup/support_setup880.h"
#include "tests/support/support_files.h"
#include "tests/support/support_program_run.h"

#include <QCoreApplication>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace axo::setup::test {
namespace {

class Setup880Program : public TSetup880Fixture {};

TEST_F(Setup880Program, SignalDuringAWriteClosesAfterTheWholeWrite)
{
    const std::string settings = std::string(std::getenv("AXO_REGISTRY_DIR")) + "/HKEY_CURRENT_USER.reg";
    std::filesystem::remove(settings);
    const auto run = axo::test::RunProgramWindowsScripted(
        Axo880SetupStart(),
        [&](QWidget& main, const std::function<bool()>& closeCame) {
            auto& window = dynamic_cast<TfrmMain&>(main);
            const auto idle = [&] { return !window.JobRunning(); };
            QCoreApplication::processEvents();
            ASSERT_TRUE(WaitUntil(idle)) << "the start-up";
            window.StartJob("läuft..", TSetupCommThread_AXO880::jobRead);
            ASSERT_TRUE(WaitUntil(idle)) << "the read";
            ASSERT_EQ(window.Record().SerialNumber, kSerial);
            // The logger keeps silent from the first name piece [5:5 0] of the user settings' write
            // on until the signal's close is in.
            peer_.ClearLog();
            peer_.InjectFault(sim::TFault(sim::TFaultKind::Silence, -1, 5));
            window.StartJob("läuft..", TSetupCommThread_AXO880::jobWriteMisc);
            ASSERT_TRUE(WaitUntil(
                [&] { return window.WriteBegun(); },
                {axo::test::EndedBefore(idle, [&] { return window.WriteBegun(); }, "its write began")}));
            ASSERT_EQ(::raise(SIGTERM), 0);
            ASSERT_TRUE(WaitUntil(closeCame)) << "the signal's close request";
            EXPECT_TRUE(window.isVisible()) << "held for the write";
            EXPECT_TRUE(window.ClosePending());
            peer_.ClearFaults();
        },
        [](QWidget& main) { return main.findChild<QStatusBar*>("StatusBar1")->currentMessage().toStdString(); });
    EXPECT_TRUE(run.Scripted);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.ShownAtClose, "AXO-Einstellungen erfolgreich geschrieben..") << "closed after the job's message";
    // The store of the info block ends the write.
    EXPECT_TRUE(sim::Holds(peer_.Requests(), {5, 4, 0})) << "the whole write went out";
    EXPECT_TRUE(dialogs_->Calls().empty());
    EXPECT_NE(axo::test::ReadText(settings).find("\\axo880_set_up.exe]"), std::string::npos) << "the settings saved";
}

}  // namespace
}  // namespace axo::setup::test
