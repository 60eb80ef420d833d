// The set-up jobs of the AXO880 family against a simulated logger on a pseudo-terminal.
#include "loggers/axo880/uSetupCommThreadAXO880.h"

#include "link/uExceptions1V0.h"
#include "loggers/axo40/uSetupCommThreadAXO40.h"
#include "loggers/axo42/uSetupCommThreadAXO42.h"
#include "loggers/uCommandSetAXO880.h"
#include "loggers/uLoggerTime.h"
#include "platform/uClock.h"
#include "sim/uSimLoggerAXO880.h"
#include "sim/uSimSetupLogger.h"
#include "support_loggers.h"
#include "support_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace axo;
using namespace axo::test;
using Strings = std::vector<std::string>;
using sim::TSimAxo880State;
using Thread = TSetupCommThread_AXO880;

namespace {

// A family's thread starts its own jobs only: another family's job, or a bare code, does not compile.
template <class TThread, class TJob>
constexpr bool kStarts = requires(TThread& thread, TJob job)
{
    // The requires-expression only checks whether the call would compile, so StartJob never runs
    // here and the job value is never used.
    thread.StartJob(job);
};
// The nine checks pair three threads with three argument types. A failing positive check means a
// family no longer takes its own job type. A failing negative check means a thread now takes
// another family's job or a bare int.
static_assert(kStarts<TSetupCommThread_AXO880, TSetupJob880>);
static_assert(!kStarts<TSetupCommThread_AXO880, TSetupJob4x>);
static_assert(!kStarts<TSetupCommThread_AXO880, int>);
static_assert(kStarts<TSetupCommThread_AXO42, TSetupJob4x>);
static_assert(!kStarts<TSetupCommThread_AXO42, TSetupJob880>);
static_assert(!kStarts<TSetupCommThread_AXO42, int>);
static_assert(kStarts<TSetupCommThread_AXO40, TSetupJob4x>);
static_assert(!kStarts<TSetupCommThread_AXO40, TSetupJob880>);
static_assert(!kStarts<TSetupCommThread_AXO40, int>);

// Cases that give the record this serial treat the connected logger as the same one; any other
// record serial, such as 1, 99 or 4711, makes it another logger.
constexpr uint32_t kSerial = 12345;  // the simulated logger's
// One minute as a fraction of a day, because date-times here count days: startTime + 1 is a full
// day later.
constexpr double kMinute = 1.0 / 1440;
// Every job accepted for this family sends these two requests before its own work; the AXO42 class
// case shows a refusal after "[1:0]" alone.
const Strings kPrologue = {"[1:0]", "[1:3]"};
// The poll tests compare the order of these five reads against kMeasureAll to tell whether a job
// measured first or read first.
const Strings kValueReads = {"[2:2 0 1 2]", "[2:2 3 4 5]", "[2:2 6 7 8]", "[2:2 9 10 11]", "[2:2 12 13 14]"};
const std::string kMeasureAll = "[6:3 0 255]";
// Write jobs end with this request. The tests wait for it with WaitForSent before inspecting the
// log, rather than relying only on the run having ended.
const std::string kRestart = "[5:2 0 60 195]";

// Returns the last n entries, or the whole list when it has fewer than n; the min keeps the start
// iterator inside the vector. With 20 entries and n = 6, it returns entries 14 to 19.
Strings Tail(const Strings& s, std::size_t n)
{
    return Strings(s.end() - static_cast<std::ptrdiff_t>(std::min(n, s.size())), s.end());
}

// Members are initialised in declaration order, and each simulator member takes the one before it.
// So logger must come before device, and device before peer. rec is the record jobs read into and
// write from; it persists across the runs of one test.
class Setup880 : public LoggerTest {
protected:
    void SetUp() override
    {
        LoggerTest::SetUp();
        ASSERT_TRUE(peer.IsOpen());
        // The last poll time is static on the thread class and so outlives every thread. Clearing
        // it here and in TearDown stops one test's poll from deciding whether the next test
        // measures first.
        Thread::SetLastPollTime(std::nullopt);
    }
    void TearDown() override
    {
        Thread::SetLastPollTime(std::nullopt);
        LoggerTest::TearDown();
    }

    // Each run builds a fresh thread on the peer's slave path, bound to rec. The measure mask
    // (used by job 14) and the frozen flag are set before the job starts. The peer's log is
    // cleared first, so SentRequests shows this run's requests only.
    TSetupRun Run(int job, uint16_t measureMask = 0, bool frozen = false)
    {
        peer.ClearLog();
        return RunSetupJob(
            [&](TWindowHandle w, TLogCallback log) {
                auto t = std::make_shared<Thread>(w, peer.SlavePath(), std::move(log), &rec);
                t->SetMeasureMask(measureMask);
                t->SetFrozen(frozen);
                return t;
            },
            job);
    }
    // An ASSERT inside a helper leaves only the helper, so callers carry on after a failure; the
    // job number is streamed into the message so a failure names it.
    void RunOk(int job)
    {
        const TSetupRun r = Run(job);
        ASSERT_TRUE(r.Ended);
        ASSERT_EQ(r.Error, std::nullopt) << "job " << job;
    }
    // The record describes the connected logger, as after the set-up program's first read.
    void ReadFirst()
    {
        // Setting FullReadNeeded forces the full read of job 1. Clearing it afterwards makes later
        // runs see the same logger with nothing pending.
        rec.FullReadNeeded = true;
        RunOk(1);
        rec.FullReadNeeded = false;
    }
    void Logger(const std::function<void(TSimAxo880State&)>& change) { logger->Update(change); }
    TSimAxo880State LoggerState() const { return logger->State(); }

