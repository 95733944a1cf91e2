#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "favourites/Schedule.h"

// Schedules written in the formats of other programs: a calendar, the
// bookmark lists of SDR receivers, and a plain table.
namespace exports {

enum class Format
{
    Ical,  // an iCalendar file (RFC 5545), one weekly event per schedule
    Gqrx,  // gqrx's bookmarks.csv
    Sdrpp, // SDR++'s frequency-manager list
    Kiwi,  // a KiwiSDR dx.json list
    Csv,   // a table (RFC 4180)
};

// The formats by name, in the order of the usage text: "ical", "gqrx",
// "sdrpp", "kiwi", "csv".
QStringList formatNames();
std::optional<Format> formatNamed(const QString& name);
QString formatName(Format format);
// The file name a save dialog offers for it ("bookmarks.csv") and its filter
// ("iCalendar file (*.ics)").
QString defaultFileName(Format format);
QString fileFilter(Format format);

struct ExportOptions
{
    // The iCalendar events' reminder, minutes before the start; none: no alarm.
    std::optional<int> alarmMinutes;
    // The iCalendar file's DTSTAMP.
    QDateTime stamp = QDateTime::currentDateTimeUtc();
};

struct ExportOutput
{
    QByteArray bytes;
    int leftOut = 0; // schedules left out: with no weekday between their dates (iCalendar)
};

// The schedules, in their order (the KiwiSDR list sorted by frequency).
ExportOutput exportSchedules(Format format, const std::vector<favourites::Schedule>& schedules,
                             const ExportOptions& options = {});

// The schedule's iCalendar UID: made from its fields, never from its place
// in the file; `rank` counts identical schedules from 1.
QString scheduleUid(const favourites::Schedule& schedule, int rank);

} // namespace exports
