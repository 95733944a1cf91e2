#pragma once

#include <vector>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include "store/ScheduleRecord.h"

// Leaves a case out of the Windows run, saying what of Linux it needs (a
// FIFO, /dev/full, another user, a mount namespace...). Every such case
// counts as skipped there, with its reason.
#ifdef Q_OS_WIN
#define LINUX_ONLY(why) QSKIP("Linux only: " why)
#else
#define LINUX_ONLY(why)                                                                            \
    do {                                                                                           \
    } while (false)
#endif

// Makes a FIFO at `path` for the case (on Windows the case is left out).
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#define MAKE_FIFO(path) QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
#else
#define MAKE_FIFO(path) LINUX_ONLY("a FIFO")
#endif

// Makes a symbolic link `name` to `target` (Windows' links need rights a
// user seldom has, and Qt makes shortcuts there instead: the case is left out).
#ifdef Q_OS_UNIX
#define MAKE_LINK(target, name) QVERIFY(QFile::link(target, name))
#else
#define MAKE_LINK(target, name) LINUX_ONLY("symbolic links")
#endif

namespace testing {

// A record built from readable values; times "HH:mm", days as a mask.
store::ScheduleRecord makeRecord(const QString& station, quint8 langue, QDate from, QDate until,
                                 quint8 days, qint16 freq, const QString& start, const QString& end,
                                 const QString& programme = QString(),
                                 const QString& zone = QString());

// Every weekday.
using store::AllDays;

// Record n of a numbered set: station "Station n", frequency 1000 + n, valid
// all of 2026, every day, 10:00 to 11:00.
store::ScheduleRecord numbered(int n);
// Records 1 to `count` of that set.
std::vector<store::ScheduleRecord> numberedRecords(int count);

// The bytes of a data file holding these records.
QByteArray fileBytes(const std::vector<store::ScheduleRecord>& records);

// Writes a data file "Kelvo.Dat" with these records into `folder`.
void writeDataFile(const QString& folder, const std::vector<store::ScheduleRecord>& records);

// The records of the data file in `folder` (a trailing fragment ignored).
std::vector<store::ScheduleRecord> readDataFile(const QString& folder);

// The raw bytes of a file ("" when missing).
QByteArray readBytes(const QString& path);

// A button's or label's caption as shown: the mnemonic's "&" removed, "&&" shown
// as one "&". Every test compares captions through this.
QString shownCaption(const QString& caption);

// The index at which `text` goes in a list sorted by query::sortLines (after
// equal lines).
qsizetype sortedInsertIndex(const QStringList& lines, const QString& text);

} // namespace testing