    // Tests read ticks and recorded waits through Clock(); the wrap test builds a second scoped
    // clock with a chosen starting tick.
    TScopedClock clock{kSetupClock};
    std::shared_ptr<sim::TSimAXO880> logger = std::make_shared<sim::TSimAXO880>();
    std::shared_ptr<sim::TSimSetupLogger> device = std::make_shared<sim::TSimSetupLogger>(logger);
    sim::TSimPeer peer{device};
    axo880::TAXO rec;
};

// ---- refusals

TEST_F(Setup880, RefusedJobsWriteNothing)
{
    // A deviceClass of 0 keeps the simulator's own class. The case names tie loggerStatus 1 to
    // armed and 2 to recording, and requests lists everything the run may send before it stops.
    struct Case {
        const char* name;
        int job;
        uint16_t deviceClass;  // 0: the family's
        uint32_t recordSerial;
        uint8_t loggerStatus;
        bool frozen;
        int error;
        Strings requests;
    };
    // Refusals for a busy logger read "[2:1]" after the prologue and stop there. The unknown jobs
    // stop after the prologue, and the AXO42 class stops after "[1:0]".
    const Strings recording = Concat({kPrologue, {"[2:1]"}});
    const Case cases[] = {
        {"class of the AXO42", 1, 0x660C, kSerial, 0, false, err::kUnknownModule, {"[1:0]"}},
        {"job 8", 8, 0, kSerial, 0, false, err::kUnknownCommand, kPrologue},
        {"job 10", 10, 0, kSerial, 0, false, err::kUnknownCommand, kPrologue},
        {"job 15", 15, 0, kSerial, 0, false, err::kUnknownCommand, kPrologue},
        {"write and start while recording", 2, 0, kSerial, 2, false, err::kRecording, recording},
        {"write and start while armed, other logger", 2, 0, 1, 1, false, err::kRecording, recording},
        {"read settings, other logger", 4, 0, 1, 0, false, err::kOtherSerial, kPrologue},
        {"write settings, other logger", 5, 0, 1, 0, false, err::kOtherSerial, kPrologue},
        {"read display, other logger", 6, 0, 1, 0, false, err::kOtherSerial, kPrologue},
        {"write display, other logger", 7, 0, 1, 0, false, err::kOtherSerial, kPrologue},
        {"format, other logger", 9, 0, 1, 0, false, err::kOtherSerial, kPrologue},
        {"read internal, other logger", 11, 0, 1, 0, false, err::kOtherSerial, kPrologue},
        {"write internal, other logger", 12, 0, 1, 0, false, err::kOtherSerial, kPrologue},
        {"live values, other logger", 13, 0, 1, 0, false, err::kOtherSerial, kPrologue},
        {"channel measurement, other logger", 14, 0, 1, 0, false, err::kOtherSerial, kPrologue},
        {"frozen write display is still refused while recording", 7, 0, 1, 2, true, err::kRecording, recording},
        {"read settings while recording", 4, 0, kSerial, 2, false, err::kRecording, recording},
        {"write settings while recording", 5, 0, kSerial, 2, false, err::kRecording, recording},
        {"read display while recording", 6, 0, kSerial, 2, false, err::kRecording, recording},
        {"write display while armed", 7, 0, kSerial, 1, false, err::kRecording, recording},
        {"format while recording", 9, 0, kSerial, 2, false, err::kRecording, recording},
        {"write internal while recording", 12, 0, kSerial, 2, false, err::kRecording, recording},
    };
    // Captured once so that each case can restore the family's device class after the AXO42 case
    // changed it; the status is set in every case, so none carries over.
    const TSimAxo880State initial = LoggerState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Logger([&](TSimAxo880State& s) {
            s.DeviceClass = c.deviceClass ? c.deviceClass : initial.DeviceClass;
            s.Status = c.loggerStatus;
        });
        rec.SerialNumber = c.recordSerial;
        const TSetupRun r = Run(c.job, 0, c.frozen);
        EXPECT_EQ(r.Error, c.error);
        EXPECT_EQ(SentRequests(peer), c.requests);
        // A restart count of 0 shows that no refused job got as far as restarting the logger.
        EXPECT_EQ(LoggerState().Restarts, 0);
    }
}

// ---- reading

