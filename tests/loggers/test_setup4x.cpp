// The set-up jobs of the AXO40 and AXO42 families against a simulated logger on a pseudo-terminal.
#include "loggers/axo40/uSetupCommThreadAXO40.h"
#include "loggers/axo42/uSetupCommThreadAXO42.h"

#include "common/uSettingsValues.h"
#include "link/uExceptions1V0.h"
#include "loggers/uCommandSetAXO4x.h"
#include "loggers/uLoggerTime.h"
#include "sim/uSimLoggerAXO4x.h"
#include "sim/uSimSetupLogger.h"
#include "support_loggers.h"
#include "support_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace axo;
using namespace axo::test;
using Strings = std::vector<std::string>;
using sim::TSimAxo4xState;

namespace {

// Maps each record type to the set-up thread that serves it, the simulator family to run and the
// channel-presence request that family's read is expected to send. Only the two specializations
// below exist, so any other record type fails to compile.
template <class R>
struct TFamilyOf;

template <>
struct TFamilyOf<axo40::TAXO> {
    using Thread = TSetupCommThread_AXO40;
    static constexpr auto kSim = sim::TSimAXO4x::TFamily::Axo40;
    // Presence request this family's read sends; tests look for it to tell that a logger's channel
    // presence was read again.
    static constexpr const char* kSecondPresence = "[7:1 10 14 10 10 10]";
};

template <>
struct TFamilyOf<axo42::TAXO> {
    using Thread = TSetupCommThread_AXO42;
    static constexpr auto kSim = sim::TSimAXO4x::TFamily::Axo42;
    static constexpr const char* kSecondPresence = "[7:1 9 14 14 14 14]";
};

// Serial-checked tests put this into the working record so the job sees the same logger; any other
// number makes those jobs report err::kOtherSerial.
constexpr uint32_t kSerial = 12345;  // the simulated logger's
// One minute as a fraction of a day, since the date-times added to NowDateTime() count in days
// (1440 minutes per day).
constexpr double kMinute = 1.0 / 1440;

// Requests of a live-value read, in order: one measurement, then five reads of three raw values
// each, covering raw values 0 to 14.
const Strings kLiveValues = {"[6:3 0 255]", "[2:2 0 1 2]",   "[2:2 3 4 5]",
                             "[2:2 6 7 8]", "[2:2 9 10 11]", "[2:2 12 13 14]"};

// Fixture for one family: the thread under test talks over the peer's slave path to a simulated
// logger, and the record list holds the working record (item 0) and the identification record
// (item 1) that the jobs fill.
template <class R>
class Setup4x : public LoggerTest {
protected:
    using Thread = typename TFamilyOf<R>::Thread;

    void SetUp() override
    {
        // The peer must be open before any job runs; two records are added because Work() and
        // Ident() index items 0 and 1.
        LoggerTest::SetUp();
        ASSERT_TRUE(peer.IsOpen());
        list.Add();
        list.Add();
    }

    // Runs one job to its end and reports how it ended. The peer's log is cleared first, so
    // SentRequests afterwards holds only this job's requests; the thread is built in the callback
    // from the window handle and log callback that RunSetupJob supplies.
    TSetupRun Run(int job)
    {
        peer.ClearLog();
        return RunSetupJob(
            [this](TWindowHandle w, TLogCallback log) {
                return std::make_shared<Thread>(w, peer.SlavePath(), std::move(log), &list);
            },
            job);
    }
    // The job ended as done.
    void RunOk(int job)
    {
        const TSetupRun r = Run(job);
        ASSERT_TRUE(r.Ended);
        ASSERT_EQ(r.Error, std::nullopt) << "job " << job;
    }
    // The change persists into later jobs and cases until another change undoes it.
    void Logger(const std::function<void(TSimAxo4xState&)>& change) { logger->Update(change); }
    TSimAxo4xState LoggerState() const { return logger->State(); }

    R& Work() { return list.GetItem(0); }
    R& Ident() { return list.GetItem(1); }

    TScopedClock clock{kSetupClock};
    // Members are built in declaration order, and that order is needed: the setup device wraps the
    // logger and the peer serves the device.
    std::shared_ptr<sim::TSimAXO4x> logger = std::make_shared<sim::TSimAXO4x>(TFamilyOf<R>::kSim);
    std::shared_ptr<sim::TSimSetupLogger> device = std::make_shared<sim::TSimSetupLogger>(logger);
    sim::TSimPeer peer{device};
    TRecordList<R> list;
};

using Families = ::testing::Types<axo40::TAXO, axo42::TAXO>;
// Every TYPED_TEST below runs once for each family.
TYPED_TEST_SUITE(Setup4x, Families);

// ---- refusals

TYPED_TEST(Setup4x, ModuleCheckAndUnknownJobs)
{
    struct Case {
        const char* name;
        uint16_t deviceClass;  // 0: the family's
        uint16_t structure;    // 0: the family's
        int job;
        int error;
    };
    const Case cases[] = {
        {"class of the AXO880", 0x660E, 0, 1, err::kUnknownModule},
        {"unknown structure", 0, 0x0200, 1, err::kUnknownModule},
        {"unknown module refuses a write job too", 0x660E, 0, 3, err::kUnknownModule},
        {"job 2", 0, 0, 2, err::kUnknownCommand},
        {"job 11", 0, 0, 11, err::kUnknownCommand},
        {"job 13", 0, 0, 13, err::kUnknownCommand},
    };
    // Each case sets both fields, falling back to the first-read values where the case holds 0, so
    // no case inherits the previous case's class or structure.
    const TSimAxo4xState initial = this->LoggerState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->Logger([&](TSimAxo4xState& s) {
            s.DeviceClass = c.deviceClass ? c.deviceClass : initial.DeviceClass;
            s.Structure = c.structure ? c.structure : initial.Structure;
        });
        const TSetupRun r = this->Run(c.job);
        EXPECT_EQ(r.Error, c.error);
        // A refused module or job number stops the job after the first request, before anything
        // else is asked or written.
        EXPECT_EQ(SentRequests(this->peer), Strings{"[1:0]"});
    }
}

