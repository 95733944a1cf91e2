/*
 * Helpers shared by the command-line commands. They look commands up in the table and build its
 * usage text. They map store errors to exit codes, writing one "kelvoran-cli: " line to the error
 * stream. They also read the on-air options and print results as text or JSON. Errors go to
 * context.err and results to context.out, which is flushed after each block of lines or each JSON
 * document.
 */
#include "Commands.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include "Arguments.h"
#include "store/Clock.h"
#include "store/DataFolder.h"
#include "store/OleDate.h"
#include "store/Regional.h"
#include "store/TextForms.h"
#include "store/UtcSetting.h"

namespace cli {

const Command* findCommand(const QString& name)
{
    for (const Command& command : commands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

QString usageText()
{
    QString text = QStringLiteral("usage: kelvoran-cli [--data-dir DIR] [--json] COMMAND\n");
    for (const Command& command : commands())
        text += QStringLiteral("  ") + (command.name + u' ' + command.usage).trimmed() + u'\n';
    return text;
}

int badArguments(CliContext& context, const QString& message)
{
    context.err << "kelvoran-cli: " << message << Qt::endl;
    return ExitBadArguments;
}

int checkArguments(CliContext& context, Arguments& arguments)
{
    // Called after the command has read everything it wants, so any unread word becomes the
    // bad-arguments exit.
    if (!arguments.finish())
        return badArguments(context, arguments.error());
    return ExitOk;
}

int openForReading(CliContext& context)
{
    const store::Result<> opened = context.session.openForReading();
    if (opened)
        return ExitOk;
    context.err << "kelvoran-cli: " << opened.message() << Qt::endl;
    return ExitDataFile;
}

int changeFailed(CliContext& context, const store::Error& error)
{
    // The kind picks the exit code: Busy and Failed go to lockRefused, ReadData is a data-file
    // exit, and every other kind is a general failure.
    switch (error.kind) {
    case store::ErrorKind::Busy:
    case store::ErrorKind::Failed: // the lock file cannot be made
        return lockRefused(context, error);
    case store::ErrorKind::ReadData:
        context.err << "kelvoran-cli: " << error.message << Qt::endl;
        return ExitDataFile;
    default:
        context.err << "kelvoran-cli: " << error.message << Qt::endl;
        return ExitFailed;
    }
}

int readFailure(CliContext& context, const store::Error& error)
{
    context.err << "kelvoran-cli: " << error.message << Qt::endl;
    return ExitDataFile;
}

int lockRefused(CliContext& context, const store::Error& refusal)
{
    context.err << "kelvoran-cli: " << refusal.message;
    // Busy means the program holds the folder, so the user is asked to close it and the exit is
    // ExitBusy; any other refusal ends as a data-file exit.
    if (refusal.kind == store::ErrorKind::Busy) {
        context.err << " Close it and try again; nothing written" << Qt::endl;
        return ExitBusy;
    }
    context.err << "; nothing written" << Qt::endl;
    return ExitDataFile;
}

query::OnAirQuery OnAirOptions::query() const
{
    return query::OnAirQuery::make(languageIndex, day, seconds);
}

OnAirOptions readOnAirOptions(CliContext& context, Arguments& arguments)
{
    OnAirOptions options;
    const std::optional<QString> timeText = arguments.value(QStringLiteral("--time"));
    const std::optional<QString> language = arguments.value(QStringLiteral("--lang"));
    // With --date absent, dateValue gives today. A malformed date records an error and returns
    // nullopt, so value_or still gives today while arguments holds the error.
    options.day = arguments.dateValue(QStringLiteral("--date"), context.clock.today())
                      .value_or(context.clock.today());
    if (timeText) {
        const std::optional<double> time = store::Regional::readTime(*timeText);
        if (!time)
            arguments.fail(QStringLiteral("option --time: \"%1\" is no time of the form HH:MM")
                               .arg(*timeText));
        // An unreadable time gives 0 seconds alongside the recorded error, and a time secondsOfDay
        // rejects also gives 0.
        options.seconds = time ? store::ole::secondsOfDay(*time).value_or(0) : 0;
    } else {
        // Without --time, the current UTC time is used, cut to whole minutes by defaultUtcTime.
        options.seconds = defaultUtcTime(context).msecsSinceStartOfDay() / 1000;
    }
    const QStringList languages{QStringLiteral("all"), QStringLiteral("fr"), QStringLiteral("en")};
    // An absent --lang gives index 0, "all"; otherwise the word's position, so "fr" is 1 and "en"
    // is 2, matched exactly, and any other word gives -1.
    options.languageIndex = static_cast<int>(language ? languages.indexOf(*language) : 0);
    if (options.languageIndex < 0)
        arguments.fail(QStringLiteral("option --lang: \"%1\" is not all, fr or en").arg(*language));
    return options;
}

QTime defaultUtcTime(const CliContext& context)
{
    const std::optional<qint16> offset =
        store::storedUtcOffset(context.utcSetting, context.regional);
    // With no offset stored, the clock's own UTC time is used with its seconds dropped; otherwise
    // the local time is shifted by the stored offset.
    if (!offset) {
        const QTime utc = context.clock.utcTimeOfDay();
        return QTime(utc.hour(), utc.minute());
    }
    return store::utcTimeOfDay(context.clock.timeOfDay(), *offset);
}

QString withoutTrailingBlanks(const QString& text)
{
    return store::withoutTrailingBlanks(text);
}

void printLine(CliContext& context, const QString& line)
{
    // Each line loses its trailing blanks; nothing is flushed per line, since printLines flushes
    // after the whole block.
    context.out << withoutTrailingBlanks(line) << '\n';
}

void printLines(CliContext& context, const QStringList& lines)
{
    for (const QString& line : lines)
        printLine(context, line);
    context.out.flush();
}

void printJson(CliContext& context, const QJsonObject& document)
{
    // Every document names the data folder it speaks of.
    QJsonObject named = document;
    // The folder is written as an absolute path with the platform's separators, replacing any
    // "dataFolder" the document already had.
    named.insert(QStringLiteral("dataFolder"),
                 QDir::toNativeSeparators(QFileInfo(context.session.folder()).absoluteFilePath()));
    context.out << QString::fromUtf8(QJsonDocument(named).toJson(QJsonDocument::Indented));
    context.out.flush();
}

} // namespace cli
