// The AXO880 set-up program's own start and end, run in the test's application: a signal to end
// during a write closes the window like its close button: the whole write reaches the logger, the
// window closes after the job's message and saves its settings, and the exit code is the program's.
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uAxo880SetupProgram.h"
#include "tests/programs/setup/support_setup880.h"
#include "tests/support/support_files.h"
#include "tests/support/support_setup_signal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

}  // namespace
}  // namespace axo::setup::test