TYPED_TEST(Setup4x, RefusedJobsWriteNothing)
{
    struct Case {
        const char* name;
        int job;
        uint32_t workSerial;
        uint8_t loggerStatus;
        int error;
        Strings requests;
    };
    // Jobs that check the serial send the first two requests and stop on a mismatch; the recording
    // check adds "[2:1]".
    const Strings other = {"[1:0]", "[1:3]"};
    const Strings recording = {"[1:0]", "[1:3]", "[2:1]"};
    // Status 1 (armed) and 2 (recording) both refuse. Job 3 checks recording straight after
    // "[1:0]" without "[1:3]", and a wrong serial is reported even while the logger records.
    const Case cases[] = {
        {"write and start while recording", 3, kSerial, 2, err::kRecording, {"[1:0]", "[2:1]"}},
        {"write and start while armed", 3, kSerial, 1, err::kRecording, {"[1:0]", "[2:1]"}},
        {"live values, other logger", 5, 1, 0, err::kOtherSerial, other},
        {"settings, other logger", 6, 1, 0, err::kOtherSerial, other},
        {"format, other logger", 7, 1, 0, err::kOtherSerial, other},
        {"measurement, other logger", 8, 1, 0, err::kOtherSerial, other},
        {"serial check, other logger", 9, 1, 0, err::kOtherSerial, other},
        {"internal write, other logger", 10, 1, 0, err::kOtherSerial, other},
        {"other logger is told before recording", 6, 1, 2, err::kOtherSerial, other},
        {"settings while recording", 6, kSerial, 2, err::kRecording, recording},
        {"format while armed", 7, kSerial, 1, err::kRecording, recording},
        {"measurement while recording", 8, kSerial, 2, err::kRecording, recording},
        {"internal write while recording", 10, kSerial, 2, err::kRecording, recording},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Work's serial and the logger's status are set in every case, so nothing carries over
        // between cases.
        this->Work().SerialNumber = c.workSerial;
        this->Logger([&](TSimAxo4xState& s) { s.Status = c.loggerStatus; });
        const TSetupRun r = this->Run(c.job);
        EXPECT_EQ(r.Error, c.error);
        EXPECT_EQ(SentRequests(this->peer), c.requests);
        // No refused job restarts the logger.
        EXPECT_EQ(this->LoggerState().Restarts, 0);
    }
}

TYPED_TEST(Setup4x, WriteAndStartOnAnotherLoggerChecksItsStructure)
{
    struct Case {
        const char* name;
        uint8_t firstFlags;  // hardware flags of the logger read first
        std::function<void(TSimAxo4xState&)> otherLogger;
        std::function<void(TypeParam&)> setUp;  // the working set-up to be written
        bool accepted;
    };
    const auto none = [](auto&) {};
    const auto inputModes = [](TypeParam& w) {
        w.StartMode = 4;
        w.StopMode = 4;
    };
    // GroupTimer holds the timer index plus one, 0 for none (see the read test), so the value 7
    // puts group 2 on timer 6, and the write is refused. Input start and stop modes need the
    // control input, flag 0x20, on the logger now connected.
    const Case cases[] = {
        {"same channels", 0, none, none, true},
        {"a channel missing", 0, [](TSimAxo4xState& s) { s.Presence[7] = 0xFF; }, none, false},
        {"input modes without control input", 0, none, inputModes, false},
        {"input modes with control input", 0, [](TSimAxo4xState& s) { s.HardwareFlags = 0x20; }, inputModes, true},
        // The check takes the flags of the logger now connected, not of the one read before.
        {"input modes, only the logger read before had the input", 0x20, [](TSimAxo4xState& s) { s.HardwareFlags = 0; },
         inputModes, false},
        {"timer 6 in use", 0, none, [](TypeParam& w) { w.GroupTimer[2] = 7; }, false},
        {"start by input without a stop mode", 0, [](TSimAxo4xState& s) { s.HardwareFlags = 0x20; },
         [](TypeParam& w) {
             // Start by input with stop mode 0 is refused even with the input fitted.
             w.StartMode = 4;
             w.StopMode = 0;
         },
         false},
    };
    const TSimAxo4xState initial = this->LoggerState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the first-read state with only the first logger's hardware flags
        // changed; the full read that follows also overwrites the start modes and group timers a
        // previous case's setUp changed.
        this->Logger([&](TSimAxo4xState& s) {
            s = initial;
            s.HardwareFlags = c.firstFlags;
        });
        this->RunOk(1);
        // A new serial makes job 3 read the structure of this logger; its flags start at 0, so
        // only cases that set 0x20 have the control input.
        this->Logger([&](TSimAxo4xState& s) {
            s.SerialNumber = 777;
            s.HardwareFlags = 0;
            c.otherLogger(s);
        });
        c.setUp(this->Work());
        const TSetupRun r = this->Run(3);
        const Strings sent = SentRequests(this->peer);
        // Whatever the outcome, the new logger's presence is read.
        EXPECT_NE(IndexOf(sent, TFamilyOf<TypeParam>::kSecondPresence), std::string::npos);
        if (c.accepted) {
            EXPECT_EQ(r.Error, std::nullopt);
            // Accepted: exactly one start request, and the working record carries the new logger's
            // serial.
            EXPECT_EQ(CountOf(sent, "[6:0]"), 1u);
            EXPECT_EQ(this->Work().SerialNumber, 777u);
        } else {
            EXPECT_EQ(r.Error, err::kOtherStructure);
            EXPECT_EQ(Writes(sent), Strings{});
        }
    }
}

// ---- reading

