/*
 * Reads and writes the protocol's fixed-layout fields. Every accessor checks its offset through
 * Need, which throws EAxo with the needed and present sizes, so a short answer fails instead of
 * reading past the buffer. The clock, calibration-date and info-area helpers build on the word,
 * text and date converters. The limit-code helpers pack two small codes into one byte.
 */
#include "loggers/uLoggerWire.h"

#include "common/uAnsiText.h"

#include "link/uExceptions1V0.h"
#include "link/uLoggerFrame.h"
#include "loggers/uLoggerCommon.h"

#include <bit>
#include <cmath>

namespace axo::wire {
namespace {

void Need(std::size_t size, std::size_t k, std::size_t n)
{
    // k is tested first so that size - k cannot wrap; with 5 bytes, k 4 and n 2 the message says 6
    // needed, 5 present.
    if (k > size || size - k < n)
        throw EAxo(err::kBadAnswer, "answer too short: " + std::to_string(k + n) + " bytes needed, " +
                                        std::to_string(size) + " present");
}

}  // namespace

uint16_t Word(std::span<const uint8_t> b, std::size_t k)
{
    Need(b.size(), k, 2);
    return LittleEndianWord(b, k);
}

int16_t SignedWord(std::span<const uint8_t> b, std::size_t k)
{
    return static_cast<int16_t>(Word(b, k));
}

uint32_t Long(std::span<const uint8_t> b, std::size_t k)
{
    Need(b.size(), k, 4);
    // Low word first: bytes 01 02 03 04 give 0x04030201.
    return uint32_t{Word(b, k)} | (uint32_t{Word(b, k + 2)} << 16);
}

void PutWord(std::span<uint8_t> b, std::size_t k, uint16_t v)
{
    Need(b.size(), k, 2);
    b[k] = static_cast<uint8_t>(v & 0xFF);
    b[k + 1] = static_cast<uint8_t>(v >> 8);
}

void PutLong(std::span<uint8_t> b, std::size_t k, uint32_t v)
{
    PutWord(b, k, static_cast<uint16_t>(v & 0xFFFF));
    PutWord(b, k + 2, static_cast<uint16_t>(v >> 16));
}

float Single3(std::span<const uint8_t> b, std::size_t k)
{
    Need(b.size(), k, 3);
    // Bytes 00 80 3F give 0x3F800000, that is 1.0; the byte not sent is read as 0.
    return std::bit_cast<float>((uint32_t{b[k]} << 8) | (uint32_t{b[k + 1]} << 16) | (uint32_t{b[k + 2]} << 24));
}

void PutSingle3(std::span<uint8_t> b, std::size_t k, float x)
{
    Need(b.size(), k, 3);
    // The low 8 bits of the single are cut off, not rounded.
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    b[k] = static_cast<uint8_t>(bits >> 8);
    b[k + 1] = static_cast<uint8_t>(bits >> 16);
    b[k + 2] = static_cast<uint8_t>(bits >> 24);
}

float Single4(std::span<const uint8_t> b, std::size_t k)
{
    return std::bit_cast<float>(Long(b, k));
}

void PutSingle4(std::span<uint8_t> b, std::size_t k, float x)
{
    PutLong(b, k, std::bit_cast<uint32_t>(x));
}

std::string TextFromWire(std::span<const uint8_t> bytes)
{
    std::size_t first = 0;
    std::size_t last = bytes.size();
    // Every byte up to and including the blank (0x20) is trimmed, so an all-blank or all-zero
    // field gives an empty text.
    while (first < last && bytes[first] <= ' ')
        ++first;
    while (last > first && bytes[last - 1] <= ' ')
        --last;
    return Win1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()) + first, last - first));
}

std::vector<uint8_t> TextToWire(const std::string& utf8, std::size_t width)
{
    const std::string ansi = Utf8ToWin1252(utf8);  // one byte per character
    // Cutting after the conversion means width counts characters, one byte each.
    std::vector<uint8_t> out(ansi.begin(), ansi.begin() + static_cast<std::ptrdiff_t>(std::min(width, ansi.size())));
    out.resize(width, ' ');
    return out;
}

TClockBytes ClockBytesOf(double dateTime)
{
    const TDateTimeParts p = DecodeDateTime(dateTime);
    TClockBytes c;
    c.Second = static_cast<uint8_t>(p.Second);
    c.Minute = static_cast<uint8_t>(p.Minute);
    c.Hour = static_cast<uint8_t>(p.Hour);
    c.Day = static_cast<uint8_t>(p.Day - 1);
    c.Month = static_cast<uint8_t>(p.Month - 1);
    // The cast to uint8_t wraps years outside 2000 to 2255; 1999 becomes 255.
    c.Year = static_cast<uint8_t>(p.Year - 2000);
    return c;
}