TEST_F(Setup880, ReadOfAnotherLoggerReadsEverything)
{
    const double startTime = *wire::DateTimeOf({0, 15, 9, 0, 0, 25});  // 2025-01-01 09:15
    Logger([&](TSimAxo880State& s) {
        s.SerialNumber = 0x00030002;
        s.Info = wire::EncodeInfoArea({"Press 1", kDate2000, 0, ""});
        s.HardwareInfo = 2400;
        s.PresentMask = 0x0403;  // channels 0, 1 and 10
        s.UserFormatMask = 0x0002;
        s.UserCalMask = 0x0401;
        s.LimitMask = 0x0001;
        s.Channels[0].Name = "p";
        s.Channels[0].Unit = "bar";
        s.Channels[0].Decimals = 2;
        s.Channels[0].Gain = 0.5f;
        s.Channels[0].Offset = -1.0f;
        // The code 2 | 4 << 3 = 34 carries Mode1 2 in its low three bits and Mode2 4 above them.
        // With gain 0.5 and offset -1, raw 30 becomes 14 and raw -4 becomes -3.
        s.Limits[0] = {static_cast<uint8_t>(2 | 4 << 3), 30, -4};
        s.Limits[1] = {9, 9, 9};  // channel 1 cannot carry limits: never read
        // Channel 2 appears only in group mask 5, which the read leaves alone, so its group timer
        // stays 0.
        s.GroupMask = {0x0003, 0, 0, 0, 0, 0x0004, 0, 0};
        // Only timer 7 gets a distinctive interval, so the expectation on TimerInterval[7] shows
        // the last timer is read too.
        s.Interval = {512, 0, 0, 0, 0, 0, 0, 7};
        s.StartMode = 2;
        s.StopMode = 2;
        s.Options = 1;
        s.MemoryState = 0;
        s.StartTime = wire::ClockBytesOf(startTime);
        s.StopTime = wire::ClockBytesOf(startTime + 1);
        s.AnalogPresent = true;
        s.AnalogEnabled = true;
        s.AnalogValue = 1234;
        s.AnalogPreValue = 321;
        s.FastPeakPresent = true;
        s.FastPeakMode = 2;
        s.RawValue[0] = 77;
        // The logger's clock runs 30 seconds off, and the record holds the offset with the
        // opposite sign, about -30.
        s.ClockOffsetSeconds = 30;
    });
    // A record serial of 1 differs from the logger's, so job 1 reads everything and leaves
    // FullReadNeeded set for the caller.
    rec.SerialNumber = 1;
    rec.Channels[5].UserFormat = true;  // not present: keeps what it had
    RunOk(1);
    EXPECT_TRUE(rec.FullReadNeeded);
    EXPECT_EQ(rec.SerialNumber, 0x00030002u);
    EXPECT_EQ(rec.LoggerName, "Press 1");
    EXPECT_EQ(rec.HardwareInfo, 2400);
    EXPECT_EQ(rec.PresentMask, 0x0403);
    EXPECT_TRUE(rec.Channels[0].Present);
    EXPECT_FALSE(rec.Channels[2].Present);
    EXPECT_TRUE(rec.Channels[10].Present);
    EXPECT_FALSE(rec.Channels[0].UserFormat);
    EXPECT_TRUE(rec.Channels[1].UserFormat);
    EXPECT_TRUE(rec.Channels[0].UserCalOn);
    EXPECT_TRUE(rec.Channels[10].UserCalOn);
    EXPECT_TRUE(rec.Channels[5].UserFormat);
    EXPECT_TRUE(rec.Channels[0].LimitCapable);
    EXPECT_FALSE(rec.Channels[1].LimitCapable);
    EXPECT_EQ(rec.Channels[0].Name, "p");
    EXPECT_EQ(rec.Channels[0].Unit, "bar");
    EXPECT_EQ(rec.Channels[0].Decimals, 2);
    EXPECT_EQ(rec.Channels[0].Gain, 0.5);
    EXPECT_EQ(rec.Channels[0].Offset, -1.0);
    EXPECT_EQ(rec.Channels[0].Mode1, 2);
    EXPECT_EQ(rec.Channels[0].Mode2, 4);
    EXPECT_EQ(rec.Channels[0].L1, 14.0f);  // 30 x 0.5 - 1
    EXPECT_EQ(rec.Channels[0].L2, -3.0f);
    EXPECT_EQ(rec.Channels[1].Mode1, 0);
    EXPECT_EQ(rec.GroupTimer[0], 1);
    EXPECT_EQ(rec.GroupTimer[1], 1);
    EXPECT_EQ(rec.GroupTimer[2], 0) << "timer 5 is never read";
    EXPECT_EQ(rec.TimerInterval[7], 7u);
    EXPECT_EQ(rec.StartMode, 2);
    EXPECT_EQ(rec.StopMode, 2);
    EXPECT_EQ(rec.Options, 1);
    // The modes are known before the times are read, also on the first read of a logger.
    EXPECT_NEAR(rec.StartTime, startTime, 1e-6);
    EXPECT_NEAR(rec.StopTime, startTime + 1, 1e-6);
    EXPECT_TRUE(rec.ClockValid);
    // The tolerance of one second allows for time passing while the run talks to the simulator.
    EXPECT_NEAR(rec.ClockOffset, -30, 1.0);
    EXPECT_TRUE(rec.AnalogPresent);
    EXPECT_TRUE(rec.AnalogEnabled);
    EXPECT_EQ(rec.AnalogValue, 1234);
    EXPECT_EQ(rec.AnalogPreValue, 321);
    EXPECT_TRUE(rec.FastPeakPresent);
    EXPECT_EQ(rec.FastPeakMode, 2);
    EXPECT_TRUE(rec.RateFlagValid);
    EXPECT_EQ(rec.Channels[0].RawValue, 77);

    const Strings sent = SentRequests(peer);
    EXPECT_EQ(Writes(sent), Strings{});
    // The request "[8:7]" is sent exactly once, with no variants.
    EXPECT_EQ(StartingWith(sent, "[8:7"), Strings{"[8:7]"});
    // Channel reads go only to the present channels, 0, 1 and 10 from mask 0x0403; channel 0 is
    // sent as the bare request.
    EXPECT_EQ(StartingWith(sent, "[7:1"), (Strings{"[7:1]", "[7:1 1]", "[7:1 10]"}));
    EXPECT_LT(IndexOf(sent, "[3:2]"), IndexOf(sent, "[12:3]"));
    // Another logger: measure first, then read.
    EXPECT_EQ(Tail(sent, 6), Concat({{kMeasureAll}, kValueReads}));
}

