// The update and remove-expired commands: the current EiBi season downloaded
// and imported, and the schedules that have ended removed.

#include <set>

#include <QDateTime>
#include <QJsonObject>

#include "Arguments.h"
#include "Commands.h"
#include "store/TextForms.h"
#include "ScheduleArguments.h"
#include "download/ScheduleDownload.h"
#include "download/ScheduleUpdate.h"
#include "query/EntryChecks.h"
#include "import/FileLimits.h"
#include "store/Clock.h"

namespace cli {

namespace {

// Builds the closing line shared by update --remove-expired and remove-expired: the count worded
// by store::countedNoun, "to remove" for a dry run or "removed" otherwise, and the cut-off day in
// ISO form.
QString removedLine(int removed, QDate before, bool dryRun)
{
    return QStringLiteral("%1 %2 (ended before %3)")
        .arg(store::countedNoun(removed, QStringLiteral("schedule")),
             dryRun ? QStringLiteral("to remove") : QStringLiteral("removed"),
             before.toString(Qt::ISODate));
}

// The options are all read before checkArguments runs. After that the steps run in a fixed order:
// season, source, import options, schedule download, code-table download, import, then the
// optional removal. Each failure returns before the later steps, so a download failure never
// reaches the session.
int runSeasonUpdate(CliContext& context, Arguments& arguments,
                    const std::optional<QString>& seasonName)
{
    const std::optional<QString> source = arguments.value(QStringLiteral("--source"));
    const std::optional<QString> languages = arguments.value(QStringLiteral("--languages"));
    const std::optional<QString> sites = arguments.value(QStringLiteral("--sites"));
    const bool utilities = arguments.flag(QStringLiteral("--include-utilities"));
    const bool dryRun = arguments.flag(QStringLiteral("--dry-run"));
    const bool alsoRemove = arguments.flag(QStringLiteral("--remove-expired"));
    if (const int bad = checkArguments(context, arguments))
        return bad;

    // Today is taken once, so the season choice, options.endedBefore, the download's
    // not-yet-published check and the removal all use the same day.
    const QDate today = context.clock.today();
    // Without --season the season is the one Season::of gives for today; a given name goes through
    // Season::fromName. An empty result from either one leads to the refusal below.
    const std::optional<eibi::Season> season =
        seasonName ? eibi::Season::fromName(*seasonName) : eibi::Season::of(today);
    if (!season)
        return badArguments(
            context, QStringLiteral("--season must be A or B followed by two digits, such as B26"));
    // A --source that sourceAddress cannot read is refused. Without --source, sourceFolder stays
    // empty and the saved source setting is used below.
    const std::optional<QUrl> sourceFolder = source ? eibi::sourceAddress(*source) : std::nullopt;
    if (source && !sourceFolder)
        return badArguments(
            context, QStringLiteral("--source must be an http or https address or a folder: %1")
                         .arg(query::quotedText(*source)));
    eibi::ImportOptions options{*season};
    if (languages) {
        if (const QString wrong = readLanguages(*languages, options); !wrong.isEmpty())
            return badArguments(context, wrong);
    }
    options.includeUtilities = utilities;
    if (alsoRemove)
        options.endedBefore = today; // not written back, as they would be removed
    if (sites)
        eibi::findSiteTable(options, *sites, QString(), context.session.folder());

    // One base serves both the schedule address and the site-table address, so --source moves both
    // files together.
    const QString base =
        sourceFolder ? sourceFolder->toString() : eibi::sourceSetting(context.session.settings());
    const QUrl address = eibi::scheduleAddress(base, *season);

    // The download holds no lock: the program and the other commands go on
    // while it runs. What fails in it writes nothing.
    eibi::ScheduleDownload download;
    download.setToday(today);
    // fetch blocks in its own event loop until the download ends. On failure its bytes are already
    // cleared, and ExitDownload returns before the session is touched.
    if (const store::Result<> fetched = download.fetch(address, season->name()); !fetched) {
        context.err << "kelvoran-cli: " << fetched.message() << "; nothing written" << Qt::endl;
        return ExitDownload;
    }
    // The code tables beside it; without them the sites stay codes.
    eibi::TableDownload table;
    // A second downloader, not checked as a schedule file and held to the smaller site-table cap.
    // Its failure does not stop the update: the message goes to importSeason in table.failure.
    eibi::ScheduleDownload tableDownload;
    tableDownload.setScheduleFile(false);
    tableDownload.setSizeCap(eibi::MaxSiteTableBytes);
    if (const store::Result<> fetched =
            tableDownload.fetch(eibi::siteTableAddress(base), season->name());
        fetched)
        table.bytes = tableDownload.bytes();
    else
        table.failure = fetched.message();

    // The import's timestamp joins the clock's day and time of day. dryRun is passed through to
    // the session.
    const store::Result<session::SeasonImport> run =
        context.session.importSeason(address, download.bytes(), options, dryRun,
                                     QDateTime(today, context.clock.timeOfDay()), table);
    // A file the import finds is not EiBi is reported like a download failure. Every other import
    // error goes through reportImportFailure.
    if (!run && run.kind() == store::ErrorKind::NotEibi) {
        context.err << "kelvoran-cli: " << run.message() << "; nothing written" << Qt::endl;
        return ExitDownload;
    }
    if (!run)
        return reportImportFailure(context, eibi::ImportRun(run.error()));
    // The records are in: a file that could not be kept, or settings that
    // could not be saved, are told, and the records stay.
    if (run->afterwards) {
        context.err << "kelvoran-cli: " << run->afterwards->message << Qt::endl;
        return ExitFailed;
    }

    // The removal runs only after a successful import and takes the same dryRun, so a dry run
    // reports a count with "to remove".
    int removed = 0;
    if (alsoRemove) {
        const store::Result<int> expired = context.session.removeExpired(today, dryRun);
        if (!expired)
            return changeFailed(context, expired.error());
        removed = *expired;
    }

    if (context.json) {
        // JSON gets the import summary plus the address, and expiredRemoved only when
        // --remove-expired was given.
        QJsonObject document = run->summary.toJson();
        document.insert(QStringLiteral("address"), address.toDisplayString());
        if (alsoRemove)
            document.insert(QStringLiteral("expiredRemoved"), removed);
        printJson(context, document);
        return ExitOk;
    }
    // The byte count is the schedule file's alone; the code table's bytes are not included.
    QStringList lines{QStringLiteral("Downloaded %1 (%2 bytes)")
                          .arg(address.toDisplayString())
                          .arg(download.bytes().size())};
    lines += run->summary.lines();
    if (alsoRemove)
        lines.append(removedLine(removed, today, dryRun));
    printLines(context, lines);
    return ExitOk;
}

} // namespace

// Removes schedules that ended before --before, or before today when it is absent. This command is
// never a dry run: removeExpired always gets false here.
int runRemoveExpired(CliContext& context, Arguments& arguments)
{
    const std::optional<QDate> before =
        arguments.dateValue(QStringLiteral("--before"), context.clock.today());
    if (const int bad = checkArguments(context, arguments))
        return bad;

    const store::Result<int> removed = context.session.removeExpired(*before, false);
    if (!removed)
        return changeFailed(context, removed.error());
    if (context.json) {
        QJsonObject document;
        document.insert(QStringLiteral("removed"), *removed);
        document.insert(QStringLiteral("before"), before->toString(Qt::ISODate));
        printJson(context, document);
    } else {
        printLines(context, {removedLine(*removed, *before, false)});
    }
    return ExitOk;
}

// One name, two commands: a record number changes that record, else the
// current season is downloaded (its options take no number).
int runUpdate(CliContext& context, Arguments& arguments)
{
    // The season's value, "25" included, is no record number.
    const std::optional<QString> seasonName = arguments.value(QStringLiteral("--season"));
    // A whole-number word picks the record update. Without one, the season download runs with the
    // --season value already taken out.
    if (!arguments.hasWholeNumberWord())
        return runSeasonUpdate(context, arguments, seasonName);
    // A record update takes no season: the option is marked as failed on arguments before
    // runRecordUpdate takes over.
    if (seasonName)
        arguments.fail(QStringLiteral("unknown option --season"));
    return runRecordUpdate(context, arguments);
}

} // namespace cli
