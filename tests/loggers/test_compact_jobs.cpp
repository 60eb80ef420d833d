// The compact read, start and stop jobs of the AXO42 and AXO40 against a simulated logger on a
// pseudo-terminal: the request sequences, the values sent and the record the reads fill.
#include "loggers/uReadCommThread.h"
#include "loggers/uStartCommThread.h"
#include "loggers/uStopCommThread.h"

#include "link/uExceptions1V0.h"
#include "loggers/uCommandSetAXO4x.h"
#include "loggers/uLoggerTime.h"
#include "sim/uSimLoggerAXO4x.h"
#include "support_loggers.h"
#include "support_setup.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace axo;
using namespace axo::test;
using Strings = std::vector<std::string>;
using sim::TSimAxo4xState;

namespace {

// Placeholder that WithoutClock puts in place of each clock write. Expected sequences can then
// name that request without knowing the PC time it carries.
constexpr const char* kClockWrite = "[13:0 clock]";

// The clock write carries the PC time of the moment: one placeholder stands for it.
Strings WithoutClock(Strings requests)
{
    // rfind with position 0 can only match at the start, so this is a prefix test. The trailing
    // space after "13:0" keeps the start and stop time writes "[13:2 ..." and "[13:4 ..."
    // unchanged.
    for (std::string& r : requests)
        if (r.rfind("[13:0 ", 0) == 0)
            r = kClockWrite;
    return requests;
}

// Fixture shared by both families. Each test owns one simulated logger behind a pseudo-terminal
// peer and a list holding one record, which the job under test either reads into or sends from.
template <class R>
class Compact : public LoggerTest {
protected:
    // R picks the family the simulator plays: axo42::TAXO gets an AXO42, and any other record type
    // gets an AXO40.
    static constexpr auto kFamily =
        std::same_as<R, axo42::TAXO> ? sim::TSimAXO4x::TFamily::Axo42 : sim::TSimAXO4x::TFamily::Axo40;

    void SetUp() override
    {
        LoggerTest::SetUp();
        // A job can only reach the simulated logger through an open peer; ASSERT ends the test
        // here otherwise.
        ASSERT_TRUE(peer.IsOpen());
        // The single record that every job works on as item 0, reached through Rec().
        list.Add();
    }

    template <template <class> class TThread>
    TSetupRun Run()
    {
        // Clearing the log first means SentRequests holds only this job's requests, so one test
        // can run several jobs in a row on the same logger.
        peer.ClearLog();
        return RunSetupJob(
            [this](TWindowHandle w, TLogCallback log) {
                // The job gets the peer's slave path and the fixture's list, so what it reads
                // lands in Rec() and what it writes is taken from there.
                return std::make_shared<TThread<R>>(w, peer.SlavePath(), std::move(log), &list);
            },
            7);
    }
    template <template <class> class TThread>
    Strings RunOk()
    {
        // Used for jobs expected to succeed: it checks that the job ended without an error and
        // returns the sent requests with the clock write normalised.
        const TSetupRun r = Run<TThread>();
        EXPECT_TRUE(r.Ended);
        EXPECT_EQ(r.Error, std::nullopt);
        return WithoutClock(SentRequests(peer));
    }
    // Changes the simulator's state before a job runs; the callback gets the whole state to edit.
    void Logger(const std::function<void(TSimAxo4xState&)>& change) { logger->Update(change); }
    R& Rec() { return list.GetItem(0); }

