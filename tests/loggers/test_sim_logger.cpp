// Requests of the command set through the register models of the simulated loggers, decoded by
// the same decoders the jobs use.
#include "sim/uSimLoggerAXO4x.h"
#include "sim/uSimLoggerAXO880.h"

#include "link/uCrc.h"
#include "link/uExceptions1V0.h"
#include "link/uLoggerFrame.h"
#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "loggers/axo880/uAXO880.h"
#include "loggers/uCommandSetAXO4x.h"
#include "loggers/uCommandSetAXO880.h"
#include "support_loggers.h"

#include <map>

using namespace axo;
using namespace axo::cmd;
using axo::sim::TSimAXO4x;
using axo::sim::TSimAXO880;
using Family4x = axo::sim::TSimAXO4x::TFamily;

namespace {

// Turns calendar fields into the date-time value the decoders compare against, with milliseconds
// fixed at zero. The result of TryEncodeDateTime is unwrapped without a check, so callers must
// pass a valid date.
double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return TryEncodeDateTime({y, mo, d, h, mi, s, 0}).value();
}

// A fixed PC time. Clock tests install it with SetClock, so offsets and read-backs do not depend
// on the real time.
const double kPcNow = At(2024, 3, 5, 12, 0, 0);

// One exchange as the transport makes it: the frame in, the answer checked for length and CRC.
std::vector<uint8_t> Send(sim::ISimDevice& dev, const TRequest& r)
{
    // The simulator gets the same frame bytes that RequestFrame builds for the transport. It
    // returns either a reply or nothing.
    const auto reply = dev.Handle(sim::RequestFrame(r));
    // Requests declared with kNoAnswer must stay silent. The empty vector returned here tells Ok
    // to skip its refusal check.
    if (r.answerLength == kNoAnswer) {
        EXPECT_FALSE(reply) << "request " << int(r.command) << ":" << int(r.p[0]) << " got an answer";
        return {};
    }
    // When an answer is missing, the failure is recorded and a zero-filled buffer of the declared
    // length comes back. Decoders then still get input of the right size, and the test goes on to
    // report later checks.
    if (!reply) {
        ADD_FAILURE() << "request " << int(r.command) << ":" << int(r.p[0]) << " got no answer";
        return std::vector<uint8_t>(r.answerLength);
    }
    EXPECT_EQ(reply->size(), r.answerLength) << "request " << int(r.command) << ":" << int(r.p[0]);
    // Running Crc8 over the whole answer, its CRC byte included, must give 0. This is the same
    // acceptance rule IsRefused uses.
    EXPECT_EQ(Crc8(*reply), 0) << "request " << int(r.command) << ":" << int(r.p[0]);
    return *reply;
}

// Recognises a refusal without recording any failure, so callers wrap it in EXPECT_TRUE. It is
// true only for a reply of exactly kAnswerLength bytes with a valid CRC and an exception status in
// byte 0. A missing reply, a wrong length or a bad CRC all count as not refused.
bool IsRefused(sim::ISimDevice& dev, const TRequest& r)
{
    const auto reply = dev.Handle(sim::RequestFrame(r));
    return reply && reply->size() == kAnswerLength && Crc8(*reply) == 0 && IsExceptionStatus((*reply)[0]);
}

// Sends a request that must be answered normally.
std::vector<uint8_t> Ok(sim::ISimDevice& dev, const TRequest& r)
{
    // Send has already checked the length and CRC. An empty result means a request with no answer,
    // such as a restart, and it passes without a status check.
    const auto a = Send(dev, r);
    if (!a.empty()) {
        EXPECT_FALSE(IsExceptionStatus(a[0])) << "request " << int(r.command) << ":" << int(r.p[0]) << " refused";
    }
    return a;
}

// Takes the request by value and overwrites the two guard bytes at p[at] and p[at + 1]. This
// builds a wrongly guarded copy while the original stays usable for the accepted path.
TRequest WithGuard(TRequest r, std::size_t at, uint8_t g1, uint8_t g2)
{
    r.p[at] = g1;
    r.p[at + 1] = g2;
    return r;
}

// Stands in for the flash behind a simulator. Byte i of a page is (page + i) truncated to 8 bits.
// For page 8191, byte 0 is 0xFF and byte 1055 is (8191 + 1055) & 0xFF = 0x1E. Erase calls are
// recorded in order in erased.
class FakeMemory : public sim::ISimMemory {
public:
    std::vector<uint8_t> ReadPage(uint16_t page, uint16_t length) override
    {
        std::vector<uint8_t> b(length);
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<uint8_t>(page + i);
        return b;
    }
    std::vector<uint8_t> ReadRam(uint16_t) override { return {0xAA, 0xBB}; }  // shorter than asked
    // Only records the block number. Nothing in the fake pages changes, because ReadPage computes
    // its bytes.
    void EraseBlock(uint16_t block) override { erased.push_back(block); }
    std::vector<uint16_t> erased;
};

}  // namespace

// The shared logger fixture with nothing added. Every test builds its own simulators.
class SimLoggerTest : public axo::test::LoggerTest {};

