#pragma once

#include <type_traits>

#include <QFontMetricsF>

#include "ui/support/WindowFixture.h"

namespace testing {

// The window fixture for the search and editing windows: the data file opened
// as the one store, the clock at 10:00, a pinned British locale, no other
// settings kept.
struct SearchFixture : WindowFixture
{
    explicit SearchFixture(const Records& records)
        : WindowFixture(records, {.locale = QLocale(QLocale::English, QLocale::UnitedKingdom),
                                  .localTime = QTime(10, 0),
                                  .openStore = true})
    {
    }
};

// A record valid over a long period on every day, in French.
inline store::ScheduleRecord scheduled(const QString& station, qint16 freq, const QString& start,
                                       const QString& end, const QString& programme = QString(),
                                       QDate from = LongAgo, QDate until = FarAhead,
                                       quint8 days = AllDays)
{
    return makeRecord(station, 0, from, until, days, freq, start, end, programme);
}

// The child of `window` of type T named `name`. A missing one fails the test
// case with its name, and a stand-in belonging to no window is given so that
// the case runs to its end without touching null; the next cases run as
// usual. Where the case should stop at once, use FIND_CHILD.
template <typename T> T* child(QObject* window, const QString& name)
{
    if (T* found = findNamed<T>(window, name))
        return found;
    const QString message = QStringLiteral("no child %1").arg(name);
    if constexpr (std::is_default_constructible_v<T>) {
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        return new T; // only a failing case makes one
    } else {
        qFatal("%s", qPrintable(message)); // no stand-in can be made
    }
}

} // namespace testing