    TScopedClock clock{kSetupClock};
    std::shared_ptr<sim::TSimAXO4x> logger = std::make_shared<sim::TSimAXO4x>(kFamily);
    sim::TSimPeer peer{logger};
    TRecordList<R> list;
};

using Compact42 = Compact<axo42::TAXO>;
using Compact40 = Compact<axo40::TAXO>;

const Strings kAxo42Timers = {
    "[4:0]",       "[4:0 1]",           "[4:0 2]",       "[4:0 3 1 0 16]", "[4:0 4 1 0 2]", "[4:0 5]",
    "[4:0 6]",     "[4:0 7 2 0 0 128]", "[4:1 1 0 2]",   "[4:1 2 0 2]",    "[4:1 3 0 200]", "[4:1 4 0 2]",
    "[4:1 5 0 2]", "[4:1 6 0 2]",       "[4:1 0 0 120]", "[4:1 7 0 120]",
};

// ---- stop (the same job in both programs)

TEST_F(Compact42, StopSendsTheStopOnlyToARecordingLogger)
{
    // Status 0 gets only the two opening requests, while 1 and 2 also get the stop request
    // "[6:1]". In every case the low two status bits end at 0.
    for (uint8_t status : {0, 1, 2}) {
        SCOPED_TRACE(int{status});
        Logger([&](TSimAxo4xState& s) { s.Status = status; });
        const Strings expected = status ? Strings{"[1:0]", "[2:1]", "[6:1]"} : Strings{"[1:0]", "[2:1]"};
        EXPECT_EQ(RunOk<TStopCommThread>(), expected);
        EXPECT_EQ(logger->State().Status & 3, 0);
    }
}

TEST_F(Compact40, UnknownModuleFailsWithCode30)
{
    // The AXO40 does not accept this structure word, so the job fails with kUnknownModule after
    // the first request, before anything is written.
    Logger([](TSimAxo4xState& s) { s.Structure = 0x0200; });
    const TSetupRun r = Run<TStopCommThread>();
    EXPECT_EQ(r.Error, err::kUnknownModule);
    EXPECT_EQ(SentRequests(peer), Strings{"[1:0]"});
}

// ---- AXO42

TEST_F(Compact42, ImmediateStartSendsTheFixedSetUp)
{
    // Start mode 1 with stop mode 0 yields the mode write "[4:2 1 0 1]". After the closing "[6:0]"
    // the simulator reports status 2.
    Rec().StartMode = 1;
    Rec().StopMode = 0;
    const Strings head = {"[1:0]", "[2:1]", "[9:8 1]", kClockWrite, "[4:2 1 0 1]"};
    EXPECT_EQ(RunOk<TStartCommThread>(), Concat({head, kAxo42Timers, {"[6:0]"}}));
    // Besides sending the timers, the job also stores this interval in the record.
    EXPECT_EQ(Rec().TimerInterval[7], 30720u);
    EXPECT_EQ(logger->State().Status & 3, 2);
}

TEST_F(Compact42, StartOfARecordingLoggerStopsItFirstAndSamplesTheAirPressureWhenChosen)
{
    // With status 2 the job sends "[6:1]" right after "[2:1]", ahead of the set-up. GroupTimer[0]
    // = 1 replaces the first timer request "[4:0]" with "[4:0 0 1 0 1]".
    Logger([](TSimAxo4xState& s) { s.Status = 2; });
    Rec().StartMode = 1;
    Rec().GroupTimer[0] = 1;
    const Strings sent = RunOk<TStartCommThread>();
    ASSERT_GE(sent.size(), 6u);
    EXPECT_EQ(Strings(sent.begin(), sent.begin() + 4), (Strings{"[1:0]", "[2:1]", "[6:1]", "[9:8 1]"}));
    EXPECT_EQ(CountOf(sent, "[4:0 0 1 0 1]"), 1u);
    EXPECT_EQ(CountOf(sent, "[4:0]"), 0u);
}

TEST_F(Compact42, TimedStartSendsStartAndStopTimeBytes)
{
    // 2031-07-14 09:05 to 2031-07-15 18:30
    Rec().StartMode = 2;
    Rec().StopMode = 2;
    // The start write "[13:2 5 9 13 6 31]" carries minute 5 and hour 9, then 13, 6 and 31 for day
    // 14, month 7 and year 2031. The stop write follows the same pattern with 30 and 18.
    Rec().StartTime = *TryEncodeDateTime({2031, 7, 14, 9, 5, 0, 0});
    Rec().StopTime = *TryEncodeDateTime({2031, 7, 15, 18, 30, 0, 0});
    const Strings head = {"[1:0]",     "[2:1]",      "[9:8 1]", "[13:2 5 9 13 6 31]", "[13:4 30 18 14 6 31]",
                          kClockWrite, "[4:2 2 2 1]"};
    EXPECT_EQ(RunOk<TStartCommThread>(), Concat({head, kAxo42Timers, {"[6:0]"}}));
    // A second run on the same record with stop mode 0 drops the stop time write, and the mode
    // write becomes "[4:2 2 0 1]".
    Rec().StopMode = 0;
    const Strings sent = RunOk<TStartCommThread>();
    EXPECT_EQ(StartingWith(sent, "[13:4"), Strings{});
    EXPECT_EQ(CountOf(sent, "[4:2 2 0 1]"), 1u);
}

TEST(CompactClock, ClockWritePacksTheSecondIntoHourAndDay)
{
    // 2024-03-05 12:34:56: second 56 = 0b111000, bits 2-0 into a2, bits 5-3 into a3
    const cmd::TRequest r = cmd::WriteClock(*TryEncodeDateTime({2024, 3, 5, 12, 34, 56, 0}));
    // Second 56 has bits 2-0 equal to 0 and bits 5-3 equal to 7. The hour byte stays 12, and the
    // day byte is 4 + (7 << 5) = 228.
    EXPECT_EQ(RequestText(r), "[13:0 34 12 228 2 24]");
    const cmd::TRequest r2 = cmd::WriteClock(*TryEncodeDateTime({2024, 3, 5, 12, 34, 7, 0}));
    // Second 7 reverses this. Bits 2-0 add 7 << 5 = 224 to hour 12, giving 236, and with bits 5-3
    // zero the day byte is 4 alone.
    EXPECT_EQ(RequestText(r2), "[13:0 34 236 4 2 24]");
}

TEST_F(Compact42, ReadFillsStateClockModesTimesAndBattery)
{
    const double startAt = *TryEncodeDateTime({2031, 7, 14, 9, 5, 0, 0});
    Logger([&](TSimAxo4xState& s) {
        s.Status = 1;
        s.ActualPage = 100;
        s.LimitPage = 4196;
        s.MemoryWord = 7;
        s.StartMode = 2;
        s.StopMode = 0;
        s.Options = 4;
        s.StartTime = wire::TClockBytes{0, 5, 9, 13, 6, 31};
        // The sign is reversed in the record: a logger 42.7 s behind gives a ClockOffset of about
        // +42, which is PC time minus logger time.
        s.ClockOffsetSeconds = -42.7;  // logger behind the PC
        s.RawValue[14] = 2048;
    });
    const Strings sent = RunOk<TReadCommThread>();
    // Start mode 2 makes the job read the start time with "[12:3]". The "[6:3 0 16]" request
    // leaves mask 16 as the simulator's LastMeasureMask.
    EXPECT_EQ(sent, (Strings{"[1:0]", "[2:1]", "[2:3]", "[12:0]", "[3:2]", "[12:3]", "[6:3 0 16]", "[2:2 14 14 14]"}));
    const axo42::TAXO& r = Rec();
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.ActualPage, 100);
    EXPECT_EQ(r.LimitPage, 4196);
    EXPECT_EQ(r.MemoryWord, 7);
    EXPECT_TRUE(r.ClockValid);
    EXPECT_NEAR(r.ClockOffset, 42, 1);
    EXPECT_EQ(r.StartMode, 2);
    EXPECT_EQ(r.Options, 4);
    EXPECT_NEAR(r.StartTime, startAt, 1e-6);
    EXPECT_EQ(r.RawValue[14], 2048);
    EXPECT_EQ(logger->State().LastMeasureMask, 16);
}

