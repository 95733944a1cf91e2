#pragma once

#include <optional>
#include <set>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QUrl>

#include "base/SettingsService.h"
#include "import/EibiImport.h"
#include "import/Season.h"
#include "store/Result.h"

namespace store {
class ScheduleStore;
class Settings;
} // namespace store

namespace eibi {

// The settings of the schedule updates, section "Schedules".
namespace setting {
// Their keys, from the settings table.
inline const QString Source = base::entryOf(base::Setting::ScheduleSource).key;     // base address
inline const QString Season = base::entryOf(base::Setting::ScheduleSeason).key;     // last updated
inline const QString Updated = base::entryOf(base::Setting::ScheduleUpdated).key;   // local, ISO
inline const QString Declined = base::entryOf(base::Setting::ScheduleDeclined).key; // start "No"
} // namespace setting

inline const QString DefaultSource = QStringLiteral("http://www.eibispace.de/dx/");

// "sked-b26.csv".
QString scheduleFileName(const Season& season);
// The season's file under a base address (a folder, with or without its
// closing "/"; http, https or file).
QUrl scheduleAddress(const QString& base, const Season& season);
// EiBi's code tables (README.TXT) in the same folder as the season files.
QUrl siteTableAddress(const QString& base);
// The base address in the settings, or the default one.
QString sourceSetting(const store::Settings* settings);
// The base address a user gave ("--source"): an http or https address with a
// host and a port of 1..65535 at most, a file:// address, or a folder that
// exists (absolute or relative: "./ok"), which becomes its file:// address.
// nullopt for anything else (an empty text, a bare word that is no folder).
std::optional<QUrl> sourceAddress(const QString& text);

// "Schedules: EiBi B26, updated 2026-12-13 10:42"; empty before a first update.
// With `locale`, the date and time in its short form, as a window shows the
// data file's ("updated 13/12/2026 10:42").
QString updateLine(const store::Settings& settings, const QLocale* locale = nullptr);
// Remembers a successful update of `season` at the local time `when`; false
// when the settings store refused it.
[[nodiscard]] bool rememberUpdate(store::Settings& settings, const Season& season,
                                  const QDateTime& when);

// The bytes of a schedule file chosen for import, refusing at once what is no
// regular file (a FIFO, a device, a folder), one over MaxScheduleFileBytes and
// one that is no EiBi schedule file.
store::Result<QByteArray> readScheduleFile(const QString& path);

// How the download of EiBi's code tables ended: its bytes, or the failure;
// neither when none was made.
struct TableDownload
{
    QByteArray bytes;
    QString failure;
};

// Chooses the sites of an update's import: the code tables downloaded beside
// the season file when they list sites, unless `options` has a table already;
// else the table kept earlier in `folder`. A failed or unreadable table is one
// warning of the summary. Nothing is written.
void useDownloadedTable(ImportOptions& options, const QString& folder, const TableDownload& table);

// The numbers of the records whose validity ended before `day`.
store::Result<std::set<qint32>> expiredRecords(store::ScheduleStore& scheduleStore, QDate day);
// Whether a record of the store is valid on `day` (also when it cannot be read
// through: that is no reason to offer a download).
bool anyValidOn(store::ScheduleStore& scheduleStore, QDate day);

} // namespace eibi