TEST_F(Setup880, ReadOfTheSameLoggerReadsStateAndValues)
{
    struct Case {
        const char* name;
        int job;
        Strings afterPrologue;
    };
    const Strings status = {"[2:0]", "[2:1]", "[2:3]"};
    // For the same logger, the values are read before a new measurement is requested. The read of
    // another logger, by contrast, ends with the measurement first.
    const Strings pipelined = Concat({kValueReads, {kMeasureAll}});
    const Case cases[] = {
        {"read", 1, Concat({status, pipelined})},
        {"stop", 3, Concat({{"[6:1]"}, status, pipelined})},
    };
    ReadFirst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOk(c.job);
        EXPECT_FALSE(rec.FullReadNeeded);
        EXPECT_EQ(SentRequests(peer), Concat({kPrologue, c.afterPrologue}));
    }
}

TEST_F(Setup880, ReadSettingsPage)
{
    const double calDate = *wire::DateTimeOf({0, 0, 0, 9, 10, 22});  // 2022-11-10
    Logger([&](TSimAxo880State& s) {
        s.Info = wire::EncodeInfoArea({"n", calDate, 0, "K-77"});
        // Mask 0x0005 makes channels 0 and 2 present, which is why "[7:0]" and "[7:0 2]" are the
        // only page reads expected.
        s.PresentMask = 0x0005;
        auto& c = s.Channels[2];
        c.InputNumber = 6;
        c.InputByte = 0x21;
        c.BaseName = "Tb";
        c.BaseUnit = "degC";
        c.BaseDecimals = 3;
        c.BaseGain = 0.25f;
        c.BaseOffset = 2.5f;
        c.UserName = "Tu";
        c.UserUnit = "K";
        c.UserDecimals = 4;
        c.CalLowOut = -100;
        c.CalLowAdc = 200;
        c.CalHighOut = 3000;
        c.CalHighAdc = -4000;
    });
    ReadFirst();
    RunOk(4);
    EXPECT_EQ(rec.CalibrationDate, calDate);
    EXPECT_EQ(rec.CalibrationText, "K-77");
    const auto& c = rec.Channels[2];
    EXPECT_EQ(c.InputNumber, 6);
    EXPECT_EQ(c.InputByte, 0x21);
    EXPECT_EQ(c.BaseName, "Tb");
    EXPECT_EQ(c.BaseUnit, "degC");
    EXPECT_EQ(c.BaseDecimals, 3);
    EXPECT_EQ(c.BaseGain, 0.25);
    EXPECT_EQ(c.BaseOffset, 2.5);
    EXPECT_EQ(c.UserName, "Tu");
    EXPECT_EQ(c.UserUnit, "K");
    EXPECT_EQ(c.UserDecimals, 4);
    EXPECT_EQ(c.CalLowOut, -100);
    EXPECT_EQ(c.CalLowAdc, 200);
    EXPECT_EQ(c.CalHighOut, 3000);
    EXPECT_EQ(c.CalHighAdc, -4000);
    const Strings sent = SentRequests(peer);
    // The settings page is read for present channels only, and reading it sends no write.
    EXPECT_EQ(StartingWith(sent, "[7:0"), (Strings{"[7:0]", "[7:0 2]"}));
    EXPECT_EQ(Writes(sent), Strings{});
}

TEST_F(Setup880, ReadDisplay)
{
    struct Case {
        const char* name;
        bool present;
        Strings reads;
    };
    const Case cases[] = {
        {"with a display", true, {"[3:6]", "[3:6]", "[3:7]", "[3:7 1]", "[3:7 2]", "[3:7 3]"}},
        {"without a display", false, {"[3:6]"}},
    };
    ReadFirst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Logger([&](TSimAxo880State& s) {
            s.DisplayPresent = c.present;
            s.DisplayMode = 1;
            s.DisplayView = 3;
            s.DisplayChannel = 9;
            for (std::size_t i = 0; i < 16; ++i)
                s.DisplaySlots[i] = static_cast<uint8_t>(i + 1);
        });
        // The slots are cleared in every case, so the 0 expected without a display comes from this
        // run and not from the previous case.
        rec.DisplaySlots = {};
        RunOk(6);
        EXPECT_EQ(SentRequests(peer), Concat({kPrologue, {"[2:1]"}, c.reads}));
        EXPECT_EQ(rec.DisplayPresent, c.present);
        EXPECT_EQ(rec.DisplaySlots[15], c.present ? 16 : 0);
        if (c.present) {
            EXPECT_EQ(rec.DisplayMode, 1);
            EXPECT_EQ(rec.DisplayView, 3);
            EXPECT_EQ(rec.DisplayChannel, 9);
        }
    }
}

TEST_F(Setup880, ReadInternalUnlocksAndLocks)
{
    Logger([](TSimAxo880State& s) {
        s.HardwareChannels = 0x4001;
        s.ActiveChannels = 0x0001;
        // 0x000D comes back in the record as 5, so the read keeps only part of the flags; the
        // write test sends 0xFD and also ends with 5.
        s.InternalFlags = 0x000D;
        s.BatteryCapacity = 900;
    });
    ReadFirst();
    RunOk(11);
    EXPECT_EQ(SentRequests(peer), Concat({kPrologue, {"[15:0 0 85 78]", "[15:1]", "[15:3]", "[1:3]", "[15:0]"}}));
    EXPECT_EQ(rec.HardwareChannels, 0x4001);
    EXPECT_EQ(rec.ActiveChannels, 0x0001);
    EXPECT_EQ(rec.InternalFlags, 5);
    EXPECT_EQ(rec.BatteryCapacity, 900);
    EXPECT_FALSE(LoggerState().InternalUnlocked);
}

