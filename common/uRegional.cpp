/*
 * Keeps one process-wide snapshot of the regional formats and converts numbers to and from text
 * with its decimal separator. The snapshot is filled from the system locale on the first
 * FormatSettings call, unless SetFormatSettings has already filled it. FormatFixed rounds by hand
 * on the decimal digits of an 18-digit scientific rendering. FloatToText lets std::to_chars round
 * to the wanted significant digits and then places the decimal point itself. TextToFloat rewrites
 * the input into a plain text with '.' before std::from_chars reads it, so the C library's locale
 * plays no part anywhere.
 */
#include "common/uRegional.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace axo {
namespace {

TFormatSettings FromSystem()
{
    const QLocale loc = QLocale::system();
    TFormatSettings s;
    s.DecimalSeparator = loc.decimalPoint().toStdString();
    s.ThousandSeparator = loc.groupSeparator().toStdString();
    s.ShortDateFormat = loc.dateFormat(QLocale::ShortFormat).toStdString();
    s.LongTimeFormat = loc.timeFormat(QLocale::LongFormat).toStdString();
    // The long time format of a Qt locale may carry a time-zone name; the snapshot keeps the clock part.
    for (const char* tz : {" t", "t ", "t"}) {
        if (auto p = s.LongTimeFormat.find(tz); p != std::string::npos) {
            s.LongTimeFormat.erase(p, std::char_traits<char>::length(tz));
            break;
        }
    }
    return s;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips a run of digits; returns how many there were.
std::size_t SkipDigits(std::string_view s, std::size_t& i)
{
    const std::size_t start = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return i - start;
}

// Guards the first fill of g_settings, so the system locale is read at most once.
std::once_flag g_once;
TFormatSettings g_settings;

}  // namespace

const TFormatSettings& FormatSettings()
{
    std::call_once(g_once, [] { g_settings = FromSystem(); });
    return g_settings;
}

void SetFormatSettings(const TFormatSettings& settings)
{
    // Uses up the once flag, so a later FormatSettings call cannot overwrite the injected snapshot
    // with the system's.
    std::call_once(g_once, [] {});
    g_settings = settings;
}

std::string FormatFixed(double value, int decimals)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    decimals = std::clamp(decimals, 0, 18);
    // Like the display routines of the original programs: 18 significant digits, then the last
    // kept digit rounded half away from zero (1.25 shows as 1.3 with one decimal).
    char buf[64];
    // Seventeen decimals in scientific form give 18 significant digits, such as
    // "1.25000000000000000e+00" for 1.25.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    const std::string sci(buf, r.ptr);
    const auto e = sci.find('e');
    // The first digit plus those after the point, with the point dropped: 18 digits in all,
    // "125000000000000000" for 1.25, with exponent 0.
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
    const int exponent = std::stoi(sci.substr(e + 1));
    // Position of the decimal point within digits: before digit index exponent + 1.
    int point = exponent + 1;
    // Values below 0.1 get leading zeros. For 0.05 the exponent is -2 and point is -1, so one '0'
    // is prepended and point becomes 0.
    if (point < 0) {
        digits.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    // Pads so that the digit at index keep, which decides the rounding, always exists.
    if (static_cast<int>(digits.size()) < point + decimals + 1)
        digits.append(static_cast<size_t>(point + decimals + 1 - static_cast<int>(digits.size())), '0');
    const int keep = point + decimals;
    // Half away from zero, because the sign is added only at the end. For 1.25 with one decimal,
    // keep is 2 and digits[2] is '5', so "12" becomes "13", which shows as 1.3.
    bool carry = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    for (int i = keep - 1; carry && i >= 0; --i) {
        if (digits[static_cast<size_t>(i)] == '9') {
            digits[static_cast<size_t>(i)] = '0';
        } else {
            ++digits[static_cast<size_t>(i)];
            carry = false;
        }
    }
    // The carry ran past every digit, which were all nines. For 9.96 with one decimal, "99"
    // becomes "00", then "100" with point 2, which shows as "10.0".
    if (carry) {
        digits.insert(digits.begin(), '1');
        ++point;
    }
    std::string intPart = point > 0 ? digits.substr(0, static_cast<size_t>(point)) : "";
    if (intPart.empty())
        intPart = "0";
    std::string out = intPart;
    if (decimals > 0)
        out += FormatSettings().DecimalSeparator + digits.substr(static_cast<size_t>(point));
    // A value that rounds to all zeros, such as -0.004 with two decimals or -0.0, shows without a
    // minus sign.
    const bool shownZero = digits.find_first_not_of('0') == std::string::npos;
    if (std::signbit(value) && !shownZero)
        out.insert(0, "-");
    return out;
}

std::optional<double> TextToFloat(std::string_view text)
{
    return TextToFloat(text, FormatSettings().DecimalSeparator);
}

std::optional<double> TextToFloat(std::string_view text, std::string_view decimalSeparator)
{
    // Only sign, digits, one separator and an exponent: no blanks, group separators, "inf" or "nan".
    std::string plain;
    std::size_t i = 0;
    // The '+' is dropped because std::from_chars accepts no leading plus sign.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    std::size_t start = i;
    std::size_t digits = SkipDigits(text, i);
    plain.append(text.substr(start, i - start));
    // An empty separator admits no fractional part at all. With "," as the separator, "1,5"
    // becomes "1.5", while "1.5" stops at the '.' and is then rejected as trailing text.
    if (!decimalSeparator.empty() && text.substr(i, decimalSeparator.size()) == decimalSeparator) {
        i += decimalSeparator.size();
        plain += '.';
        start = i;
        digits += SkipDigits(text, i);
        plain.append(text.substr(start, i - start));
    }
    // Digits are counted over both parts, so ".5" and "5." are accepted, but "", "-" and "," are
    // not.
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        start = i;
        if (SkipDigits(text, i) == 0)
            return std::nullopt;
        plain.append(text.substr(start, i - start));
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // Out-of-range texts such as "1e400" make from_chars fail; those and any non-finite result
    // give nullopt.
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> TextToInt32(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    // Accumulates in 64 bits and stops as soon as the magnitude passes 2147483648, the magnitude
    // of INT32_MIN, so the sum never grows far.
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Only the positive bound is left to check: "-2147483648" passes, "2147483648" does not.
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string FloatToText(double value)
{
    return FloatToText(value, FormatSettings().DecimalSeparator);
}

std::string FloatToText(double value, std::string_view decimalSeparator)
{
    return FloatToText(value, 15, decimalSeparator);
}

std::string FloatToText(double value, int significantDigits)
{
    return FloatToText(value, significantDigits, FormatSettings().DecimalSeparator);
}

std::string FloatToText(double value, int significantDigits, std::string_view decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    // Both +0 and -0 give "0".
    if (value == 0)
        return "0";
    // The significant digits, rounded; the exponent is that of the rounded value.
    const int precision = std::clamp(significantDigits, 1, 15) - 1;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision);
    const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    const auto ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (IsDigit(c))
            digits += c;
    // Trailing zeros of the mantissa are dropped, keeping at least one digit.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());

    std::string out = value < 0 ? "-" : "";
    // Fixed form for exponents from -5 to 14. For 1234.5 the digits are "12345" with exponent 3,
    // which gives "1234" plus the separator plus "5". For 1e14 the single digit is padded with 14
    // zeros. For 0.00012 the exponent is -4, which gives "0" plus the separator plus "00012".
    if (exponent < 15 && exponent >= -5) {
        if (exponent >= 0) {
            const auto intDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= intDigits) {
                out += digits + std::string(intDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, intDigits);
                out += decimalSeparator;
                out += digits.substr(intDigits);
            }
        } else {
            out += "0";
            out += decimalSeparator;
            out += std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += decimalSeparator;
        out += digits.substr(1);
    }
    // Otherwise scientific, with mantissa digits and an unpadded exponent: 1.5e-7 gives "1" plus
    // the separator plus "5E-7".
    return out + "E" + std::to_string(exponent);
}

}  // namespace axo
