#include "common/uRegional.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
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
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    const std::string sci(buf, r.ptr);
    const auto e = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
    const int exponent = std::stoi(sci.substr(e + 1));
    // Position of the decimal point within digits: before digit index exponent + 1.
    int point = exponent + 1;
    if (point < 0) {
        digits.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    if (static_cast<int>(digits.size()) < point + decimals + 1)
        digits.append(static_cast<size_t>(point + decimals + 1 - static_cast<int>(digits.size())), '0');
    const int keep = point + decimals;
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
    const bool shownZero = digits.find_first_not_of('0') == std::string::npos;
    if (std::signbit(value) && !shownZero)
        out.insert(0, "-");
    return out;
}

}  // namespace axo