// ---- live values

TEST_F(Setup880, PollMeasuresFirstAfterTwoSeconds)
{
    struct Case {
        const char* name;
        std::optional<int64_t> previousPollAgo;  // ms; none: the first poll of the program
        bool fullReadNeeded;
        bool measureFirst;
    };
    const Case cases[] = {
        {"first poll of the program", std::nullopt, false, true},
        {"1500 ms after the previous", 1500, false, false},
        {"2500 ms after the previous", 2500, false, true},
        {"1500 ms, full read pending", 1500, true, true},
    };
    ReadFirst();
    Logger([](TSimAxo880State& s) { s.RawValue[14] = 2500; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.FullReadNeeded = c.fullReadNeeded;
        rec.Channels[14].RawValue = 0;
        // The previous poll is placed relative to the current tick. The rule under test: measure
        // first on the program's first poll, after more than two seconds, or when a full read is
        // pending. Otherwise read the values first and measure after.
        const uint32_t now = Clock()->TickCount();
        Thread::SetLastPollTime(c.previousPollAgo ? std::optional<uint32_t>(now - uint32_t(*c.previousPollAgo))
                                                  : std::nullopt);
        RunOk(13);
        const Strings values =
            c.measureFirst ? Concat({{kMeasureAll}, kValueReads}) : Concat({kValueReads, {kMeasureAll}});
        EXPECT_EQ(SentRequests(peer), Concat({kPrologue, values}));
        EXPECT_EQ(rec.Channels[14].RawValue, 2500);
        ASSERT_TRUE(Thread::LastPollTime().has_value());
        // The difference is unsigned, so a stored poll time earlier than now would wrap to a huge
        // value and fail; this proves the time was taken during this poll.
        EXPECT_LT(*Thread::LastPollTime() - now, 60000u) << "the poll time is the tick of this poll";
    }
}

TEST_F(Setup880, PollRuleAcrossTheTickWrap)
{
    struct Case {
        uint32_t ago;
        bool measureFirst;
    };
    const Case cases[] = {{1500, false}, {2500, true}};
    ReadFirst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ago);
        // The tick wraps to 0 just after the clock is made: the previous poll lies before the wrap.
        TScopedClock wrapping(kSetupClock, 0xFFFFFFFFu - 20);
        // The clock starts at 0xFFFFFFEB, and 60 ms carries it past the wrap to about 39.
        Clock()->Sleep(60);
        const uint32_t now = Clock()->TickCount();
        ASSERT_LT(now, 1000u);
        // The subtraction wraps as well: 39 - 1500 becomes 2^32 - 1461, just below the top of the
        // range. The expected orders show the elapsed time still counts as 1500 or 2500 ms across
        // the wrap.
        Thread::SetLastPollTime(now - c.ago);
        ASSERT_GT(*Thread::LastPollTime(), 0xFFFF0000u);
        RunOk(13);
        const Strings values =
            c.measureFirst ? Concat({{kMeasureAll}, kValueReads}) : Concat({kValueReads, {kMeasureAll}});
        EXPECT_EQ(SentRequests(peer), Concat({kPrologue, values}));
    }
}

TEST_F(Setup880, SecondPollRightAfterTheFirstReadsAtOnce)
{
    ReadFirst();
    RunOk(13);
    RunOk(13);
    // Both polls fall within two seconds of each other. After the full read of ReadFirst, the
    // first poll reads at once, and so does the second.
    EXPECT_EQ(SentRequests(peer), Concat({kPrologue, kValueReads, {kMeasureAll}}));
}

TEST_F(Setup880, ChannelMeasurementWithItsMask)
{
    ReadFirst();
    Logger([](TSimAxo880State& s) { s.RawValue[6] = -321; });
    const TSetupRun r = Run(14, 0x0140);
    ASSERT_EQ(r.Error, std::nullopt);
    // The mask 0x0140 goes out as the bytes 64 and 1, low byte first, which selects channels 6 and
    // 8. The measurement comes before the value reads.
    EXPECT_EQ(SentRequests(peer), Concat({kPrologue, {"[6:3 0 64 1]"}, kValueReads}));
    EXPECT_EQ(LoggerState().LastMeasureMask, 0x0140);
    EXPECT_EQ(rec.Channels[6].RawValue, -321);
}

// ---- writing and starting

