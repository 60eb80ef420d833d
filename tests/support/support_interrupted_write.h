// A write that the device stops halfway, driven over every way it can stop and every write job of
// a window: before the job's first write request the device still holds what it held, from that
// request on it may be partly written, and the window must say so. A program's test gives its
// table of jobs and what it expects; the driver runs each case on a device of its own.
#pragma once

#include "common/uAxoDlgFake.h"
#include "sim/uSimPeer.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace axo::test {

using sim::TJobStop;

// How the device stops the write job, and whether at its first write request or before it.
struct TWriteCase {
    TJobStop How;
    bool AfterFirstWrite;
    bool operator==(const TWriteCase&) const = default;
};

// (exception, port lost, silence) x (before, after the first write).
std::vector<TWriteCase> EveryWriteStop();
// The same without the silence, for a window that offers no cancel.
std::vector<TWriteCase> WriteStopsWithoutSilence();
std::string Describe(const TWriteCase& c);

// The row for the case in a program's table of what it expects, each row with its case in `Stop`.
template <class Row, size_t N>
const Row& RowOf(const Row (&rows)[N], const TWriteCase& c)
{
    for (const Row& row : rows)
        if (row.Stop == c)
            return row;
    ADD_FAILURE() << "no row for " << Describe(c);
    return rows[0];
}

// The text of a logger's failure that stops a job, in German as the set-up programs show it; a
// silent logger is cancelled.
std::string GermanStopText(TJobStop how, const std::string& port);

// The failure's own text and, once the write had begun, the interrupted-write line after it.
std::string WithLine(const std::string& text, const std::string& line, const TWriteCase& c, const char* between);
// What a window with a status bar shows for a stopped write: there the failure's text, followed by
// the line once the write had begun, and the same in one box, but for a cancel, which shows none.
void ExpectStoppedWriteTexts(const std::string& status, const std::vector<std::string>& boxes, const std::string& text,
                             const std::string& line, const TWriteCase& c);

// What a program's test tells the driver, for each job of its table and each case.
template <class Job>
struct TInterruptedWrite {
    // The job's name in the failure's trace.
    std::function<std::string(const Job&)> Name;
    // A device of its own (a lost port cannot be used again) and a window on it, ready for the job;
    // returns what the job uses, which the driver keeps until the job has ended.
    std::function<std::shared_ptr<void>(const Job&)> Open;
    // The device stops the job as the case says.
    std::function<void(const Job&, const TWriteCase&)> Inject;
    // An exception or a lost port comes with a box, which the driver answers.
    bool FailureBox = true;
    std::function<void(const Job&)> Start;
    // The request the silent device does not answer has gone out again: the job retries it.
    std::function<bool(const Job&, const TWriteCase&)> Retried;
    // Ends the job the silent device holds up (its cancel button, or the window's close).
    std::function<void(const TWriteCase&)> Cancel;
    // What the window shows and what the device got, once the window has handled the job's end.
    std::function<void(const Job&, const TWriteCase&)> Expect;
};

// The job of a window that has one write.
struct TOneWrite {};

// A write job of a logger on a simulated peer, as the peer's journal shows it.
struct TLoggerWriteJob {
    int Job;                     // the window's job
    sim::TRequestId FirstWrite;  // goes out first of the job's write routine
    uint8_t Before;              // a command the job sends before its first write
    uint8_t After;               // one it sends from its first write on
    sim::TRequestId Last;        // what the whole write ends with
};

// What a set-up program's test tells the driver of its logger's write jobs.
struct TLoggerWrites {
    // A logger of its own on a peer, for one case.
    std::function<std::shared_ptr<sim::TSimPeer>()> NewLogger;
    // A window on the logger's port, ready for the jobs.
    std::function<void(sim::TSimPeer&)> Open;
    std::function<void(int job)> Start;
    std::function<void()> Cancel;
    // What the window shows; the driver checks the logger's journal.
    std::function<void(const TWriteCase&)> Expect;
};