// Runs the identification and link-level requests against all three families. It then checks the
// counters and the request log that accumulated across the loop.
TEST_F(SimLoggerTest, IdentifiesAsItsFamily)
{
    TSimAXO4x axo40(Family4x::Axo40);
    TSimAXO4x axo42(Family4x::Axo42);
    TSimAXO880 axo880;
    // The restart guard differs by family, so each case carries its own, together with the
    // family's module check.
    struct Case {
        const char* name;
        sim::ISimDevice& dev;
        bool (*known)(uint16_t, uint16_t);
        device::Guard restart;
    };
    const Case cases[] = {
        {"AXO40", axo40, axo40::IsKnownModule, device::kRestartGuardAxo4x},
        {"AXO42", axo42, axo42::IsKnownModule, device::kRestartGuardAxo4x},
        {"AXO880", axo880, axo880::IsKnownModule, device::kRestartGuardAxo880},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsHelloAnswer(Ok(c.dev, Hello()))) << c.name;
        TRequest wrongProbe = Hello();
        // Flipping the lowest bit of parameter byte 5 turns the hello into a probe the simulator
        // must refuse.
        wrongProbe.p[5] ^= 1;
        EXPECT_TRUE(IsRefused(c.dev, wrongProbe)) << c.name;

        // The identity must name a class/structure pair that the family's own IsKnownModule
        // accepts. This ties the simulator to the job-side tables.
        const TIdentity id = DecodeIdentity(Ok(c.dev, Identify()));
        EXPECT_TRUE(c.known(id.DeviceClass, id.Structure)) << c.name;
        const TIdentity probe = DecodeIdentity(Ok(c.dev, ProbeIdentify()));
        EXPECT_EQ(probe.DeviceClass, id.DeviceClass) << c.name;
        // 12345 is the serial every simulator reports until an internal write stores a new one.
        EXPECT_EQ(DecodeSerial(Ok(c.dev, ReadSerial())), 12345u) << c.name;

        // The restart is not answered; with a wrong guard it is refused.
        Send(c.dev, MakeGuarded(5, 2, 0, c.restart, kNoAnswer));
        // The same restart with g1 and g2 swapped must be refused. So only the correctly guarded
        // restart above counts in State().Restarts.
        EXPECT_TRUE(IsRefused(c.dev, MakeGuarded(5, 2, 0, {c.restart.g2, c.restart.g1}))) << c.name;
        Send(c.dev, SwitchBaud(4));
        // Sub-request 63 is refused by every family, so an unknown request yields an exception
        // answer rather than silence.
        EXPECT_TRUE(IsRefused(c.dev, MakeSub(63, 0))) << c.name;
    }
    // One accepted restart per device. The swapped-guard attempt did not count.
    EXPECT_EQ(axo40.State().Restarts, 1);
    EXPECT_EQ(axo880.State().BaudIndex, 4);
    // The log keeps refused requests as well. The nine frames are hello, wrong probe, identify,
    // probe identify, serial, restart, wrong restart, baud switch and sub 63, so index 2 is the
    // Identify frame.
    EXPECT_EQ(axo42.RequestLog().size(), 9u);
    EXPECT_EQ(axo42.RequestLog()[2], sim::RequestFrame(Identify()));
}

// Presets the register state directly with Update, then reads it back through the same decoders
// the jobs use. After that it drives the clock and the start/stop requests.
TEST_F(SimLoggerTest, StateClockAndRecordingControl)
{
    TSimAXO4x dev(Family4x::Axo42);
    // The simulated logger clock is the PC time plus ClockOffsetSeconds, so the PC time has to be
    // fixed first.
    dev.SetClock([] { return kPcNow; });
    dev.Update([](sim::TSimAxo4xState& s) {
        s.ClockOffsetSeconds = -3600;  // logger one hour behind
        s.ActualPage = 8191;
        s.RamWords = 17;
        s.MemoryWord = 0x1234;
        s.LimitPage = 100;
        s.RawValue[13] = -5;
        s.StartMode = 2;
        s.StartTime = wire::ClockBytesOf(At(2024, 3, 6, 8, 30, 0));
    });

    const auto clock = DecodeClock(Ok(dev, ReadClock()));
    ASSERT_TRUE(clock);
    // A state offset of -3600 (logger behind) comes back as +3600 from wire::ClockOffsetSeconds,
    // within one second.
    EXPECT_NEAR(wire::ClockOffsetSeconds(kPcNow, *clock, 864000).value(), 3600, 1);
    EXPECT_EQ(DecodeSetupTime(Ok(dev, ReadStartTime())), At(2024, 3, 6, 8, 30, 0));

    const TStatusAnswer st = DecodeStatus(Ok(dev, ReadStatus()));
    EXPECT_EQ(st.ActualPage, 8191);
    EXPECT_EQ(st.RamWords, 17);
    EXPECT_EQ(DecodeMemoryBounds(Ok(dev, ReadMemoryBounds())).LimitPage, 100);
    // The fifth request from ReadAllValues carries RawValue[13]. It appears at index 1 of that
    // request's decoded values.
    EXPECT_EQ(DecodeValues(Ok(dev, ReadAllValues()[4]))[1], -5);

    // Setting the clock moves the offset; seconds packed into hours and day come back.
    Ok(dev, WriteClock(kPcNow + 125.0 / kSecondsPerDay));
    // Writing the clock replaces the offset rather than adding to it. PC time plus 125 s gives
    // 125, not -3600 + 125.
    EXPECT_EQ(dev.State().ClockOffsetSeconds, 125);
    EXPECT_NEAR(DecodeClock(Ok(dev, ReadClock())).value(), kPcNow + 125.0 / kSecondsPerDay, 1e-9);
    // Forces raw clock bytes that the decoder rejects. This shows that DecodeClock returns empty
    // instead of a date.
    dev.Update([](sim::TSimAxo4xState& s) { s.ClockBytesOverride = std::array<uint8_t, 6>{0, 0, 0, 31, 1, 24}; });
    EXPECT_FALSE(DecodeClock(Ok(dev, ReadClock())));

    // The measure mask is kept in LastMeasureMask, and each MeasureNow counts once in Measures.
    Ok(dev, MeasureNow(0xFF));
    Ok(dev, StartRecording());
    EXPECT_EQ(DecodeStatus(Ok(dev, ReadStatus())).Status & 3, 1);  // start mode 2: armed
    // Bit 0 of the memory state reads 0 once recording is started.
    EXPECT_EQ(DecodeMemoryState(Ok(dev, ReadMemoryState())) & 1, 0);
    Ok(dev, StopRecording());
    // Stopping clears both low status bits, whatever start mode was set.
    EXPECT_EQ(DecodeStatus(Ok(dev, ReadStatus())).Status & 3, 0);
    const auto s = dev.State();
    EXPECT_EQ(s.Measures, 1);
    EXPECT_EQ(s.LastMeasureMask, 0xFF);
    EXPECT_EQ(s.Starts, 1);
    EXPECT_EQ(s.Stops, 1);
}

