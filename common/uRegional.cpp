#include "common/uRegional.h"

#include <QLocale>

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
    if (decimals < 0)
        decimals = 0;
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
    if (const auto dot = s.find('.'); dot != std::string::npos)
        s.replace(dot, 1, FormatSettings().DecimalSeparator);
    return s;
}

}  // namespace axo
