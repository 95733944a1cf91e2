#include "RecordFilters.h"

#include <cmath>

#include "query/LineWriter.h"
#include "store/OleDate.h"
#include "store/TextForms.h"

namespace query {

bool isOnAirAnyValues(const RecordNumbers& record, const OnAirQuery& query)
{
    if (query.languageIndex != 0 && query.languageIndex != record.Langue + 1)
        return false;
    if ((record.Days & store::dayBit(query.weekday)) == 0)
        return false;
    const auto start = store::ole::fastSecondsOfDay(record.STime);
    const auto end = store::ole::fastSecondsOfDay(record.ETime);
    if (!start || !end || *start > query.utcSeconds || *end <= query.utcSeconds)
        return false;
    return isValidOn(record, query.today);
}

bool isOnInHourAnyValues(const RecordNumbers& record, int hour, qint64 today)
{
    const auto start = store::ole::fastSecondsOfDay(record.STime);
    const auto end = store::ole::fastSecondsOfDay(record.ETime);
    return start && end && *start <= hour * 3600 + 59 * 60 && *end >= hour * 3600 + 60 &&
           isValidOn(record, today);
}

namespace {

// The bits of the least number from 0 whose seconds (number x 86400, as
// computed) reach `seconds`. Computing the seconds never decreases with the
// number, so a number gives at least `seconds` exactly when its bits are at
// least these.
quint64 leastReaching(double seconds)
{
    constexpr double PerDay = store::ole::SecondsPerDay;
    if (seconds <= 0)
        return 0;
    double value = seconds / PerDay;
    while (value > 0 && std::nextafter(value, 0.0) * PerDay >= seconds)
        value = std::nextafter(value, 0.0);
    while (value * PerDay < seconds)
        value = std::nextafter(value, 1e300);
    return bitsOf(value);
}

} // namespace

PlainBounds PlainBounds::make(int latestStart, int earliestEnd, qint64 day)
{
    // A number rounds (halves up) to at most n seconds exactly when its seconds
    // are below n + 0.5, and to at least n exactly when they reach n - 0.5. A
    // day number lies on the day its seconds round into.
    constexpr qint64 PerDay = store::ole::SecondsPerDay;
    PlainBounds bounds;
    bounds.startBelow = leastReaching(latestStart + 0.5);
    bounds.endFrom = leastReaching(earliestEnd - 0.5);
    bounds.firstDayBelow = leastReaching(static_cast<double>((day + 1) * PerDay) - 0.5);
    bounds.lastDayFrom = leastReaching(static_cast<double>(day * PerDay) - 0.5);
    return bounds;
}

OnAirQuery OnAirQuery::make(int languageIndex, QDate today, int utcSeconds)
{
    OnAirQuery query;
    query.languageIndex = languageIndex;
    query.weekday = today.dayOfWeek() % 7 + 1; // Qt counts Monday 1 .. Sunday 7
    query.today = store::ole::dayNumberOf(today);
    query.utcSeconds = utcSeconds;
    // On the air: started at or before the second, ending after it.
    query.bounds = PlainBounds::make(utcSeconds, utcSeconds + 1, query.today);
    return query;
}

HourQuery HourQuery::make(int hour, qint64 today)
{
    return {hour, today, PlainBounds::make(hour * 3600 + 59 * 60, hour * 3600 + 60, today)};
}

QString frequencyLine(const ScheduleRecord& record)
{
    return LineWriter(64)
        .field(record.Zone)
        .frequency(record.Freq, QLatin1StringView("  "))
        .text(QLatin1StringView("  "))
        .time(record.STime)
        .text(QLatin1StringView("-"))
        .time(record.ETime)
        .finish();
}

QString frequencyResultLine(const ScheduleRecord& record)
{
    return LineWriter(112)
        .field(record.Station)
        .text(QLatin1StringView(" at "))
        .time(record.STime)
        .text(QLatin1StringView(" - "))
        .time(record.ETime)
        .text(QLatin1StringView(" "))
        .days(record.Days)
        .text(QLatin1StringView(" "))
        .field(record.Zone)
        .finish();
}

std::optional<HourRange> hourRange(const RecordNumbers& record)
{
    const auto start = store::ole::fastSecondsOfDay(record.STime);
    const auto end = store::ole::fastSecondsOfDay(record.ETime);
    if (!start || !end)
        return std::nullopt;
    HourRange range;
    range.first = *start / 3600;
    range.last = *end / 3600 - ((*end / 60) % 60 == 0 ? 1 : 0);
    if (range.first > range.last)
        return std::nullopt;
    return range;
}

QString hourLine(const ScheduleRecord& record)
{
    return LineWriter(96)
        .time(record.STime)
        .text(QLatin1StringView(" - "))
        .time(record.ETime)
        .text(QLatin1StringView(" "))
        .days(record.Days)
        .frequency(record.Freq, QLatin1StringView("  "))
        .text(QLatin1StringView(" kHz "))
        .field(record.ProgName)
        .finish();
}

} // namespace query