TEST_F(Compact42, ReadTimesAndClockLimits)
{
    struct Case {
        const char* name;
        double clockAhead;  // seconds the logger runs ahead of the PC
        uint8_t startMode;
        bool clockValid;
    };
    // The clock limit lies between 9 days 23 hours, which is accepted, and 10 days, which is
    // rejected whether the logger is behind or ahead. Start modes 1 and 3 have no stored start
    // time to read.
    const Case cases[] = {
        {"9 days 23 hours behind", -(9 * 86400.0 + 23 * 3600), 1, true},
        {"10 days behind", -10 * 86400.0, 1, false},
        {"10 days ahead", 10 * 86400.0 + 60, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Logger([&](TSimAxo4xState& s) {
            s.ClockOffsetSeconds = c.clockAhead;
            s.StartMode = c.startMode;
        });
        const double before = NowDateTime();
        const Strings sent = RunOk<TReadCommThread>();
        EXPECT_EQ(Rec().ClockValid, c.clockValid);
        if (c.clockValid) {
            // ClockOffset is only compared when the clock is valid, and with the sign reversed.
            EXPECT_NEAR(Rec().ClockOffset, -c.clockAhead, 2);
        }
        // No start time to read: the PC time of the read.
        EXPECT_EQ(CountOf(sent, "[12:3]"), 0u);
        // The start time must lie between PC times taken before and after the job.
        EXPECT_GE(Rec().StartTime, before - 1e-6);
        EXPECT_LE(Rec().StartTime, NowDateTime() + 1e-6);
    }
}

// ---- AXO40

TEST_F(Compact40, NewFirmwareStartWritesTheSetUpBlockAndRestarts)
{
    // The default simulator has the new firmware. Status 2 brings "[6:1]" first; then the set-up
    // block follows with the "[5:...]" and "[9:...]" requests, and the sequence ends with a
    // restart instead of "[6:0]".
    Logger([](TSimAxo4xState& s) { s.Status = 2; });
    Rec().CompactLimit1 = 125;
    // Limit 2 of -2 is 0xFFFE and goes out as "254 255", low byte first, the same order as 1800 =
    // 0x0708 becoming "8 7" in the old-firmware test.
    Rec().CompactLimit2 = -2;
    const Strings expected = {
        "[1:0]",
        "[2:1]",
        "[6:1]",
        "[5:6 1]",
        "[9:8]",
        kClockWrite,
        "[4:2 4 4 2]",
        "[4:0 0 1 0 1]",
        "[4:0 1]",
        "[4:0 2]",
        "[4:0 3 1 0 16]",
        "[4:0 4]",
        "[4:0 5]",
        "[4:0 6]",
        "[4:0 7 2 0 0 128]",
        "[4:1 0 0 2]",
        "[4:1 1 0 2]",
        "[4:1 2 0 2]",
        "[4:1 3 0 200]",
        "[4:1 4 0 2]",
        "[4:1 5 0 2]",
        "[4:1 6 0 2]",
        "[4:1 7 0 2]",
        "[9:9 0 255 255 255 255]",
        "[9:10 9 4 0 125]",
        "[9:11 9 0 0 254 255]",
        "[5:8 1]",
    };
    const TSetupRun r = Run<TStartCommThread>();
    ASSERT_EQ(r.Error, std::nullopt);
    // The test waits until the restart appears in the log before taking SentRequests, so the
    // comparison sees the whole sequence.
    ASSERT_TRUE(WaitForSent(peer, RequestText(cmd::f4x::Restart())));
    const Strings sent = WithoutClock(SentRequests(peer));
    EXPECT_EQ(Strings(sent.begin(), sent.end() - 1), expected);
    EXPECT_EQ(sent.back(), RequestText(cmd::f4x::Restart()));
    EXPECT_EQ(CountOf(sent, "[6:0]"), 0u);
    // The restart begins the stored set-up: armed, waiting for the control input.
    const TSimAxo4xState s = logger->State();
    // After the restart the logger is armed, channel 9 holds both limits, and start mode 4 is
    // stored.
    EXPECT_EQ(s.Status & 3, 1);
    EXPECT_EQ(s.Limits[9].Raw1, 125);
    EXPECT_EQ(s.Limits[9].Raw2, -2);
    EXPECT_EQ(s.StartMode, 4);
}

TEST_F(Compact40, OldFirmwareStartUsesChannelZeroAndTheStartRequest)
{
    // Firmware 0x0105 is below the new-firmware boundary. The job sends no "[5:...]" requests,
    // writes the limits to channel 0 instead of 9, and ends with "[6:0]".
    Logger([](TSimAxo4xState& s) { s.FirmwareVersion = 0x0105; });
    Rec().CompactLimit1 = 50;
    Rec().CompactLimit2 = 1800;
    const Strings sent = RunOk<TStartCommThread>();
    EXPECT_EQ(StartingWith(sent, "[5:"), Strings{});
    EXPECT_EQ(CountOf(sent, "[9:10 0 4 0 50]"), 1u);
    EXPECT_EQ(CountOf(sent, "[9:11 0 0 0 8 7]"), 1u);
    EXPECT_EQ(sent.back(), "[6:0]");
    EXPECT_EQ(logger->State().Limits[0].Raw2, 1800);
}

TEST_F(Compact40, ReadNeedsTheNewFirmware)
{
    // The same old firmware makes a read fail with kReadNotSupported after the first request.
    Logger([](TSimAxo4xState& s) { s.FirmwareVersion = 0x0105; });
    const TSetupRun r = Run<TReadCommThread>();
    EXPECT_EQ(r.Error, err::kReadNotSupported);
    EXPECT_EQ(SentRequests(peer), Strings{"[1:0]"});
}

TEST_F(Compact40, ReadFillsTheCompactFields)
{
    struct Case {
        const char* name;
        uint8_t status, startMode, stopMode;
        double clockAhead;
        bool recording, inputModes, clockOk;
    };
    // CompactRecording is true for status 1 and 2 and false for 0. CompactInputModes holds only
    // when start and stop mode are both 4. CompactClockDifference is in days and stays 0 once the
    // clock is 10 days off.
    const Case cases[] = {
        {"armed by input, clock 30 s behind", 1, 4, 4, -30, true, true, true},
        {"idle, other modes, 9 days 23 h ahead", 0, 1, 4, 9 * 86400.0 + 23 * 3600, false, false, true},
        {"recording, clock 10 days behind", 2, 4, 0, -10 * 86400.0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Logger([&](TSimAxo4xState& s) {
            s.Status = c.status;
            s.StartMode = c.startMode;
            s.StopMode = c.stopMode;
            s.ClockOffsetSeconds = c.clockAhead;
            // Channel 9 carries the limits the read must copy into CompactLimit1 and
            // CompactLimit2, whatever the other fields are.
            s.Limits[9] = {4, 125, 1800};
        });
        EXPECT_EQ(RunOk<TReadCommThread>(), (Strings{"[1:0]", "[2:1]", "[3:2]", "[12:0]", "[8:10 9]"}));
        const axo40::TAXO& r = Rec();
        EXPECT_EQ(r.CompactRecording, c.recording);
        EXPECT_EQ(r.CompactInputModes, c.inputModes);
        EXPECT_EQ(r.CompactClockOk, c.clockOk);
        if (c.clockOk) {
            EXPECT_NEAR(r.CompactClockDifference * 86400, -c.clockAhead, 2);
        } else {
            EXPECT_EQ(r.CompactClockDifference, 0);
        }
        EXPECT_EQ(r.CompactLimit1, 125);
        EXPECT_EQ(r.CompactLimit2, 1800);
    }
}

}  // namespace