TYPED_TEST(Setup4x, ReadAllFillsTheWorkingRecord)
{
    // DateTimeOf takes seconds, minutes, hour, zero-based day, zero-based month and two-digit
    // year: {0, 30, 8, 14, 5, 24} is 15 June 2024, 08:30.
    const double startTime = *wire::DateTimeOf({0, 30, 8, 14, 5, 24});  // 2024-06-15 08:30
    this->Logger([&](TSimAxo4xState& s) {
        s.SerialNumber = 0x00020001;
        s.Variant = 0x0203;
        s.Status = 0x40;
        s.ActualPage = 100;
        s.MemoryWord = 7;
        s.LimitPage = 8000;
        s.MemoryState = 0;
        // The logger runs 100 s behind, so the offset read is about +100.
        s.ClockOffsetSeconds = -100;
        s.Presence[5] = 0xFF;  // no humidity
        // 0xA1 reads back as 0x21: bit 7 is dropped, as the internal write stores 0xFF as 0x7F.
        s.HardwareFlags = 0xA1;
        // Set B and the peak option read as AccOptions 5: bit 0 follows set B, bit 2 the peak
        // option (4 alone makes PeakOption true in the write test).
        s.AccSetB = true;
        s.PeakOption = true;
        for (std::size_t i = 0; i < 12; ++i) {
            s.UserCal[i] = 0.5f * float(i + 1);
            s.FactoryCal[i] = -0.25f * float(i + 1);
        }
        // Name with spaces on both sides; it reads back trimmed as "Tank 7".
        s.Info = wire::EncodeInfoArea({"  Tank 7 ", kDate2000, 0, ""});
        s.BatteryCapacity = 1600;
        for (std::size_t i = 0; i < 15; ++i)
            s.RawValue[i] = static_cast<int16_t>(100 + i);
        s.MarkerMode = 3;
        s.AlarmAcknowledge = 1;
        // GroupMask[i] has bit g set when group g runs on timer i: 0x0009 puts groups 0 and 3 on
        // timer 0, 0x0001 group 0 also on timer 1, 0x0002 group 1 on timer 4, 0x0010 group 4 on
        // timer 5, 0x8000 group 15 on timer 7.
        s.GroupMask = {0x0009, 0x0001, 0, 0, 0x0002, 0x0010, 0, 0x8000};
        s.Interval = {512, 1024, 0, 0, 3 * 512, 0, 0, 0x00012345};
        s.StartMode = 2;
        s.StopMode = 3;
        s.Options = 5;
        s.StartTime = wire::ClockBytesOf(startTime);
        // Bits 0 and 7 select channels 0 and 7; channel 1 has no limit and reads as zero.
        s.LimitMask = 0x0081;
        // The mode byte holds mode 1 in its low three bits and mode 2 above them: 3 | 5 << 3 = 43,
        // the same code the write sends in LimitRequestsByKind.
        s.Limits[0] = {static_cast<uint8_t>(3 | 5 << 3), 1234, -50};
        s.Limits[7] = {1, 400, 0};
    });
    this->RunOk(1);
    const auto& w = this->Work();
    const auto& s = this->LoggerState();
    EXPECT_EQ(w.SerialNumber, 0x00020001u);
    EXPECT_EQ(this->Ident().SerialNumber, 0x00020001u);
    EXPECT_EQ(w.DeviceClass, s.DeviceClass);
    EXPECT_EQ(w.FirmwareVersion, s.FirmwareVersion);
    EXPECT_EQ(w.Structure, s.Structure);
    EXPECT_EQ(w.Variant, 0x0203);
    EXPECT_EQ(w.Status, 0x40);
    EXPECT_EQ(w.ActualPage, 100);
    EXPECT_EQ(w.MemoryWord, 7);
    EXPECT_EQ(w.LimitPage, 8000);
    EXPECT_EQ(w.MemoryState, 0);
    EXPECT_TRUE(w.ClockValid);
    EXPECT_GE(w.ClockOffset, 99);
    EXPECT_LE(w.ClockOffset, 100);
    EXPECT_TRUE(w.ChannelPresent[0]);
    EXPECT_TRUE(w.ChannelPresent[4]);
    EXPECT_FALSE(w.ChannelPresent[5]);
    EXPECT_FALSE(w.ChannelPresent[6]);
    EXPECT_FALSE(w.ChannelPresent[13]);
    EXPECT_EQ(w.HardwareFlags, 0x21);
    EXPECT_EQ(w.AccOptions, 5);
    EXPECT_EQ(w.UserCal[0], 0.5f);
    EXPECT_EQ(w.UserCal[11], 6.0f);
    EXPECT_EQ(w.FactoryCal[0], -0.25f);
    EXPECT_EQ(w.FactoryCal[11], -3.0f);
    EXPECT_EQ(w.LoggerName, "Tank 7");
    EXPECT_EQ(w.BatteryCapacity, 1600);
    EXPECT_EQ(w.RawValue[0], 100);
    EXPECT_EQ(w.RawValue[14], 114);
    EXPECT_EQ(w.MarkerMode, 3);
    EXPECT_EQ(w.AlarmAcknowledge, 1);
    // Timer 0 before timer 1 for group 0; group 4 only on timer 5, which is never read.
    const std::array<uint8_t, 16> groups{1, 5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8};
    // Group 0 → 1 (timer 0), group 1 → 5 (timer 4), group 15 → 8 (timer 7); group 3 shares timer 0
    // with group 0.
    EXPECT_EQ(w.GroupTimer, groups);
    EXPECT_EQ(w.TimerInterval[4], 3u * 512);
    EXPECT_EQ(w.TimerInterval[7], 0x00012345u);
    EXPECT_EQ(w.StartMode, 2);
    EXPECT_EQ(w.StopMode, 3);
    EXPECT_EQ(w.Options, 5);
    EXPECT_NEAR(w.StartTime, startTime, 1e-6);
    // Only the tolerance around the current time is checked for the stop time read.
    EXPECT_NEAR(w.StopTime, NowDateTime(), 5 * kMinute);
    EXPECT_EQ(w.Limits[0].Mode1, 3);
    EXPECT_EQ(w.Limits[0].Mode2, 5);
    // Limits are converted with the calibration of the record just read, so the expected values
    // come from RawToPhys rather than fixed numbers.
    EXPECT_EQ(w.Limits[0].L1, RawToPhys(w, 0, 1234));
    EXPECT_EQ(w.Limits[0].L2, RawToPhys(w, 0, -50));
    EXPECT_EQ(w.Limits[7].Mode1, 1);
    EXPECT_EQ(w.Limits[7].L1, RawToPhys(w, 7, 400));
    EXPECT_EQ(w.Limits[1].Mode1, 0);
    EXPECT_EQ(w.Limits[1].L1, 0.0f);

    const Strings sent = SentRequests(this->peer);
    EXPECT_EQ(IndexOf(sent, "[3:0 5]"), std::string::npos);
    EXPECT_NE(IndexOf(sent, "[12:3]"), std::string::npos);
    EXPECT_EQ(IndexOf(sent, "[12:4]"), std::string::npos);
    // A read sends no writes.
    EXPECT_EQ(Writes(sent), Strings{});
    // The full read measures and reads the values, then the configuration.
    const std::size_t measure = IndexOf(sent, "[6:3 0 255]");
    ASSERT_NE(measure, std::string::npos);
    // The six live-value requests follow the measurement back to back.
    EXPECT_EQ(Strings(sent.begin() + static_cast<std::ptrdiff_t>(measure),
                      sent.begin() + static_cast<std::ptrdiff_t>(measure + kLiveValues.size())),
              kLiveValues);
}

