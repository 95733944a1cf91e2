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

// The calendar date of a day value.
std::optional<QDate> toDate(double value);
// The day value of a calendar date (fraction 0).
double fromDate(QDate date);
// The time value of a time of day: (h*3600+m*60+s)/86400.
double fromTime(int hours, int minutes, int seconds = 0);
// The day number of a calendar date.
qint64 dayNumberOf(QDate date);

} // namespace store::ole