// The same ten set-up writes are applied twice: once with no block open, where each takes effect
// at once, and once inside the recording block, where nothing changes until the store.
TEST_F(SimLoggerTest, RecordingSetupWrittenDirectlyOrThroughItsBlock)
{
    TSimAXO4x dev(Family4x::Axo40);
    const std::vector<TRequest> setup{
        f4x::WriteMarker(1, 0),       WriteModes(4, 4, 2),
        WriteGroupMask(0, 0x0001),    WriteGroupMask(7, 0x8000),
        WriteTimerInterval(3, 51200), f4x::WritePeakOption(true),
        f4x::ClearLimits(),           f4x::WriteLimit1(9, 4, 120),
        f4x::WriteLimit2(9, -120),    WriteStartTime(At(2024, 5, 1, 7, 15)),
    };
    // Checks one field from each write. The same lambda serves only the direct device, and the
    // staged device is checked separately below.
    auto readBack = [&dev] {
        EXPECT_EQ(DecodeModes(Ok(dev, ReadModes())).StartMode, 4);
        EXPECT_EQ(DecodeGroupMask(Ok(dev, ReadGroupMask(7))), 0x8000);
        EXPECT_EQ(DecodeTimerInterval(Ok(dev, ReadTimerInterval(3))), 51200u);
        EXPECT_EQ(f4x::DecodeMarker(Ok(dev, f4x::ReadMarker())).MarkerMode, 1);
        EXPECT_TRUE(f4x::DecodeAccOptions(Ok(dev, f4x::ReadAccOptions())).Peak);
        EXPECT_EQ(DecodeLimitMask(Ok(dev, f4x::ReadLimitMask())), 1 << 9);
        const TLimitAnswer l = DecodeLimits(Ok(dev, f4x::ReadLimits(9)));
        EXPECT_EQ(l.Code1, 4);
        EXPECT_EQ(l.Raw1, 120);
        EXPECT_EQ(l.Raw2, -120);
        EXPECT_EQ(DecodeSetupTime(Ok(dev, ReadStartTime())), At(2024, 5, 1, 7, 15));
    };

    // Without an open block (the set-up job) the writes take effect at once.
    for (const TRequest& r : setup)
        Ok(dev, r);
    readBack();

    // With block 1 open (the compact start) they wait for the store.
    TSimAXO4x staged(Family4x::Axo40);
    // Opening kRecordingBlock switches the simulator to staging. Later set-up writes go to the
    // copy returned by Staged().
    Ok(staged, f4x::OpenBlock(TSimAXO4x::kRecordingBlock));
    for (const TRequest& r : setup)
        Ok(staged, r);
    // Until the store, reads still show the previous start mode, 1, while the staged copy already
    // holds 4.
    EXPECT_EQ(DecodeModes(Ok(staged, ReadModes())).StartMode, 1);
    EXPECT_EQ(staged.Staged()->StartMode, 4);
    // Storing applies the staged copy and closes the block. A second store would find it closed.
    Ok(staged, f4x::StoreBlock(TSimAXO4x::kRecordingBlock));
    EXPECT_FALSE(staged.BlockOpen(TSimAXO4x::kRecordingBlock));
    EXPECT_EQ(DecodeModes(Ok(staged, ReadModes())).StartMode, 4);
    EXPECT_EQ(DecodeLimits(Ok(staged, f4x::ReadLimits(9))).Raw2, -120);
}