TYPED_TEST(Setup4x, ClockDifferenceAcceptedBelowTenDays)
{
    struct Case {
        const char* name;
        double loggerAheadSeconds;
        std::optional<std::array<uint8_t, 6>> clockBytes;
        bool valid;
        double offset;  // expected within one second
    };
    // The cutoff lies between nine and eleven days either way. In the last case day index 31 of
    // month index 1 is the 32nd of February, which forms no date; an invalid clock leaves the
    // offset unchecked.
    const Case cases[] = {
        {"logger 100 s behind", -100, std::nullopt, true, 100},
        {"logger nine days ahead", 9 * 86400.0, std::nullopt, true, -9 * 86400.0},
        {"logger eleven days behind", -11 * 86400.0, std::nullopt, false, 0},
        {"clock bytes form no date", 0, std::array<uint8_t, 6>{0, 0, 0, 31, 1, 24}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->Logger([&](TSimAxo4xState& s) {
            s.ClockOffsetSeconds = c.loggerAheadSeconds;
            s.ClockBytesOverride = c.clockBytes;
        });
        // Preset to a value no valid case expects, so a read that left the offset alone fails.
        this->Work().ClockOffset = 12;
        this->RunOk(1);
        EXPECT_EQ(this->Work().ClockValid, c.valid);
        if (c.valid) {
            EXPECT_NEAR(this->Work().ClockOffset, c.offset, 1.0);
        }
    }
}

TYPED_TEST(Setup4x, SensorMasksAreReadInTheInternalModeOnly)
{
    this->Logger([](TSimAxo4xState& s) { s.SensorMask = {0x1234, 0x5678}; });
    this->RunOk(1);
    // Without the internal access code the full read never sends "[8:0]".
    EXPECT_EQ(IndexOf(SentRequests(this->peer), "[8:0]"), std::string::npos);
    const auto code = FindInternCode();
    if (!code)
        GTEST_SKIP() << "this build has no internal access code";
    // With the code in the main registry the next read runs in the internal mode and fetches the
    // masks.
    RegMain().intern = *code;
    this->RunOk(1);
    EXPECT_NE(IndexOf(SentRequests(this->peer), "[8:0]"), std::string::npos);
    EXPECT_EQ(this->Work().SensorMask, (std::array<uint16_t, 2>{0x1234, 0x5678}));
}

TYPED_TEST(Setup4x, StopThenReadAll)
{
    // Status 2 is recording; job 4 stops it right after the first request and then does the full
    // read, so the stop is the only write and both logger and record show bits 0 and 1 clear.
    this->Logger([](TSimAxo4xState& s) { s.Status = 2; });
    this->RunOk(4);
    const Strings sent = SentRequests(this->peer);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[1], "[6:1]");
    EXPECT_EQ(sent[2], "[1:3]");
    EXPECT_EQ(Writes(sent), Strings{"[6:1]"});
    EXPECT_EQ(this->LoggerState().Status & 3, 0);
    EXPECT_EQ(this->Work().Status & 3, 0);
}

TYPED_TEST(Setup4x, LiveValues)
{
    // The full read gives the working record the logger's serial, which the live-value jobs
    // compare against.
    this->RunOk(1);
    this->Logger([](TSimAxo4xState& s) {
        for (std::size_t i = 0; i < 15; ++i)
            s.RawValue[i] = static_cast<int16_t>(-10 - int(i));
    });
    for (int job : {5, 12}) {
        SCOPED_TRACE(job);
        // Cleared so the value checks can only pass if this job read the new raw values.
        this->Work().RawValue = {};
        this->RunOk(job);
        // Measure and read back to back: no pause, no other request between.
        EXPECT_EQ(SentRequests(this->peer), Concat({{"[1:0]", "[1:3]"}, kLiveValues}));
        EXPECT_EQ(this->Work().RawValue[0], -10);
        EXPECT_EQ(this->Work().RawValue[14], -24);
    }
}

// After the swap job 12 finds a new serial, does a full read with its own measurement and then the
// live values, hence two measurement requests and the live-value requests at the very end.
TYPED_TEST(Setup4x, LiveValuesOfAnotherLoggerReadItFirst)
{
    this->RunOk(1);
    this->Logger([](TSimAxo4xState& s) {
        s.SerialNumber = 4242;
        s.Info = wire::EncodeInfoArea({"second", kDate2000, 0, ""});
    });
    this->RunOk(12);
    const Strings sent = SentRequests(this->peer);
    EXPECT_EQ(this->Work().SerialNumber, 4242u);
    EXPECT_EQ(this->Work().LoggerName, "second");
    ASSERT_GT(sent.size(), 2 * kLiveValues.size());
    EXPECT_EQ(Strings(sent.end() - static_cast<std::ptrdiff_t>(kLiveValues.size()), sent.end()), kLiveValues);
    EXPECT_EQ(CountOf(sent, "[6:3 0 255]"), 2u);
}

TYPED_TEST(Setup4x, SerialCheck)
{
    this->Work().SerialNumber = kSerial;
    this->RunOk(9);
    // Same serial: only the first two requests are sent.
    EXPECT_EQ(SentRequests(this->peer), (Strings{"[1:0]", "[1:3]"}));
}

// ---- writing and starting

