#pragma once

#include <set>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QUrl>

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
inline const QString Source = QStringLiteral("Schedules/Source");     // base address
inline const QString Season = QStringLiteral("Schedules/Season");     // last season updated
inline const QString Updated = QStringLiteral("Schedules/Updated");   // its local time, ISO
inline const QString Declined = QStringLiteral("Schedules/Declined"); // first-start "No"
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

// "Schedules: EiBi B26, updated 2026-12-13 10:42"; empty before a first update.
QString updateLine(const store::Settings& settings);
// Remembers a successful update of `season` at the local time `when`.
void rememberUpdate(store::Settings& settings, const Season& season, const QDateTime& when);

// The bytes of a schedule file chosen for import, refusing one over
// MaxScheduleFileBytes and one that is no EiBi schedule file.
store::Result<> readScheduleFile(const QString& path, QByteArray& bytes);

// How the download of EiBi's code tables ended: its bytes, or the failure;
// neither when none was made.
struct TableDownload
{
    QByteArray bytes;
    QString failure;
};

// After a download: keeps the file in the store's folder under its own name
// (written under a temporary name, then renamed), imports it into the open
// store and remembers the update in `settings` (when given). A dry run keeps
// and writes nothing.
//
// The code tables downloaded beside it are kept the same way as
// SiteTableFileName when they list sites, and name the sites of the import
// unless `options` has a table already. A failed or unreadable table is one
// warning of the summary; the table kept earlier is then used.
ImportRun importDownloaded(store::ScheduleStore& scheduleStore, store::Settings* settings,
                           const QByteArray& bytes, const ImportOptions& options, bool dryRun,
                           const QDateTime& now, const TableDownload& table = {});

// The numbers of the records whose validity ended before `day`.
store::Result<> expiredRecords(store::ScheduleStore& scheduleStore, QDate day,
                               std::set<qint32>& recordNos);
// Whether a record of the store is valid on `day` (also when it cannot be read
// through: that is no reason to offer a download).
bool anyValidOn(store::ScheduleStore& scheduleStore, QDate day);

} // namespace eibi
