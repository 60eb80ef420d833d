/*
 * Converts text between UTF-8 and Windows-1252, one character at a time. The 32-entry table gives
 * the code points of bytes 0x80 to 0x9F and serves both ways: Win1252ToUtf8 indexes it by byte,
 * and ToWin1252 searches it by code point. All other bytes equal their code points. Utf8ToWin1252
 * first checks each sequence with DecodeUtf8, then maps it, writing '?' for what cannot be decoded
 * or cannot be held.
 */
#include "common/uAnsiText.h"

#include <array>
#include <cstdint>

namespace axo {

namespace {

// Code points of the bytes 0x80 to 0x9F; the unassigned ones keep their own number.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only called with table entries or single bytes, all below 0x10000, so three bytes is the widest
// form needed; 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// ASCII and 0xA0 to 0xFF keep their number. The rest is looked up in the table, where the five
// unassigned bytes find their own number, so U+2026 gives 0x85 and anything else gives '?'.
char ToWin1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when it is not valid UTF-8.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp)
{
    const auto b0 = static_cast<uint8_t>(s[i]);
    std::size_t len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Needs i < s.size(); a sequence cut off by the end of the text is invalid.
    if (s.size() - i < len)
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values above U+10FFFF and UTF-16 surrogates; C0 80, for example,
    // decodes to 0, which is below its minimum of 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

std::string Utf8ToWin1252(std::string_view utf8)
{
    std::string out;
    // Every valid sequence and every bad byte yields one output byte, so the result is never
    // longer than the input.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(utf8, i, cp);
        // Skipping a single byte lets the bytes after it be decoded afresh.
        if (len == 0) {
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(ToWin1252(cp));
        i += len;
    }
    return out;
}

std::string Win1252ToUtf8(std::string_view ansi)
{
    std::string out;
    // Leaves room for a quarter more. Bytes 0x80 to 0xFF take two or three UTF-8 bytes, and the
    // string grows past this when needed.
    out.reserve(ansi.size() + ansi.size() / 4);
    for (const char c : ansi) {
        const auto b = static_cast<uint8_t>(c);
        AppendUtf8(out, (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char32_t(b));
    }
    return out;
}

}  // namespace axo
