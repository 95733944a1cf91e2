// kelvoran-cli: the schedule data file from the command line.

#include <cstdio>

#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>

#include "Arguments.h"
#include "Commands.h"
#include "store/Clock.h"
#include "store/DataFolder.h"
#include "store/Regional.h"
#include "store/UtcSetting.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvoran"));
    QCoreApplication::setApplicationName(QStringLiteral("Kelvoran"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    const store::SystemClock clock;
    const store::Regional regional(QLocale::system());
    store::QSettingsUtcSetting utcSetting;
    // The program's data folder: beside a portable copy, else the one the
    // set-up chose; --data-dir names another.
    cli::CliContext context{
        store::dataFolderFor(QCoreApplication::applicationDirPath(), utcSetting.installFolder()),
        false,
        out,
        err,
        clock,
        regional,
        utcSetting};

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
        err << cli::usageText();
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
        context.dataDir = *dataDir;
    }
    return command->run(context, arguments);
}
