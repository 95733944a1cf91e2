#include "Commands.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include "Arguments.h"
#include "store/DataFolder.h"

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
    if (refusal.kind == store::ErrorKind::Busy) {
        context.err << " Close it and try again; nothing written" << Qt::endl;
        return ExitBusy;
    }
    context.err << "; nothing written" << Qt::endl;
    return ExitDataFile;
}

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

void printLine(CliContext& context, const QString& line)
{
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
    named.insert(QStringLiteral("dataFolder"),
                 QDir::toNativeSeparators(QFileInfo(context.session.folder()).absoluteFilePath()));
    context.out << QString::fromUtf8(QJsonDocument(named).toJson(QJsonDocument::Indented));
    context.out.flush();
}

} // namespace cli
