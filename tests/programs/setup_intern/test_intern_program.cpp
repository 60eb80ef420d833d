// The internal set-up program's own start and end, run in the test's application: a signal to end
// during a write closes the windows like their close buttons: the whole write reaches the logger,
// the main window closes after the job's message and saves its settings, and the exit code is the
// program's.
#include "loggers/axo42/uSetupCommThreadAXO42.h"
#include "programs/setup_intern/uInternProgram.h"
#include "programs/setup_intern/uMain.h"
#include "tests/programs/setup_intern/support_intern.h"
#include "tests/support/support_files.h"
#include "tests/support/support_setup_signal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace axo::intern::test {
namespace {

using TJob = TSetupCommThread_AXO42;

class InternProgram : public TInternFixture {};

TEST_F(InternProgram, SignalDuringAWriteClosesAfterTheWholeWrite)
{
    const std::string settings = std::string(std::getenv("AXO_REGISTRY_DIR")) + "/HKEY_CURRENT_USER.reg";
    std::filesystem::remove(settings);
    // The write of the settings: the open [5:6 0] comes first.
    const auto run = axo::test::RunSetupWriteUnderSignal<TfrmMain>(
        Axo42SetInternStart(), {TJob::jobReadAll, TJob::jobWriteSettings, 5}, peer_, *dialogs_, kSerial);
    EXPECT_TRUE(run.Scripted);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.ShownAtClose, "AXO-Einstellungen erfolgreich geschrieben..") << "closed after the job's message";
    // The store [5:8 1] ends the write.
    EXPECT_TRUE(sim::Holds(peer_.Requests(), {5, 8, 1})) << "the whole write went out";
    EXPECT_TRUE(dialogs_->Calls().empty());
    EXPECT_NE(axo::test::ReadText(settings).find("\\axo510b_set_up.exe]"), std::string::npos) << "the settings saved";
}

}  // namespace
}  // namespace axo::intern::test
