#include "ScheduleUpdate.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "import/FileLimits.h"
#include "import/SiteTable.h"
#include "query/RecordFilters.h"
#include "store/OleDate.h"
#include "store/ScheduleStore.h"
#include "store/Settings.h"

namespace eibi {

QString scheduleFileName(const Season& season)
{
    return QStringLiteral("sked-") + season.name().toLower() + QStringLiteral(".csv");
}

namespace {

// The file `name` in the folder at `base`.
QUrl addressIn(const QString& base, const QString& name)
{
    QUrl folder = QUrl::fromUserInput(base.trimmed());
    if (!folder.path().endsWith(u'/'))
        folder.setPath(folder.path() + u'/');
    return folder.resolved(QUrl(name));
}

} // namespace

QUrl scheduleAddress(const QString& base, const Season& season)
{
    return addressIn(base, scheduleFileName(season));
}

QUrl siteTableAddress(const QString& base)
{
    return addressIn(base, PublishedSiteTableName);
}

QString sourceSetting(const store::Settings* settings)
{
    const QString source = settings ? settings->value(setting::Source).trimmed() : QString();
    return source.isEmpty() ? DefaultSource : source;
}

QString updateLine(const store::Settings& settings)
{
    const QString season = settings.value(setting::Season);
    const QDateTime updated = QDateTime::fromString(settings.value(setting::Updated), Qt::ISODate);
    if (season.isEmpty() || !updated.isValid())
        return QString();
    return QStringLiteral("Schedules: EiBi %1, updated %2")
        .arg(season, updated.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

void rememberUpdate(store::Settings& settings, const Season& season, const QDateTime& when)
{
    settings.setValue(setting::Season, season.name());
    settings.setValue(setting::Updated, when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
}

store::Result<> readScheduleFile(const QString& path, QByteArray& bytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return store::failure(QStringLiteral("cannot read %1: %2").arg(shown, file.errorString()));
    if (file.size() > MaxScheduleFileBytes)
        return store::failure(
            QStringLiteral("%1 is larger than %2 MB: no schedule file is that large")
                .arg(shown)
                .arg(MaxScheduleFileBytes / (1024 * 1024)));
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return store::failure(QStringLiteral("cannot read %1: %2").arg(shown, file.errorString()));
    if (const store::Result<> header = checkHeader(bytes); !header)
        return store::failure(shown + QStringLiteral(": ") + header.message());
    return store::Result<>::success();
}

namespace {

store::Result<> keepFile(const QString& path, const QByteArray& bytes, const QString& what)
{
    QSaveFile file(path); // a temporary name beside it, renamed on commit
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return store::failure(QStringLiteral("cannot keep the %1 %2: %3")
                                  .arg(what, QDir::toNativeSeparators(path), file.errorString()));
    return store::Result<>::success();
}

// The downloaded code tables kept and chosen for the import (see
// importDownloaded); else the table kept earlier.
void useDownloadedTable(ImportOptions& options, const QString& folder, const TableDownload& table,
                        bool dryRun)
{
    std::shared_ptr<const SiteTable> downloaded;
    QString failure = table.failure;
    if (failure.isEmpty() && !table.bytes.isEmpty()) {
        store::Result<SiteTable> read = SiteTable::read(table.bytes);
        if (!read) {
            failure = QStringLiteral("the downloaded %1 was not kept: %2")
                          .arg(PublishedSiteTableName, read.message());
        } else {
            downloaded = std::make_shared<const SiteTable>(std::move(*read));
            const QString path = QDir(folder).filePath(SiteTableFileName);
            if (!dryRun) {
                if (const store::Result<> kept =
                        keepFile(path, table.bytes, QStringLiteral("site table"));
                    !kept)
                    options.warnings << kept.message();
            }
        }
    }
    if (options.sites) { // named by the caller
        if (!failure.isEmpty())
            options.warnings << failure;
        return;
    }
    if (downloaded) {
        options.sites = std::move(downloaded);
        return;
    }
    findSiteTable(options, QString(), QString(), folder);
    if (!failure.isEmpty())
        options.warnings << failure + (options.sites
                                           ? QStringLiteral("; the site table kept earlier is used")
                                           : QStringLiteral("; sites are shown as codes"));
}

} // namespace

ImportRun importDownloaded(store::ScheduleStore& scheduleStore, store::Settings* settings,
                           const QByteArray& bytes, const ImportOptions& options, bool dryRun,
                           const QDateTime& now, const TableDownload& table)
{
    const QString fileName = scheduleFileName(options.season);
    if (!dryRun) {
        if (const store::Result<> kept = keepFile(QDir(scheduleStore.folder()).filePath(fileName),
                                                  bytes, QStringLiteral("schedule file"));
            !kept) {
            return ImportFailure{ImportFailure::Kind::DataFile, kept.message()};
        }
    }
    ImportOptions chosen = options;
    useDownloadedTable(chosen, scheduleStore.folder(), table, dryRun);
    ImportRun run = importInto(scheduleStore, bytes, fileName, chosen, dryRun);
    if (run && !dryRun && settings)
        rememberUpdate(*settings, options.season, now);
    return run;
}

store::Result<> expiredRecords(store::ScheduleStore& scheduleStore, QDate day,
                               std::set<qint32>& recordNos)
{
    const qint64 first = store::ole::dayNumberOf(day);
    recordNos.clear();
    return scheduleStore.scanRecords([&](const store::ScheduleRecord& record) {
        const std::optional<qint64> last = store::ole::dayNumber(record.EDate);
        if (last && *last < first)
            recordNos.insert(scheduleStore.currentRecordNo());
    });
}

bool anyValidOn(store::ScheduleStore& scheduleStore, QDate day)
{
    const qint64 today = store::ole::dayNumberOf(day);
    bool found = false;
    const store::Result<> scanned =
        scheduleStore.scanRecords([&](const store::ScheduleRecord& record) {
            found = found || query::isValidOn(record, today);
        });
    // A file that cannot be read through is no reason to offer a download.
    return found || !scanned;
}

} // namespace eibi
