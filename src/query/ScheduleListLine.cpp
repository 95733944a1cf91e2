/*
 * Builds one schedule list line from a record with a single LineWriter chain: validity dates as
 * the regional settings write them, start and end times, days, frequency and programme.
 */
#include "ScheduleListLine.h"

#include "query/LineWriter.h"
#include "store/Regional.h"

namespace query {

QString scheduleListLine(const store::ScheduleRecord& record, const store::Regional& regional)
{
    // Pieces go in the header's order; each call returns the writer, and finish() yields the line.
    return LineWriter(144)
        .text(QLatin1StringView("From "))
        .text(regional.dateText(record.SDate))
        .text(QLatin1StringView(" until "))
        .text(regional.dateText(record.EDate))
        .text(QLatin1StringView("  "))
        .time(record.STime)
        .text(QLatin1StringView("-"))
        .time(record.ETime)
        .text(QLatin1StringView(" "))
        .days(record.Days)
        .frequency(record.Freq, QLatin1StringView(" on  "))
        .text(QLatin1StringView(" kHz  "))
        .field(record.ProgName)
        .finish();
}

} // namespace query
