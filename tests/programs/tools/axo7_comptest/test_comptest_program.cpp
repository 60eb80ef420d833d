// The valve-tester tool's own start and end, run in the test's application: a signal to end during
// a write closes the window like its close button: every module gets its settings, the window
// closes after the job's end, and the exit code is the program's.
#include "common/uAxoDlgFake.h"
#include "platform/uClock.h"
#include "programs/tools/axo7_comptest/uAxoData.h"
#include "programs/tools/axo7_comptest/uComptestProgram.h"
#include "programs/tools/axo7_comptest/uMain.h"
#include "sim/uSimAxo7Peer.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_program_run.h"
#include "tests/support/support_wait.h"
#include "tests/support/support_window.h"

#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>

namespace axo::comptest {
namespace {

using axo::sim::TSimAxo7;

class ComptestProgram : public axo::test::TWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.IsOpen());
        AxoData() = TAxoData{};
    }
    void TearDown() override
    {
        CloseWindow();
        EXPECT_TRUE(dialogs->Problems().empty()) << dialogs->Problems().front();
    }
    // The program's main window, while the program runs it.
    QWidget* TestWindow() const override { return window; }
    TAxoDlgFake& Dialogs() override { return *dialogs; }
    bool JobsEnded() const override { return !window->JobRunning() && Find<QPushButton>("btnRead")->isEnabled(); }
    // The program has closed it.
    void ReleaseWindow() override { window = nullptr; }

    TScopedClock clock{0.1};
    TScopedDialogFake dialogs;
    std::shared_ptr<TSimAxo7> device = std::make_shared<TSimAxo7>(TSimAxo7::ValveTesterState());
    sim::TSimAxo7Peer peer{device};
    TfrmMain* window = nullptr;
};

TEST_F(ComptestProgram, SignalDuringAWriteClosesAfterTheWholeWrite)
{
    // From the signal on, the write's close bound in real time: the job's exchanges keep their real
    // deadlines, so a scaled bound could pass first on a busy machine.
    std::optional<TScopedClock> realBound;
    const auto run = axo::test::RunProgramWindowsScripted(
        Axo7ComptestStart(),
        [&](QWidget& main, const std::function<bool()>& closeCame) {
            window = &dynamic_cast<TfrmMain&>(main);
            Find<QComboBox>("cbxPort")->setCurrentText(QString::fromStdString(peer.SlavePath()));
            Click("btnRead");
            ASSERT_TRUE(WaitIdle()) << "the read";
            ASSERT_TRUE(dialogs->Calls().empty());
            device->ClearWrites();
            // The device keeps silent from a register of the write on until the signal's close is in.
            const size_t silenced = peer.SilencedCount();
            peer.InjectFault({sim::TAxo7FaultKind::Silence, -1, 47, 23});
            Click("btnWrite");
            ASSERT_TRUE(WaitDuringSilence([&] { return window->WriteBegun(); },
                                          [&] { return peer.SilencedCount() - silenced; }, "its write began"));
            realBound.emplace(1.0);
            ASSERT_EQ(::raise(SIGTERM), 0);
            ASSERT_TRUE(WaitUntil(closeCame, {axo::test::WrongWhen([&] { return !window->isVisible() && !closeCame(); },
                                                                   "the window went without a close request")}))
                << "the signal's close request";
            EXPECT_TRUE(window->isVisible()) << "held for the write";
            peer.ClearFaults();
        },
        [](QWidget& main) {
            return main.findChild<QPushButton*>("btnStop")->text().toStdString() + " " +
                   std::to_string(main.findChild<QProgressBar*>("ProgressBar1")->value());
        });
    EXPECT_TRUE(run.Scripted);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.ShownAtClose, "Be&enden 100") << "closed after the job's end";
    // The last register of the write: module 5's threshold 2 of A2, low byte.
    bool last = false;
    for (const auto& w : device->Writes())
        last = last || (w.Module == 5 && w.Address == 107);
    EXPECT_TRUE(last) << "the whole write went out";
    EXPECT_TRUE(dialogs->Calls().empty());
}

}  // namespace
}  // namespace axo::comptest
