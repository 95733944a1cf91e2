#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "SearchFixture.h"
#include "download/ScheduleUpdate.h"
#include "store/Settings.h"

namespace testing {

// A program folder with its data file (not opened: the main window opens it),
// a fixed clock, a pinned French locale, a settings file holding `setting`
// (none when null) and a recording prompt. The clock's time zone agrees with
// a stored offset, so that the start-up asks nothing about it.
struct AppFixture
{
    explicit AppFixture(const Records& records = {}, const QString& setting = QString(),
                        QTime localTime = QTime(8, 5))
        : clock(Today, localTime)
    {
        writeDataFile(dir.path(), records);
        if (!setting.isNull())
            settings.write(setting);
        if (const std::optional<qint16> offset = regional.readInt16(setting))
            clock.setUtcOffsetSeconds(-*offset * 3600);
        // The first-start offer of a download stays out of the way unless a
        // test asks for it (askAboutSchedules).
        keyed.setValue(eibi::setting::Declined, eibi::Season::of(Today).name());
    }

    // The main window will offer the download when no schedule is valid today.
    void askAboutSchedules() { keyed.setValue(eibi::setting::Declined, QString()); }
    ~AppFixture() { closeAllWindows(); }

    // Closes and deletes every window the test left open.
    static void closeAllWindows()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir dir;
    store::ScheduleStore store{dir.path()};
    store::WriterLock writerLock;
    store::FixedClock clock;
    store::Regional regional{QLocale(QLocale::French, QLocale::France)};
    QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
    store::QSettingsUtcSetting settings{settingsFile};
    store::UserSettings keyed{settingsFile};
    RecordingPrompt prompt;
    ui::Services services{store,  writerLock, clock,   regional, settings,
                          prompt, dir.path(), nullptr, &keyed};
};

// The open (visible) top-level window of this object name, or null.
inline QWidget* shownWindow(const QString& name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->objectName() == name && window->isVisible())
            return window;
    }
    return nullptr;
}

// The stored setting as a fresh reader sees it.
inline QString storedSetting(const QString& settingsFile)
{
    return store::QSettingsUtcSetting(settingsFile).read();
}

} // namespace testing