// Information area, calibration entries and adjustment points are only written while their block
// is open. They become visible only after the store, and a restart drops anything written but not
// stored.
TEST_F(SimLoggerTest, SettingsTakeEffectOnlyWhenStored)
{
    TSimAXO4x dev(Family4x::Axo42);
    // Name, calibration date, flags and calibration text are packed into one area, then split into
    // six pieces for writing.
    const wire::TInfoArea area = wire::EncodeInfoArea({"Kühlraum 3", At(2024, 3, 5), 1, "K-17"});
    std::vector<TRequest> writes;
    for (uint8_t n = 0; n < 6; ++n)
        writes.push_back(WriteInfoPiece(area, n));
    writes.push_back(f4x::WriteCalEntry(2, 0.25f));
    writes.push_back(f4x::WriteCalEntry(13, -3.5f));
    writes.push_back(f4x::WriteAdjustPoint(5, 1, 10.0f, 12.0f));
    writes.push_back(f4x::WriteAdjustPoint(7, 2, 90.0f, 88.5f));

    // Closed block: refused, nothing changes.
    for (const TRequest& r : writes)
        EXPECT_TRUE(IsRefused(dev, r)) << int(r.command) << ":" << int(r.p[0]);

    // Both blocks 0 and 1 are opened before any write and stored afterwards. Writes that land in
    // either block are therefore accepted.
    Ok(dev, f4x::OpenBlock(0));
    Ok(dev, f4x::OpenBlock(1));
    for (const TRequest& r : writes)
        Ok(dev, r);
    EXPECT_EQ(DecodeInfoPiece(Ok(dev, ReadInfoPiece(0)))[0], 0);  // not stored yet
    Ok(dev, f4x::StoreBlock(0));
    Ok(dev, f4x::StoreBlock(1));

    wire::TInfoArea back{};
    // Only pieces 0 to 3 are read back. These are enough for DecodeInfoArea to recover every field
    // checked below, and the rest of back stays zero.
    for (uint8_t n = 0; n < 4; ++n)
        PutInfoPiece(back, n, DecodeInfoPiece(Ok(dev, ReadInfoPiece(n))));
    const wire::TInfoContent info = wire::DecodeInfoArea(back);
    EXPECT_EQ(info.Name, "Kühlraum 3");
    EXPECT_EQ(info.CalibrationDate, At(2024, 3, 5));
    EXPECT_EQ(info.Flags, 1);
    EXPECT_EQ(info.CalibrationText, "K-17");
    // Calibration pairs start on even entries. Entry 2 is slot 0 of pair 2, and entry 13 is slot 1
    // of pair 12.
    EXPECT_EQ(f4x::DecodeCalPair(Ok(dev, f4x::ReadCalPair(2)))[0], 0.25f);
    EXPECT_EQ(f4x::DecodeCalPair(Ok(dev, f4x::ReadCalPair(12)))[1], -3.5f);
    const auto p1 = f4x::DecodeAdjustPoint(Ok(dev, f4x::ReadAdjustPoint(5, 1)));
    EXPECT_FLOAT_EQ(p1.Reference, 10.0f);
    EXPECT_FLOAT_EQ(p1.Measured, 12.0f);
    EXPECT_FLOAT_EQ(f4x::DecodeAdjustPoint(Ok(dev, f4x::ReadAdjustPoint(7, 2))).Measured, 88.5f);

    // A restart loses what was written but never stored; a store of a closed block is refused.
    Ok(dev, f4x::OpenBlock(0));
    // Written into the reopened block but never stored. The restart must discard it together with
    // the open block.
    Ok(dev, f4x::WriteCalEntry(2, 9.0f));
    Send(dev, f4x::Restart());
    // After the restart block 0 is closed again, so the store is refused and entry 2 keeps its
    // stored 0.25.
    EXPECT_TRUE(IsRefused(dev, f4x::StoreBlock(0)));
    EXPECT_EQ(f4x::DecodeCalPair(Ok(dev, f4x::ReadCalPair(2)))[0], 0.25f);
}

// Internal writes are refused until OpenInternal with its proper guard. They stay invisible until
// StoreInternal with its proper guard, so a refused store leaves the old serial.
TEST_F(SimLoggerTest, InternalWriteOfTheAxo4x)
{
    TSimAXO4x dev(Family4x::Axo40);
    const std::vector<TRequest> writes{
        f4x::WriteVariant(0x0203),     f4x::WriteNewSerial(777777),  f4x::WriteSensorMasks(0x00FF, 0xFF00),
        f4x::WriteHardwareFlags(0xA1), f4x::WriteCalEntry(25, 2.0f), f4x::WriteBatteryCapacity(3000),
    };
    for (const TRequest& r : writes)
        EXPECT_TRUE(IsRefused(dev, r)) << int(r.command) << ":" << int(r.p[0]);
    // A zero guard in bytes 2 and 3 must not open internal writing.
    EXPECT_TRUE(IsRefused(dev, WithGuard(f4x::OpenInternal(), 2, 0, 0)));

    Ok(dev, f4x::OpenInternal());
    for (const TRequest& r : writes)
        Ok(dev, r);
    // The store guard is checked separately. A refused store keeps the staged values pending, so
    // the serial still reads 12345.
    EXPECT_TRUE(IsRefused(dev, WithGuard(f4x::StoreInternal(), 2, 0x49, 0x4F)));
    EXPECT_EQ(DecodeSerial(Ok(dev, ReadSerial())), 12345u);
    Ok(dev, f4x::StoreInternal());

    EXPECT_EQ(DecodeSerial(Ok(dev, ReadSerial())), 777777u);
    EXPECT_EQ(DecodeVariant(Ok(dev, ReadVariant())).Variant, 0x0203);
    EXPECT_EQ(DecodeWordPair(Ok(dev, f4x::ReadSensorMasks())), (std::array<uint16_t, 2>{0x00FF, 0xFF00}));
    // The written 0xA1 reads back as 0x21. Bit 7 of the hardware flags is not kept.
    EXPECT_EQ(f4x::DecodeHardwareFlags(Ok(dev, f4x::ReadHardwareFlags())), 0x21);
    // Calibration entry 25 sits in slot 1 of pair 24.
    EXPECT_EQ(f4x::DecodeCalPair(Ok(dev, f4x::ReadCalPair(24)))[1], 2.0f);
    EXPECT_EQ(f4x::DecodeBatteryCapacity(Ok(dev, f4x::ReadBatteryCapacity())), 3000);
}

