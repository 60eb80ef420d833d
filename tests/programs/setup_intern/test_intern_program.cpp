// The internal set-up program's own start and end, run in the test's application: a signal to end
// during a write closes the windows like their close buttons: the whole write reaches the logger,
// the main window closes after the job's message and saves its settings, and the exit code is the
// program's.
#include "loggers/axo42/uSetupCommThreadAXO42.h"
#include "programs/setup_intern/uInternProgram.h"
#include "programs/setup_intern/uMain.h"
#include "tests/programs/setup_intern/support_intern.h"
#include "tests/support/support_files.h"
#include "tests/support/support_program_run.h"

#include <QCoreApplication>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <csignal>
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
    const auto run = axo::test::RunProgramWindowsScripted(
        Axo42SetInternStart(),
        [&](QWidget& main, const std::function<bool()>& closeCame) {
            auto& window = dynamic_cast<TfrmMain&>(main);
            const auto idle = [&] { return !window.JobRunning(); };
            QCoreApplication::processEvents();
            ASSERT_TRUE(WaitUntil(idle)) << "the start-up";
            window.StartJob("läuft..", TJob::jobReadAll);
            ASSERT_TRUE(WaitUntil(idle)) << "the read";
            ASSERT_EQ(window.Record().SerialNumber, kSerial);
            dialogs_->Clear();
            // The logger keeps silent from the open of the settings [5:6 0] on until the signal's
            // close is in.
            peer_.ClearLog();
            peer_.InjectFault(sim::TFault(sim::TFaultKind::Silence, -1, 5));
            window.StartJob("AXO wird beschrieben..", TJob::jobWriteSettings);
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
    // The store [5:8 1] ends the write.
    EXPECT_TRUE(sim::Holds(peer_.Requests(), {5, 8, 1})) << "the whole write went out";
    EXPECT_TRUE(dialogs_->Calls().empty());
    EXPECT_NE(axo::test::ReadText(settings).find("\\axo510b_set_up.exe]"), std::string::npos)
        << "the settings saved";
}

}  // namespace
}  // namespace axo::intern::test
