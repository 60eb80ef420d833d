// A signal to end during a write of a set-up program, its windows run through the program routine
// in the test's application: the window reads the logger, starts the write, the logger keeps silent
// from the write's first request of one command on, the signal comes, and once its close request is
// in (held for the write) the logger answers again.
#pragma once

#include "common/uAxoDlgFake.h"
#include "platform/uClock.h"
#include "sim/uSimPeer.h"
#include "tests/support/support_program_run.h"
#include "tests/support/support_wait.h"

#include <QCoreApplication>
#include <QStatusBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>

namespace axo::test {

template <class TJob>
struct TSetupWriteUnderSignal {
    TJob ReadJob;
    TJob WriteJob;
    uint8_t Silent;  // the command from whose first request of the write on the logger keeps silent
};

// TWindow: the program's main window, with its family's jobs, StartJob, JobRunning, WriteBegun,
// ClosePending, Record.
template <class TWindow>
TProgramWindowsRun RunSetupWriteUnderSignal(const TProgramStart& start,
                                            const TSetupWriteUnderSignal<typename TWindow::TFamilyJob>& c,
                                            sim::TSimPeer& peer, TAxoDlgFake& dialogs, uint32_t serial)
{
    // From the signal on, the write's close bound in real time: the job's exchanges keep their real
    // deadlines, so a scaled bound could pass first on a busy machine.
    std::optional<TScopedClock> realBound;
    return RunProgramWindowsScripted(
        start,
        [&](QWidget& main, const std::function<bool()>& closeCame) {
            auto& window = dynamic_cast<TWindow&>(main);
            const auto idle = [&] { return !window.JobRunning(); };
            QCoreApplication::processEvents();
            ASSERT_TRUE(WaitUntil(idle, dialogs, {})) << "the start-up";
            window.StartJob("läuft..", c.ReadJob);
            ASSERT_TRUE(WaitUntil(idle, dialogs, {})) << "the read";
            ASSERT_EQ(window.Record().SerialNumber, serial);
            dialogs.Clear();
            peer.ClearLog();
            const size_t silenced = peer.SilencedCount();
            peer.InjectFault(sim::TFault(sim::TFaultKind::Silence, -1, c.Silent));
            window.StartJob("läuft..", c.WriteJob);
            const auto begun = [&] { return window.WriteBegun(); };
            // The job retries the request the logger leaves unanswered until it is cancelled: a write
            // that never says it began fails when that request goes out, not at the wait's bound.
            ASSERT_TRUE(WaitUntil(begun, dialogs,
                                  {EndedBefore(idle, begun, "its write began"),
                                   SilencedBefore([&] { return peer.SilencedCount() - silenced; }, begun,
                                                  "its write began")}));
            realBound.emplace(1.0);
            ASSERT_EQ(::raise(SIGTERM), 0);
            ASSERT_TRUE(WaitUntil(closeCame, dialogs,
                                  {WrongWhen([&] { return !window.isVisible() && !closeCame(); },
                                             "the window went without a close request")}))
                << "the signal's close request";
            EXPECT_TRUE(window.isVisible()) << "held for the write";
            EXPECT_TRUE(window.ClosePending());
            peer.ClearFaults();
        },
        [](QWidget& main) { return main.findChild<QStatusBar*>("StatusBar1")->currentMessage().toStdString(); });
}

}  // namespace axo::test