// Covers presence bytes, the acceleration range switch and which family has adjustment points. The
// calibration read-backs depend on the range chosen first.
TEST_F(SimLoggerTest, Axo4xPresenceAccelerationAndAdjustmentsByFamily)
{
    TSimAXO4x axo40(Family4x::Axo40);
    axo40.Update([](sim::TSimAxo4xState& s) {
        s.Presence[5] = 0xFF;
        s.UserCal[6] = -0.5f;
        s.UserCal[7] = 0.02f;
    });
    // Presence[5] set to 0xFF appears in the third field of the kPresenceFirst answer.
    EXPECT_EQ(f4x::DecodePresence(Ok(axo40, f4x::ReadPresence(f4x::kPresenceFirst))),
              (f4x::TPresence{1, 1, 0xFF, 1, 1}));
    EXPECT_EQ(f4x::DecodePresence(Ok(axo40, f4x::ReadPresence({14, 15, 200, 0, 0}))),
              (f4x::TPresence{1, 0xFF, 0xFF, 1, 1}));

    // Range switch of the calibration measurement works without a block, then reads back.
    EXPECT_FALSE(f4x::DecodeAccOptions(Ok(axo40, f4x::ReadAccOptions())).SetB);
    // Unlike the set-up writes, the range switch is accepted with no block open.
    Ok(axo40, f4x::WriteAccRange(true));
    EXPECT_TRUE(f4x::DecodeAccOptions(Ok(axo40, f4x::ReadAccOptions())).SetB);
    // With set B selected, pair 8 returns UserCal[6] and UserCal[7].
    const auto setB = f4x::DecodeCalPair(Ok(axo40, f4x::ReadCalPair(8)));
    EXPECT_EQ(setB[0], -0.5f);
    // Only the upper three bytes of the single are transferred. Clearing the low byte of 0.02f's
    // bit pattern gives the value the decoder must return.
    EXPECT_EQ(setB[1], std::bit_cast<float>(std::bit_cast<uint32_t>(0.02f) & 0xFFFFFF00u));  // 3-byte single
    // Odd start 3 and pair 26 are outside the AXO40's calibration pairs and are refused.
    EXPECT_TRUE(IsRefused(axo40, f4x::ReadCalPair(3)));
    EXPECT_TRUE(IsRefused(axo40, f4x::ReadCalPair(26)));

    // Only the AXO42 has adjustment points.
    EXPECT_TRUE(IsRefused(axo40, f4x::ReadAdjustPoint(5, 1)));
    TSimAXO4x axo42(Family4x::Axo42);
    Ok(axo42, f4x::ReadAdjustPoint(5, 1));
    EXPECT_TRUE(IsRefused(axo42, f4x::ReadAdjustPoint(6, 1)));
}

// Physical limits go through each family's conversion to raw words, through the simulator, and
// back. The raw limit must survive the round trip unchanged.
TEST_F(SimLoggerTest, LimitsRoundTripThroughTheFamilyConversions)
{
    // AXO40: a pressure limit in 0.1 mbar.
    TSimAXO4x dev(Family4x::Axo40);
    axo40::TAXO rec;
    const int16_t raw = axo40::PhysToRaw(rec, 0, 1013.2f);
    Ok(dev, f4x::WriteLimit1(0, wire::LimitCodeByte(1, 2, 1), raw));
    const TLimitAnswer l = DecodeLimits(Ok(dev, f4x::ReadLimits(0)));
    // The code byte built from (1, 2, 1) is 7, and the logger stores and returns it unchanged.
    EXPECT_EQ(wire::LimitCodeByte(1, 2, 1), 7);
    EXPECT_EQ(l.Code1, 7);
    EXPECT_FLOAT_EQ(axo40::RawToPhys(rec, 0, l.Raw1), 1013.2f);

    // AXO880: the channel's gain and offset as the logger reports them.
    TSimAXO880 d880;
    d880.Update([](sim::TSimAxo880State& s) {
        s.Channels[4].Gain = 0.01f;
        s.Channels[4].Offset = -5.0f;
    });
    axo880::TAXO r880;
    auto& ch = r880.Channels[4];
    // The record takes the gain and offset that the logger reports. PhysToRaw and RawToPhys then
    // use the logger's scaling and not the record's defaults.
    ch.Gain = f880::DecodeSingle(Ok(d880, f880::ReadGain(4)));
    ch.Offset = f880::DecodeSingle(Ok(d880, f880::ReadOffset(4)));
    Ok(d880, f880::ClearLimits());
    // With gain 0.01 and offset -5, 12.5 becomes (12.5 + 5) / 0.01 = 1750 raw. The three-bit codes
    // 3 and 5 come back as Code1 and Code2.
    Ok(d880, f880::WriteLimit1(4, wire::LimitCodeThreeBit(3, 5), axo880::PhysToRaw(r880, 4, 12.5f)));
    Ok(d880, f880::WriteLimit2(4, axo880::PhysToRaw(r880, 4, -2.0f)));
    // After clearing and writing channel 4, the limit mask reads 0x7FFF.
    EXPECT_EQ(DecodeLimitMask(Ok(d880, f880::ReadLimitMask())), 0x7FFF);
    const TLimitAnswer l880 = DecodeLimits(Ok(d880, f880::ReadLimits(4)));
    EXPECT_EQ(l880.Code1, 3);
    EXPECT_EQ(l880.Code2, 5);
    EXPECT_NEAR(axo880::RawToPhys(r880, 4, l880.Raw1), 12.5f, 1e-4);
    EXPECT_NEAR(axo880::RawToPhys(r880, 4, l880.Raw2), -2.0f, 1e-4);
    // A limit that does not fit the word never reaches the logger.
    EXPECT_THROW(axo880::PhysToRaw(r880, 4, 400.0f), EAxo);
}

