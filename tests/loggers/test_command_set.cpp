// Request bytes and answer decoding of the logger command set, and the wire formats under them.
#include "loggers/uCommandSet.h"
#include "loggers/uCommandSetAXO4x.h"
#include "loggers/uCommandSetAXO880.h"
#include "loggers/uLoggerCommon.h"

#include "link/uCrc.h"
#include "link/uExceptions1V0.h"
#include "support_loggers.h"

#include <cmath>
#include <functional>
#include <vector>

using namespace axo;
using namespace axo::cmd;

namespace {

// value() throws when the date cannot be encoded, so a mistyped test date fails the test instead
// of comparing against nothing.
double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return TryEncodeDateTime({y, mo, d, h, mi, s, 0}).value();
}

// An 8-byte answer from r0 to r6 with its CRC.
std::vector<uint8_t> Answer(std::array<uint8_t, 7> r)
{
    std::vector<uint8_t> a(r.begin(), r.end());
    // The CRC covers the seven bytes before it.
    a.push_back(Crc8(a));
    return a;
}

// One table row: the request as built, the command and six parameter bytes it must carry, and the
// answer length it expects; 0 appears for the baud switch and restart.
struct RequestCase {
    const char* what;
    TRequest request;
    uint8_t command;
    std::array<uint8_t, 6> p;
    uint16_t answerLength;
};

// Each mismatch is tagged with the row's name, so a failing row in a long table identifies itself.
void ExpectRequests(std::span<const RequestCase> cases)
{
    for (const RequestCase& c : cases) {
        EXPECT_EQ(c.request.command, c.command) << c.what;
        EXPECT_EQ(c.request.p, c.p) << c.what;
        EXPECT_EQ(c.request.answerLength, c.answerLength) << c.what;
    }
}

}  // namespace

TEST(CommandSet, RequestsOfAllFamilies)
{
    // Multi-byte numbers go low byte first: WriteTimerInterval(3, 51200) carries 0xC800 as 0x00
    // 0xC8, and EraseBlock(1023) carries 0x03FF as 0xFF 0x03. ReadAllValues()[4] carries channels
    // 12, 13 and 14. WriteGroupMask puts 1 in p[2] for timer 0 with a mask, 2 for timer 7 and 0
    // for an empty mask. Memory reads expect two bytes more than the data: 1056 gives 1058, 8
    // gives 10, 10 gives 12.
    const RequestCase cases[] = {
        {"hello", Hello(), 0, {0x41, 0x58, 0x4F, 0x2D, 0x48, 0x49}, 8},
        {"identify", Identify(), 1, {0, 0, 0, 0, 0, 0}, 8},
        {"probe identify", ProbeIdentify(), 1, {1, 0, 0, 0, 0, 1}, 8},
        {"variant", ReadVariant(), 1, {2, 0, 0, 0, 0, 0}, 8},
        {"serial", ReadSerial(), 1, {3, 0, 0, 0, 0, 0}, 8},
        {"status", ReadStatus(), 2, {1, 0, 0, 0, 0, 0}, 8},
        {"values", ReadValues(3, 4, 5), 2, {2, 3, 4, 5, 0, 0}, 8},
        {"last values", ReadAllValues()[4], 2, {2, 12, 13, 14, 0, 0}, 8},
        {"bounds", ReadMemoryBounds(), 2, {3, 0, 0, 0, 0, 0}, 8},
        {"group mask", ReadGroupMask(6), 3, {0, 6, 0, 0, 0, 0}, 8},
        {"interval", ReadTimerInterval(7), 3, {1, 7, 0, 0, 0, 0}, 8},
        {"info piece", ReadInfoPiece(3), 3, {5, 3, 0, 0, 0, 0}, 8},
        {"mask timer 0", WriteGroupMask(0, 0x0009), 4, {0, 0, 1, 0, 0x09, 0x00}, 8},
        {"mask timer 7", WriteGroupMask(7, 0x8000), 4, {0, 7, 2, 0, 0x00, 0x80}, 8},
        {"empty mask", WriteGroupMask(3, 0), 4, {0, 3, 0, 0, 0, 0}, 8},
        {"interval 100 s", WriteTimerInterval(3, 51200), 4, {1, 3, 0x00, 0xC8, 0x00, 0x00}, 8},
        {"modes", WriteModes(4, 4, 2), 4, {2, 4, 4, 2, 0, 0}, 8},
        {"baud", SwitchBaud(4), 5, {1, 4, 0, 0, 0, 0}, 0},
        {"start", StartRecording(), 6, {0, 0, 0, 0, 0, 0}, 8},
        {"stop", StopRecording(), 6, {1, 0, 0, 0, 0, 0}, 8},
        {"measure all", MeasureNow(0xFF), 6, {3, 0, 0xFF, 0, 0, 0}, 8},
        {"measure input", MeasureNow(0x0400), 6, {3, 0, 0x00, 0x04, 0, 0}, 8},
        {"format begin", FormatBegin(), 10, {1, 0, 0, 0, 0, 0}, 8},
        {"erase", EraseBlock(1023), 10, {6, 0, 0xFF, 0x03, 0x45, 0x52}, 8},
        {"format poll", FormatPoll(), 10, {3, 0, 0, 0, 0, 0}, 8},
        {"format end", FormatEnd(), 10, {2, 0, 0, 0, 0, 0}, 8},
        {"page", ReadMemory(8191, 1056), 11, {0, 0, 0xFF, 0x1F, 0x20, 0x04}, 1058},
        {"page header", ReadMemory(5, 8), 11, {0, 0, 5, 0, 8, 0}, 10},
        {"ram", ReadRamBuffer(10), 11, {0, 1, 0, 0, 10, 0}, 12},
        {"clock", ReadClock(), 12, {0, 0, 0, 0, 0, 0}, 8},
        {"start time", ReadStartTime(), 12, {3, 0, 0, 0, 0, 0}, 8},
        {"stop time", ReadStopTime(), 12, {4, 0, 0, 0, 0, 0}, 8},
    };
    ExpectRequests(cases);
}

