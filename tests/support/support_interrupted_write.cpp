/*
 * Builds the cases of a stopped write and checks what a window and its simulated logger show
 * afterwards. EveryWriteStop gives the cases and Describe names them for traces. WithLine,
 * GermanStopText and ExpectStoppedWriteTexts form the texts a test expects. InjectStop clears the
 * peer's journal before it sets the stop, so Retried and ExpectStoppedJournal see only the present
 * case's requests. The logger driver wraps these in a rig whose lambdas share one peer pointer
 * that Open sets for each case.
 */
#include "tests/support/support_interrupted_write.h"

#include "platform/uClock.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace axo::test {

std::vector<TWriteCase> EveryWriteStop()
{
    // Six cases, all before the first write and then all after it, each as exception, port lost,
    // silent.
    std::vector<TWriteCase> out;
    for (bool after : {false, true})
        for (TJobStop how : {TJobStop::Exception, TJobStop::PortLost, TJobStop::Silent})
            out.push_back({how, after});
    return out;
}

std::vector<TWriteCase> WriteStopsWithoutSilence()
{
    std::vector<TWriteCase> out;
    for (const TWriteCase& c : EveryWriteStop())
        if (c.How != TJobStop::Silent)
            out.push_back(c);
    return out;
}

std::string Describe(const TWriteCase& c)
{
    // For example, {PortLost, true} reads "port lost after the first write".
    const char* how = c.How == TJobStop::Exception ? "exception" : c.How == TJobStop::PortLost ? "port lost" : "silent";
    return std::string(how) + (c.AfterFirstWrite ? " after" : " before") + " the first write";
}

std::string GermanStopText(TJobStop how, const std::string& port)
{
    switch (how) {
    case TJobStop::Exception: return "Der AXO meldet eine Exception !";
    // A line that hangs up names its port and the system's reason.
    case TJobStop::PortLost: return "Fehler beim Lesen/Schreiben des seriellen Ports !\n\r" + port + ": " + std::strerror(EIO);
    case TJobStop::Silent: return "Aktion abgebrochen !";
    }
    // Reached only for a value outside the three stops.
    return {};
}

std::string WithLine(const std::string& text, const std::string& line, const TWriteCase& c, const char* between)
{
    // Before the first write the device still holds its old data, so only the failure's text is
    // expected.
    return c.AfterFirstWrite ? text + between + line : text;
}

void ExpectStoppedWriteTexts(const std::string& status, const std::vector<std::string>& boxes, const std::string& text,
                             const std::string& line, const TWriteCase& c)
{
    // The status bar joins the two with a space, while the box uses a line break.
    EXPECT_EQ(status, WithLine(text, line, c, " "));
    if (c.How == TJobStop::Silent)
        EXPECT_TRUE(boxes.empty());
    else
        EXPECT_EQ(boxes, std::vector<std::string>{WithLine(text, line, c, "\r\n")});
}

uint8_t StopCommand(const TLoggerWriteJob& job, const TWriteCase& c)
{
    return c.AfterFirstWrite ? job.After : job.Before;
}

void InjectStop(sim::TSimPeer& peer, const TLoggerWriteJob& job, const TWriteCase& c)
{
    // Clearing first keeps requests of the window's opening out of the counts and the journal
    // checks below.
    peer.ClearLog();
    sim::InjectStop(peer, c.How, StopCommand(job, c));
}

bool Retried(const sim::TSimPeer& peer, const TLoggerWriteJob& job, const TWriteCase& c)
{
    // The silent device's request went out at least twice, so the job tried it again.
    return sim::CountOf(peer.Requests(), StopCommand(job, c)) >= 2;
}

void ExpectStoppedJournal(const sim::TSimPeer& peer, const TLoggerWriteJob& job, const TWriteCase& c)
{
    const auto journal = peer.Requests();
    ASSERT_FALSE(journal.empty());
    // The low six bits of the last request's first byte must be the stop command.
    EXPECT_EQ(journal.back()[0] & 0x3F, StopCommand(job, c)) << "nothing went out after the failing request";
    EXPECT_EQ(sim::Holds(journal, job.FirstWrite), c.AfterFirstWrite);
    EXPECT_FALSE(sim::Holds(journal, job.Last));
}