// A memory read answers with the requested length plus two bytes: a leading byte and a trailing
// CRC around the data.
TEST_F(SimLoggerTest, MemoryReadAnswersLengthPlusTwo)
{
    TSimAXO880 dev;
    // Without a memory behind it the flash reads erased.
    const auto blank = Ok(dev, ReadMemory(3, 8));
    // Stripping the first and last byte leaves the 8 data bytes. With no ISimMemory attached they
    // are all 0xFF.
    EXPECT_EQ(std::vector<uint8_t>(blank.begin() + 1, blank.end() - 1), std::vector<uint8_t>(8, 0xFF));

    auto memory = std::make_shared<FakeMemory>();
    dev.SetMemory(memory);
    // The last page, read at full page size. FakeMemory gives 0xFF at byte 0 and 0x1E at byte
    // 1055.
    const auto page = Ok(dev, ReadMemory(8191, kPageSize));
    const auto data = DecodeMemoryData(page, kPageSize);
    EXPECT_EQ(data[0], static_cast<uint8_t>(8191));
    EXPECT_EQ(data[1055], static_cast<uint8_t>(8191 + 1055));
    const auto ramAnswer = Ok(dev, ReadRamBuffer(4));
    const auto ram = DecodeMemoryData(ramAnswer, 4);
    // ReadRam supplies only two bytes, and the simulator pads the answer to the requested four
    // with 0xFF.
    EXPECT_EQ(std::vector<uint8_t>(ram.begin(), ram.end()), (std::vector<uint8_t>{0xAA, 0xBB, 0xFF, 0xFF}));
    // A zero-length read is still answered, with just the two framing bytes.
    EXPECT_EQ(Ok(dev, ReadMemory(0, 0)).size(), 2u);

    TRequest beyond = ReadMemory(0, 8);
    beyond.p[2] = 0x00;
    // The page number is little-endian in bytes 2 and 3. 0x2000 is 8192, one past the last page
    // 8191 read above, and is refused.
    beyond.p[3] = 0x20;  // page 8192
    EXPECT_TRUE(IsRefused(dev, beyond));
    TRequest ramWithPage = ReadRamBuffer(8);
    // A RAM-buffer read must have a zero page byte. Setting byte 2 to 1 gets it refused.
    ramWithPage.p[2] = 1;
    EXPECT_TRUE(IsRefused(dev, ramWithPage));
}

// Erasing is accepted only between FormatBegin and FormatEnd, with the right guard and a block up
// to 1023. Each erase reports finished only after ErasePollsNeeded polls.
TEST_F(SimLoggerTest, FormattingReportsEachEraseAfterItsPolls)
{
    TSimAXO4x dev(Family4x::Axo42);
    auto memory = std::make_shared<FakeMemory>();
    dev.SetMemory(memory);
    dev.Update([](sim::TSimAxo4xState& s) {
        // Two polls needed: the first two FormatPoll answers say unfinished, later ones say
        // finished.
        s.ErasePollsNeeded = 2;
        s.MemoryState = 0;
    });
    EXPECT_TRUE(IsRefused(dev, EraseBlock(1023)));  // not formatting
    Ok(dev, FormatBegin());
    // An erase whose guard bytes 4 and 5 are overwritten is refused even while formatting.
    EXPECT_TRUE(IsRefused(dev, WithGuard(EraseBlock(1023), 4, 0x52, 0x45)));
    // 1024 is refused, so 1023 is the highest block this logger erases.
    EXPECT_TRUE(IsRefused(dev, EraseBlock(1024)));
    Ok(dev, EraseBlock(1023));
    const bool polls[] = {false, false, true, true};
    for (bool finished : polls)
        EXPECT_EQ(DecodeEraseFinished(Ok(dev, FormatPoll())), finished);
    Ok(dev, FormatEnd());
    // The accepted erase reached the memory exactly once. The refused attempts never called
    // EraseBlock.
    EXPECT_EQ(memory->erased, std::vector<uint16_t>{1023});
    EXPECT_EQ(dev.State().ErasedBlocks, 1);
    // FormatEnd leaves bit 0 of the memory state set, after it was preset to 0.
    EXPECT_EQ(DecodeMemoryState(Ok(dev, ReadMemoryState())) & 1, 1);
}

