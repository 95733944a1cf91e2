#include "OleDate.h"

#include <cmath>

namespace store::ole {

namespace {
const QDate Epoch(1899, 12, 30);
// Day numbers of 1 January 100 and 31 December 9999.
const qint64 FirstDay = Epoch.daysTo(QDate(100, 1, 1));
const qint64 LastDay = Epoch.daysTo(QDate(9999, 12, 31));
} // namespace

std::optional<qint64> totalSeconds(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Outside the years 100..9999 (with a day's margin) before any conversion,
    // so that the multiplication below cannot overflow.
    if (value < static_cast<double>(FirstDay) - 1 || value > static_cast<double>(LastDay) + 1)
        return std::nullopt;
    const qint64 seconds = std::llround(value * SecondsPerDay);
    const qint64 day = seconds / SecondsPerDay; // toward zero, as OLE dates split
    if (day < FirstDay || day > LastDay)
        return std::nullopt;
    return seconds;
}

std::optional<qint64> dayNumber(double value)
{
    const auto seconds = totalSeconds(value);
    if (!seconds)
        return std::nullopt;
    return *seconds / SecondsPerDay;
}

std::optional<int> secondsOfDay(double value)
{
    const auto seconds = totalSeconds(value);
    if (!seconds)
        return std::nullopt;
    return static_cast<int>(std::abs(*seconds % SecondsPerDay));
}

std::optional<QDate> toDate(double value)
{
    const auto day = dayNumber(value);
    if (!day)
        return std::nullopt;
    return Epoch.addDays(*day);
}

double fromDate(QDate date)
{
    return static_cast<double>(Epoch.daysTo(date));
}

double fromTime(int hours, int minutes, int seconds)
{
    return (hours * 3600 + minutes * 60 + seconds) / static_cast<double>(SecondsPerDay);
}

qint64 dayNumberOf(QDate date)
{
    return Epoch.daysTo(date);
}

} // namespace store::ole
