#pragma once

#include <vector>

#include <QApplication>
#include <QDate>
#include <QListWidget>
#include <QLocale>
#include <QMetaType>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include "store/Clock.h"
#include "store/Regional.h"
#include "store/ScheduleRecord.h"
#include "store/ScheduleStore.h"
#include "store/Settings.h"
#include "store/UtcSetting.h"
#include "store/WriterLock.h"
#include "support/RecordingPrompt.h"
#include "support/TestSupport.h"
#include "session/Session.h"
#include "ui/common/Services.h"

using Records = std::vector<store::ScheduleRecord>;
Q_DECLARE_METATYPE(Records)

namespace testing {

// Today for the window tests: Thursday 12 March 2026.
inline const QDate Today(2026, 3, 12);
inline const QDate Yesterday = Today.addDays(-1);
inline const QDate Tomorrow = Today.addDays(1);
inline const QDate LongAgo(2020, 1, 1);
inline const QDate FarAhead(2030, 12, 31);

// How a window test's surroundings differ from one test program to another.
struct WindowSetUp
{
    QLocale locale;            // the regional settings the windows read and write with
    QTime localTime;           // the fixed clock's time of day, on Today
    bool openStore = false;    // the data file opened as the one store beforehand
    bool userSettings = false; // the windows keep their other settings ("Schedules/...")
};

// What every window test runs with, all in a temporary folder: the data file
// holding `records`, the one store, the writer lock, a fixed clock, pinned
// regional settings, a settings file of its own and a recording prompt. When
// it goes, it closes and deletes every window the test left open.
struct WindowFixture
{
    WindowFixture(const Records& records, const WindowSetUp& setUp)
        : clock(Today, setUp.localTime), regional(setUp.locale)
    {
        writeDataFile(dir.path(), records);
        if (setUp.userSettings) {
            services.settings = &keyed;
            session.setSettings(&keyed);
        }
        if (setUp.openStore) {
            const store::Result<> opened = session.hold(dir.path());
            if (!opened)
                qFatal("cannot open the test data file: %s", qPrintable(opened.message()));
        }
    }
    ~WindowFixture() { closeAllWindows(); }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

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
    store::Regional regional;
    QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
    store::QSettingsUtcSetting settings{settingsFile};
    store::UserSettings keyed{settingsFile};
    RecordingPrompt prompt;
    session::Session session{store, writerLock, settings, nullptr, dir.path()};
    ui::Services services{store,  session,    clock,   regional, settings,
                          prompt, dir.path(), nullptr, nullptr};
};

// The child of `parent` of type T named `name`, or null.
template <typename T> T* findNamed(const QObject* parent, const QString& name)
{
    return parent ? parent->findChild<T*>(name) : nullptr;
}

// All lines of a list, top to bottom.
inline QStringList listLines(const QListWidget* list)
{
    QStringList lines;
    lines.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        lines.append(list->item(i)->text());
    return lines;
}

} // namespace testing

// Declares `var`, the child of `parent` of type `Type` named `name`; a missing
// one fails the test case with a message (and ends it), the others still run.
#define FIND_CHILD(var, Type, parent, name)                                                        \
    Type* var = testing::findNamed<Type>(parent, name);                                            \
    QVERIFY2(var, qPrintable(QStringLiteral("no child %1 of %2")                                   \
                                 .arg(name, (parent) ? (parent)->objectName() : QString())))

// The main() of a window test: the surroundings every machine gives it alike
// (offscreen, UTC, the C locale), whether ctest starts it or a person does,
// then a QApplication and the tests of `TestObject`.
#define KELVORAN_WINDOW_TEST_MAIN(TestObject)                                                      \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        testing::pinWindowTestSurroundings();                                                      \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

namespace testing {

// Offscreen unless a platform is chosen, the time zone UTC, the C locale.
inline void pinWindowTestSurroundings()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    qputenv("LC_ALL", "C.UTF-8");
}

} // namespace testing
