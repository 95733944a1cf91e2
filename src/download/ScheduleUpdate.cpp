/*
 * Builds the addresses of the season files and the code tables from a base address, turns a user's
 * source text into such an address, and reads a local schedule file with its checks before import.
 * It also writes and reads the settings of the last update and the line that reports it.
 * useDownloadedTable chooses which site table an import uses, and the two store scans answer which
 * records have expired and whether any record is valid on a day.
 */
#include "ScheduleUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "import/FileLimits.h"
#include "import/SiteTable.h"
#include "query/RecordFilters.h"
#include "store/OleDate.h"
#include "store/ScheduleStore.h"
#include "store/Settings.h"

namespace eibi {

QString scheduleFileName(const Season& season)
{
    // Season "B26" gives "sked-b26.csv": the name is lowercased, the prefix and extension are
    // fixed.
    return QStringLiteral("sked-") + season.name().toLower() + QStringLiteral(".csv");
}

namespace {

// The file `name` in the folder at `base`.
QUrl addressIn(const QString& base, const QString& name)
{
    // fromUserInput turns a bare path or host into a URL; the base is trimmed first, so stray
    // spaces from the settings do no harm.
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
    // A null settings object and a blank or all-space value both fall back to DefaultSource.
    const QString source = settings ? settings->value(setting::Source).trimmed() : QString();
    return source.isEmpty() ? DefaultSource : source;
}

std::optional<QUrl> sourceAddress(const QString& text)
{
    const bool web = text.startsWith(u"http://", Qt::CaseInsensitive) ||
                     text.startsWith(u"https://", Qt::CaseInsensitive);
    if (web || text.startsWith(u"file://", Qt::CaseInsensitive)) {
        // A port above 65535 makes the address invalid.
        const QUrl address(text, QUrl::StrictMode);
        // A web address must name a host and a file address must be local; StrictMode makes a
        // malformed address invalid, not repaired.
        const bool sound =
            address.isValid() && (web ? !address.host().isEmpty() : address.isLocalFile());
        return sound ? std::optional<QUrl>(address) : std::nullopt;
    }
    // Any other text must be an existing folder; a relative one is made absolute against the
    // current directory.
    const QFileInfo folder(text);
    if (text.isEmpty() || !folder.isDir())
        return std::nullopt;
    return QUrl::fromLocalFile(folder.absoluteFilePath());
}

QString updateLine(const store::Settings& settings, const QLocale* locale)
{
    const QString season = settings.value(setting::Season);
    const QDateTime updated = QDateTime::fromString(settings.value(setting::Updated), Qt::ISODate);
    // Empty when either setting is missing or the stored time does not parse as ISO.
    if (season.isEmpty() || !updated.isValid())
        return QString();
    return QStringLiteral("Schedules: EiBi %1, updated %2")
        .arg(season, locale ? locale->toString(updated, QLocale::ShortFormat)
                            : updated.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

bool rememberUpdate(store::Settings& settings, const Season& season, const QDateTime& when)
{
    // The && stops after a refused Season, so Updated is then not written; the time is stored
    // without a zone offset, as local time.
    return settings.setValue(setting::Season, season.name()) &&
           settings.setValue(setting::Updated,
                             when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
}

store::Result<QByteArray> readScheduleFile(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Only a regular file: opening a FIFO would wait for a writer, a device
    // could give data without end.
    const QFileInfo info(path);
    // The folder and non-regular checks come before open(), so a FIFO or device is never opened; a
    // path that does not exist passes them and fails at open() with its own error text.
    if (info.isDir())
        return store::failure(QStringLiteral("%1 is a folder, not a schedule file").arg(shown),
                              store::ErrorKind::Input);
    if (info.exists() && !info.isFile())
        return store::failure(
            QStringLiteral("%1 is not a regular file (a pipe, a device or a socket)").arg(shown),
            store::ErrorKind::Input);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return store::failure(QStringLiteral("cannot read %1: %2").arg(shown, file.errorString()),
                              store::ErrorKind::Input);
    // The size is checked before readAll(), so an oversized file is never loaded into memory.
    if (file.size() > MaxScheduleFileBytes)
        return store::failure(
            QStringLiteral("%1 is larger than %2 MB: no schedule file is that large")
                .arg(shown)
                .arg(MaxScheduleFileBytes / (1024 * 1024)),
            store::ErrorKind::TooBig);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return store::failure(QStringLiteral("cannot read %1: %2").arg(shown, file.errorString()),
                              store::ErrorKind::Input);
    // The header is checked last, on the bytes already read.
    if (const store::Result<> header = checkHeader(bytes); !header)
        return store::failure(shown + QStringLiteral(": ") + header.message(),
                              store::ErrorKind::NotEibi);
    return bytes;
}

void useDownloadedTable(ImportOptions& options, const QString& folder, const TableDownload& table)
{
    std::optional<SiteTable> downloaded;
    // A download failure and a parse failure share one message; empty bytes with no failure mean
    // no download was made, and nothing is said.
    QString failure = table.failure;
    if (failure.isEmpty() && !table.bytes.isEmpty()) {
        store::Result<SiteTable> read = SiteTable::read(table.bytes);
        if (!read) {
            failure = QStringLiteral("the downloaded %1 was not kept: %2")
                          .arg(PublishedSiteTableName, read.message());
        } else {
            downloaded = std::move(*read);
        }
    }
    // A table the caller set wins: a downloaded one is then dropped, and only its failure is
    // reported.
    if (options.sites) { // named by the caller
        if (!failure.isEmpty())
            options.warnings << failure;
        return;
    }
    if (downloaded) {
        useSiteTable(options, std::move(*downloaded));
        return;
    }
    // After the search, options.sites tells whether an earlier table was found, which chooses the
    // ending of the warning.
    findSiteTable(options, QString(), QString(), folder);
    if (!failure.isEmpty())
        options.warnings << failure + (options.sites
                                           ? QStringLiteral("; the site table kept earlier is used")
                                           : QStringLiteral("; sites are shown as codes"));
}

store::Result<std::set<qint32>> expiredRecords(store::ScheduleStore& scheduleStore, QDate day)
{
    // Dates are compared as day numbers; a record whose end date does not convert is never counted
    // as expired.
    const qint64 first = store::ole::dayNumberOf(day);
    std::set<qint32> recordNos;
    const store::Result<> scanned =
        scheduleStore.scanRecords([&](const store::ScheduleRecord& record) {
            const std::optional<qint64> last = store::ole::dayNumber(record.EDate);
            if (last && *last < first)
                recordNos.insert(scheduleStore.currentRecordNo());
        });
    if (!scanned)
        return scanned.error();
    return recordNos;
}

bool anyValidOn(store::ScheduleStore& scheduleStore, QDate day)
{
    const qint64 today = store::ole::dayNumberOf(day);
    bool found = false;
    const store::Result<> scanned =
        scheduleStore.scanRecords([&](const store::ScheduleRecord& record) {
            // Once found is true, isValidOn is no longer called, but the scan still runs through
            // every record.
            found = found || query::isValidOn(record, today);
        });
    // A file that cannot be read through is no reason to offer a download.
    return found || !scanned;
}

} // namespace eibi
