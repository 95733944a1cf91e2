#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include "store/ScheduleRecord.h"

namespace query {

using store::ScheduleRecord;

// Validity: SDate on or before `day` and EDate on or after it, both included.
bool isValidOn(const ScheduleRecord& record, qint64 day);

// ---- Main window ------------------------------------------------------------

// What the on-air test compares a record against.
struct OnAirQuery
{
    int languageIndex = 0; // 0 "Toutes", 1 "Français" (code 0), 2 "Anglais" (code 1)
    int weekday = 1;       // of the local date, Sunday 1 .. Saturday 7
    qint64 today = 0;      // day number of the local date
    int utcSeconds = 0;    // the time box, seconds of the day

    static OnAirQuery make(int languageIndex, QDate today, int utcSeconds);
};

bool isOnAir(const ScheduleRecord& record, const OnAirQuery& query);

// Zone (32), separator, frequency, two blanks, start "-" end.
QString frequencyLine(const ScheduleRecord& record);

// ---- Frequency search ---------------------------------------------------------

// `freq` is the box read as an exact number; a fraction or a value outside the
// field's range matches nothing.
bool matchesFrequency(const ScheduleRecord& record, double freq, qint64 today);

// Station (52) " at " start " - " end " " days " " zone (32).
QString frequencyResultLine(const ScheduleRecord& record);

// ---- Station search -----------------------------------------------------------

// The hours a record lights: from the start hour to the end hour, less one when
// the end is on a full hour. nullopt when that range is empty (crossing
// midnight, ending at 00:00, no time).
struct HourRange
{
    int first = 0;
    int last = 0;
};
std::optional<HourRange> hourRange(const ScheduleRecord& record);

// Valid today, STime at or before h:59 and ETime at or after h:01.
bool isOnInHour(const ScheduleRecord& record, int hour, qint64 today);

// start " - " end " " days separator freq " kHz " programme (52).
QString hourLine(const ScheduleRecord& record);

} // namespace query
