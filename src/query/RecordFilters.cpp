#include "RecordFilters.h"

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

OnAirQuery OnAirQuery::make(int languageIndex, QDate today, int utcSeconds)
{
    OnAirQuery query;
    query.languageIndex = languageIndex;
    query.weekday = today.dayOfWeek() % 7 + 1; // Qt counts Monday 1 .. Sunday 7
    query.today = store::ole::dayNumberOf(today);
    query.utcSeconds = utcSeconds;
    return query;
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