// A write of a logger window that a close comes during. The logger keeps silent from the write's
// first request of `Slowed` on until the close is in, so the close comes during the write however
// late the window gets to it; then it answers again and the close waits for the write's end.
struct TCloseDuringWrite {
    const char* Name;
    int Job;
    uint8_t Slowed;        // a command the job sends only from its first write on
    sim::TRequestId Last;  // what the whole write ends with
    const char* Done;      // its message; none: the logger stays silent and the close's bound passes
};

// What a set-up program's test tells the driver of its closes during a write.
struct TLoggerCloses {
    // A window on the fixture's logger, ready for the write.
    std::function<void()> Open;
    std::function<void(int job)> Start;
    std::function<bool()> WriteBegun;
    std::function<bool()> ClosePending;
    std::function<std::string()> Status;
    std::function<std::vector<std::string>()> Boxes;
    // Checks while the close waits (may be empty).
    std::function<void()> WhileWaiting;
    // After a write the close's bound stopped: what the window says.
    std::function<void()> ExpectStopped;
};

// A window test with write jobs that a device may stop halfway.
class TInterruptedWriteTest : public TWindowTest {
protected:
    template <class Job>
    void DriveInterruptedWrites(const TInterruptedWrite<Job>& rig, const std::vector<Job>& jobs,
                                const std::vector<TWriteCase>& cases = EveryWriteStop());
    void DriveInterruptedWrites(const TInterruptedWrite<TOneWrite>& rig,
                                const std::vector<TWriteCase>& cases = EveryWriteStop());
    // The jobs of a set-up window, each stopped in every way before and after its first write.
    void DriveInterruptedWrites(const TLoggerWrites& rig, const std::vector<TLoggerWriteJob>& jobs);
    // A close during each write: it waits for the write's end (the whole write reaches the logger),
    // or, for a logger that stays silent, until its bound passes and the job is told to stop.
    void DriveClosesDuringWrites(sim::TSimPeer& peer, const TLoggerCloses& rig,
                                 const std::vector<TCloseDuringWrite>& cases);
};

// The command the device stops the job at.
uint8_t StopCommand(const TLoggerWriteJob& job, const TWriteCase& c);
void InjectStop(sim::TSimPeer& peer, const TLoggerWriteJob& job, const TWriteCase& c);
bool Retried(const sim::TSimPeer& peer, const TLoggerWriteJob& job, const TWriteCase& c);
// Nothing went out after the failing request, the first write only when the stop came after it,
// and never the request that ends the whole write.
void ExpectStoppedJournal(const sim::TSimPeer& peer, const TLoggerWriteJob& job, const TWriteCase& c);

template <class Job>
void TInterruptedWriteTest::DriveInterruptedWrites(const TInterruptedWrite<Job>& rig, const std::vector<Job>& jobs,
                                                   const std::vector<TWriteCase>& cases)
{
    for (size_t j = 0; j < jobs.size(); ++j)
        for (const TWriteCase& c : cases) {
            const Job& job = jobs[j];
            SCOPED_TRACE((rig.Name ? rig.Name(job) : "job " + std::to_string(j)) + ", " + Describe(c));
            std::shared_ptr<void> used;
            const TEndJobsOnExit endJobs;  // before what the job uses goes
            ASSERT_NO_FATAL_FAILURE(used = rig.Open(job));
            ASSERT_NO_FATAL_FAILURE(rig.Inject(job, c));
            if (rig.FailureBox && c.How != TJobStop::Silent)
                Dialogs().PressEnter();
            ASSERT_NO_FATAL_FAILURE(rig.Start(job));
            if (c.How == TJobStop::Silent) {
                ASSERT_TRUE(WaitDuringJob([&] { return rig.Retried(job, c); }, "its request was tried again"));
                ASSERT_NO_FATAL_FAILURE(rig.Cancel(c));
            }
            ASSERT_TRUE(WaitIdle());
            rig.Expect(job, c);
            Dialogs().Clear();
        }
}

}  // namespace axo::test
