#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "favourites/Schedule.h"
#include "store/Result.h"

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
    // The iCalendar events' reminder, minutes before the start; none: no
    // alarm. The second part of a broadcast split at midnight gets none.
    std::optional<int> alarmMinutes;
    // The iCalendar file's DTSTAMP.
    QDateTime stamp = QDateTime::currentDateTimeUtc();
};

// The schedules that no format writes, by reason; every format leaves out
// the same ones.
struct LeftOut
{
    int noFrequency = 0; // a frequency of 0 kHz or below: nothing to tune
    int neverOnAir = 0;  // the end not after the start: never on the air
    int noWeekday = 0;   // none of its weekdays lies between its dates
    int tooLate = 0;     // it takes place in the year LastYear + 1 or later
    int total() const { return noFrequency + neverOnAir + noWeekday + tooLate; }
};

// The last year a calendar holds: iCalendar readers (libical among them)
// take no later date.
inline constexpr int LastYear = 2999;

// "1 schedule", "2 schedules".
QString schedulesText(int count);

// One line per reason: "2 schedules left out: they end when or before they
// start, so they are never on the air".
QStringList leftOutLines(const LeftOut& leftOut);

struct ExportOutput
{
    QByteArray bytes;
    int written = 0; // the schedules written
    LeftOut leftOut;
};

// The schedules, in their order (the KiwiSDR list sorted by frequency), but
// for those LeftOut counts. Text from the data file (station, programme,
// zone) is written through the one quoting rule of outside text: no control
// character reaches a file (query::quotedText). A table cell that a
// spreadsheet would read as a formula (beginning with "=", "+", "-", "@", a
// tab or a carriage return) begins with "'".
ExportOutput exportSchedules(Format format, const std::vector<favourites::Schedule>& schedules,
                             const ExportOptions& options = {});

// Writes an export as the file `path` that the user named, whole or not at
// all (through a link, at its target). Refused with the kind Input, nothing
// written: one of the files of the data folder `dataFolder` (the data file,
// its lock, a kept file), and an entry that is no regular file (a FIFO, a
// device). An existing file keeps its permission bits; a new one gets the
// umask's.
store::Result<> writeExportFile(const QString& path, const QByteArray& bytes,
                                const QString& dataFolder);

// The schedule's iCalendar UID: made from its fields, never from its place
// in the file; `rank` counts identical schedules from 1.
QString scheduleUid(const favourites::Schedule& schedule, int rank);

} // namespace exports