void TInterruptedWriteTest::DriveInterruptedWrites(const TInterruptedWrite<TOneWrite>& rig,
                                                   const std::vector<TWriteCase>& cases)
{
    // A copy, so a rig without a name still gets one for the trace.
    TInterruptedWrite<TOneWrite> named = rig;
    if (!named.Name)
        named.Name = [](const TOneWrite&) { return "the write"; };
    // A single default job, so each case runs once.
    DriveInterruptedWrites(named, std::vector<TOneWrite>{{}}, cases);
}

void TInterruptedWriteTest::DriveInterruptedWrites(const TLoggerWrites& logger, const std::vector<TLoggerWriteJob>& jobs)
{
    // Set anew by Open for each case; the other lambdas use it, so Open must run first, as the
    // driver does.
    std::shared_ptr<sim::TSimPeer> peer;
    TInterruptedWrite<TLoggerWriteJob> rig;
    rig.Name = [](const TLoggerWriteJob& j) { return "job " + std::to_string(j.Job); };
    rig.Open = [&](const TLoggerWriteJob&) -> std::shared_ptr<void> {
        peer = logger.NewLogger();
        EXPECT_TRUE(peer->IsOpen());
        logger.Open(*peer);
        // Returned so the driver keeps this case's peer alive until the job has ended.
        return peer;
    };
    rig.Inject = [&](const TLoggerWriteJob& j, const TWriteCase& c) { InjectStop(*peer, j, c); };
    rig.Start = [&](const TLoggerWriteJob& j) { logger.Start(j.Job); };
    rig.Retried = [&](const TLoggerWriteJob& j, const TWriteCase& c) { return Retried(*peer, j, c); };
    rig.Cancel = [&](const TWriteCase&) { logger.Cancel(); };
    rig.Expect = [&](const TLoggerWriteJob& j, const TWriteCase& c) {
        logger.Expect(c);
        ExpectStoppedJournal(*peer, j, c);
    };
    // The lambdas capture locals by reference, which holds because this call returns before they
    // go.
    DriveInterruptedWrites(rig, jobs);
}

void TInterruptedWriteTest::DriveClosesDuringWrites(sim::TSimPeer& peer, const TLoggerCloses& rig,
                                                    const std::vector<TCloseDuringWrite>& cases)
{
    for (const TCloseDuringWrite& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(rig.Open());
        peer.ClearLog();
        peer.ClearFaults();
        // The count before the fault, so the wait sees only requests silenced in this case.
        const size_t silenced = peer.SilencedCount();
        peer.InjectFault(sim::TFault(sim::TFaultKind::Silence, -1, c.Slowed));
        rig.Start(c.Job);
        ASSERT_TRUE(WaitDuringSilence(rig.WriteBegun, [&] { return peer.SilencedCount() - silenced; }, "its write began"));
        // A write that goes on gets its bound in real time: the job, whose exchanges keep their real
        // deadlines, ends before it however busy the machine is. The silent one runs into it.
        std::optional<TScopedClock> realBound;
        if (c.Done)
            realBound.emplace(1.0);
        // A window that went at once would leave the job on a silent logger: the case ends here.
        ASSERT_FALSE(TestWindow()->close()) << "the close waits for the write";
        EXPECT_TRUE(TestWindow()->isVisible());
        EXPECT_TRUE(rig.ClosePending());
        if (rig.WhileWaiting)
            rig.WhileWaiting();
        if (c.Done)
            peer.ClearFaults();
        else
            Dialogs().PressEnter();  // the bound passed: the window says so before it goes
        ASSERT_TRUE(WaitDuringJob([&] { return !TestWindow()->isVisible(); }, "the window closed"));
        const auto journal = peer.Requests();
        if (c.Done) {
            EXPECT_EQ(rig.Status(), c.Done) << "closed after the job's message";
            EXPECT_TRUE(sim::Holds(journal, c.Last)) << "the whole write went out";
            EXPECT_TRUE(rig.Boxes().empty());
        } else {
            EXPECT_FALSE(sim::Holds(journal, c.Last));
            EXPECT_TRUE(WaitIdle());
            rig.ExpectStopped();
        }
        EXPECT_FALSE(rig.ClosePending());
        // Cleared so a silence left over from a failed case does not reach the next one.
        peer.ClearFaults();
    }
}

}  // namespace axo::test