TEST_F(Setup880, WriteAndStartOnTheSameLogger)
{
    Logger([](TSimAxo880State& s) {
        s.AnalogPresent = true;
        s.FastPeakPresent = true;
        // Mask 0x0003 makes channels 0 and 1 the only limit-capable channels, so channel 2's mode
        // below is never written.
        s.LimitMask = 0x0003;
    });
    ReadFirst();
    rec.StartMode = 3;
    rec.StopMode = 0;
    rec.Options = 2;
    rec.AnalogEnabled = false;
    rec.AnalogValue = 500;
    rec.FastPeakMode = 7;  // not a mode: written as off
    rec.RateFlag = true;
    rec.GroupTimer = {};
    rec.GroupTimer[2] = 2;
    // Timer 1 gets 1536 = 0x0600, which appears as "[4:1 1 0 6]", low byte first; every other
    // timer is sent as a bare index.
    rec.TimerInterval = {0, 1536, 0, 0, 0, 0, 0, 0};
    rec.Channels[0].Mode1 = 1;
    rec.Channels[0].Mode2 = 2;
    rec.Channels[0].L1 = 12.3f;  // gain 0.1: raw 123
    rec.Channels[0].L2 = -1.0f;
    // Mode1 9 keeps only its low three bits, 9 & 7 = 1, which gives "[9:7 1 0 1]".
    rec.Channels[1].Mode1 = 9;  // three bits only
    rec.Channels[2].Mode1 = 1;  // not limit-capable: nothing written
    RunOk(2);
    const Strings writes = Writes(SentRequests(peer));
    ASSERT_GE(writes.size(), 1u);
    // The first write is checked by its prefix only; the expected list copies the rest from this
    // run.
    EXPECT_EQ(writes[0].rfind("[13:0 ", 0), 0u);
    // Channel 0's code is Mode1 1 | Mode2 2 << 3 = 17. L2 -1 at gain 0.1 gives raw -10, sent as
    // the 16-bit bytes 246 and 255. Start mode 3, stop 0 and options 2 form "[4:2 3 0 2]".
    const Strings expected = Concat({
        {writes[0], "[4:2 3 0 2]", "[4:10]", "[4:8]", "[4:12 0 1]"},
        {"[4:0]", "[4:0 1 1 0 4]", "[4:0 2]", "[4:0 3]", "[4:0 4]", "[4:0 5]", "[4:0 6]", "[4:0 7]"},
        {"[4:1]", "[4:1 1 0 6]", "[4:1 2]", "[4:1 3]", "[4:1 4]", "[4:1 5]", "[4:1 6]", "[4:1 7]"},
        {"[9:6 0 255 255 255 255]"},
        {"[9:7 0 0 17 123]", "[9:7 0 1 0 246 255]", "[9:7 1 0 1]", "[9:7 1 1]"},
        {"[6:0]"},
    });
    EXPECT_EQ(writes, expected);
    const TSimAxo880State s = LoggerState();
    EXPECT_EQ(s.Limits[0].Code, 17);
    EXPECT_EQ(s.Limits[0].Raw1, 123);
    EXPECT_EQ(s.Limits[0].Raw2, -10);
    EXPECT_TRUE(s.RateFlag);
    EXPECT_EQ(s.GroupMask[1], 0x0004);
    EXPECT_EQ(s.Status & 3, 1) << "armed for its push button";
    EXPECT_EQ(rec.Status & 3, 1);
}

TEST_F(Setup880, LimitsOfAnotherLoggerUseItsGainAndOffset)
{
    Logger([](TSimAxo880State& s) { s.LimitMask = 0x0003; });
    ReadFirst();
    rec.Channels[0].Mode1 = 1;
    rec.Channels[0].L1 = 11.0f;
    rec.Channels[0].L2 = 2.0f;
    rec.Channels[1].Mode2 = 1;
    rec.Channels[1].L1 = 10.0f;
    rec.Channels[1].L2 = -6.0f;
    rec.StartMode = 3;
    Logger([](TSimAxo880State& s) {
        s.SerialNumber = 4711;
        s.Channels[0].Gain = 0.5f;
        s.Channels[0].Offset = 1.0f;
        s.Channels[1].Gain = 2.0f;
        s.Channels[1].Offset = 0.0f;
    });
    RunOk(2);
    const Strings sent = SentRequests(peer);
    // Read before the first write.
    EXPECT_LT(IndexOf(sent, "[7:3]"), IndexOf(sent, Writes(sent).front()));
    // Channel 0: (11 - 1) / 0.5 = 20 and (2 - 1) / 0.5 = 2 with code 1. Channel 1: Mode2 1 gives
    // code 8, 10 / 2 = 5 and -6 / 2 = -3, sent as 253 255.
    EXPECT_EQ(StartingWith(Writes(sent), "[9:7 "),
              (Strings{"[9:7 0 0 1 20]", "[9:7 0 1 0 2]", "[9:7 1 0 8 5]", "[9:7 1 1 0 253 255]"}));
    EXPECT_EQ(rec.SerialNumber, 4711u);
}

