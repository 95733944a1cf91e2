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

int openStore(CliContext& context, store::ScheduleStore& scheduleStore,
              store::ScheduleStore::Mode mode)
{
    // A folder not made yet reads as empty (nothing is created); anything
    // else that is no folder is refused.
    const bool notMadeYet =
        mode == store::ScheduleStore::Mode::ReadOnly && store::isFolderNotMadeYet(context.dataDir);
    if (!notMadeYet && !QFileInfo(context.dataDir).isDir()) {
        context.err << "kelvoran-cli: the data folder " << QDir::toNativeSeparators(context.dataDir)
                    << " is not a folder" << Qt::endl;
        return ExitDataFile;
    }
    const store::Result<> opened = scheduleStore.open(mode);
    if (opened)
        return ExitOk;
    context.err << "kelvoran-cli: " << opened.message() << Qt::endl;
    return ExitDataFile;
}

int readFailure(CliContext& context, const store::ScheduleStore& scheduleStore)
{
    const store::Result<>& read = scheduleStore.readStatus();
    if (read)
        return ExitOk;
    context.err << "kelvoran-cli: " << read.message() << Qt::endl;
    return ExitDataFile;
}

int lockRefused(CliContext& context, const store::Result<>& locked)
{
    context.err << "kelvoran-cli: " << locked.message();
    if (locked.busy()) {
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
                 QDir::toNativeSeparators(QFileInfo(context.dataDir).absoluteFilePath()));
    context.out << QString::fromUtf8(QJsonDocument(named).toJson(QJsonDocument::Indented));
    context.out.flush();
}

} // namespace cli
