// Kelvoran: short-wave broadcast schedules. Builds the real services and
// starts with the main window.

#include <algorithm>

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QWindow>

#include "KelvoranConfig.h"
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

namespace {

bool anyWindowShown()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QWindow* window) { return window->isVisible(); });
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

} // namespace

int main(int argc, char* argv[])
{
    store::platform::keepFreedMemory();
    QApplication app(argc, argv);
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
    store::QSettingsUtcSetting utcSetting;
    radio::QSettingsRadioSettings radioSettings;
    store::UserSettings settings;
    const ui::Services services{scheduleStore, writerLock,    clock,          regional, utcSetting,
                                prompt,        programFolder, &radioSettings, &settings};

    // `--setup` opens the set-up first, to correct the offset or the folder;
    // the main window follows it. The main window shows before its start-up
    // questions (the clock offset, the download), which stand in front of it.
    if (QCoreApplication::arguments().contains(QStringLiteral("--setup")))
        ui::frmSetUTC::open(services);
    else
        ui::Menu::load(services);
    // Neither the main window nor the set-up window is open: the data file
    // could not be opened, and the user has been told.
    if (!anyWindowShown())
        return 1;
    return QApplication::exec();
}
