/*
 * Decodes data-file records into Schedule values with real UTC dates and answers when they are on
 * the air. Each question walks calendar days: takesPlaceOn decides whether a day has an
 * occurrence, and occurrenceOn builds its start and end on that same date. Because neverOnAir
 * schedules are excluded, every occurrence ends on the date it starts. The loaders scan a
 * ScheduleStore through an optional filter and keep records whose times and dates decode.
 */
#include "Schedule.h"

#include <set>

#include "store/OleDate.h"
#include "store/ScheduleRecord.h"
#include "store/ScheduleStore.h"
#include "store/TextForms.h"

namespace favourites {

namespace {

// 23 × 3600 + 59 × 60 = 86340 seconds.
constexpr int LastMinute = 23 * 3600 + 59 * 60; // 23:59, where the importer cuts at midnight

QDateTime utcAt(QDate day, int seconds)
{
    // An end of 0 seconds would give 00:00 on the same date, before the start. takesPlaceOn never
    // lets such a schedule through.
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(seconds * 1000), Qt::UTC);
}

QString textOf(const auto& field)
{
    return store::withoutTrailingBlanks(store::fullText(field));
}

} // namespace

std::optional<Schedule> Schedule::of(const store::ScheduleRecord& record)
{
    const std::optional<int> start = store::ole::secondsOfDay(record.STime);
    const std::optional<int> end = store::ole::secondsOfDay(record.ETime);
    const std::optional<QDate> first = store::ole::toDate(record.SDate);
    const std::optional<QDate> last = store::ole::toDate(record.EDate);
    if (!start || !end || !first || !last)
        return std::nullopt;
    return Schedule{.station = textOf(record.Station),
                    .programme = textOf(record.ProgName),
                    .zone = textOf(record.Zone),
                    .freqKhz = record.Freq,
                    .startSeconds = *start,
                    .endSeconds = *end,
                    .firstDay = *first,
                    .lastDay = *last,
                    .days = record.Days,
                    .langue = record.Langue};
}

int weekdayOf(QDate day)
{
    // Qt counts Monday 1 to Sunday 7, so % 7 + 1 maps Sunday 7 to 1, Monday 1 to 2 and Saturday 6
    // to 7.
    return day.dayOfWeek() % 7 + 1;
}

bool Schedule::takesPlaceOn(QDate day) const
{
    // neverOnAir is checked first, so a schedule ending at or before its start has no day at all.
    return !neverOnAir() && day >= firstDay && day <= lastDay &&
           (days & store::dayBit(weekdayOf(day))) != 0;
}

Occurrence occurrenceOn(const Schedule& schedule, QDate day)
{
    return {utcAt(day, schedule.startSeconds), utcAt(day, schedule.endSeconds)};
}

std::optional<QDate> firstOccurrenceDay(const Schedule& schedule)
{
    // Each weekday falls once in any seven consecutive days. If none of the first seven days
    // within the dates has an occurrence, no later day can, so the search stops after seven.
    for (QDate day = schedule.firstDay;
         day <= schedule.lastDay && day < schedule.firstDay.addDays(7); day = day.addDays(1)) {
        if (schedule.takesPlaceOn(day))
            return day;
    }
    return std::nullopt;
}

std::optional<QDate> lastOccurrenceDay(const Schedule& schedule)
{
    // The same seven-day bound, walking back from lastDay.
    for (QDate day = schedule.lastDay;
         day >= schedule.firstDay && day > schedule.lastDay.addDays(-7); day = day.addDays(-1)) {
        if (schedule.takesPlaceOn(day))
            return day;
    }
    return std::nullopt;
}

std::optional<Occurrence> occurrenceAt(const Schedule& schedule, const QDateTime& moment)
{
    const QDate today = moment.toUTC().date();
    for (const QDate day : {today.addDays(-1), today}) {
        if (!schedule.takesPlaceOn(day))
            continue;
        const Occurrence occurrence = occurrenceOn(schedule, day);
        if (occurrence.start <= moment && moment < occurrence.end)
            return occurrence;
    }
    return std::nullopt;
}

std::optional<Occurrence> nextStart(const Schedule& schedule, const QDateTime& moment,
                                    const QDateTime& until)
{
    // The search runs through the date of `until` inclusive. An occurrence starting exactly at
    // `moment` does not count.
    for (QDate day = moment.toUTC().date(); day <= until.toUTC().date(); day = day.addDays(1)) {
        if (!schedule.takesPlaceOn(day))
            continue;
        const Occurrence occurrence = occurrenceOn(schedule, day);
        if (occurrence.start > moment && occurrence.start < until)
            return occurrence;
    }
    return std::nullopt;
}

bool continuesBroadcast(const Schedule& schedule, QDate day, const std::vector<Schedule>& others)
{
    // Only a part starting at 00:00 can continue a split broadcast. For a Monday 23:00–23:59
    // record and a Tuesday 00:00–01:00 record of the same station and kHz, the Tuesday occurrence
    // continues.
    if (schedule.startSeconds != 0)
        return false;
    const QDate before = day.addDays(-1);
    for (const Schedule& other : others) {
        if (other.station == schedule.station && other.freqKhz == schedule.freqKhz &&
            other.endSeconds == LastMinute && other.startSeconds < LastMinute &&
            other.takesPlaceOn(before))
            return true;
    }
    return false;
}

QString stationOf(const store::ScheduleRecord& record)
{
    return textOf(record.Station);
}

store::Result<std::vector<Schedule>>
loadSchedules(store::ScheduleStore& scheduleStore,
              const std::function<bool(const store::ScheduleRecord&)>& keep, int* unusable)
{
    std::vector<Schedule> schedules;
    int unusableCount = 0;
    const store::Result<> scanned =
        scheduleStore.scanRecords([&](const store::ScheduleRecord& record) {
            if (keep && !keep(record))
                return;
            if (std::optional<Schedule> schedule = Schedule::of(record))
                schedules.push_back(std::move(*schedule));
            else
                ++unusableCount;
        });
    // The count is stored even when the scan fails; it then covers only the records seen before
    // the error.
    if (unusable)
        *unusable = unusableCount;
    if (!scanned)
        return scanned.error();
    return schedules;
}

store::Result<std::vector<Schedule>> loadStationSchedules(store::ScheduleStore& scheduleStore,
                                                          const QStringList& stations)
{
    // The stations are put in a set once, so each record costs a lookup rather than a list scan. A
    // record matches when its trimmed Station text equals one of them exactly.
    const std::set<QString> chosen(stations.begin(), stations.end());
    return loadSchedules(scheduleStore, [&](const store::ScheduleRecord& record) {
        return chosen.count(stationOf(record)) != 0;
    });
}

store::Result<std::vector<Schedule>> readStationSchedules(const QString& folder,
                                                          const QStringList& stations)
{
    // With no stations, the data file is not opened at all.
    if (stations.isEmpty())
        return std::vector<Schedule>();
    store::ScheduleStore reader(folder);
    if (const store::Result<> opened = reader.open(store::ScheduleStore::Mode::ReadOnly); !opened)
        return opened.error();
    return loadStationSchedules(reader, stations);
}

bool namesStation(const QString& given, const QString& station)
{
    return store::withoutTrailingBlanks(given) == station;
}

} // namespace favourites
