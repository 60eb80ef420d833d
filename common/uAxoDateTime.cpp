/*
 * Converts between QDateTime and day counts from 1899-12-30 held in doubles, and formats them by a
 * numbered kind built from the regional settings. Whole days come from the integer part and the
 * time of day from the fraction. Negative values keep sign and magnitude apart, a layout
 * QDateTimeToDateTime writes back the same way. DateTimeToQDateTime builds UTC values, so
 * formatting adds no zone shift. Bad input becomes an invalid QDateTime or NaN, and formatting
 * then gives an empty string.
 */
#include "common/uAxoDateTime.h"

#include "common/uRegional.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace axo {
namespace {

constexpr qint64 kMsPerDay = 86400000;
// 0001-01-01 to 9999-12-31 in days from 1899-12-30, with room to spare.
constexpr double kMinDays = -657434.0;
constexpr double kMaxDays = 2958466.0;

QDate Epoch()
{
    return QDate(1899, 12, 30);
}

}  // namespace

std::string GetDateTimeFormat(int kind)
{
    const TFormatSettings& fs = FormatSettings();
    // Adds the decimal separator and 'zzz' for milliseconds unless the format already contains a
    // 'z'.
    auto withMs = [&](std::string f) {
        if (f.find('z') == std::string::npos)
            f += fs.DecimalSeparator + "zzz";
        return f;
    };
    switch (kind) {
    case 0: return fs.ShortDateFormat + " " + fs.LongTimeFormat;
    case 1: return withMs(GetDateTimeFormat(0));
    case 2: return fs.LongTimeFormat;
    case 3: return withMs(GetDateTimeFormat(2));
    case 4: return fs.ShortDateFormat;
    case 5: return "HH:mm";
    case 6: return fs.ShortDateFormat + " HH:mm";
    // Unknown kinds give an empty format, which FormatDateTimeKind turns into an empty result.
    default: return {};
    }
}

std::string FormatDateTimeKind(int kind, TDateTime value)
{
    const QDateTime dt = DateTimeToQDateTime(value);
    const std::string format = GetDateTimeFormat(kind);
    if (!dt.isValid() || format.empty())
        return {};
    return QLocale::system().toString(dt, QString::fromStdString(format)).toStdString();
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    // NaN, infinities and values outside the year range give an invalid QDateTime.
    if (!std::isfinite(value) || value < kMinDays || value > kMaxDays)
        return {};
    qint64 days;
    qint64 ms;
    if (value >= 0) {
        // Rounding the total milliseconds first lets a fraction carry into the next day: 1.5 gives
        // day 1 and 43200000 ms, which is 1899-12-31 12:00.
        const qint64 total = std::llround(value * static_cast<double>(kMsPerDay));
        days = total / kMsPerDay;
        ms = total % kMsPerDay;
    } else {
        const double whole = std::trunc(value);
        days = static_cast<qint64>(whole);
        // Below zero, the integer part counts days back and the fraction runs forward in the day,
        // so -1.25 is 1899-12-29 06:00; the clamp keeps rounding from reaching a full day.
        ms = std::min<qint64>(std::llround(std::fabs(value - whole) * static_cast<double>(kMsPerDay)), kMsPerDay - 1);
    }
    const QDate date = Epoch().addDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::UTC);
}

TDateTime QDateTimeToDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    const double days = static_cast<double>(Epoch().daysTo(value.date()));
    const double frac = static_cast<double>(value.time().msecsSinceStartOfDay()) / static_cast<double>(kMsPerDay);
    // Mirrors the negative layout: day -1 at 06:00 gives -1 - 0.25 = -1.25.
    return days >= 0 ? days + frac : days - frac;
}

TDateTime DateTimeNow()
{
    // currentDateTime is local time, so the value is the local wall clock.
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

}  // namespace axo