std::optional<double> DateTimeOf(const TClockBytes& c)
{
    // Milliseconds are not on the wire; a month byte of 12 makes month 13 and gives no value.
    return TryEncodeDateTime({2000 + c.Year, c.Month + 1, c.Day + 1, c.Hour, c.Minute, c.Second, 0});
}

TClockWrite PackClockWrite(const TClockBytes& c)
{
    // Hours and day - 1 fit in 5 bits, so the top 3 bits of each carry seconds: 45 (0b101101) puts
    // 5 above the hour and 5 above the day.
    return {c.Minute, static_cast<uint8_t>(c.Hour | ((c.Second & 7) << 5)),
            static_cast<uint8_t>(c.Day | (((c.Second >> 3) & 7) << 5)), c.Month, c.Year};
}

TClockBytes UnpackClockWrite(const TClockWrite& w)
{
    TClockBytes c;
    c.Second = static_cast<uint8_t>((w.HourSec >> 5) | ((w.DaySec >> 5) << 3));
    c.Minute = w.Minute;
    c.Hour = w.HourSec & 0x1F;
    c.Day = w.DaySec & 0x1F;
    c.Month = w.Month;
    c.Year = w.Year;
    return c;
}

std::optional<int32_t> ClockOffsetSeconds(double pcTime, double loggerTime, double limitSeconds)
{
    const double d = (pcTime - loggerTime) * kSecondsPerDay;
    // The negated test also rejects a NaN difference; half a day is 43200 s and gives no value
    // under a 3600 s limit.
    if (!(std::fabs(d) < limitSeconds))
        return std::nullopt;
    // trunc turns a difference of -1.7 s into an offset of -1.
    return static_cast<int32_t>(std::trunc(d));
}

std::array<uint8_t, 3> CalibrationDateBytes(double date)
{
    const TDateTimeParts p = DecodeDateTime(date);
    if (p.Year < 2000 || p.Year > 2099)
        return {0, 0, 0};
    return {static_cast<uint8_t>(p.Year - 2000), static_cast<uint8_t>(p.Month - 1), static_cast<uint8_t>(p.Day - 1)};
}

double CalibrationDateOf(uint8_t year, uint8_t month, uint8_t day)
{
    return TryEncodeDateTime({2000 + year, month + 1, day + 1, 0, 0, 0, 0}).value_or(kDate2000);
}

TInfoArea EncodeInfoArea(const TInfoContent& content)
{
    // Bytes 0 to 11 hold the name, 12 to 14 the date, 15 the flags and 16 to 23 the text, so every
    // byte is written.
    TInfoArea a{};
    const auto name = TextToWire(content.Name, 12);
    const auto text = TextToWire(content.CalibrationText, 8);
    const auto date = CalibrationDateBytes(content.CalibrationDate);
    std::copy(name.begin(), name.end(), a.begin());
    std::copy(date.begin(), date.end(), a.begin() + 12);
    a[15] = content.Flags;
    std::copy(text.begin(), text.end(), a.begin() + 16);
    return a;
}

TInfoContent DecodeInfoArea(const TInfoArea& area)
{
    const std::span<const uint8_t> a(area);
    TInfoContent c;
    c.Name = TextFromWire(a.subspan(0, 12));
    c.CalibrationDate = CalibrationDateOf(a[12], a[13], a[14]);
    c.Flags = a[15];
    c.CalibrationText = TextFromWire(a.subspan(16, 8));
    return c;
}

uint8_t LimitCodeTwoState(uint8_t mode1, uint8_t mode2)
{
    // Modes 1 and 2 give 1 and 3 for limit 1, and 4 and 12 for limit 2; other modes give 0. Modes
    // 2 and 1 give 7.
    const uint8_t c1 = mode1 == 1 ? 1 : mode1 == 2 ? 3 : 0;
    const uint8_t c2 = mode2 == 1 ? 4 : mode2 == 2 ? 12 : 0;
    return static_cast<uint8_t>(c1 + c2);
}

uint8_t LimitCodeThreeBit(uint8_t code1, uint8_t code2)
{
    return static_cast<uint8_t>((code2 & 7) * 8 + (code1 & 7));
}

uint8_t LimitCodeByte(uint8_t limitKind, uint8_t mode1, uint8_t mode2)
{
    return limitKind == 1 ? LimitCodeTwoState(mode1, mode2) : LimitCodeThreeBit(mode1, mode2);
}

TLimitCodes SplitLimitCode(uint8_t code)
{
    // Inverse of LimitCodeThreeBit: 43 gives code 3 for limit 1 and code 5 for limit 2.
    return {static_cast<uint8_t>(code & 7), static_cast<uint8_t>((code >> 3) & 7)};
}

}  // namespace axo::wire