TEST_F(Setup880, ZeroOrInvalidGainOfAnotherLoggerWritesNothing)
{
    // Each of these gains makes job 2 fail with kValueRange before any write, and the status stays
    // unarmed.
    const float gains[] = {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    ReadFirst();
    rec.Channels[3].Mode1 = 1;
    rec.Channels[3].L1 = 5.0f;
    rec.StartMode = 3;
    for (float gain : gains) {
        SCOPED_TRACE(gain);
        Logger([&](TSimAxo880State& s) {
            s.SerialNumber = 4711;
            s.Channels[3].Gain = gain;
        });
        const TSetupRun r = Run(2);
        EXPECT_EQ(r.Error, err::kValueRange);
        EXPECT_EQ(Writes(SentRequests(peer)), Strings{});
        EXPECT_EQ(LoggerState().Status & 3, 0);
    }
}

TEST_F(Setup880, AutoStartOfAStartTimeInThePast)
{
    ReadFirst();
    rec.StartMode = 2;
    rec.StartTime = NowDateTime() - kMinute;
    rec.StopMode = 0;
    rec.Options = 0;
    rec.Status = 0;
    RunOk(2);
    const Strings writes = Writes(SentRequests(peer));
    const std::size_t start = IndexOf(writes, "[6:0]");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(writes[0].rfind("[13:2 ", 0), 0u);
    // After the first start "[6:0]", the job sends "[6:1]", rewrites "[4:2 1]" and starts again,
    // leaving status 2, the recording state.
    EXPECT_EQ(Strings(writes.begin() + static_cast<std::ptrdiff_t>(start + 1), writes.end()),
              (Strings{"[6:1]", "[4:2 1]", "[6:0]"}));
    EXPECT_EQ(LoggerState().Status & 3, 2);
    EXPECT_EQ(rec.Status & 3, 2);
}

TEST_F(Setup880, WriteSettingsPageIsGuardedStoredAndRestarts)
{
    struct Case {
        const char* name;
        bool userFormat;
        bool userCal;
        std::string masks;
    };
    // The masks carry channel 0's user format and calibration flags; with both off, the bare
    // "[9:0]" still has to be sent.
    const Case cases[] = {
        {"user format and calibration on", true, true, "[9:0 0 1 0 1]"},
        // Clearing the last user format and calibration must reach the logger too.
        {"both switched off", false, false, "[9:0]"},
    };
    Logger([](TSimAxo880State& s) {
        s.PresentMask = 0x0001;
        s.AnalogPresent = true;
    });
    ReadFirst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.FullReadNeeded = false;
        rec.LoggerName = "Line 4";
        rec.CalibrationDate = *wire::DateTimeOf({0, 0, 0, 0, 5, 24});  // 2024-06-01
        rec.CalibrationText = "Q";
        // 60000 = 0xEA60 is sent as "[4:10 1 96 234]", low byte first.
        rec.AnalogPreValue = 60000;
        auto& ch = rec.Channels[0];
        ch.UserName = "Druck";
        ch.UserUnit = "mbar";
        ch.UserDecimals = 2;
        ch.CalLowOut = 10;
        ch.CalLowAdc = 20;
        ch.CalHighOut = 30;
        ch.CalHighAdc = 40;
        ch.UserFormat = c.userFormat;
        ch.UserCalOn = c.userCal;
        RunOk(5);
        // Waits for the restart, so the writes checked below include the last one.
        ASSERT_TRUE(WaitForSent(peer, kRestart));
        const Strings writes = Writes(SentRequests(peer));
        const Strings expected = Concat({
            {"[5:5 0 79 80]"},
            {"[4:5 0 76 105 110 101]", "[4:5 1 32 52 32 32]", "[4:5 2 32 32 32 32]", "[4:5 3 24 5]",
             "[4:5 4 81 32 32 32]", "[4:5 5 32 32 32 32]"},
            {"[4:10 1 96 234]"},
            {"[9:1 0 68 114 117 99]", "[9:2 0 2]", "[9:3 0 0 109 98 97]", "[9:3 0 1 114 32 32]", "[9:4 0 10 0 20]",
             "[9:5 0 30 0 40]"},
            {c.masks, "[5:4 0 83 84]", kRestart},
        });
        EXPECT_EQ(writes, expected);
        const TSimAxo880State s = LoggerState();
        EXPECT_EQ(s.UserFormatMask, c.userFormat ? 1 : 0);
        EXPECT_EQ(s.UserCalMask, c.userCal ? 1 : 0);
        EXPECT_EQ(wire::DecodeInfoArea(s.Info).Name, "Line 4");
        // The user name "Druck" is stored as "Druc": the write "[9:1 0 ...]" carries four
        // characters only.
        EXPECT_EQ(s.Channels[0].UserName, "Druc");
        EXPECT_EQ(s.AnalogPreValue, 60000);
        EXPECT_TRUE(rec.FullReadNeeded);
    }
}

