/*
 * Builds the fixed-layout requests of the shared command set and decodes their answers. Every
 * request goes through MakeRequest, which keeps only the low six bits of the command and stores
 * six parameter bytes and the answer length the transport should expect. The Make helpers place
 * words and longs low byte first into those bytes. Every decoder except IsHelloAnswer checks the
 * answer length first, so a wrong-sized answer raises err::kBadAnswer before any byte is read. The
 * last two functions convert between per-timer group masks and a per-group timer table.
 */
#include "loggers/uCommandSet.h"

#include "link/uDeviceConstants.h"
#include "link/uExceptions1V0.h"
#include "loggers/uLoggerCommon.h"

namespace axo::cmd {
namespace {

// Only the clock write takes the packed bytes from PackClockWrite. Start and stop times send the
// plain minute, hour, day, month and year bytes and carry no seconds.
TRequest TimeWrite(uint8_t sub, double dateTime, bool withSeconds)
{
    const wire::TClockBytes c = wire::ClockBytesOf(dateTime);
    if (withSeconds) {
        const wire::TClockWrite w = wire::PackClockWrite(c);
        return MakeRequest(code::kWriteClock, {sub, w.Minute, w.HourSec, w.DaySec, w.Month, w.Year});
    }
    return MakeRequest(code::kWriteClock, {sub, c.Minute, c.Hour, c.Day, c.Month, c.Year});
}

}  // namespace

// The mask keeps the command in 0 to 63; for example 0x4B becomes 0x0B.
TRequest MakeRequest(uint8_t command, std::array<uint8_t, 6> p, uint16_t answerLength)
{
    return TRequest{static_cast<uint8_t>(command & 0x3F), p, answerLength};
}

TRequest MakeSub(uint8_t command, uint8_t sub, uint8_t p2)
{
    return MakeRequest(command, {sub, p2, 0, 0, 0, 0});
}

// The two guard bytes go into p3 and p4, after the sub-command and p2.
TRequest MakeGuarded(uint8_t command, uint8_t sub, uint8_t p2, device::Guard guard, uint16_t answerLength)
{
    return MakeRequest(command, {sub, p2, guard.g1, guard.g2, 0, 0}, answerLength);
}

// For example v 0x1234 gives p3 0x34 and p4 0x12.
TRequest MakeWordWrite(uint8_t command, uint8_t sub, uint8_t p2, uint16_t v)
{
    return MakeRequest(command, {sub, p2, Lo(v), Hi(v), 0, 0});
}

TRequest MakePairWrite(uint8_t command, uint8_t sub, uint16_t a, uint16_t b)
{
    return MakeRequest(command, {sub, 0, Lo(a), Hi(a), Lo(b), Hi(b)});
}

// PutLong fills the four bytes that become p3 to p6; p2 stays 0 for callers to set, as
// WriteTimerInterval does.
TRequest MakeLongWrite(uint8_t command, uint8_t sub, uint32_t v)
{
    std::array<uint8_t, 4> b{};
    wire::PutLong(b, 0, v);
    return MakeRequest(command, {sub, 0, b[0], b[1], b[2], b[3]});
}

void CheckLength(TAnswer a, std::size_t length)
{
    if (a.size() != length)
        throw EAxo(err::kBadAnswer,
                   "answer of " + std::to_string(a.size()) + " bytes, " + std::to_string(length) + " expected");
}

TRequest Hello()
{
    const auto& b = device::kHelloProbe;
    return MakeRequest(code::kHello, {b[0], b[1], b[2], b[3], b[4], b[5]});
}

// Returns false instead of throwing on a wrong length, so the port search can simply try the next
// port.
bool IsHelloAnswer(TAnswer a)
{
    return a.size() == kAnswerLength && a[2] == device::kHelloAnswerR2 && a[3] == device::kHelloAnswerR3;
}

TRequest Identify()
{
    return MakeSub(code::kIdentify, sub::identify::kIdentify);
}

TRequest ProbeIdentify()
{
    return MakeRequest(code::kIdentify, {sub::identify::kProbeIdentify, 0, 0, 0, 0, 1});
}

// Structure joins a[1] as high byte with a[6] as low byte; for example 0x01 and 0x20 give 0x0120.
TIdentity DecodeIdentity(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {static_cast<uint16_t>(a[1] << 8 | a[6]), static_cast<uint16_t>(a[2] << 8 | a[3]),
            static_cast<uint16_t>(a[4] << 8 | a[5])};
}

TRequest ReadVariant()
{
    return MakeSub(code::kIdentify, sub::identify::kReadVariant);
}

TVariantAnswer DecodeVariant(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {wire::Word(a, 1), a[3]};
}

TRequest ReadSerial()
{
    return MakeSub(code::kIdentify, sub::identify::kReadSerial);
}

// The word at offset 3 is the high half; for example words 0x0001 at 3 and 0x86A0 at 1 give
// 100000.
uint32_t DecodeSerial(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return uint32_t{wire::Word(a, 3)} << 16 | wire::Word(a, 1);
}

TRequest ReadMemoryState()
{
    return MakeSub(code::kState, sub::state::kReadMemoryState);
}

uint8_t DecodeMemoryState(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return a[6];
}

TRequest ReadStatus()
{
    return MakeSub(code::kState, sub::state::kReadStatus);
}

TStatusAnswer DecodeStatus(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {a[1], wire::Word(a, 3), wire::Word(a, 5)};
}

TRequest ReadValues(uint8_t a, uint8_t b, uint8_t c)
{
    return MakeRequest(code::kState, {sub::state::kReadValues, a, b, c, 0, 0});
}

std::array<int16_t, 3> DecodeValues(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {wire::SignedWord(a, 1), wire::SignedWord(a, 3), wire::SignedWord(a, 5)};
}

// Request i asks for channels 3i to 3i+2; i 4 gives 12, 13 and 14.
std::array<TRequest, 5> ReadAllValues()
{
    std::array<TRequest, 5> r;
    for (uint8_t i = 0; i < 5; ++i)
        r[i] =
            ReadValues(static_cast<uint8_t>(3 * i), static_cast<uint8_t>(3 * i + 1), static_cast<uint8_t>(3 * i + 2));
    return r;
}

TRequest ReadMemoryBounds()
{
    return MakeSub(code::kState, sub::state::kReadMemoryBounds);
}

TMemoryBounds DecodeMemoryBounds(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {wire::Word(a, 1), wire::Word(a, 3)};
}

TRequest ReadGroupMask(uint8_t timer)
{
    return MakeSub(code::kReadConfig, sub::readconfig::kReadGroupMask, timer);
}

uint16_t DecodeGroupMask(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return wire::Word(a, 5);
}

TRequest ReadTimerInterval(uint8_t timer)
{
    return MakeSub(code::kReadConfig, sub::readconfig::kReadTimerInterval, timer);
}

uint32_t DecodeTimerInterval(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return wire::Long(a, 3);
}

TRequest ReadModes()
{
    return MakeSub(code::kReadConfig, sub::readconfig::kReadModes);
}

TModes DecodeModes(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {a[2], a[3], a[4]};
}

TRequest ReadInfoPiece(uint8_t n)
{
    return MakeSub(code::kReadConfig, sub::readconfig::kReadInfoPiece, n);
}

TInfoReadPiece DecodeInfoPiece(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {a[1], a[2], a[3], a[4], a[5], a[6]};
}

// Piece n lands at n times kInfoReadPiece; a piece running past the area raises err::kValueRange,
// so nothing is copied then.
void PutInfoPiece(wire::TInfoArea& area, uint8_t n, const TInfoReadPiece& piece)
{
    const std::size_t at = std::size_t{n} * wire::kInfoReadPiece;
    if (at + piece.size() > area.size())
        throw EAxo(err::kValueRange, "info piece " + std::to_string(n));
    std::copy(piece.begin(), piece.end(), area.begin() + static_cast<std::ptrdiff_t>(at));
}

TRequest WriteGroupMask(uint8_t timer, uint16_t mask)
{
    // For example timer 7 with mask 0x0004 gives f 2, and any timer with mask 0 gives f 0.
    const uint8_t f = mask == 0 ? 0 : timer == 7 ? 2 : 1;
    return MakeRequest(code::kWriteConfig, {sub::writeconfig::kWriteGroupMask, timer, f, 0, Lo(mask), Hi(mask)});
}

TRequest WriteTimerInterval(uint8_t timer, uint32_t interval)
{
    TRequest r = MakeLongWrite(code::kWriteConfig, sub::writeconfig::kWriteTimerInterval, interval);
    // Overwrites the p2 byte that MakeLongWrite left 0.
    r.p[1] = timer;
    return r;
}

TRequest WriteModes(uint8_t startMode, uint8_t stopMode, uint8_t options)
{
    return MakeRequest(code::kWriteConfig, {sub::writeconfig::kWriteModes, startMode, stopMode, options, 0, 0});
}

// Piece n is the four area bytes from n times kInfoWritePiece; a piece past the end raises
// err::kValueRange.
TRequest WriteInfoPiece(const wire::TInfoArea& area, uint8_t n)
{
    const std::size_t at = std::size_t{n} * wire::kInfoWritePiece;
    if (at + wire::kInfoWritePiece > area.size())
        throw EAxo(err::kValueRange, "info piece " + std::to_string(n));
    return MakeRequest(code::kWriteConfig,
                       {sub::writeconfig::kWriteInfoPiece, n, area[at], area[at + 1], area[at + 2], area[at + 3]});
}

TRequest SwitchBaud(uint8_t index)
{
    // kNoAnswer tells the transport to expect no answer.
    return MakeRequest(code::kSystem, {sub::system::kSwitchBaud, index, 0, 0, 0, 0}, kNoAnswer);
}

TRequest StartRecording()
{
    return MakeSub(code::kRecording, sub::recording::kStartRecording);
}

TRequest StopRecording()
{
    return MakeSub(code::kRecording, sub::recording::kStopRecording);
}

TRequest MeasureNow(uint16_t mask)
{
    return MakeRequest(code::kRecording, {sub::recording::kMeasureNow, 0, Lo(mask), Hi(mask), 0, 0});
}

TRequest FormatBegin()
{
    return MakeSub(code::kFormat, sub::format::kFormatBegin);
}

TRequest EraseBlock(uint16_t block)
{
    const auto g = device::kEraseBlockGuard;
    // Unlike MakeGuarded, the guard bytes here go into p5 and p6, after the block number.
    return MakeRequest(code::kFormat, {sub::format::kEraseBlock, 0, Lo(block), Hi(block), g.g1, g.g2});
}

TRequest FormatPoll()
{
    return MakeSub(code::kFormat, sub::format::kFormatPoll);
}

bool DecodeEraseFinished(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // Finished when bit 7 of the status byte is set.
    return (a[1] & 0x80) != 0;
}

TRequest FormatEnd()
{
    return MakeSub(code::kFormat, sub::format::kFormatEnd);
}

// The answer is the data plus a status byte and a CRC byte; the bound 0xFFFD keeps length + 2
// within uint16_t, and 1056 bytes, for example, expect 1058.
TRequest ReadMemory(uint16_t page, uint16_t length)
{
    if (length > kMaxMemoryRead)
        throw EAxo(err::kValueRange, "memory read of " + std::to_string(length) + " bytes");
    return MakeRequest(code::kReadMemory, {sub::readmemory::kReadMemory, 0, Lo(page), Hi(page), Lo(length), Hi(length)},
                       static_cast<uint16_t>(length + 2));
}

TRequest ReadRamBuffer(uint16_t length)
{
    TRequest r = ReadMemory(0, length);
    // p2 1 selects the RAM buffer; the page stays 0.
    r.p[1] = 1;
    return r;
}

std::span<const uint8_t> DecodeMemoryData(TAnswer a, uint16_t length)
{
    CheckLength(a, std::size_t{length} + 2);
    // Skips the status byte at 0 and leaves out the CRC byte at the end.
    return a.subspan(1, length);
}

TRequest ReadClock()
{
    return MakeSub(code::kReadClock, sub::readclock::kReadClock);
}

std::optional<double> DecodeClock(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return wire::DateTimeOf({a[1], a[2], a[3], a[4], a[5], a[6]});
}

TRequest ReadStartTime()
{
    return MakeSub(code::kReadClock, sub::readclock::kReadStartTime);
}

TRequest ReadStopTime()
{
    return MakeSub(code::kReadClock, sub::readclock::kReadStopTime);
}

std::optional<double> DecodeSetupTime(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    // Byte 1 is replaced by 0, so a start or stop time always decodes with seconds 0.
    return wire::DateTimeOf({0, a[2], a[3], a[4], a[5], a[6]});
}

TRequest WriteClock(double dateTime)
{
    return TimeWrite(sub::writeclock::kWriteClock, dateTime, true);
}

TRequest WriteStartTime(double dateTime)
{
    return TimeWrite(sub::writeclock::kWriteStartTime, dateTime, false);
}

TRequest WriteStopTime(double dateTime)
{
    return TimeWrite(sub::writeclock::kWriteStopTime, dateTime, false);
}

TLimitAnswer DecodeLimits(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    const wire::TLimitCodes codes = wire::SplitLimitCode(a[1]);
    return {codes.Code1, codes.Code2, wire::SignedWord(a, 3), wire::SignedWord(a, 5)};
}

uint16_t DecodeLimitMask(TAnswer a)
{
    const auto w = DecodeWordPair(a);
    // For example words 0x0003 and 0x0100 give 0x0103.
    return static_cast<uint16_t>(w[0] | w[1]);
}

std::array<uint16_t, 2> DecodeWordPair(TAnswer a)
{
    CheckLength(a, kAnswerLength);
    return {wire::Word(a, 3), wire::Word(a, 5)};
}

// Each group takes the first timer in kReadTimers order whose mask has its bit; masks[5] is never
// consulted. For example masks[0] 0x0001 and masks[2] 0x0003 give group 0 the entry 1 and group 1
// the entry 3.
std::array<uint8_t, 16> GroupTimersFromMasks(const std::array<uint16_t, 8>& masks)
{
    std::array<uint8_t, 16> groups{};
    for (int g = 0; g < 16; ++g)
        for (uint8_t k : kReadTimers)
            if (masks[k] & (1u << g)) {
                groups[static_cast<std::size_t>(g)] = static_cast<uint8_t>(k + 1);
                break;
            }
    return groups;
}

// Inverse of the table above: the groups whose entry is timer + 1. A 0 entry never matches because
// the sum is formed as int and is at least 1. With that table, timer 2 gives 0x0002.
uint16_t GroupMaskOfTimer(const std::array<uint8_t, 16>& groupTimer, uint8_t timer)
{
    uint16_t mask = 0;
    for (int g = 0; g < 16; ++g)
        if (groupTimer[static_cast<std::size_t>(g)] == timer + 1)
            mask = static_cast<uint16_t>(mask | (1u << g));
    return mask;
}

}  // namespace axo::cmd
