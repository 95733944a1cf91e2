// The update and remove-expired commands: the current EiBi season downloaded
// and imported, and the schedules that have ended removed.

#include <set>

#include <QDateTime>
#include <QJsonObject>

#include "Arguments.h"
#include "Commands.h"
#include "ScheduleArguments.h"
#include "download/ScheduleDownload.h"
#include "download/ScheduleUpdate.h"
#include "import/FileLimits.h"
#include "store/Clock.h"
#include "store/Settings.h"
#include "store/WriterLock.h"

namespace cli {

namespace {

// The expired schedules of the open store removed in one rewrite (counted
// only in a dry run); ExitOk, or the failure printed.
int removeExpired(CliContext& context, store::ScheduleStore& schedules, QDate before, bool dryRun,
                  int& removed)
{
    std::set<qint32> expired;
    if (const store::Result<> scanned = eibi::expiredRecords(schedules, before, expired);
        !scanned) {
        context.err << "kelvoran-cli: " << scanned.message() << Qt::endl;
        return ExitDataFile;
    }
    removed = static_cast<int>(expired.size());
    if (dryRun || expired.empty())
        return ExitOk;
    if (const store::Result<> deleted = schedules.deleteRecords(expired); !deleted) {
        context.err << "kelvoran-cli: " << deleted.message() << Qt::endl;
        return ExitFailed;
    }
    return ExitOk;
}

QString removedLine(int removed, QDate before, bool dryRun)
{
    return QStringLiteral("%1 schedules %2 (ended before %3)")
        .arg(removed)
        .arg(dryRun ? QStringLiteral("to remove") : QStringLiteral("removed"))
        .arg(before.toString(Qt::ISODate));
}

int runSeasonUpdate(CliContext& context, Arguments& arguments)
{
    const std::optional<QString> seasonName = arguments.value(QStringLiteral("--season"));
    const std::optional<QString> source = arguments.value(QStringLiteral("--source"));
    const std::optional<QString> languages = arguments.value(QStringLiteral("--languages"));
    const std::optional<QString> sites = arguments.value(QStringLiteral("--sites"));
    const bool utilities = arguments.flag(QStringLiteral("--include-utilities"));
    const bool dryRun = arguments.flag(QStringLiteral("--dry-run"));
    const bool alsoRemove = arguments.flag(QStringLiteral("--remove-expired"));
    if (const int bad = checkArguments(context, arguments))
        return bad;

    const QDate today = context.clock.today();
    const std::optional<eibi::Season> season =
        seasonName ? eibi::Season::fromName(*seasonName) : eibi::Season::of(today);
    if (!season)
        return badArguments(
            context, QStringLiteral("--season: \"%1\" is no season (A or B and the year: A26, B25)")
                         .arg(*seasonName));
    eibi::ImportOptions options{*season};
    if (languages) {
        if (const QString wrong = readLanguages(*languages, options); !wrong.isEmpty())
            return badArguments(context, wrong);
    }
    options.includeUtilities = utilities;
    if (alsoRemove)
        options.endedBefore = today; // not written back, as they would be removed
    if (sites)
        eibi::findSiteTable(options, *sites, QString(), context.dataDir);

    store::UserSettings settings;
    const QString base = source ? *source : eibi::sourceSetting(&settings);
    const QUrl address = eibi::scheduleAddress(base, *season);

    // The lock first: no download while the program holds the data folder.
    store::WriterLock lock(context.dataDir);
    if (!dryRun) {
        if (const store::Result<> locked = lock.tryLock(); !locked)
            return lockRefused(context, locked);
    }

    eibi::ScheduleDownload download;
    if (const QString failure = download.fetch(address, season->name()); !failure.isEmpty()) {
        context.err << "kelvoran-cli: " << failure << "; nothing written" << Qt::endl;
        return ExitDownload;
    }
    // The code tables beside it; without them the sites stay codes.
    eibi::TableDownload table;
    eibi::ScheduleDownload tableDownload;
    tableDownload.setScheduleFile(false);
    tableDownload.setSizeCap(eibi::MaxSiteTableBytes);
    table.failure = tableDownload.fetch(eibi::siteTableAddress(base), season->name());
    if (table.failure.isEmpty())
        table.bytes = tableDownload.bytes();

    store::ScheduleStore schedules(context.dataDir);
    if (const int failed = openStore(context, schedules,
                                     dryRun ? store::ScheduleStore::Mode::ReadOnly
                                            : store::ScheduleStore::Mode::ReadWrite))
        return failed;
    const eibi::ImportRun run =
        eibi::importDownloaded(schedules, dryRun ? nullptr : &settings, download.bytes(), options,
                               dryRun, QDateTime(today, context.clock.timeOfDay()), table);
    if (const int failed = reportImportFailure(context, run))
        return failed;

    int removed = 0;
    if (alsoRemove) {
        if (const int failed = removeExpired(context, schedules, today, dryRun, removed))
            return failed;
    }

    if (context.json) {
        QJsonObject document = run->toJson();
        document.insert(QStringLiteral("address"), address.toDisplayString());
        if (alsoRemove)
            document.insert(QStringLiteral("expiredRemoved"), removed);
        printJson(context, document);
        return ExitOk;
    }
    QStringList lines{QStringLiteral("Downloaded %1 (%2 bytes)")
                          .arg(address.toDisplayString())
                          .arg(download.bytes().size())};
    lines += run->lines();
    if (alsoRemove)
        lines.append(removedLine(removed, today, dryRun));
    printLines(context, lines);
    return ExitOk;
}

} // namespace

int runRemoveExpired(CliContext& context, Arguments& arguments)
{
    const std::optional<QDate> before =
        arguments.dateValue(QStringLiteral("--before"), context.clock.today());
    if (const int bad = checkArguments(context, arguments))
        return bad;

    store::WriterLock lock(context.dataDir);
    if (const store::Result<> locked = lock.tryLock(); !locked)
        return lockRefused(context, locked);
    store::ScheduleStore schedules(context.dataDir);
    if (const int failed = openStore(context, schedules, store::ScheduleStore::Mode::ReadWrite))
        return failed;
    int removed = 0;
    if (const int failed = removeExpired(context, schedules, *before, false, removed))
        return failed;
    if (context.json) {
        QJsonObject document;
        document.insert(QStringLiteral("removed"), removed);
        document.insert(QStringLiteral("before"), before->toString(Qt::ISODate));
        printJson(context, document);
    } else {
        printLines(context, {removedLine(removed, *before, false)});
    }
    return ExitOk;
}

// One name, two commands: a record number changes that record, else the
// current season is downloaded (its options take no number).
int runUpdate(CliContext& context, Arguments& arguments)
{
    return arguments.hasWholeNumberWord() ? runRecordUpdate(context, arguments)
                                          : runSeasonUpdate(context, arguments);
}

} // namespace cli
