/*
 * Shared helpers for the fuzz targets: a scratch folder made once per process, a QCoreApplication
 * made only when none exists, a locale picked by a byte, and a runner for one command-line command
 * whose output stays in memory. Function-local statics hold the folder, the application, the
 * locale table, the clock and the regional settings for the whole process. runCommand builds a
 * fresh session, schedule store and lock on every call. It deletes settings.ini before each run,
 * so no settings carry over from an earlier input.
 */
#include "FuzzSupport.h"

#include <array>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "base/SettingsService.h"
#include "session/Session.h"
#include "store/ScheduleStore.h"
#include "store/WriterLock.h"

namespace fuzz {

QString scratchFolder()
{
    // Made on the first call and reused, so every call gives the same path.
    static QTemporaryDir folder;
    // Without a folder the targets have nowhere to write, so the run ends as a finding.
    if (!folder.isValid())
        propertyFailed("scratch folder", folder.errorString());
    return folder.path();
}

void ensureApplication()
{
    // A harness may already have made the application, and a process may hold only one.
    if (QCoreApplication::instance())
        return;
    // Static because QCoreApplication keeps referring to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "kelvoran-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

QLocale localeNumber(unsigned char n)
{
    static const std::array<QLocale, 12> locales{
        QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale::c(),
        QLocale(QLocale::Swedish, QLocale::Sweden),
        QLocale(QLocale::Japanese, QLocale::Japan),
        QLocale(QLocale::Korean, QLocale::SouthKorea),
        QLocale(QLocale::Arabic, QLocale::Egypt),
        QLocale(QLocale::Persian, QLocale::Iran),
        QLocale(QLocale::Hungarian, QLocale::Hungary),
        QLocale(QLocale::Bulgarian, QLocale::Bulgaria),
    };
    // Every byte picks a locale: 13 % 12 = 1 gives English (United States).
    return locales[n % locales.size()];
}

} // namespace fuzz

#include <QFile>
#include <QTextStream>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "store/Clock.h"
#include "store/Regional.h"
#include "store/UtcSetting.h"

namespace fuzz {

namespace {

// Keeps the UTC setting in memory: each write succeeds, the install folder reads as empty and
// writing it is ignored.
class MemoryUtcSetting final : public store::UtcSetting
{
public:
    QString read() const override { return m_text; }
    bool write(const QString& text) override
    {
        m_text = text;
        return true;
    }
    QString installFolder() const override { return QString(); }
    bool writeInstallFolder(const QString&) override { return true; }

private:
    QString m_text = QStringLiteral("2");
};

} // namespace

int runCommand(const QString& dataFolder, QStringList words, bool json)
{
    // An empty list or an unknown command name gives ExitBadArguments before anything is built.
    if (words.isEmpty())
        return cli::ExitBadArguments;
    const cli::Command* command = cli::findCommand(words.takeFirst());
    if (!command)
        return cli::ExitBadArguments;
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    // Built once and shared by every run, so dates and locale do not vary between inputs.
    static const store::FixedClock clock(QDate(2026, 3, 11), QTime(10, 30), QTime(9, 30));
    static const store::Regional regional(QLocale(QLocale::French, QLocale::France));
    // A fresh in-memory setting each call, starting from the text "2".
    MemoryUtcSetting utcSetting;
    store::ScheduleStore schedules(dataFolder);
    store::WriterLock lock;
    session::Session session(schedules, lock, utcSetting, nullptr, dataFolder);
    // Settings of their own, never the user's: no radio or source set up.
    const QString settingsFile = QDir(dataFolder).filePath(QStringLiteral("settings.ini"));
    // Removed before SettingsService opens it, so each run starts from empty settings.
    QFile::remove(settingsFile);
    base::SettingsService settings(settingsFile);
    session.setSettingsService(&settings);
    session.setFolder(dataFolder);
    cli::CliContext context{session, json, out, err, clock, regional, utcSetting};
    cli::Arguments arguments(words);
    return command->run(context, arguments);
}

} // namespace fuzz