TEST(CommandSet, RequestsOfTheAxo40AndAxo42)
{
    using namespace axo::cmd::f4x;
    // Adjust values travel as signed hundredths: 90.0 is 9000 (0x2328), 88.0 is 8800 (0x2260) and
    // -0.5 is -50 (0xFFCE); point 1 uses sub 12 and point 2 sub 13. WriteCalEntry sends the top
    // three bytes of the float, 1.0f being 0x3F800000. WriteHardwareFlags keeps only the low seven
    // bits, so 0xFF goes out as 0x7F, and WriteLimit2(9, -1) sends 0xFFFF.
    const RequestCase cases[] = {
        {"battery", ReadBatteryCapacity(), 3, {6, 0, 0, 0, 0, 0}, 8},
        {"write battery", WriteBatteryCapacity(0x1234), 4, {6, 0, 0x34, 0x12, 0, 0}, 8},
        {"restart", Restart(), 5, {2, 0, 0x5A, 0xA5, 0, 0}, 0},
        {"open block", OpenBlock(1), 5, {6, 1, 0, 0, 0, 0}, 8},
        {"open internal", OpenInternal(), 5, {7, 0, 0x49, 0x4F, 0, 0}, 8},
        {"store block", StoreBlock(0), 5, {8, 0, 0, 0, 0, 0}, 8},
        {"store internal", StoreInternal(), 5, {9, 0, 0x49, 0x53, 0, 0}, 8},
        {"new serial", WriteNewSerial(0x12345678), 5, {10, 0, 0x78, 0x56, 0x34, 0x12}, 8},
        {"variant", WriteVariant(0x0102), 5, {11, 0, 0x02, 0x01, 0, 0}, 8},
        {"presence 1", ReadPresence(kPresenceFirst), 7, {1, 0, 2, 5, 7, 8}, 8},
        {"presence 2 AXO40", ReadPresence(kPresenceSecondAxo40), 7, {1, 10, 14, 10, 10, 10}, 8},
        {"presence 2 AXO42", ReadPresence(kPresenceSecondAxo42), 7, {1, 9, 14, 14, 14, 14}, 8},
        {"sensor masks", ReadSensorMasks(), 8, {0, 0, 0, 0, 0, 0}, 8},
        {"hardware", ReadHardwareFlags(), 8, {6, 0, 0, 0, 0, 0}, 8},
        {"acc options", ReadAccOptions(), 8, {7, 0, 0, 0, 0, 0}, 8},
        {"factory pair", ReadCalPair(24), 8, {7, 24, 0, 0, 0, 0}, 8},
        {"marker", ReadMarker(), 8, {8, 0, 0, 0, 0, 0}, 8},
        {"limit mask", ReadLimitMask(), 8, {9, 0, 0, 0, 0, 0}, 8},
        {"limits", ReadLimits(9), 8, {10, 9, 0, 0, 0, 0}, 8},
        {"adjust 1", ReadAdjustPoint(5, 1), 8, {12, 5, 0, 0, 0, 0}, 8},
        {"adjust 2", ReadAdjustPoint(7, 2), 8, {13, 7, 0, 0, 0, 0}, 8},
        {"write sensor masks", WriteSensorMasks(0x1234, 0xABCD), 9, {0, 0, 0x34, 0x12, 0xCD, 0xAB}, 8},
        {"write hardware", WriteHardwareFlags(0xFF), 9, {6, 0, 0x7F, 0, 0, 0}, 8},
        {"range B", WriteAccRange(true), 9, {7, 0, 0, 1, 0, 0}, 8},
        {"range A", WriteAccRange(false), 9, {7, 0, 0, 0, 0, 0}, 8},
        {"peak on", WritePeakOption(true), 9, {7, 0, 1, 2, 0, 0}, 8},
        {"cal entry", WriteCalEntry(2, 1.0f), 9, {7, 2, 0x00, 0x80, 0x3F, 0}, 8},
        {"write marker", WriteMarker(1, 0), 9, {8, 1, 0, 0, 0, 0}, 8},
        {"clear limits", ClearLimits(), 9, {9, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 8},
        {"limit 1", WriteLimit1(9, 4, 0x1234), 9, {10, 9, 4, 0, 0x34, 0x12}, 8},
        {"limit 2", WriteLimit2(9, -1), 9, {11, 9, 0, 0, 0xFF, 0xFF}, 8},
        {"write adjust", WriteAdjustPoint(5, 2, 90.0f, 88.0f), 9, {13, 5, 0x28, 0x23, 0x60, 0x22}, 8},
        {"negative adjust", WriteAdjustPoint(7, 1, -0.5f, 0.0f), 9, {12, 7, 0xCE, 0xFF, 0, 0}, 8},
    };
    ExpectRequests(cases);
}

TEST(CommandSet, RequestsOfTheAxo880)
{
    using namespace axo::cmd::f880;
    // WriteUserName cuts to four characters or pads with spaces, and WriteUserUnit splits a unit
    // into two requests of three characters each, with p[2] giving the half. The degree sign, two
    // bytes in UTF-8, goes out as the single byte 0xB0. WriteCalPoint(1, true, -100, 2000) carries
    // 0xFF9C and 0x07D0. Both limit writes use sub 7, with p[2] choosing the first or the second.
    const RequestCase cases[] = {
        {"hardware info", ReadHardwareInfo(), 1, {4, 0, 0, 0, 0, 0}, 8},
        {"display", ReadDisplay(), 3, {6, 0, 0, 0, 0, 0}, 8},
        {"slots", ReadDisplaySlots(3), 3, {7, 3, 0, 0, 0, 0}, 8},
        {"fast peak", ReadFastPeak(), 3, {8, 0, 0, 0, 0, 0}, 8},
        {"analog", ReadAnalog(), 3, {10, 0, 0, 0, 0, 0}, 8},
        {"write display", WriteDisplay(1, 2, 3), 4, {6, 0, 1, 2, 3, 0}, 8},
        {"write slots", WriteDisplaySlots(2, {9, 8, 7, 6}), 4, {7, 2, 9, 8, 7, 6}, 8},
        {"fast peak mode", WriteFastPeakMode(2), 4, {8, 0, 2, 0, 0, 0}, 8},
        {"analog value", WriteAnalogValue(0x1234), 4, {10, 0, 0x34, 0x12, 0, 0}, 8},
        {"analog pre", WriteAnalogPreValue(60000), 4, {10, 1, 0x60, 0xEA, 0, 0}, 8},
        {"rate flag", WriteRateFlag(true), 4, {12, 0, 1, 0, 0, 0}, 8},
        {"restart", Restart(), 5, {2, 0, 0x3C, 0xC3, 0, 0}, 0},
        {"store", StoreBlock(1), 5, {4, 1, 0x53, 0x54, 0, 0}, 8},
        {"open", OpenBlock(0), 5, {5, 0, 0x4F, 0x50, 0, 0}, 8},
        {"input", ReadInput(4), 7, {0, 4, 0, 0, 0, 0}, 8},
        {"name", ReadName(4), 7, {1, 4, 0, 0, 0, 0}, 8},
        {"unit", ReadUnit(4), 7, {2, 4, 0, 0, 0, 0}, 8},
        {"gain", ReadGain(4), 7, {3, 4, 0, 0, 0, 0}, 8},
        {"offset", ReadOffset(4), 7, {4, 4, 0, 0, 0, 0}, 8},
        {"base name", ReadBaseName(4), 7, {5, 4, 0, 0, 0, 0}, 8},
        {"base unit", ReadBaseUnit(4), 7, {6, 4, 0, 0, 0, 0}, 8},
        {"base gain", ReadBaseGain(4), 7, {7, 4, 0, 0, 0, 0}, 8},
        {"base offset", ReadBaseOffset(4), 7, {8, 4, 0, 0, 0, 0}, 8},
        {"masks", ReadChannelMasks(), 8, {0, 0, 0, 0, 0, 0}, 8},
        {"user name", ReadUserName(14), 8, {1, 14, 0, 0, 0, 0}, 8},
        {"user unit", ReadUserUnit(14), 8, {3, 14, 0, 0, 0, 0}, 8},
        {"cal low", ReadCalPoint(14, false), 8, {4, 14, 0, 0, 0, 0}, 8},
        {"cal high", ReadCalPoint(14, true), 8, {5, 14, 0, 0, 0, 0}, 8},
        {"limit mask", ReadLimitMask(), 8, {6, 0, 0, 0, 0, 0}, 8},
        {"limits", ReadLimits(3), 8, {7, 3, 0, 0, 0, 0}, 8},
        {"user masks", WriteUserMasks(0x0003, 0x8001), 9, {0, 0, 0x03, 0x00, 0x01, 0x80}, 8},
        {"user name long", WriteUserName(2, "Druckluft"), 9, {1, 2, 'D', 'r', 'u', 'c'}, 8},
        {"user name short", WriteUserName(2, "p"), 9, {1, 2, 'p', ' ', ' ', ' '}, 8},
        {"user decimals", WriteUserDecimals(2, 3), 9, {2, 2, 3, 0, 0, 0}, 8},
        {"unit first half", WriteUserUnit(2, "mbar")[0], 9, {3, 2, 0, 'm', 'b', 'a'}, 8},
        {"unit second half", WriteUserUnit(2, "mbar")[1], 9, {3, 2, 1, 'r', ' ', ' '}, 8},
        {"unit degree",
         WriteUserUnit(1, "\xC2\xB0"
                          "C")[0],
         9,
         {3, 1, 0, 0xB0, 'C', ' '},
         8},
        {"cal point", WriteCalPoint(1, true, -100, 2000), 9, {5, 1, 0x9C, 0xFF, 0xD0, 0x07}, 8},
        {"clear limits", ClearLimits(), 9, {6, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 8},
        {"limit 1", WriteLimit1(3, 0x11, 1000), 9, {7, 3, 0, 0x11, 0xE8, 0x03}, 8},
        {"limit 2", WriteLimit2(3, -2), 9, {7, 3, 1, 0, 0xFE, 0xFF}, 8},
        {"unlock", UnlockInternal(), 15, {0, 0, 0x55, 0x4E, 0, 0}, 8},
        {"lock", LockInternal(), 15, {0, 0, 0, 0, 0, 0}, 8},
        {"internal channels", ReadInternalChannels(), 15, {1, 0, 0, 0, 0, 0}, 8},
        {"write channels", WriteInternalChannels(0x4001, 0x0003), 15, {2, 0, 0x01, 0x40, 0x03, 0x00}, 8},
        {"internal settings", ReadInternalSettings(), 15, {3, 0, 0, 0, 0, 0}, 8},
        {"write settings", WriteInternalSettings(5, 2000), 15, {4, 0, 5, 0, 0xD0, 0x07}, 8},
        {"new serial", WriteNewSerial(12345), 15, {5, 0, 0x39, 0x30, 0, 0}, 8},
        {"open internal", OpenInternal(), 15, {7, 0, 0x4F, 0x49, 0, 0}, 8},
        {"store internal", StoreInternal(), 15, {6, 0, 0x53, 0x49, 0, 0}, 8},
    };
    ExpectRequests(cases);
}

TEST(CommandSet, RequestsRefuseValuesTheyCannotCarry)
{
    struct Case {
        const char* what;
        std::function<void()> build;
    };
    // 400.0 would be 40000 hundredths, above the signed word's 32767. Only points 1 and 2 exist.
    // Calibration entries 1 and 26 are refused while entry 2 was accepted above. Info pieces run
    // from 0 to 5.
    const Case cases[] = {
        {"adjustment beyond the word", [] { f4x::WriteAdjustPoint(7, 1, 400.0f, 0.0f); }},
        {"adjustment NaN", [] { f4x::WriteAdjustPoint(5, 1, 10.0f, std::nanf("")); }},
        {"adjustment point 3", [] { f4x::WriteAdjustPoint(5, 3, 1.0f, 1.0f); }},
        {"calibration entry 26", [] { f4x::WriteCalEntry(26, 1.0f); }},
        {"calibration entry 1", [] { f4x::WriteCalEntry(1, 1.0f); }},
        {"memory read too long", [] { ReadMemory(0, 0xFFFF); }},
        {"info piece 6", [] { WriteInfoPiece(wire::TInfoArea{}, 6); }},
    };
    for (const Case& c : cases) {
        try {
            c.build();
            // Reached only when building did not throw; an exception other than EAxo escapes the
            // loop and fails the test on its own.
            ADD_FAILURE() << c.what;
        } catch (const EAxo& e) {
            EXPECT_EQ(e.Code, err::kValueRange) << c.what;
        }
    }
}

TEST(CommandSet, ClockWriteBytes)
{
    // Day and month are sent counting from 0 and the year counts from 2000, so 5 March 2024 is 4,
    // 2, 24. At 12:34:56, 56 splits into low part 0 and high part 7, so the hour stays 12 and the
    // day byte is 0 + 7 x 32 = 224. Start and stop times carry no seconds.
    const RequestCase cases[] = {
        // Seconds ride in the top bits of hours and day: 45 = 5 + 5 x 8.
        {"clock", WriteClock(At(2024, 3, 5, 14, 7, 45)), 13, {0, 7, 174, 164, 2, 24}, 8},
        {"clock 12:34:56", WriteClock(At(2024, 3, 1, 12, 34, 56)), 13, {0, 34, 12, 0 + 224, 2, 24}, 8},
        {"clock 23:59:59", WriteClock(At(2099, 12, 31, 23, 59, 59)), 13, {0, 59, 23 | 3 << 5, 30 | 7 << 5, 11, 99}, 8},
        {"start time", WriteStartTime(At(2024, 3, 5, 14, 7, 45)), 13, {2, 7, 14, 4, 2, 24}, 8},
        {"stop time", WriteStopTime(At(2000, 1, 1)), 13, {4, 0, 0, 0, 0, 0}, 8},
    };
    ExpectRequests(cases);

    // The fields are given in packed order. Second, hour and day are the three values that share
    // bytes, so those are the ones checked after the round trip.
    const wire::TClockBytes c{45, 7, 14, 4, 2, 24};
    const wire::TClockBytes back = wire::UnpackClockWrite(wire::PackClockWrite(c));
    EXPECT_EQ(back.Second, 45);
    EXPECT_EQ(back.Hour, 14);
    EXPECT_EQ(back.Day, 4);
}

TEST(CommandSet, IdentificationSerialAndInterval)
{
    // The device class and firmware version are read high byte first: 0x66 0x0B gives 0x660B.
    const TIdentity id = DecodeIdentity(Answer({0x01, 0x01, 0x66, 0x0B, 0x01, 0x06, 0x02}));
    EXPECT_EQ(id.DeviceClass, 0x660B);
    EXPECT_EQ(id.FirmwareVersion, 0x0106);
    EXPECT_EQ(id.Structure, 0x0102);

    // The serial is four bytes from r1, low byte first: 0x39 0x30 is 0x3039 = 12345, and 0x80 in
    // r4 sets the top bit.
    EXPECT_EQ(DecodeSerial(Answer({0x01, 0x39, 0x30, 0x00, 0x00, 0, 0})), 12345u);
    EXPECT_EQ(DecodeSerial(Answer({0x01, 0x39, 0x30, 0x01, 0x80, 0, 0})), 0x80013039u);
    // The interval spans r3 to r6, so 0x00 0x00 0x01 reads as 0x10000 = 65536 and is not cut to a
    // word.
    EXPECT_EQ(DecodeTimerInterval(Answer({0x01, 0, 0, 0x00, 0x02, 0x00, 0x00})), 512u);
    EXPECT_EQ(DecodeTimerInterval(Answer({0x01, 0, 0, 0x00, 0x00, 0x01, 0x00})), 65536u);

    const TVariantAnswer v = DecodeVariant(Answer({0x01, 0x02, 0x01, 0x04, 0, 0, 0}));
    EXPECT_EQ(v.Variant, 0x0102);
    EXPECT_EQ(v.BaudIndex, 4);

    // The order of r2 and r3 matters: the swapped pair is rejected.
    EXPECT_TRUE(IsHelloAnswer(Answer({0x01, 0, 0x4C, 0x47, 0, 0, 0})));
    EXPECT_FALSE(IsHelloAnswer(Answer({0x01, 0, 0x47, 0x4C, 0, 0, 0})));
}

TEST(CommandSet, StateAndConfigurationAnswers)
{
    // The page is r3 r4 little-endian (0x1FFF = 8191) and the RAM word count is r5 (0x10 = 16).
    const TStatusAnswer s = DecodeStatus(Answer({0x01, 0x42, 0, 0xFF, 0x1F, 0x10, 0x00}));
    EXPECT_EQ(s.Status, 0x42);
    EXPECT_EQ(s.ActualPage, 8191);
    EXPECT_EQ(s.RamWords, 16);
    EXPECT_EQ(DecodeMemoryState(Answer({0x01, 0, 0, 0, 0, 0, 1})), 1);
    // Three signed words from r1 to r6: 0xFFFF is -1, 0x2710 is 10000 and 0x8000 is -32768.
    const auto values = DecodeValues(Answer({0x01, 0xFF, 0xFF, 0x10, 0x27, 0x00, 0x80}));
    EXPECT_EQ(values, (std::array<int16_t, 3>{-1, 10000, -32768}));
    const TMemoryBounds b = DecodeMemoryBounds(Answer({0x01, 0x34, 0x12, 0x00, 0x20, 0, 0}));
    EXPECT_EQ(b.MemoryWord, 0x1234);
    EXPECT_EQ(b.LimitPage, 0x2000);
    EXPECT_EQ(DecodeGroupMask(Answer({0x01, 0, 0, 0, 0, 0x09, 0x80})), 0x8009);
    const TModes m = DecodeModes(Answer({0x01, 0, 2, 4, 5, 0, 0}));
    EXPECT_EQ(m.StartMode, 2);
    EXPECT_EQ(m.StopMode, 4);
    EXPECT_EQ(m.Options, 5);
    // Only bit 7 of r1 marks the erase as finished; 0x7F, with every other bit set, does not.
    EXPECT_TRUE(DecodeEraseFinished(Answer({0x01, 0x80, 0, 0, 0, 0, 0})));
    EXPECT_FALSE(DecodeEraseFinished(Answer({0x01, 0x7F, 0, 0, 0, 0, 0})));

    // r1 = 0x1A = 26 = 2 + 3 x 8 splits into code 2 in the low three bits and code 3 in the next
    // three; the raw values are signed words, 0xFFFB being -5.
    const TLimitAnswer l = DecodeLimits(Answer({0x01, 0x1A, 0, 0xFB, 0xFF, 0x10, 0x27}));
    EXPECT_EQ(l.Code1, 2);
    EXPECT_EQ(l.Code2, 3);
    EXPECT_EQ(l.Raw1, -5);
    EXPECT_EQ(l.Raw2, 10000);
    EXPECT_EQ(DecodeLimitMask(Answer({0x01, 0, 0, 0x01, 0x00, 0x00, 0x40})), 0x4001);
}

TEST(CommandSet, ClockAnswers)
{
    struct Case {
        std::array<uint8_t, 7> r;
        std::optional<double> clock;
        std::optional<double> setupTime;  // the same bytes as a start time: seconds 0
    };
    // Answer bytes run second, minute, hour, day from 0, month from 0 and year from 2000. Second
    // 60 spoils only the clock, because a set-up time ignores the seconds. Bad values give an
    // empty result instead of throwing. Day 28 of month 1 is 29 February, valid in 2024 but not in
    // 2023.
    const Case cases[] = {
        {{1, 45, 7, 14, 4, 2, 24}, At(2024, 3, 5, 14, 7, 45), At(2024, 3, 5, 14, 7, 0)},
        {{1, 0, 0, 0, 0, 0, 0}, At(2000, 1, 1), At(2000, 1, 1)},
        {{1, 60, 0, 0, 0, 0, 0}, std::nullopt, At(2000, 1, 1)},  // second 60
        {{1, 0, 0, 24, 0, 0, 0}, std::nullopt, std::nullopt},    // hour 24
        {{1, 0, 0, 0, 29, 1, 23}, std::nullopt, std::nullopt},   // 30 February
        {{1, 0, 0, 0, 28, 1, 24}, At(2024, 2, 29), At(2024, 2, 29)},
        {{1, 0, 0, 0, 0, 12, 0}, std::nullopt, std::nullopt},  // month 13
    };
    for (const Case& c : cases) {
        const auto a = Answer(c.r);
        // The failure message prints the second and hour bytes, the two that differ between rows.
        EXPECT_EQ(DecodeClock(a), c.clock) << int(c.r[1]) << " " << int(c.r[3]);
        EXPECT_EQ(DecodeSetupTime(a), c.setupTime) << int(c.r[1]) << " " << int(c.r[3]);
    }
}

TEST(CommandSet, Axo4xAnswers)
{
    using namespace axo::cmd::f4x;
    // 3-byte singles: 0x00 0x80 0x3F is 1.0; the second is -2.5 (0xC0200000).
    const auto pair = DecodeCalPair(Answer({0x01, 0x00, 0x80, 0x3F, 0x00, 0x20, 0xC0}));
    // Each pair member is a three-byte single taken low byte first, from r1 to r3 and from r4 to
    // r6.
    EXPECT_EQ(pair[0], 1.0f);
    EXPECT_EQ(pair[1], -2.5f);
    EXPECT_EQ(DecodePresence(Answer({0x01, 0, 0x01, 0xFF, 0x00, 0xFF, 0x02})),
              (TPresence{0x01, 0xFF, 0x00, 0xFF, 0x02}));
    // Bit 7 is dropped on reading, as on writing: 0xA1 reads as 0x21.
    EXPECT_EQ(DecodeHardwareFlags(Answer({0x01, 0, 0, 0xA1, 0, 0, 0})), 0x21);
    const TAccOptionsAnswer acc = DecodeAccOptions(Answer({0x01, 0, 0, 0x02, 0, 0, 0}));
    EXPECT_FALSE(acc.SetB);
    EXPECT_TRUE(acc.Peak);
    const TMarkerAnswer mk = DecodeMarker(Answer({0x01, 0, 3, 1, 0, 0, 0}));
    EXPECT_EQ(mk.MarkerMode, 3);
    EXPECT_EQ(mk.AlarmAcknowledge, 1);
    // Reference and measured are signed hundredths, as in WriteAdjustPoint: 0x03E8 = 1000 gives
    // 10.0 and 0xFE0C = -500 gives -5.0.
    const TAdjustPointAnswer ap = DecodeAdjustPoint(Answer({0x01, 0, 0, 0xE8, 0x03, 0x0C, 0xFE}));
    EXPECT_FLOAT_EQ(ap.Reference, 10.0f);
    EXPECT_FLOAT_EQ(ap.Measured, -5.0f);
    // 0x0BB8 in r3 r4 is 3000.
    EXPECT_EQ(DecodeBatteryCapacity(Answer({0x01, 0, 0, 0xB8, 0x0B, 0, 0})), 3000);
    EXPECT_EQ(DecodeWordPair(Answer({0x01, 0, 0, 0xFF, 0xFF, 0x01, 0x00})), (std::array<uint16_t, 2>{0xFFFF, 1}));
}

TEST(CommandSet, Axo880Answers)
{
    using namespace axo::cmd::f880;
    // The name's surrounding spaces are trimmed, so " T1 " reads as "T1".
    const TNameAnswer n = DecodeName(Answer({0x01, 0xFA, 0x99, ' ', 'T', '1', ' '}));
    EXPECT_EQ(n.Decimals, 2);
    EXPECT_EQ(n.Name, "T1");
    EXPECT_EQ(DecodeUnit(Answer({0x01, ' ', 0xB0, 'C', ' ', ' ', ' '})), "\xC2\xB0"
                                                                         "C");
    // A four-byte single in r3 to r6, low byte first: 0x3C23D70A is 0.01f.
    EXPECT_EQ(DecodeSingle(Answer({0x01, 0, 0, 0x0A, 0xD7, 0x23, 0x3C})), 0.01f);
    const TInputAnswer in = DecodeInput(Answer({0x01, 0, 5, 7, 0, 0, 0}));
    EXPECT_EQ(in.InputNumber, 5);
    EXPECT_EQ(in.InputByte, 7);
    const TChannelMasks m = DecodeChannelMasks(Answer({0x01, 0xFF, 0x7F, 0x01, 0x00, 0x02, 0x00}));
    EXPECT_EQ(m.Present, 0x7FFF);
    EXPECT_EQ(m.UserFormat, 1);
    EXPECT_EQ(m.UserCal, 2);
    const TCalPointAnswer cp = DecodeCalPoint(Answer({0x01, 0, 0, 0x9C, 0xFF, 0xD0, 0x07}));
    EXPECT_EQ(cp.Out, -100);
    EXPECT_EQ(cp.Adc, 2000);
    EXPECT_EQ(DecodeHardwareInfo(Answer({0x01, 0xD0, 0x07, 0, 0, 0, 0})), 2000);

    struct FastPeak {
        uint8_t r1, r2;
        bool present;
        uint8_t mode;
    };
    // r1 = 1 means present and 2 absent. A mode byte of 3 reads as 0, while 1 and 2 pass through
    // even when the peak is absent.
    for (const FastPeak& f :
         {FastPeak{1, 2, true, 2}, FastPeak{1, 3, true, 0}, FastPeak{2, 1, false, 1}, FastPeak{1, 0, true, 0}}) {
        const TFastPeakAnswer a = DecodeFastPeak(Answer({0x01, f.r1, f.r2, 0, 0, 0, 0}));
        EXPECT_EQ(a.Present, f.present);
        EXPECT_EQ(a.Mode, f.mode);
    }
    // r1 = 1 gives present and r2 = 5 gives enabled; the value is 0x0010 = 16 and the pre-value
    // 0xEA60 = 60000.
    const TAnalogAnswer an = DecodeAnalog(Answer({0x01, 1, 5, 0x10, 0x00, 0x60, 0xEA}));
    EXPECT_TRUE(an.Present);
    EXPECT_TRUE(an.Enabled);
    EXPECT_EQ(an.Value, 16);
    EXPECT_EQ(an.PreValue, 60000);
    const TDisplayAnswer d = DecodeDisplay(Answer({0x01, 1, 0, 1, 2, 3, 0}));
    EXPECT_TRUE(d.Present);
    EXPECT_EQ(d.Mode, 1);
    EXPECT_EQ(d.View, 2);
    EXPECT_EQ(d.Channel, 3);
    EXPECT_FALSE(DecodeDisplay(Answer({0x01, 2, 0, 0, 0, 0, 0})).Present);
    EXPECT_EQ(DecodeDisplaySlots(Answer({0x01, 0, 0, 4, 3, 2, 1})), (TDisplaySlots{4, 3, 2, 1}));
}

TEST(CommandSet, DecodersCheckTheAnswerLength)
{
    // Seven, nine and zero bytes are all refused by the decoders, while IsHelloAnswer answers
    // false instead of throwing.
    const std::vector<uint8_t> shortAnswer(7, 1);
    const std::vector<uint8_t> longAnswer(9, 1);
    for (const auto& a : {shortAnswer, longAnswer, std::vector<uint8_t>{}}) {
        EXPECT_THROW(DecodeIdentity(a), EAxo);
        EXPECT_THROW(DecodeSerial(a), EAxo);
        EXPECT_THROW(DecodeClock(a), EAxo);
        EXPECT_THROW(f4x::DecodeCalPair(a), EAxo);
        EXPECT_THROW(f880::DecodeName(a), EAxo);
        EXPECT_FALSE(IsHelloAnswer(a));
    }
    // A short answer is reported with the bad-answer code, not the value-range code used when
    // building requests.
    try {
        DecodeStatus(shortAnswer);
        ADD_FAILURE();
    } catch (const EAxo& e) {
        EXPECT_EQ(e.Code, err::kBadAnswer);
    }

    // A page answer is one leading byte, the data, and one more byte: 1056 data bytes need 1058.
    std::vector<uint8_t> page(1058, 0xAB);
    page[0] = 0x01;
    const auto data = DecodeMemoryData(page, 1056);
    EXPECT_EQ(data.size(), 1056u);
    // The result points into the answer at byte 1 and is not a copy, so it is valid only while
    // page lives.
    EXPECT_EQ(data.data(), page.data() + 1);
    EXPECT_THROW(DecodeMemoryData(page, 1057), EAxo);
    // Nine bytes cannot hold eight data bytes, which need ten.
    EXPECT_THROW(DecodeMemoryData(std::span<const uint8_t>(page).first(9), 8), EAxo);
}

TEST(CommandSet, InfoAreaIsWrittenInFoursAndReadInSixes)
{
    wire::TInfoContent c;
    c.Name = "Logger 1";
    c.CalibrationDate = At(2024, 3, 5);
    c.Flags = 3;
    c.CalibrationText = "cal";
    const wire::TInfoArea area = wire::EncodeInfoArea(c);

    // The 24-byte area goes out as six pieces of four. The name fills pieces 0 to 2, padded with
    // spaces to twelve characters. Piece 3 holds year 24, month 2 and day 4 (both from 0) and then
    // flags 3. The text is padded across pieces 4 and 5.
    const RequestCase writes[] = {
        {"piece 0", WriteInfoPiece(area, 0), 4, {5, 0, 'L', 'o', 'g', 'g'}, 8},
        {"piece 1", WriteInfoPiece(area, 1), 4, {5, 1, 'e', 'r', ' ', '1'}, 8},
        {"piece 2", WriteInfoPiece(area, 2), 4, {5, 2, ' ', ' ', ' ', ' '}, 8},
        {"piece 3", WriteInfoPiece(area, 3), 4, {5, 3, 24, 2, 4, 3}, 8},
        {"piece 4", WriteInfoPiece(area, 4), 4, {5, 4, 'c', 'a', 'l', ' '}, 8},
        {"piece 5", WriteInfoPiece(area, 5), 4, {5, 5, ' ', ' ', ' ', ' '}, 8},
    };
    ExpectRequests(writes);

    // Read back in pieces of six, as the logger answers [3:5 n].
    wire::TInfoArea back{};
    for (uint8_t n = 0; n < 4; ++n) {
        // r0 is 1 and the rest start at 0; the next line fills r1 to r6 with area bytes n x 6 to n
        // x 6 + 5.
        std::array<uint8_t, 7> r{0x01};
        std::copy_n(area.begin() + n * 6, 6, r.begin() + 1);
        PutInfoPiece(back, n, DecodeInfoPiece(Answer(r)));
    }
    EXPECT_EQ(back, area);
    const wire::TInfoContent d = wire::DecodeInfoArea(back);
    EXPECT_EQ(d.Name, "Logger 1");
    EXPECT_EQ(d.CalibrationDate, At(2024, 3, 5));
    EXPECT_EQ(d.Flags, 3);
    EXPECT_EQ(d.CalibrationText, "cal");
    // Four pieces of six cover the whole area, so a fifth read piece is refused.
    EXPECT_THROW(PutInfoPiece(back, 4, {}), EAxo);
}

TEST(CommandSet, InfoAreaTextsAndDates)
{
    struct Case {
        const char* name;
        double date;
        std::array<uint8_t, 3> dateBytes;
        const char* nameBack;
        double dateBack;
    };
    // Names are cut to twelve characters and trimmed on reading. Dates outside 2000 to 2099 store
    // zeros and read back as 2000-01-01. Bytes 12 to 14 hold year - 2000, month - 1 and day - 1.
    const Case cases[] = {
        {"ABCDEFGHIJKLMN", At(2099, 12, 31), {99, 11, 30}, "ABCDEFGHIJKL", At(2099, 12, 31)},
        {"  padded  ", At(1999, 12, 31), {0, 0, 0}, "padded", At(2000, 1, 1)},
        {"Pr\xC3\xBC"
         "fer",
         At(2100, 1, 1),
         {0, 0, 0},
         "Pr\xC3\xBC"
         "fer",
         At(2000, 1, 1)},
        {"", At(2024, 2, 29), {24, 1, 28}, "", At(2024, 2, 29)},
    };
    for (const Case& c : cases) {
        const wire::TInfoArea a = wire::EncodeInfoArea({c.name, c.date, 0, ""});
        EXPECT_EQ((std::array<uint8_t, 3>{a[12], a[13], a[14]}), c.dateBytes) << c.name;
        const wire::TInfoContent d = wire::DecodeInfoArea(a);
        EXPECT_EQ(d.Name, c.nameBack);
        EXPECT_EQ(d.CalibrationDate, c.dateBack) << c.name;
    }
    // Bytes that form no valid day read back as 2000-01-01.
    struct Bad {
        uint8_t y, m, d;
    };
    // The rows are 29 February 2023, month 13, 31 April and all bytes 255.
    for (const Bad& b : {Bad{23, 1, 28}, Bad{24, 12, 0}, Bad{24, 3, 30}, Bad{255, 255, 255}})
        EXPECT_EQ(wire::CalibrationDateOf(b.y, b.m, b.d), kDate2000) << int(b.y) << " " << int(b.m) << " " << int(b.d);
    // Day byte 29 of month byte 3 is 30 April.
    EXPECT_EQ(wire::CalibrationDateOf(24, 3, 29), At(2024, 4, 30));
}

TEST(Wire, Texts)
{
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
    };
    // Spaces are trimmed only at the ends, so inner ones stay. 0x80 becomes the euro sign and 0x81
    // becomes U+0081.
    const Case cases[] = {
        {{' ', 'a', ' ', 'b', ' '}, "a b"},
        {{0, 'x', 0xFF, 0x0A}, "x\xC3\xBF"},  // control characters trimmed, 0xFF is a letter (y diaeresis)
        {{0xB0, 'C'},
         "\xC2\xB0"
         "C"},
        {{0x80, 0x81}, "\xE2\x82\xAC\xC2\x81"},
        {{' ', ' '}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wire::TextFromWire(c.bytes), c.text);

    // The euro sign maps back to 0x80 and the text is padded with spaces to the requested length.
    EXPECT_EQ(wire::TextToWire("\xE2\x82\xAC"
                               "1",
                               3),
              (std::vector<uint8_t>{0x80, '1', ' '}));
    EXPECT_EQ(wire::TextToWire("\xE6\x97\xA5", 2), (std::vector<uint8_t>{'?', ' '}));  // no such character
    EXPECT_EQ(wire::TextToWire("\xC3", 2), (std::vector<uint8_t>{'?', ' '}));          // broken UTF-8
    // A longer text is cut to the length, with no marker.
    EXPECT_EQ(wire::TextToWire("abcdef", 4), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
}

TEST(Wire, NumbersAtOffsetsAreBoundsChecked)
{
    std::array<uint8_t, 8> b{};
    // Each value is read right after it is written, because later writes overlap earlier ones: the
    // long covers bytes 1 to 4 and the four-byte single bytes 3 to 6.
    wire::PutWord(b, 6, 0xBEEF);
    EXPECT_EQ(wire::Word(b, 6), 0xBEEF);
    wire::PutLong(b, 1, 0x12345678);
    EXPECT_EQ(wire::Long(b, 1), 0x12345678u);
    wire::PutSingle4(b, 3, 0.01f);
    EXPECT_EQ(wire::Single4(b, 3), 0.01f);
    wire::PutSingle3(b, 0, -2.5f);
    EXPECT_EQ(wire::Single3(b, 0), -2.5f);
    // A read or write must fit entirely: a word at 7, a long at 5 and a three-byte single at 6
    // would each run past byte 7.
    EXPECT_THROW(wire::Word(b, 7), EAxo);
    EXPECT_THROW(wire::Long(b, 5), EAxo);
    EXPECT_THROW(wire::Single3(b, 6), EAxo);
    EXPECT_THROW(wire::PutWord(b, 8, 1), EAxo);
    // The largest offset must throw as well, so offset plus width cannot wrap around into range.
    EXPECT_THROW(wire::Word(b, std::size_t(-1)), EAxo);
}

TEST(Wire, LimitCodes)
{
    struct Case {
        uint8_t kind, mode1, mode2, code;
    };
    // For kind 1, modes 0, 1 and 2 become 0, 1 and 3 in two bits each, mode 2 above: (0, 2) gives
    // 3 << 2 = 12 and (2, 2) gives 15. For kind 2, three bits each: 3 + 5 x 8 = 43, and mode 9
    // keeps only its low three bits, 1.
    const Case cases[] = {
        {1, 0, 0, 0}, {1, 1, 0, 1},  {1, 2, 0, 3},  {1, 0, 1, 4},  {1, 0, 2, 12},
        {1, 1, 1, 5}, {1, 2, 2, 15}, {2, 3, 5, 43}, {2, 7, 7, 63}, {2, 9, 0, 1},  // three bits each
    };
    for (const Case& c : cases)
        EXPECT_EQ(wire::LimitCodeByte(c.kind, c.mode1, c.mode2), c.code) << int(c.kind) << int(c.mode1) << int(c.mode2);
    // 0xEB is 11 101 011 in binary: code 1 is the low three bits, 3, code 2 the next three, 5, and
    // the top two bits are ignored.
    const wire::TLimitCodes s = wire::SplitLimitCode(0xEB);
    EXPECT_EQ(s.Code1, 3);
    EXPECT_EQ(s.Code2, 5);
}

TEST(Wire, GroupMasksAndTimers)
{
    // A group holding k + 1 belongs to timer k: groups 0 and 3 give timer 0 the mask 0x0009, and
    // group 15 gives timer 7 bit 15.
    std::array<uint8_t, 16> groups{};
    groups[0] = 1;
    groups[3] = 1;
    groups[15] = 8;
    EXPECT_EQ(GroupMaskOfTimer(groups, 0), 0x0009);
    EXPECT_EQ(GroupMaskOfTimer(groups, 7), 0x8000);
    // Timer 7 with this mask writes 2 into p[2], while timers 1 to 6, all without groups here,
    // write 0.
    EXPECT_EQ(WriteGroupMask(7, GroupMaskOfTimer(groups, 7)).p[2], 2);
    for (uint8_t k = 1; k <= 6; ++k)
        EXPECT_EQ(WriteGroupMask(k, GroupMaskOfTimer(groups, k)).p[2], 0) << int(k);

    std::array<uint16_t, 8> masks{};
    masks[0] = 0x0009;
    masks[5] = 0x0004;  // timer 5 is never read back
    masks[6] = 0x0008;  // group 3 already taken by timer 0
    masks[7] = 0x8000;
    // Bit n of timer k's mask sets group n to k + 1: group 2 stays 0, group 3 stays with timer 0
    // and group 15 gets 8.
    const auto back = GroupTimersFromMasks(masks);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[2], 0);
    EXPECT_EQ(back[3], 1);
    EXPECT_EQ(back[15], 8);
}

TEST(Wire, ClockOffsetLimit)
{
    const double pc = At(2024, 3, 5, 12, 0, 0);
    struct Case {
        double logger;
        std::optional<int32_t> offset;
    };
    // Differences are in days: 9.75 days is 842400 seconds, inside the 864000-second limit given
    // below. Exactly 10 days either way is refused, so the limit itself is out of range. A logger
    // behind the PC gives a positive offset; 1.5 s ahead gives -1.5, cut to -1.
    const Case cases[] = {
        {pc - 9.75, 9 * 86400 + 18 * 3600},  // 9 days 18 hours behind
        {pc - 10, std::nullopt},
        {pc + 10, std::nullopt},
        {pc + 1.5 / 86400, -1},  // the fraction is cut toward zero
        {pc, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wire::ClockOffsetSeconds(pc, c.logger, 864000), c.offset);
}