// The active channel description is read back in the order a job assembles a record. The user
// description is then staged in settings block 0 and replaces the active name and unit only after
// the store.
TEST_F(SimLoggerTest, Axo880ChannelDescriptionsAndUserSettings)
{
    TSimAXO880 dev;
    dev.Update([](sim::TSimAxo880State& s) {
        // 0x0013 sets bits 0, 1 and 4 of the present mask.
        s.PresentMask = 0x0013;
        auto& c = s.Channels[1];
        c.Name = c.BaseName = "T";
        c.Unit = c.BaseUnit = "\xC2\xB0"
                              "C";
        c.Decimals = c.BaseDecimals = 2;
        c.Gain = c.BaseGain = 0.01f;
        c.Offset = c.BaseOffset = -5.0f;
        c.InputNumber = 3;
        c.InputByte = 9;
    });
    const auto masks = f880::DecodeChannelMasks(Ok(dev, f880::ReadChannelMasks()));
    EXPECT_EQ(masks.Present, 0x0013);

    axo880::TAXO rec;
    auto& ch = rec.Channels[1];
    const auto name = f880::DecodeName(Ok(dev, f880::ReadName(1)));
    ch.Name = name.Name;
    ch.Decimals = name.Decimals;
    ch.Unit = f880::DecodeUnit(Ok(dev, f880::ReadUnit(1)));
    ch.Gain = f880::DecodeSingle(Ok(dev, f880::ReadGain(1)));
    ch.Offset = f880::DecodeSingle(Ok(dev, f880::ReadOffset(1)));
    EXPECT_EQ(axo880::ChannelName(rec, 1), "T");
    EXPECT_EQ(axo880::ChannelUnit(rec, 1), "\xC2\xB0"
                                           "C");
    // Raw 1000 × gain 0.01 + offset -5 gives 5, formatted with the channel's 2 decimals.
    EXPECT_EQ(axo880::FormatValue(rec, 1, axo880::RawToPhys(rec, 1, 1000)), "5.00");
    EXPECT_EQ(f880::DecodeInput(Ok(dev, f880::ReadInput(1))).InputByte, 9);
    EXPECT_EQ(f880::DecodeName(Ok(dev, f880::ReadBaseName(1))).Decimals, 2);
    EXPECT_EQ(f880::DecodeUnit(Ok(dev, f880::ReadBaseUnit(1))), "\xC2\xB0"
                                                                "C");
    EXPECT_EQ(f880::DecodeSingle(Ok(dev, f880::ReadBaseOffset(1))), -5.0f);
    // Channel 15 is out of range for name reads and is refused.
    EXPECT_TRUE(IsRefused(dev, f880::ReadName(15)));

    // The user description, written into the settings block, is in use once stored.
    std::vector<TRequest> writes{f880::WriteUserName(1, "Luft"),          f880::WriteUserDecimals(1, 1),
                                 f880::WriteCalPoint(1, false, -100, 20), f880::WriteCalPoint(1, true, 1000, 4000),
                                 f880::WriteUserMasks(0x0002, 0x0002),    f880::WriteAnalogPreValue(60000)};
    // A user unit is written with several requests, all appended so they share the open and closed
    // checks.
    for (const TRequest& u : f880::WriteUserUnit(1, "K"))
        writes.push_back(u);
    for (const TRequest& r : writes)
        EXPECT_TRUE(IsRefused(dev, r)) << int(r.command) << ":" << int(r.p[0]);
    // Overwriting the guard bytes 2 and 3 of OpenBlock(0) must keep the settings block closed.
    EXPECT_TRUE(IsRefused(dev, WithGuard(f880::OpenBlock(0), 2, 0x4F, 0x51)));
    Ok(dev, f880::OpenBlock(0));
    for (const TRequest& r : writes)
        Ok(dev, r);
    // While staged, the active name is still the base "T".
    EXPECT_EQ(f880::DecodeName(Ok(dev, f880::ReadName(1))).Name, "T");
    EXPECT_TRUE(IsRefused(dev, WithGuard(f880::StoreBlock(0), 2, 0x54, 0x53)));
    Ok(dev, f880::StoreBlock(0));

    // Once stored, the user name and decimals become the active ones, and ReadUserName shows the
    // same text.
    EXPECT_EQ(f880::DecodeName(Ok(dev, f880::ReadName(1))).Name, "Luft");
    EXPECT_EQ(f880::DecodeName(Ok(dev, f880::ReadName(1))).Decimals, 1);
    EXPECT_EQ(f880::DecodeUnit(Ok(dev, f880::ReadUnit(1))), "K");
    EXPECT_EQ(f880::DecodeName(Ok(dev, f880::ReadUserName(1))).Name, "Luft");
    EXPECT_EQ(f880::DecodeUnit(Ok(dev, f880::ReadUserUnit(1))), "K");
    const auto low = f880::DecodeCalPoint(Ok(dev, f880::ReadCalPoint(1, false)));
    EXPECT_EQ(low.Out, -100);
    EXPECT_EQ(low.Adc, 20);
    EXPECT_EQ(f880::DecodeCalPoint(Ok(dev, f880::ReadCalPoint(1, true))).Adc, 4000);
    EXPECT_EQ(f880::DecodeChannelMasks(Ok(dev, f880::ReadChannelMasks())).UserCal, 0x0002);
    EXPECT_EQ(f880::DecodeAnalog(Ok(dev, f880::ReadAnalog())).PreValue, 60000);
}

// The display block follows the same open and store rule as block 0, while fast-peak, analog and
// rate options are written directly. Internal requests need an unlock, an open and a store, and a
// lock shuts them again.
TEST_F(SimLoggerTest, Axo880DisplayOptionsAndInternalSettings)
{
    TSimAXO880 dev;
    dev.Update([](sim::TSimAxo880State& s) {
        s.DisplayPresent = true;
        s.FastPeakPresent = true;
        s.AnalogPresent = true;
        s.HardwareInfo = 2400;
    });
    EXPECT_EQ(f880::DecodeHardwareInfo(Ok(dev, f880::ReadHardwareInfo())), 2400);

    // Display writes need block 1 open, so this one is refused.
    EXPECT_TRUE(IsRefused(dev, f880::WriteDisplay(1, 2, 3)));
    Ok(dev, f880::OpenBlock(1));
    Ok(dev, f880::WriteDisplay(1, 2, 3));
    Ok(dev, f880::WriteDisplaySlots(3, {4, 5, 6, 7}));
    Ok(dev, f880::StoreBlock(1));
    const auto d = f880::DecodeDisplay(Ok(dev, f880::ReadDisplay()));
    EXPECT_TRUE(d.Present);
    EXPECT_EQ(d.Mode, 1);
    EXPECT_EQ(d.View, 2);
    EXPECT_EQ(d.Channel, 3);
    EXPECT_EQ(f880::DecodeDisplaySlots(Ok(dev, f880::ReadDisplaySlots(3))), (f880::TDisplaySlots{4, 5, 6, 7}));

    // Options of the recording set-up are written directly.
    Ok(dev, f880::WriteFastPeakMode(2));
    Ok(dev, f880::WriteAnalogValue(500));
    Ok(dev, f880::WriteRateFlag(true));
    EXPECT_EQ(f880::DecodeFastPeak(Ok(dev, f880::ReadFastPeak())).Mode, 2);
    const auto an = f880::DecodeAnalog(Ok(dev, f880::ReadAnalog()));
    EXPECT_TRUE(an.Enabled);
    EXPECT_EQ(an.Value, 500);
    EXPECT_TRUE(dev.State().RateFlag);

    // Internal requests: locked until unlocked with the right guard.
    EXPECT_TRUE(IsRefused(dev, f880::ReadInternalChannels()));
    // An unlock with its guard bytes overwritten leaves the device locked.
    EXPECT_TRUE(IsRefused(dev, WithGuard(f880::UnlockInternal(), 2, 0x4E, 0x55)));
    Ok(dev, f880::UnlockInternal());
    // Unlocking allows internal reads, but internal writes also need OpenInternal.
    EXPECT_TRUE(IsRefused(dev, f880::WriteNewSerial(4242)));  // internal write not open
    Ok(dev, f880::OpenInternal());
    Ok(dev, f880::WriteInternalChannels(0x4003, 0x0001));
    Ok(dev, f880::WriteInternalSettings(0x0005, 1800));
    Ok(dev, f880::WriteNewSerial(4242));
    Ok(dev, f880::StoreInternal());
    EXPECT_EQ(DecodeWordPair(Ok(dev, f880::ReadInternalChannels())), (std::array<uint16_t, 2>{0x4003, 0x0001}));
    const auto flags = DecodeWordPair(Ok(dev, f880::ReadInternalSettings()));
    axo880::TAXO rec;
    // The stored settings word 0x0005 converts to flags value 5.
    EXPECT_EQ(axo880::InternalFlagsFromWord(rec, flags[0]), 5);
    EXPECT_EQ(flags[1], 1800);
    EXPECT_EQ(DecodeSerial(Ok(dev, ReadSerial())), 4242u);
    // Locking again makes internal reads refused even after a successful store.
    Ok(dev, f880::LockInternal());
    EXPECT_TRUE(IsRefused(dev, f880::ReadInternalSettings()));
}