TYPED_TEST(Setup4x, WriteAndStartOnTheSameLogger)
{
    // After the full read the record matches the logger, so job 3 does not read the structure
    // again.
    this->RunOk(1);
    auto& w = this->Work();
    w.MarkerMode = 3;
    w.AlarmAcknowledge = 1;
    w.StartMode = 1;
    w.StopMode = 3;
    w.Options = 1;
    w.GroupTimer = {};
    w.GroupTimer[0] = 1;
    w.GroupTimer[3] = 1;
    w.GroupTimer[15] = 8;
    // Request texts show bytes little-endian without trailing zero bytes: 512 = 0x200 gives "[4:1
    // 0 0 2]", 0x00012345 gives "[4:1 7 69 35 1]" (0x45, 0x23, 0x01), and a timer without groups
    // shows only its index, as "[4:0 1]".
    w.TimerInterval = {512, 1024, 0, 0, 0, 0, 0, 0x00012345};
    w.AccOptions = 4;
    w.LimitKind = 2;
    // Modes 1 and 2 give code 2 × 8 + 1 = 17; with LimitKind 2 limit 2 is written too. L1 100.0
    // goes out as raw 1000 (bytes 232, 3), L2 -5.0 as -50 (206, 255).
    w.Limits[0] = {0, 1, 2, 100.0f, -5.0f};
    this->RunOk(3);
    const Strings sent = SentRequests(this->peer);
    EXPECT_EQ(IndexOf(sent, "[7:1 0 2 5 7 8]"), std::string::npos) << "the same logger is not read again";
    Strings writes = Writes(sent);
    ASSERT_GE(writes.size(), 2u);
    // The second write is the start-time write, which depends on the record's start time, so it is
    // taken from the sent list rather than spelled out.
    EXPECT_EQ(writes[1].rfind("[13:0 ", 0), 0u);
    // "[9:8 3 1]" carries the marker mode and alarm acknowledge set above; "[4:2 1 3 1]" start
    // mode 1, stop mode 3 and options 1.
    const Strings expected = {"[9:8 3 1]", writes[1], "[4:2 1 3 1]",
                              // groups 0 and 3 on timer 0, group 15 on timer 7; the timers in between not in use
                              "[4:0 0 1 0 9]", "[4:0 1]", "[4:0 2]", "[4:0 3]", "[4:0 4]", "[4:0 5]", "[4:0 6]",
                              "[4:0 7 2 0 0 128]", "[4:1 0 0 2]", "[4:1 1 0 4]", "[4:1 2]", "[4:1 3]", "[4:1 4]",
                              "[4:1 5]", "[4:1 6]", "[4:1 7 69 35 1]", "[9:7 0 1 2]", "[9:9 0 255 255 255 255]",
                              "[9:10 0 17 0 232 3]", "[9:11 0 0 0 206 255]",  // codes 2 x 8 + 1, raw 1000 and -50
                              "[6:0]"};
    EXPECT_EQ(writes, expected);
    const TSimAxo4xState s = this->LoggerState();
    EXPECT_EQ(s.GroupMask[0], 0x0009);
    EXPECT_EQ(s.GroupMask[7], 0x8000);
    EXPECT_EQ(s.GroupFlag, (std::array<uint8_t, 8>{1, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(s.Interval[7], 0x00012345u);
    EXPECT_TRUE(s.PeakOption);
    EXPECT_EQ(s.Limits[0].Code, 17);
    EXPECT_EQ(s.Status & 3, 2) << "start mode 1 records at once";
    // The read after the start shows it.
    EXPECT_EQ(w.Status & 3, 2);
}

TYPED_TEST(Setup4x, LimitRequestsByKind)
{
    struct Case {
        const char* name;
        uint8_t kind;
        int channel;
        uint8_t mode1, mode2;
        Strings limitWrites;
    };
    // Kind 0 writes no limits. Kind 1 folds both modes into one limit-1 request (codes 13, 3 and 4
    // for the pairs shown) and sends no limit 2; kind 2 sends Mode2 × 8 + Mode1 (5 × 8 + 3 = 43)
    // plus the limit-2 write. Modes off or a channel never fitted send nothing.
    const Case cases[] = {
        {"no limit table", 0, 0, 1, 1, {}},
        {"two-state, limit 1 mode 1, limit 2 mode 2", 1, 0, 1, 2, {"[9:10 0 13 0 232 3]"}},
        {"two-state, limit 1 mode 2", 1, 0, 2, 0, {"[9:10 0 3 0 232 3]"}},
        {"two-state, limit 2 mode 1", 1, 0, 0, 1, {"[9:10 0 4 0 232 3]"}},
        {"three-bit codes", 2, 0, 3, 5, {"[9:10 0 43 0 232 3]", "[9:11 0 0 0 206 255]"}},
        {"both modes off", 2, 0, 0, 0, {}},
        {"channel never fitted", 2, 13, 1, 1, {}},
    };
    this->RunOk(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& w = this->Work();
        // Cleared each case so only the channel under test has a mode.
        w.Limits = {};
        w.LimitKind = c.kind;
        w.Limits[static_cast<std::size_t>(c.channel)] = {0, c.mode1, c.mode2, 100.0f, -5.0f};
        w.StartMode = 3;
        w.StopMode = 0;
        this->RunOk(3);
        const Strings sent = SentRequests(this->peer);
        EXPECT_EQ(Concat({StartingWith(sent, "[9:10 "), StartingWith(sent, "[9:11 ")}), c.limitWrites);
        // Stops the logger again so the next job 3 is not refused for recording.
        this->RunOk(4);
    }
}

TYPED_TEST(Setup4x, LimitsOfAnotherLoggerUseItsCalibration)
{
    this->RunOk(1);
    // The next logger gives pressure in whole mbar: 100.0 mbar is raw 100 there, not 1000.
    this->Logger([](TSimAxo4xState& s) {
        s.SerialNumber = 999;
        // Besides the serial only flag 0x01 changes; job 3 reads this logger first and converts
        // with its calibration.
        s.HardwareFlags = 0x01;
    });
    auto& w = this->Work();
    w.LimitKind = 2;
    w.Limits[0] = {0, 1, 0, 100.0f, 0.0f};
    w.StartMode = 3;
    w.StopMode = 0;
    this->RunOk(3);
    // Code 1 (mode 1 only) and raw 100; the high byte is zero and not printed.
    EXPECT_EQ(StartingWith(SentRequests(this->peer), "[9:10 "), Strings{"[9:10 0 1 0 100]"});
}

TYPED_TEST(Setup4x, AutoStartOfAStartTimeInThePast)
{
    struct Case {
        const char* name;
        double startMinutes;  // from now
        uint8_t stopMode;
        double stopMinutes;
        bool startedNow;
    };
    // Only a start time already past, with no stop time past, makes the job start at once; a
    // future start or a past stop leaves the logger armed.
    const Case cases[] = {
        {"start a minute ago, no stop", -1, 0, 0, true},
        {"start a minute ago, stop in an hour", -1, 2, 60, true},
        {"start in ten minutes", 10, 0, 0, false},
        {"start and stop time both past", -2, 2, -1, false},
    };
    this->RunOk(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& w = this->Work();
        const double now = NowDateTime();
        w.StartMode = 2;
        w.StartTime = now + c.startMinutes * kMinute;
        w.StopMode = c.stopMode;
        w.StopTime = now + c.stopMinutes * kMinute;
        w.Options = 1;
        w.Status = 0;
        // Built from the record's start time before the job runs, to compare with the second
        // write.
        const std::string startWrite = RequestText(cmd::WriteStartTime(w.StartTime));
        this->RunOk(3);
        const Strings writes = Writes(SentRequests(this->peer));
        const std::size_t start = IndexOf(writes, "[6:0]");
        ASSERT_NE(start, std::string::npos);
        EXPECT_EQ(writes[0], "[9:8]");
        EXPECT_EQ(writes[1], startWrite);
        // The writes after the first start: for a past start, a stop, the modes with start mode 1,
        // and a second start.
        const Strings after(writes.begin() + static_cast<std::ptrdiff_t>(start + 1), writes.end());
        const TSimAxo4xState s = this->LoggerState();
        if (c.startedNow) {
            // For example stop mode 2 gives "[4:2 1 2 1]".
            const std::string modes = "[4:2 1 " + std::to_string(c.stopMode) + " 1]";
            EXPECT_EQ(after, (Strings{"[6:1]", modes, "[6:0]"}));
            EXPECT_EQ(s.Status & 3, 2);
            EXPECT_EQ(s.StartMode, 1);
        } else {
            EXPECT_EQ(after, Strings{});
            EXPECT_EQ(s.Status & 3, 1) << "armed for its start time";
            EXPECT_EQ(s.StartMode, 2);
        }
        // Stops the logger so the next case's job 3 is not refused.
        this->RunOk(4);
    }
}

// ---- settings, format, measurement, internal write

TYPED_TEST(Setup4x, WriteSettingsStoresBothBlocks)
{
    this->RunOk(1);
    auto& w = this->Work();
    w.LoggerName = "Tank 7";
    w.AccOptions = 1;
    for (std::size_t i = 0; i < 12; ++i)
        w.UserCal[i] = 1.5f + float(i);
    this->RunOk(6);
    const Strings writes = Writes(SentRequests(this->peer));
    ASSERT_GE(writes.size(), 2u);
    // Both info blocks are opened first and stored last; AccOptions 1 gives the set-B write "[9:7
    // 0 0 1]" (set A shows as "[9:7]").
    EXPECT_EQ(Strings(writes.begin(), writes.begin() + 3), (Strings{"[5:6]", "[5:6 1]", "[9:7 0 0 1]"}));
    // Thirteen such writes: one more than the twelve user calibration values.
    EXPECT_EQ(StartingWith(writes, "[9:7 ").size(), 13u);
    EXPECT_EQ(StartingWith(writes, "[4:5 0 ")[0], "[4:5 0 84 97 110 107]");  // "Tank"
    EXPECT_EQ(Strings(writes.end() - 2, writes.end()), (Strings{"[5:8]", "[5:8 1]"}));
    const TSimAxo4xState s = this->LoggerState();
    EXPECT_TRUE(s.AccSetB);
    EXPECT_EQ(s.UserCal[11], 12.5f);
    EXPECT_EQ(wire::DecodeInfoArea(s.Info).Name, "Tank 7");
    // Read back by the full read that follows.
    EXPECT_EQ(w.LoggerName, "Tank 7");
    EXPECT_EQ(w.UserCal[0], 1.5f);
}

TYPED_TEST(Setup4x, FormatErasesEveryBlockFromTheTop)
{
    // Matches the logger, so the format is not refused as another logger.
    this->Work().SerialNumber = kSerial;
    const TSetupRun r = this->Run(7);
    ASSERT_EQ(r.Error, std::nullopt);
    // The sent list is read only once the final request has been seen, so the counts below include
    // it.
    ASSERT_TRUE(WaitForSent(this->peer, "[5:2 0 90 165]"));
    const Strings writes = Writes(SentRequests(this->peer));
    // One open, 1024 erases, one close and the final request.
    ASSERT_EQ(writes.size(), 1024u + 3);
    EXPECT_EQ(writes.front(), "[10:1]");
    // Blocks go from 1023 down to 0: 1023 = 0x3FF goes out as 255, 3, block 0 as 0, 0.
    EXPECT_EQ(writes[1], "[10:6 0 255 3 69 82]");
    EXPECT_EQ(writes[1024], "[10:6 0 0 0 69 82]");
    EXPECT_EQ(Strings(writes.end() - 2, writes.end()), (Strings{"[10:2]", "[5:2 0 90 165]"}));
    // One progress entry per block, from 0 through 50 at the middle entry to 100.
    ASSERT_EQ(r.Progress.size(), 1024u);
    EXPECT_EQ(r.Progress.front(), 0);
    EXPECT_EQ(r.Progress[512], 50);
    EXPECT_EQ(r.Progress.back(), 100);
    const TSimAxo4xState s = this->LoggerState();
    EXPECT_EQ(s.ErasedBlocks, 1024);
    // The format restarts once and sets bit 0 of the memory state.
    EXPECT_EQ(s.Restarts, 1);
    EXPECT_EQ(s.MemoryState & 1, 1);
}

TYPED_TEST(Setup4x, EraseGivesUpAfterTwentyPolls)
{
    struct Case {
        const char* name;
        int busyPolls;  // of the first block erased
        std::optional<int> error;
        std::size_t polls;  // of the first block
    };
    // The first block erased is 1023, polled with "[10:3]" at most 20 times: 19 busy answers
    // finish on the 20th poll, 20 or endless busy answers end with err::kFormat.
    const Case cases[] = {
        {"finished on the 20th poll", 19, std::nullopt, 20},
        {"still busy after 20 polls", 20, err::kFormat, 20},
        {"never finishes", sim::TSimSetupLogger::kNeverFinishes, err::kFormat, 20},
    };
    this->Work().SerialNumber = kSerial;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting stays on the device; each case overwrites it.
        this->device->SetEraseBusyPolls(1023, c.busyPolls);
        // Taken per case, since earlier successful formats already restarted the logger.
        const int restarts = this->LoggerState().Restarts;
        const TSetupRun r = this->Run(7);
        EXPECT_EQ(r.Error, c.error);
        const Strings sent = SentRequests(this->peer);
        const std::size_t first = IndexOf(sent, "[10:6 0 255 3 69 82]");
        const std::size_t second = IndexOf(sent, "[10:6 0 254 3 69 82]");
        ASSERT_NE(first, std::string::npos);
        // The polls are the requests between the first erase and the second, or to the end when no
        // second erase was sent.
        const Strings polls(sent.begin() + static_cast<std::ptrdiff_t>(first + 1),
                            second == std::string::npos ? sent.end()
                                                        : sent.begin() + static_cast<std::ptrdiff_t>(second));
        EXPECT_EQ(polls, Strings(c.polls, "[10:3]"));
        // A failed erase ends the job at once: no further erase, no close, no restart.
        if (c.error) {
            EXPECT_EQ(second, std::string::npos);
            EXPECT_EQ(IndexOf(sent, "[10:2]"), std::string::npos);
            EXPECT_EQ(this->LoggerState().Restarts, restarts);
        } else {
            EXPECT_NE(IndexOf(sent, "[10:6 0 0 0 69 82]"), std::string::npos);
            EXPECT_TRUE(WaitForSent(this->peer, "[5:2 0 90 165]"));
        }
    }
}

TYPED_TEST(Setup4x, MeasureAccSwitchesToTheWantedRange)
{
    struct Case {
        const char* name;
        bool loggerSetB;
        uint8_t wanted;
        Strings requests;  // after the serial and recording checks
        bool setB;
    };
    // One measurement, then one read of raw values 2 to 4; raw value 5 stays 0.
    const Strings measure = {"[6:3 0 2]", "[2:2 2 3 4]"};
    // Set A asked for 10 or set B asked for 6 switches: the range is read, written and read again.
    // 6 on set A and 7 on set B keep the range, reading it once.
    const Case cases[] = {
        {"range A, 10 wanted", false, 10, Concat({{"[8:7]", "[9:7 0 0 1]", "[8:7]"}, measure}), true},
        {"range B, 6 wanted", true, 6, Concat({{"[8:7]", "[9:7]", "[8:7]"}, measure}), false},  // [9:7 0 0 0]
        {"range A, 6 wanted", false, 6, Concat({{"[8:7]"}, measure}), false},
        {"range B, 7 wanted", true, 7, Concat({{"[8:7]"}, measure}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->Logger([&](TSimAxo4xState& s) {
            s.AccSetB = c.loggerSetB;
            s.RawValue[2] = 11;
            s.RawValue[3] = -12;
            s.RawValue[4] = 13;
        });
        auto& w = this->Work();
        w.SerialNumber = kSerial;
        w.AccRangeWanted = c.wanted;
        // Bit 2 stays as set; only bit 0 follows the range the logger ends in, 4 becoming 5 for
        // set B.
        w.AccOptions = 4;
        w.RawValue = {};
        this->RunOk(8);
        EXPECT_EQ(SentRequests(this->peer), Concat({{"[1:0]", "[1:3]", "[2:1]"}, c.requests}));
        EXPECT_EQ(w.AccOptions, c.setB ? 5 : 4) << "only bit 0 follows the logger";
        EXPECT_EQ(this->LoggerState().AccSetB, c.setB);
        EXPECT_EQ(w.RawValue[2], 11);
        EXPECT_EQ(w.RawValue[3], -12);
        EXPECT_EQ(w.RawValue[4], 13);
        EXPECT_EQ(w.RawValue[5], 0);
    }
}

TYPED_TEST(Setup4x, InternalWriteIsGuardedStoredAndRestarts)
{
    auto& w = this->Work();
    w.SerialNumber = kSerial;
    // Sent little-endian: the new serial 0x01020304 as 4 3 2 1, the variant 0x0A0B as 11 10, the
    // sensor masks 0x0102 and 0x0304 as 2 1 4 3.
    w.NewSerialNumber = 0x01020304;
    w.Variant = 0x0A0B;
    w.SensorMask = {0x0102, 0x0304};
    // Stored as 0x7F, sent as 127.
    w.HardwareFlags = 0xFF;
    for (std::size_t i = 0; i < 12; ++i)
        w.FactoryCal[i] = -1.0f - float(i);
    w.BatteryCapacity = 0x0708;
    this->RunOk(10);
    ASSERT_TRUE(WaitForSent(this->peer, "[5:2 0 90 165]"));
    const Strings writes = Writes(SentRequests(this->peer));
    // Five writes for serial, variant, masks and flags, twelve factory calibration entries, then
    // battery capacity and the last two requests.
    ASSERT_EQ(writes.size(), 20u) << ::testing::PrintToString(writes);
    EXPECT_EQ(Strings(writes.begin(), writes.begin() + 5),
              (Strings{"[5:7 0 73 79]", "[5:11 0 11 10]", "[5:10 0 4 3 2 1]", "[9:0 0 2 1 4 3]", "[9:6 0 127]"}));
    // Factory entries are numbered 14 to 25: entry 14 takes the first value -1.0, entry 25 the
    // twelfth, -12.0.
    EXPECT_EQ(writes[5], RequestText(cmd::f4x::WriteCalEntry(14, -1.0f)));
    EXPECT_EQ(writes[16], RequestText(cmd::f4x::WriteCalEntry(25, -12.0f)));
    // Battery capacity 0x0708 goes out as 8 7.
    EXPECT_EQ(Strings(writes.end() - 3, writes.end()), (Strings{"[4:6 0 8 7]", "[5:9 0 73 83]", "[5:2 0 90 165]"}));
    const TSimAxo4xState s = this->LoggerState();
    EXPECT_EQ(s.SerialNumber, 0x01020304u);
    EXPECT_EQ(s.Variant, 0x0A0B);
    EXPECT_EQ(s.HardwareFlags, 0x7F);
    EXPECT_EQ(s.FactoryCal[11], -12.0f);
    EXPECT_EQ(s.BatteryCapacity, 0x0708);
    EXPECT_EQ(s.Restarts, 1);
    // The record takes the new serial, so the next job's serial check passes.
    EXPECT_EQ(w.SerialNumber, 0x01020304u);
    // The next job knows the logger by its new number.
    this->RunOk(9);
}

// ---- pauses

TYPED_TEST(Setup4x, JobsKeepTheirPauses)
{
    struct Case {
        const char* name;
        int job;
        std::function<void(TypeParam&)> setUp;  // the working record before the job
        std::vector<int64_t> waits;             // nominal ms, in order
    };
    const auto none = [](TypeParam&) {};
    // The 1000 ms wait comes with the measurement of a full read or an acceleration measurement;
    // jobs that end in a full read show it last. The internal-write case keeps the serial at
    // kSerial so later cases still see the same logger.
    const Case cases[] = {
        {"full read: the measurement wait", 1, none, {1000}},
        {"live values without the wait", 5, none, {}},
        {"live values with re-read, same logger", 12, none, {}},
        {"serial check", 9, none, {}},
        {"stop, then the full read", 4, none, {1000}},
        {"write and start at once", 3, [](TypeParam& w) { w.StartMode = 1; }, {1000}},
        {"start time past: stop, 500 ms, start, 200 ms, then the read",
         3,
         [](TypeParam& w) {
             w.StartMode = 2;
             w.StartTime = NowDateTime() - kMinute;
             w.StopMode = 0;
         },
         {500, 200, 1000}},
        {"settings, then the full read", 6, none, {1000}},
        {"acceleration measurement", 8, [](TypeParam& w) { w.AccRangeWanted = 6; }, {1000}},
        {"internal write: 1000 ms before the restart", 10, [](TypeParam& w) { w.NewSerialNumber = kSerial; }, {1000}},
        // 10 ms after opening and after closing the erase; 100 ms after each poll that finds it busy.
        {"format", 7, none, {10, 100, 100, 10}},
    };
    // Block 1023 answers busy twice, giving the two 100 ms waits of the format case.
    this->device->SetEraseBusyPolls(1023, 2);
    this->RunOk(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a stopped logger and a record set to start at once, then applies
        // its own changes.
        this->Logger([](TSimAxo4xState& s) { s.Status = 0; });
        auto& w = this->Work();
        w.Status = 0;
        w.StartMode = 1;
        w.StopMode = 0;
        c.setUp(w);
        // Recording starts here, so only this job's waits are compared.
        Clock()->RecordWaits();
        this->RunOk(c.job);
        EXPECT_EQ(Clock()->RecordedWaits(), c.waits);
    }
}

// ---- what only one family does

using Setup40 = Setup4x<axo40::TAXO>;
using Setup42 = Setup4x<axo42::TAXO>;

TEST_F(Setup40, ChannelsNineToTwelveNeedTheNewFirmware)
{
    struct Case {
        uint16_t firmware;
        uint8_t channel10;
        std::array<bool, 4> present;  // channels 9 to 12
    };
    // Firmware 0x0105 hides channels 9 to 12 whatever their presence; 0x0106 shows each by its
    // presence byte, 0xFF meaning not fitted.
    const Case cases[] = {
        {0x0105, 0x01, {false, false, false, false}},
        {0x0106, 0x01, {true, true, true, true}},
        {0x0106, 0xFF, {true, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        Logger([&](TSimAxo4xState& s) {
            s.FirmwareVersion = c.firmware;
            s.Presence[10] = c.channel10;
        });
        RunOk(1);
        EXPECT_EQ((std::array<bool, 4>{Work().ChannelPresent[9], Work().ChannelPresent[10], Work().ChannelPresent[11],
                                       Work().ChannelPresent[12]}),
                  c.present);
        // The family's presence request is sent with either firmware.
        EXPECT_NE(IndexOf(SentRequests(peer), "[7:1 10 14 10 10 10]"), std::string::npos);
    }
}

TEST_F(Setup40, NameOnlyWithoutCalibrationInfo)
{
    RunOk(1);
    Work().LoggerName = "abc";
    Work().AccOptions = 0;
    RunOk(6);
    const Strings writes = Writes(SentRequests(peer));
    // Without calibration info only the name is written, padded with spaces (32) over three blocks
    // of four characters.
    EXPECT_EQ(StartingWith(writes, "[4:5 "),
              (Strings{"[4:5 0 97 98 99 32]", "[4:5 1 32 32 32 32]", "[4:5 2 32 32 32 32]"}));
    EXPECT_EQ(StartingWith(SentRequests(peer), "[3:5"), (Strings{"[3:5]", "[3:5 1]"}));
}

TEST_F(Setup42, ReadsCalibrationInfoAndAdjustments)
{
    const double calDate = *wire::DateTimeOf({0, 0, 0, 14, 2, 23});  // 2023-03-15
    // Points are held in hundredths: 1000 and 1200 read as 10.0 and 12.0, -500 and -450 as -5.0
    // and -4.5. Flags 0x03 switch on RH and T; TRH stays off.
    Logger([&](TSimAxo4xState& s) {
        s.Info = wire::EncodeInfoArea({"RH-Box", calDate, 0x03, "CAL-01"});
        s.HumidityPoints = {{{1000, 1200}, {9000, 8800}}};
        s.TemperaturePoints = {{{-500, -450}, {5000, 5100}}};
    });
    RunOk(1);
    const auto& w = Work();
    EXPECT_EQ(w.LoggerName, "RH-Box");
    EXPECT_EQ(w.CalibrationDate, calDate);
    EXPECT_EQ(w.CalibrationText, "CAL-01");
    EXPECT_TRUE(w.AdjustRH);
    EXPECT_TRUE(w.AdjustT);
    EXPECT_FALSE(w.AdjustTRH);
    const std::array<float, 8> values{10.0f, 12.0f, 90.0f, 88.0f, -5.0f, -4.5f, 50.0f, 51.0f};
    EXPECT_EQ(w.AdjustValues, values);
    const Strings sent = SentRequests(peer);
    EXPECT_NE(IndexOf(sent, "[7:1 9 14 14 14 14]"), std::string::npos);
    // Points are read per adjusted channel: 5 for humidity, 7 for temperature.
    for (const char* r : {"[8:12 5]", "[8:13 5]", "[8:12 7]", "[8:13 7]"})
        EXPECT_NE(IndexOf(sent, r), std::string::npos) << r;
}

TEST_F(Setup42, AdjustmentFlagsNeedTheirChannelsAndPoints)
{
    struct Case {
        const char* name;
        uint8_t flags;
        uint8_t humidityPresence;
        int16_t humidityMeasured2;  // equal to measured 1 (120): the adjustment would divide by zero
        bool rh, t, trh;
        Strings adjustReads;
    };
    const Strings humidity = {"[8:12 5]", "[8:13 5]"};
    const Strings temperature = {"[8:12 7]", "[8:13 7]"};
    // 0x01 adjusts humidity only with channel 5 fitted; 0x04 sets TRH, and with 0x06 plain T wins,
    // leaving TRH off. Both temperature kinds read channel 7's points; equal measured points are
    // still read but switch the adjustment off.
    const Case cases[] = {
        {"humidity", 0x01, 0x01, 880, true, false, false, humidity},
        {"humidity channel not fitted", 0x01, 0xFF, 880, false, false, false, {}},
        {"temperature of the humidity sensor", 0x04, 0x01, 880, false, false, true, temperature},
        {"temperature wins over the humidity sensor's", 0x06, 0x01, 880, false, true, false, temperature},
        {"equal measured points switch it off", 0x01, 0x01, 120, false, false, false, humidity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Logger([&](TSimAxo4xState& s) {
            s.Info = wire::EncodeInfoArea({"x", kDate2000, c.flags, ""});
            s.Presence[5] = c.humidityPresence;
            s.HumidityPoints = {{{100, 120}, {900, c.humidityMeasured2}}};
            s.TemperaturePoints = {{{0, 10}, {500, 490}}};
        });
        RunOk(1);
        EXPECT_EQ(Work().AdjustRH, c.rh);
        EXPECT_EQ(Work().AdjustT, c.t);
        EXPECT_EQ(Work().AdjustTRH, c.trh);
        const Strings sent = SentRequests(peer);
        EXPECT_EQ(Concat({StartingWith(sent, "[8:12 "), StartingWith(sent, "[8:13 ")}), c.adjustReads);
    }
}

TEST_F(Setup42, WriteSettingsWithCalibrationInfoAndAdjustments)
{
    RunOk(1);
    auto& w = Work();
    w.LoggerName = "RH-Box";
    w.CalibrationDate = *wire::DateTimeOf({0, 0, 0, 14, 2, 23});  // 2023-03-15
    w.CalibrationText = "CAL-01";
    w.AdjustRH = true;
    w.AdjustTRH = true;
    w.AdjustValues = {10.0f, 12.0f, 90.0f, 88.0f, -5.0f, -4.5f, 50.0f, 51.0f};
    RunOk(6);
    const Strings writes = Writes(SentRequests(peer));
    const Strings info = StartingWith(writes, "[4:5 ");
    ASSERT_EQ(info.size(), 6u);
    // Flags 0x01 + 0x04 = 5; the date bytes are year 23, zero-based month 2 and zero-based day 14.
    EXPECT_EQ(info[3], "[4:5 3 23 2 14 5]");    // date bytes, flags humidity and humidity temperature
    EXPECT_EQ(info[4], "[4:5 4 67 65 76 45]");  // "CAL-"
    // Each point goes out as two little-endian 16-bit hundredths: 10.0 → 1000 = 232 3, 12.0 → 1200
    // = 176 4, -5.0 → -500 = 12 254, 90.0 → 9000 = 40 35.
    EXPECT_EQ(
        Concat({StartingWith(writes, "[9:12 "), StartingWith(writes, "[9:13 ")}),
        (Strings{"[9:12 5 232 3 176 4]", "[9:12 7 12 254 62 254]", "[9:13 5 40 35 96 34]", "[9:13 7 136 19 236 19]"}));
    EXPECT_EQ(Strings(writes.end() - 2, writes.end()), (Strings{"[5:8]", "[5:8 1]"}));
    // Stored, and read back by the full read that follows.
    const TSimAxo4xState s = LoggerState();
    EXPECT_EQ(s.HumidityPoints[1].Measured, 8800);
    EXPECT_EQ(s.TemperaturePoints[0].Measured, -450);
    EXPECT_EQ(w.CalibrationText, "CAL-01");
    EXPECT_TRUE(w.AdjustRH);
    EXPECT_TRUE(w.AdjustTRH);
    EXPECT_EQ(w.AdjustValues[7], 51.0f);
}

TEST_F(Setup42, AdjustmentBeyondTheWireWordWritesNothing)
{
    RunOk(1);
    Work().AdjustRH = true;
    // 40000 exceeds a signed 16-bit word (at most 32767), so the job stops with err::kValueRange
    // after the three check requests, before any block is opened.
    Work().AdjustValues = {10.0f, 12.0f, 400.0f, 88.0f, 0, 0, 0, 0};  // 40000 hundredths
    const TSetupRun r = Run(6);
    EXPECT_EQ(r.Error, err::kValueRange);
    EXPECT_EQ(SentRequests(peer), (Strings{"[1:0]", "[1:3]", "[2:1]"}));
    EXPECT_FALSE(logger->BlockOpen(0));
}

}  // namespace
