#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "SearchFixture.h"
#include "download/ScheduleUpdate.h"

namespace testing {

// The window fixture for the main window and the set-up: the data file not
// opened (the main window opens it), the clock at `localTime`, a pinned French
// locale, a settings file holding `setting` (none when null) and the other
// settings kept. The clock's time zone agrees with a stored offset, so that
// the start-up asks nothing about it.
struct AppFixture : WindowFixture
{
    explicit AppFixture(const Records& records = {}, const QString& setting = QString(),
                        QTime localTime = QTime(8, 5))
        : WindowFixture(records, {.locale = QLocale(QLocale::French, QLocale::France),
                                  .localTime = localTime,
                                  .userSettings = true})
    {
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