TEST_F(Setup880, WriteDisplay)
{
    struct Case {
        const char* name;
        uint32_t recordSerial;
        bool frozen;
        bool present;
        Strings writes;
    };
    // The stored slots 20 to 35 appear in four writes of four; the display mode, view and channel
    // 1, 2 and 3 appear in "[4:6 0 1 2 3]".
    const Strings full{"[5:5 1 79 80]",       "[4:6 0 1 2 3]",       "[4:7 0 20 21 22 23]", "[4:7 1 24 25 26 27]",
                       "[4:7 2 28 29 30 31]", "[4:7 3 32 33 34 35]", "[5:4 1 83 84]",       kRestart};
    const Case cases[] = {
        {"same logger", kSerial, false, true, full},
        {"frozen: whatever logger is connected", 99, true, true, full},
        // Only the block is opened and stored: a logger without a display gets no display requests.
        {"without a display", kSerial, false, false, {"[5:5 1 79 80]", "[5:4 1 83 84]", kRestart}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Logger([](TSimAxo880State& s) {
            s.DisplayView = 0;
            // The simulator's display is reset in every case, so the view 2 and slot 35 checked
            // below come from this run.
            s.DisplaySlots = {};
        });
        rec.SerialNumber = c.recordSerial;
        rec.DisplayPresent = c.present;
        rec.DisplayMode = 1;
        rec.DisplayView = 2;
        rec.DisplayChannel = 3;
        for (std::size_t i = 0; i < 16; ++i)
            rec.DisplaySlots[i] = static_cast<uint8_t>(20 + i);
        // A frozen run writes the display even though the record serial is 99, not the connected
        // logger's.
        const TSetupRun r = Run(7, 0, c.frozen);
        ASSERT_EQ(r.Error, std::nullopt);
        ASSERT_TRUE(WaitForSent(peer, kRestart));
        EXPECT_EQ(Writes(SentRequests(peer)), c.writes);
        const TSimAxo880State s = LoggerState();
        EXPECT_EQ(s.DisplayView, c.present ? 2 : 0);
        EXPECT_EQ(s.DisplaySlots[15], c.present ? 35 : 0);
        EXPECT_TRUE(rec.FullReadNeeded);
    }
}

TEST_F(Setup880, WriteInternalIsGuardedStoredAndRestarts)
{
    ReadFirst();
    rec.HardwareChannels = 0x4003;
    rec.ActiveChannels = 0x0003;
    // 0xFD reaches the logger as 5, in "[15:4 0 5 0 2 1]", where BatteryCapacity 0x0102 follows as
    // 2 and 1.
    rec.InternalFlags = 0xFD;
    rec.BatteryCapacity = 0x0102;
    // 0x00ABCDEF is sent as 239 205 171, low byte first; the record takes the new serial too.
    rec.NewSerialNumber = 0x00ABCDEF;
    RunOk(12);
    ASSERT_TRUE(WaitForSent(peer, kRestart));
    // HardwareChannels 0x4003 appears as 3 64 and ActiveChannels 0x0003 as 3. The unlock comes
    // first, and the restart follows the last internal write.
    EXPECT_EQ(Writes(SentRequests(peer)),
              (Strings{"[15:0 0 85 78]", "[15:7 0 79 73]", "[15:2 0 3 64 3]", "[15:4 0 5 0 2 1]",
                       "[15:5 0 239 205 171]", "[15:6 0 83 73]", kRestart}));
    const TSimAxo880State s = LoggerState();
    EXPECT_EQ(s.SerialNumber, 0x00ABCDEFu);
    EXPECT_EQ(s.InternalFlags, 5);
    EXPECT_EQ(s.Restarts, 1);
    EXPECT_EQ(rec.SerialNumber, 0x00ABCDEFu);
    EXPECT_TRUE(rec.FullReadNeeded);
}

// ---- pauses

TEST_F(Setup880, JobsKeepTheirPauses)
{
    struct Case {
        const char* name;
        int job;
        std::optional<int64_t> previousPollAgo;  // ms; none: the first poll of the program
        std::function<void(axo880::TAXO&)> setUp;
        std::vector<int64_t> waits;  // nominal ms, in order
    };
    const auto none = [](axo880::TAXO&) {};
    const Case cases[] = {
        {"read: the measurement before the values", 1, std::nullopt, none, {1000}},
        {"poll right after the previous reads at once", 13, 0, none, {}},
        {"poll 2500 ms after the previous measures first", 13, 2500, none, {1000}},
        {"channel measurement", 14, 0, none, {1000}},
        {"read settings page", 4, std::nullopt, none, {}},
        {"stop, then the read", 3, std::nullopt, none, {1000}},
        {"write and start, then the read", 2, std::nullopt, [](axo880::TAXO& r) { r.StartMode = 3; }, {1000}},
        {"start time past: stop, 500 ms, start, 200 ms, then the read",
         2,
         std::nullopt,
         [](axo880::TAXO& r) {
             r.StartMode = 2;
             r.StartTime = NowDateTime() - kMinute;
         },
         {500, 200, 1000}},
        {"write settings page: 1000 ms before the restart", 5, std::nullopt, none, {1000}},
        {"write display: 1000 ms before the restart", 7, std::nullopt, none, {1000}},
        {"write internal: 1000 ms before the restart",
         12,
         std::nullopt,
         [](axo880::TAXO& r) { r.NewSerialNumber = kSerial; },
         {1000}},
        // 10 ms after opening and after closing the erase; 100 ms after each poll that finds it busy.
        {"format", 9, std::nullopt, none, {10, 100, 10}},
    };
    // The simulator answers the erase busy once, which makes the format case record 10, 100 and 10
    // ms.
    device->SetEraseBusyPolls(1020, 1);
    ReadFirst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Status, modes and FullReadNeeded are reset in every case, so an armed or recording state
        // left by an earlier case cannot refuse the next job.
        Logger([](TSimAxo880State& s) { s.Status = 0; });
        rec.Status = 0;
        rec.FullReadNeeded = false;
        rec.StartMode = 1;
        rec.StopMode = 0;
        c.setUp(rec);
        const uint32_t now = Clock()->TickCount();
        Thread::SetLastPollTime(c.previousPollAgo ? std::optional<uint32_t>(now - uint32_t(*c.previousPollAgo))
                                                  : std::nullopt);
        // Recording starts just before the run, so only the waits of this job are compared, in
        // order.
        Clock()->RecordWaits();
        RunOk(c.job);
        EXPECT_EQ(Clock()->RecordedWaits(), c.waits);
    }
}

TEST_F(Setup880, FormatRestartsWithTheFamilysGuard)
{
    rec.SerialNumber = kSerial;
    // Runs without ReadFirst: a matching record serial is enough for the format to go ahead.
    device->SetEraseBusyPolls(1020, 3);
    const TSetupRun r = Run(9);
    ASSERT_EQ(r.Error, std::nullopt);
    ASSERT_TRUE(WaitForSent(peer, kRestart));
    const Strings writes = Writes(SentRequests(peer));
    // With three busy answers, the log holds 1027 writes, ending with "[10:2]" and the restart;
    // progress ends at 100.
    ASSERT_EQ(writes.size(), 1024u + 3);
    EXPECT_EQ(Tail(writes, 2), (Strings{"[10:2]", kRestart}));
    EXPECT_EQ(device->BusyPollsAnswered(), 3);
    EXPECT_EQ(r.Progress.back(), 100);
}

}  // namespace
