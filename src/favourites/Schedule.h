#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "store/Result.h"

namespace store {
struct ScheduleRecord;
class ScheduleStore;
} // namespace store

namespace favourites {

// One record of the data file, decoded for the features that work with real
// dates: favourites, reminders and exports.
struct Schedule
{
    QString station;   // the Station text without its trailing blanks
    QString programme; // the same for ProgName
    QString zone;      // and for Zone
    int freqKhz = 0;
    int startSeconds = 0; // STime, seconds of the day (UTC)
    int endSeconds = 0;   // ETime
    QDate firstDay;       // SDate
    QDate lastDay;        // EDate
    quint8 days = 0;      // the weekday bits of the record (store::dayBit)
    quint8 langue = 0;    // 0 French, 1 English

    // The record's schedule; nullopt when a time or a date is no value.
    static std::optional<Schedule> of(const store::ScheduleRecord& record);

    // ETime not after STime (ending at 00:00 included): as the main window
    // reads such a schedule, it is never on the air, so it is never listed as
    // a broadcast, reminded, tuned or exported.
    bool neverOnAir() const { return endSeconds <= startSeconds; }
    // Whether an occurrence starts on the UTC date `day`: one of the weekdays,
    // within the validity dates, of a schedule that is ever on the air.
    bool takesPlaceOn(QDate day) const;
};

// The weekday as the records count it: Sunday 1 .. Saturday 7.
int weekdayOf(QDate day);

// One broadcast of a schedule, in UTC.
struct Occurrence
{
    QDateTime start;
    QDateTime end;
};

// When a broadcast takes place: on each UTC date that is one of its weekdays
// and lies within its validity dates, from STime to ETime on that date. A
// schedule of 20:00 to 21:00 on Mondays from 2026-01-05 to 2026-01-19 takes
// place three times; one of 23:00 to 01:00 never does (the importer splits a
// broadcast across midnight into 23:00-23:59 and 00:00-01:00).
Occurrence occurrenceOn(const Schedule& schedule, QDate day);

// The first and the last day on which the schedule takes place; nullopt when
// none of its weekdays lies within its dates.
std::optional<QDate> firstOccurrenceDay(const Schedule& schedule);
std::optional<QDate> lastOccurrenceDay(const Schedule& schedule);

// The occurrence that is on at `moment` (start included, end excluded).
std::optional<Occurrence> occurrenceAt(const Schedule& schedule, const QDateTime& moment);

// The first occurrence that starts after `moment` and before `until`.
std::optional<Occurrence> nextStart(const Schedule& schedule, const QDateTime& moment,
                                    const QDateTime& until);

// Whether the occurrence of `schedule` on `day` only goes on with a broadcast
// that the importer split at midnight: it starts at 00:00, and a schedule of
// `others` (the same station and frequency, `schedule` itself among them)
// takes place the day before until 23:59.
bool continuesBroadcast(const Schedule& schedule, QDate day, const std::vector<Schedule>& others);

// The schedules of the records of the store that `keep` keeps (every record
// without it), in file order; kept records whose times or dates are no value
// are left out and counted in `unusable`. A read error is the result's error.
store::Result<std::vector<Schedule>>
loadSchedules(store::ScheduleStore& scheduleStore,
              const std::function<bool(const store::ScheduleRecord&)>& keep = {},
              int* unusable = nullptr);

// The schedules of these stations (Schedule::station texts), in file order.
store::Result<std::vector<Schedule>> loadStationSchedules(store::ScheduleStore& scheduleStore,
                                                          const QStringList& stations);

// The same from a reader of its own on the data file of `folder`, leaving
// the windows' shared store and its record alone; a missing file has none.
store::Result<std::vector<Schedule>> readStationSchedules(const QString& folder,
                                                          const QStringList& stations);

// The record's Station text as Schedule::station holds it.
QString stationOf(const store::ScheduleRecord& record);

// Whether a station name given by a user names `station` (the Station text
// without its trailing blanks), as the station search compares them: the same
// text once its trailing blanks are gone.
bool namesStation(const QString& given, const QString& station);

} // namespace favourites
