// Date-time values of the logger records: days since 1899-12-30 as a double, the time of day as
// its fraction.
#pragma once

#include <optional>

namespace axo {

struct TDateTimeParts {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int millisecond = 0);
// No value when the parts form no valid date and time (years 1 to 9999).
std::optional<double> TryEncodeDateTime(const TDateTimeParts& parts);
// Parts of a date-time, rounded to the millisecond; 1899-12-30 for a value out of range.
TDateTimeParts DecodeDateTime(double dateTime);

// 2000-01-01 00:00, the epoch of the logger clocks.
inline constexpr double kDate2000 = 36526.0;
inline constexpr double kSecondsPerDay = 86400.0;

// The PC clock as local time.
double NowDateTime();

}  // namespace axo
