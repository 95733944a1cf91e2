// Kelvoran: short-wave broadcast schedules. Builds the real services and
// starts with the main window.

#include <algorithm>

#include <QApplication>
#include <QWindow>

#include "store/Clock.h"
#include "store/Regional.h"
#include "store/ScheduleStore.h"
#include "store/Settings.h"
#include "store/UtcSetting.h"
#include "store/WriterLock.h"
#include "ui/common/PromptService.h"
#include "ui/common/Services.h"
#include "ui/main/Menu.h"

namespace {

bool anyWindowShown()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QWindow* window) { return window->isVisible(); });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvoran"));
    QCoreApplication::setApplicationName(QStringLiteral("Kelvoran"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(KELVORAN_VERSION_MAJOR)
                                                .arg(KELVORAN_VERSION_MINOR)
                                                .arg(KELVORAN_VERSION_PATCH));

    const QString programFolder = QCoreApplication::applicationDirPath();
    ui::MessageBoxPrompt prompt;

    // One running copy at a time on a data folder.
    store::WriterLock lock(programFolder);
    if (!lock.tryLock()) {
        prompt.show(nullptr, QString(), QStringLiteral("Kelvoran is already running."),
                    ui::PromptService::Icon::Warning, ui::PromptService::Buttons::Ok);
        return 1;
    }

    store::ScheduleStore scheduleStore(programFolder);
    store::SystemClock clock;
    const store::Regional regional(QLocale::system());
    store::QSettingsUtcSetting utcSetting;
    store::UserSettings settings;
    const ui::Services services{scheduleStore, clock,         regional, utcSetting,
                                prompt,        programFolder, &settings};

    ui::Menu::load(services);
    // Neither the main window nor the set-up window is open: the data file
    // could not be opened, and the user has been told.
    if (!anyWindowShown())
        return 1;
    return QApplication::exec();
}
