// Kelvoran: short-wave broadcast schedules. Builds the real services and
// starts with the main window.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QIcon>
#include <QWindow>

#include "KelvoranConfig.h"
#include "base/SettingsService.h"
#include "radio/RadioSettings.h"
#include "store/Clock.h"
#include "store/Regional.h"
#include "store/ScheduleStore.h"
#include "store/Settings.h"
#include "store/UtcSetting.h"
#include "store/WriterLock.h"
#include "ui/common/PromptService.h"
#include "ui/common/Services.h"
#include "ui/main/Menu.h"
#include "ui/setup/frmSetUTC.h"
#include "store/PlatformFile.h"
#include "session/Session.h"

namespace {

bool anyWindowShown()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QWindow* window) { return window->isVisible(); });
}

// What `--setup` says while the program already runs on `folder`.
QString runningText(const QString& folder, const QString& holder)
{
    return QStringLiteral("Kelvoran is running on the data folder %1.\n%2\nTo change its settings "
                          "or its folder, press \"Set Up...\" in its About window.")
        .arg(QDir::toNativeSeparators(folder), holder);
}

// The program's icon in every size compiled into it.
QIcon programIcon()
{
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons"));
    while (sizes.hasNext())
        icon.addFile(sizes.next() + QStringLiteral("/apps/" KELVORAN_APP_ID ".png"));
    return icon;
}

// Until the application exists, a fatal message of Qt's is its platform
// failing to start: there is no display to open a window on. The program then
// ends with 1 and says so in one line, instead of aborting with Qt's advice
// to reinstall it.
QtMessageHandler qtMessages = nullptr;

void startUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        qtMessages(type, context, message);
        return;
    }
    std::fputs("Kelvoran cannot open a window: no display could be used. "
               "kelvoran-cli needs none.\n",
               stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char* argv[])
{
    store::platform::keepFreedMemory();
    store::platform::ignoreClosedPipes();
    qtMessages = qInstallMessageHandler(startUpMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtMessages);
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvoran"));
    QCoreApplication::setApplicationName(QStringLiteral("Kelvoran"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(KELVORAN_VERSION_MAJOR)
                                                .arg(KELVORAN_VERSION_MINOR)
                                                .arg(KELVORAN_VERSION_PATCH));
    // Ties the windows to the desktop entry (and its icon) on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral(KELVORAN_APP_ID));
    QApplication::setWindowIcon(programIcon());

    const QString programFolder = QCoreApplication::applicationDirPath();
    ui::MessageBoxPrompt prompt;

    // The main window finds the data folder and takes the lock (one running
    // copy at a time on a data file) once the set-up has chosen the folder.
    store::ScheduleStore scheduleStore(programFolder);
    store::WriterLock writerLock;
    store::SystemClock clock;
    const store::Regional regional(QLocale::system());
    // One settings service under every view of it.
    base::SettingsService settingsService;
    store::QSettingsUtcSetting utcSetting(settingsService);
    radio::QSettingsRadioSettings radioSettings(settingsService);
    store::UserSettings settings(settingsService);
    session::Session session(scheduleStore, writerLock, utcSetting, &settings, programFolder);
    const ui::Services services{scheduleStore, session,       clock,          regional, utcSetting,
                                prompt,        programFolder, &radioSettings, &settings};

    // `--setup` opens the set-up first, to correct the offset or the folder;
    // the main window follows it, and its start-up questions (the clock
    // offset, the download) stand in front of it. While the program already runs on its
    // folder, a second main window would only be refused: the running one's
    // About window has the set-up.
    if (QCoreApplication::arguments().contains(QStringLiteral("--setup"))) {
        const QString folder = session.chosenFolder();
        if (const store::Result<> free = session::Session::checkFree(folder); free.busy()) {
            // Said on the terminal too, for whoever started it from one.
            const QString text = runningText(folder, free.message());
            std::fputs(qPrintable(text + u'\n'), stdout);
            std::fflush(stdout);
            static_cast<ui::PromptService&>(prompt).show(nullptr, QString(), text,
                                                         ui::PromptService::Icon::Information);
            return 0;
        }
        ui::frmSetUTC::open(services);
    } else
        ui::Menu::load(services);
    // Neither the main window nor the set-up window is open: the data file
    // could not be opened, and the user has been told.
    if (!anyWindowShown())
        return 1;
    return QApplication::exec();
}
