// The import command: a published EiBi short-wave schedule into the data file.

#include <QJsonObject>

#include "Arguments.h"
#include "Commands.h"
#include "ScheduleArguments.h"
#include "import/EibiImport.h"

namespace cli {

// Clears both languages, then sets one for each comma-separated item, spaces around an item
// ignored. "fr, en" sets both; an empty list or a trailing comma yields an empty item and is
// refused. Returns an empty text on success, else the message for the first wrong item, quoted as
// written.
QString readLanguages(const QString& list, eibi::ImportOptions& options)
{
    options.french = false;
    options.english = false;
    for (const QString& language : list.split(u',')) {
        if (language.trimmed() == u"fr")
            options.french = true;
        else if (language.trimmed() == u"en")
            options.english = true;
        else
            return QStringLiteral("--languages: \"%1\" is neither fr nor en").arg(language);
    }
    return QString();
}

// Gives ExitOk for a run that succeeded, so the caller can test it with `if`.
int reportImportFailure(CliContext& context, const eibi::ImportRun& run)
{
    if (run)
        return ExitOk;
    const QString& message = run.error().message;
    switch (run.error().kind) {
    case store::ErrorKind::Busy:
        // The message is wrapped as a Busy failure again so that lockRefused prints it and gives
        // ExitBusy.
        return lockRefused(context, store::failure(message, store::ErrorKind::Busy));
    case store::ErrorKind::ReadData:
        context.err << "kelvoran-cli: " << message << Qt::endl;
        return ExitDataFile;
    default: // the schedule file refused, or the write failed
        // Any other kind says that nothing was written and gives ExitFailed.
        context.err << "kelvoran-cli: " << message << "; nothing written" << Qt::endl;
        return ExitFailed;
    }
}

int runImport(CliContext& context, Arguments& arguments)
{
    const std::optional<QString> seasonName = arguments.value(QStringLiteral("--season"));
    const std::optional<QString> languages = arguments.value(QStringLiteral("--languages"));
    const std::optional<QString> sites = arguments.value(QStringLiteral("--sites"));
    const bool utilities = arguments.flag(QStringLiteral("--include-utilities"));
    const bool dryRun = arguments.flag(QStringLiteral("--dry-run"));
    const std::optional<QString> file = arguments.positional(QStringLiteral("FILE"));
    if (const int bad = checkArguments(context, arguments))
        return bad;

    // --season wins over the file name. A season given but unreadable gets its own message, while
    // one missing from the file name asks for --season.
    std::optional<eibi::Season> season =
        seasonName ? eibi::Season::fromName(*seasonName) : eibi::Season::fromFileName(*file);
    if (seasonName && !season)
        return badArguments(
            context, QStringLiteral("--season: \"%1\" is no season (A or B and the year: A26, B25)")
                         .arg(*seasonName));
    if (!season)
        return badArguments(context, QStringLiteral("the file name %1 names no season; give it "
                                                    "with --season (A26, B25, ...)")
                                         .arg(*file));

    // Languages are overridden only when --languages is given; otherwise the ImportOptions
    // defaults for the season stand.
    eibi::ImportOptions options{*season};
    if (languages) {
        if (const QString wrong = readLanguages(*languages, options); !wrong.isEmpty())
            return badArguments(context, wrong);
    }
    options.includeUtilities = utilities;
    // With no --sites an empty text is passed, and findSiteTable looks next to the file and in the
    // data folder.
    eibi::findSiteTable(options, sites.value_or(QString()), *file, context.session.folder());

    // With --dry-run the run is still made and reported, its result printed as for a real import.
    const eibi::ImportRun run = context.session.importFile(*file, options, dryRun);
    if (const int failed = reportImportFailure(context, run))
        return failed;
    if (context.json)
        printJson(context, run->toJson());
    else
        printLines(context, run->lines());
    return ExitOk;
}

} // namespace cli
