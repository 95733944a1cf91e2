#pragma once

#include <optional>

#include <QDate>
#include <QtGlobal>

namespace store::ole {

// Date values are OLE Automation dates: whole days since 30 December 1899, the
// fraction being the time of day. A value is rounded to the nearest whole second
// before it is split. NaN, infinities and values outside years 100..9999 are no
// date: every function below gives nullopt for them.

constexpr int SecondsPerDay = 86400;

// The value as a whole number of seconds since 30 December 1899 00:00.
std::optional<qint64> totalSeconds(double value);
// The day part (negative before 30 December 1899).
std::optional<qint64> dayNumber(double value);
// The time-of-day part in seconds, 0..86399.
std::optional<int> secondsOfDay(double value);

// The same for the values that the scans meet nearly always: a time of day
// with whole part 0, and a day with fraction 0 from 1900 on. Anything else
// takes the general path above.
inline std::optional<int> fastSecondsOfDay(double value)
{
    if (value >= 0.0 && value < 0.99) {
        // Rounds half away from zero like the general path; taking the whole
        // part off a positive double is exact.
        const double seconds = value * SecondsPerDay;
        const int whole = static_cast<int>(seconds);
        return seconds - whole >= 0.5 ? whole + 1 : whole;
    }
    return secondsOfDay(value);
}
inline std::optional<qint64> fastDayNumber(double value)
{
    if (value >= 1.0 && value <= 2958465.0) {
        const auto day = static_cast<qint64>(value);
        if (static_cast<double>(day) == value)
            return day;
    }
    return dayNumber(value);
}

// The calendar date of a day value.
std::optional<QDate> toDate(double value);
// The day value of a calendar date (fraction 0).
double fromDate(QDate date);
// The time value of a time of day: (h*3600+m*60+s)/86400.
double fromTime(int hours, int minutes, int seconds = 0);
// The day number of a calendar date.
qint64 dayNumberOf(QDate date);

} // namespace store::ole