// Each request is run through Ok, so its answer length, CRC and non-refusal are all checked. The
// order matters: writes that need a block sit between the open and the store, the erase sits
// inside the format, and the restart comes last.
TEST_F(SimLoggerTest, EveryRequestOfTheFamilyIsAnsweredWithItsLength)
{
    // A zero-filled information area. Only the request framing is tested, not the content.
    const wire::TInfoArea area{};
    TSimAXO4x axo42(Family4x::Axo42);
    const std::vector<TRequest> axo42Requests{
        Identify(),
        ReadVariant(),
        ReadSerial(),
        ReadMemoryState(),
        ReadStatus(),
        ReadValues(0, 1, 2),
        ReadMemoryBounds(),
        ReadGroupMask(0),
        ReadTimerInterval(7),
        ReadModes(),
        ReadInfoPiece(3),
        f4x::ReadBatteryCapacity(),
        WriteGroupMask(1, 2),
        WriteTimerInterval(1, 512),
        WriteModes(1, 0, 0),
        f4x::OpenBlock(0),
        WriteInfoPiece(area, 5),
        f4x::StoreBlock(0),
        MeasureNow(2),
        f4x::ReadPresence(f4x::kPresenceSecondAxo42),
        f4x::ReadSensorMasks(),
        f4x::ReadHardwareFlags(),
        f4x::ReadAccOptions(),
        f4x::ReadCalPair(14),
        f4x::ReadMarker(),
        f4x::ReadLimitMask(),
        f4x::ReadLimits(14),
        f4x::ReadAdjustPoint(7, 2),
        f4x::WriteAccRange(false),
        f4x::WritePeakOption(false),
        f4x::WriteMarker(0, 1),
        f4x::ClearLimits(),
        f4x::WriteLimit1(0, 1, 5),
        f4x::WriteLimit2(0, 6),
        ReadClock(),
        ReadStartTime(),
        ReadStopTime(),
        WriteClock(kPcNow),
        WriteStartTime(kPcNow),
        WriteStopTime(kPcNow),
        StartRecording(),
        StopRecording(),
        ReadMemory(0, 1056),
        ReadRamBuffer(0),
        SwitchBaud(0),
        f4x::Restart(),
    };
    // Restart, the last entry, goes through Ok as well. If it has no answer, Send checks for
    // silence and Ok skips the status check.
    for (const TRequest& r : axo42Requests)
        Ok(axo42, r);

    TSimAXO880 axo880;
    const std::vector<TRequest> axo880Requests{
        Identify(),
        ReadSerial(),
        f880::ReadHardwareInfo(),
        f880::ReadDisplay(),
        f880::ReadDisplaySlots(0),
        f880::ReadFastPeak(),
        f880::ReadAnalog(),
        ReadInfoPiece(0),
        f880::ReadInput(0),
        f880::ReadName(0),
        f880::ReadUnit(0),
        f880::ReadGain(0),
        f880::ReadOffset(0),
        f880::ReadBaseName(0),
        f880::ReadBaseUnit(0),
        f880::ReadBaseGain(0),
        f880::ReadBaseOffset(0),
        f880::ReadChannelMasks(),
        f880::ReadUserName(14),
        f880::ReadUserUnit(14),
        f880::ReadCalPoint(14, true),
        f880::ReadLimitMask(),
        f880::ReadLimits(14),
        f880::WriteFastPeakMode(0),
        f880::WriteAnalogValue(0),
        f880::WriteRateFlag(false),
        f880::ClearLimits(),
        f880::OpenBlock(0),
        WriteInfoPiece(area, 0),
        f880::WriteUserMasks(0, 0),
        f880::StoreBlock(0),
        FormatBegin(),
        EraseBlock(0),
        FormatPoll(),
        FormatEnd(),
        f880::Restart(),
    };
    // The AXO880 list includes FormatBegin before EraseBlock(0), because an erase outside
    // formatting is refused.
    for (const TRequest& r : axo880Requests)
        Ok(axo880, r);
}
