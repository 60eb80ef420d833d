/*
 * Converts between the records' day-count date-times and calendar parts through Qt, rejecting
 * invalid parts instead of normalising them.
 */
#include "loggers/uLoggerTime.h"

#include "common/uAxoDateTime.h"

#include <QDateTime>

namespace axo {

bool IsValidDate(int year, int month, int day)
{
    // Qt's own date range is wider, so the year bound is kept here.
    return year >= 1 && year <= 9999 && QDate::isValid(year, month, day);
}

bool IsValidTime(int hour, int minute, int second, int millisecond)
{
    return QTime::isValid(hour, minute, second, millisecond);
}

std::optional<double> TryEncodeDateTime(const TDateTimeParts& p)
{
    if (!IsValidDate(p.Year, p.Month, p.Day) || !IsValidTime(p.Hour, p.Minute, p.Second, p.Millisecond))
        return std::nullopt;
    // Building the QDateTime in UTC keeps the parts from being moved by a local daylight-saving
    // gap.
    return QDateTimeToDateTime(
        QDateTime(QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Minute, p.Second, p.Millisecond), Qt::UTC));
}

TDateTimeParts DecodeDateTime(double dateTime)
{
    TDateTimeParts p;
    const QDateTime q = DateTimeToQDateTime(dateTime);
    // An invalid conversion leaves the default parts, 1899-12-30 00:00:00.
    if (!q.isValid())
        return p;
    p.Year = q.date().year();
    p.Month = q.date().month();
    p.Day = q.date().day();
    p.Hour = q.time().hour();
    p.Minute = q.time().minute();
    p.Second = q.time().second();
    p.Millisecond = q.time().msec();
    return p;
}

double NowDateTime()
{
    return DateTimeNow();
}

}  // namespace axo
