#pragma once

#include <vector>

#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QMetaType>
#include <QTemporaryDir>
#include <QTest>

#include "store/Clock.h"
#include "store/Regional.h"
#include "store/ScheduleRecord.h"
#include "store/ScheduleStore.h"
#include "store/UtcSetting.h"
#include "store/WriterLock.h"
#include "support/RecordingPrompt.h"
#include "support/TestSupport.h"
#include "ui/common/Services.h"

using Records = std::vector<store::ScheduleRecord>;
Q_DECLARE_METATYPE(Records)

namespace testing {

// Today for the search window tests: Thursday 12 March 2026.
inline const QDate Today(2026, 3, 12);
inline const QDate Yesterday = Today.addDays(-1);
inline const QDate Tomorrow = Today.addDays(1);
inline const QDate LongAgo(2020, 1, 1);
inline const QDate FarAhead(2030, 12, 31);

// A data folder holding `records`, opened as the one store, with a fixed clock,
// a pinned British locale, a settings file and a recording prompt.
struct SearchFixture
{
    explicit SearchFixture(const Records& records)
    {
        writeDataFile(dir.path(), records);
        const store::Result<> opened = store.open();
        if (!opened)
            qFatal("cannot open the test data file: %s", qPrintable(opened.message()));
    }

    QTemporaryDir dir;
    store::ScheduleStore store{dir.path()};
    store::WriterLock writerLock;
    store::FixedClock clock{Today, QTime(10, 0)};
    store::Regional regional{QLocale(QLocale::English, QLocale::UnitedKingdom)};
    store::QSettingsUtcSetting setting{dir.filePath(QStringLiteral("settings.ini"))};
    RecordingPrompt prompt;
    ui::Services services{store,  writerLock, clock,   regional, setting,
                          prompt, dir.path(), nullptr, nullptr};
};

// A record valid over a long period on every day, in French.
inline store::ScheduleRecord scheduled(const QString& station, qint16 freq, const QString& start,
                                       const QString& end, const QString& programme = QString(),
                                       QDate from = LongAgo, QDate until = FarAhead,
                                       quint8 days = AllDays)
{
    return makeRecord(station, 0, from, until, days, freq, start, end, programme);
}

// Finds a named child or fails the test.
template <typename T> T* child(QObject* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

} // namespace testing
