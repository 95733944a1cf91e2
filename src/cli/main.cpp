// kelvoran-cli: the schedule data file from the command line.

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include "Arguments.h"
#include "Commands.h"
#include "base/SettingsService.h"
#include "store/Clock.h"
#include "store/DataFolder.h"
#include "store/Regional.h"
#include "store/UtcSetting.h"
#include "store/PlatformFile.h"
#include "store/ScheduleStore.h"
#include "store/Settings.h"
#include "store/WriterLock.h"
#include "session/Session.h"

namespace {

constexpr int StandardOutput = 1;

// The output when standard output was closed: every write fails.
class ClosedOutput : public QIODevice
{
public:
    ClosedOutput()
    {
        open(QIODevice::WriteOnly);
        setErrorString(QStringLiteral("standard output is closed"));
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

int runCommand(cli::CliContext& context);

} // namespace

int main(int argc, char** argv)
{
    const bool outputClosed = !store::platform::isStandardHandleOpen(StandardOutput);
    store::platform::keepFreedMemory();
    store::platform::ignoreClosedPipes();
    // No file a command opens (the data file) may take a closed standard
    // number and receive the output.
    store::platform::keepStandardHandles();
    store::platform::useUtf8Console();
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvoran"));
    QCoreApplication::setApplicationName(QStringLiteral("Kelvoran"));

    ClosedOutput closedOutput;
    QTextStream out(stdout);
    if (outputClosed)
        out.setDevice(&closedOutput);
    QTextStream err(stderr);
    const store::SystemClock clock;
    const store::Regional regional(store::platform::commandLineLocale());
    // One settings service under every view of it, as in the program.
    base::SettingsService settingsService;
    store::QSettingsUtcSetting utcSetting(settingsService);
    store::UserSettings settings(settingsService);
    store::ScheduleStore schedules{QString()};
    store::WriterLock lock;
    session::Session session(schedules, lock, utcSetting, &settings,
                             QCoreApplication::applicationDirPath());
    // The program's data folder: beside a portable copy, else the one the
    // set-up chose; --data-dir names another.
    session.setSettingsService(&settingsService);
    session.setFolder(session.chosenFolder());
    cli::CliContext context{session, false, out, err, clock, regional, utcSetting};
    const int exitCode = runCommand(context);

    // Output that did not reach its file or pipe (a full disk, a closed
    // pipe) fails the command: a cut listing must not pass for the whole.
    out.flush();
    if (out.status() == QTextStream::Ok)
        return exitCode;
    err << "kelvoran-cli: cannot write the output: " << out.device()->errorString() << Qt::endl;
    return exitCode == cli::ExitOk ? cli::ExitOutput : exitCode;
}

namespace {

int runCommand(cli::CliContext& context)
{
    QTextStream& out = context.out;

    // The options before the command, then the command and its own words.
    QStringList words = QCoreApplication::arguments().mid(1);
    std::optional<QString> dataDir;
    while (!words.isEmpty() && words.first().startsWith(u"--")) {
        const QString option = words.takeFirst();
        if (option == u"--json") {
            context.json = true;
        } else if (option == u"--help") {
            out << cli::usageText();
            return cli::ExitOk;
        } else if (option == u"--data-dir" || option.startsWith(u"--data-dir=")) {
            if (dataDir)
                return cli::badArguments(
                    context, QStringLiteral("option --data-dir is given more than once"));
            if (option != u"--data-dir")
                dataDir = option.mid(option.indexOf(u'=') + 1);
            else if (!words.isEmpty())
                dataDir = words.takeFirst();
            else
                return cli::badArguments(context,
                                         QStringLiteral("option --data-dir needs a value"));
        } else {
            return cli::badArguments(
                context,
                QStringLiteral("unknown option %1 (the command comes first: kelvoran-cli --help)")
                    .arg(option.section(u'=', 0, 0)));
        }
    }
    if (words.isEmpty()) {
        context.err << cli::usageText();
        return cli::badArguments(context, QStringLiteral("missing COMMAND"));
    }
    const QString name = words.takeFirst();
    if (name == u"help") {
        out << cli::usageText();
        return cli::ExitOk;
    }
    const cli::Command* command = cli::findCommand(name);
    if (!command)
        return cli::badArguments(
            context,
            QStringLiteral("unknown command \"%1\" (kelvoran-cli --help lists them)").arg(name));

    // "--help" after a command (before any "--"): that command's usage.
    const qsizetype dashes = words.indexOf(QStringLiteral("--"));
    if (words.mid(0, dashes < 0 ? words.size() : dashes).contains(QStringLiteral("--help"))) {
        out << QStringLiteral("usage: kelvoran-cli [--data-dir DIR] [--json] %1 %2\n")
                   .arg(command->name, command->usage)
                   .trimmed()
            << '\n';
        return cli::ExitOk;
    }
    // The program's own options are also accepted after the command.
    cli::Arguments arguments(words);
    if (arguments.flag(QStringLiteral("--json")))
        context.json = true;
    if (const std::optional<QString> later = arguments.value(QStringLiteral("--data-dir"))) {
        if (dataDir)
            return cli::badArguments(context,
                                     QStringLiteral("option --data-dir is given more than once"));
        dataDir = later;
    }
    if (!arguments.ok())
        return cli::badArguments(context, arguments.error());
    if (dataDir) {
        if (dataDir->isEmpty())
            return cli::badArguments(context, QStringLiteral("option --data-dir needs a folder"));
        context.session.setFolder(*dataDir);
    }
    return command->run(context, arguments);
}

} // namespace
