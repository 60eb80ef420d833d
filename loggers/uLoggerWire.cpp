#include "loggers/uLoggerWire.h"

#include "link/uExceptions.h"
#include "loggers/uLoggerCommon.h"

#include <bit>
#include <cmath>

namespace axo::wire {
namespace {

void Need(std::size_t size, std::size_t k, std::size_t n)
{
    if (k > size || size - k < n)
        throw EAxo(err::kBadAnswer, "answer too short: " + std::to_string(k + n) + " bytes needed, " +
                                        std::to_string(size) + " present");
}

// Windows-1252 0x80 to 0x9F; the five unused positions map to the C1 control of the same number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& s, char32_t cp)
{
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

uint8_t Cp1252Of(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<uint8_t>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == cp)
            return static_cast<uint8_t>(0x80 + i);
    return '?';
}

// Code points of a UTF-8 text; a malformed sequence counts as one unknown character.
std::vector<char32_t> CodePoints(const std::string& s)
{
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<uint8_t>(s[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        for (int j = 1; ok && j <= extra; ++j) {
            const auto cc = static_cast<uint8_t>(s[i + static_cast<std::size_t>(j)]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace

uint16_t Word(std::span<const uint8_t> b, std::size_t k)
{
    Need(b.size(), k, 2);
    return static_cast<uint16_t>(b[k] | (b[k + 1] << 8));
}

int16_t SignedWord(std::span<const uint8_t> b, std::size_t k)
{
    return static_cast<int16_t>(Word(b, k));
}

uint32_t Long(std::span<const uint8_t> b, std::size_t k)
{
    Need(b.size(), k, 4);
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
    return std::bit_cast<float>((uint32_t{b[k]} << 8) | (uint32_t{b[k + 1]} << 16) | (uint32_t{b[k + 2]} << 24));
}

void PutSingle3(std::span<uint8_t> b, std::size_t k, float x)
{
    Need(b.size(), k, 3);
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
    while (first < last && bytes[first] <= ' ')
        ++first;
    while (last > first && bytes[last - 1] <= ' ')
        --last;
    std::string s;
    for (std::size_t i = first; i < last; ++i) {
        const uint8_t c = bytes[i];
        AppendUtf8(s, c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char32_t{c});
    }
    return s;
}

std::vector<uint8_t> TextToWire(const std::string& utf8, std::size_t width)
{
    std::vector<uint8_t> out;
    out.reserve(width);
    for (char32_t cp : CodePoints(utf8)) {
        if (out.size() == width)
            break;
        out.push_back(Cp1252Of(cp));
    }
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
    c.Year = static_cast<uint8_t>(p.Year - 2000);
    return c;
}

std::optional<double> DateTimeOf(const TClockBytes& c)
{
    return TryEncodeDateTime({2000 + c.Year, c.Month + 1, c.Day + 1, c.Hour, c.Minute, c.Second, 0});
}

TClockWrite PackClockWrite(const TClockBytes& c)
{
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
    if (!(std::fabs(d) < limitSeconds))
        return std::nullopt;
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
    return {static_cast<uint8_t>(code & 7), static_cast<uint8_t>((code >> 3) & 7)};
}

}  // namespace axo::wire
