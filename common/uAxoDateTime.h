// Date and time display formats from the regional formats as they were at program start
// (common/uRegional.h), and the conversion of date-times: days since 1899-12-30 as a double,
// the fraction being the time of day, without any time zone.
#pragma once

#include <QDateTime>

#include <string>

namespace axo {

using TDateTime = double;

// Kinds 0 to 6 (date and long time, the same with milliseconds, long time, long time with
// milliseconds, short date, "HH:mm", short date with "HH:mm"); any other kind gives "".
// The texts use Qt's date-time format letters.
std::string GetDateTimeFormat(int kind);
// The date-time formatted with the format of that kind; "" for a date-time out of range.
std::string FormatDateTimeKind(int kind, TDateTime value);

// Invalid for NaN, infinities and dates outside the years 100 to 9999. A negative value counts
// days backwards, its time of day from its fraction's magnitude, as the date-time type does.
QDateTime DateTimeToQDateTime(TDateTime value);
// The clock fields of the value as they stand (no time-zone conversion); NaN when invalid.
TDateTime QDateTimeToDateTime(const QDateTime& value);
// The local wall-clock time as a date-time.
TDateTime DateTimeNow();

}  // namespace axo
