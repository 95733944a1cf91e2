/*
 * Times the station search window on generated data: random schedules are written through the
 * store into a temporary folder, the store, session and settings are wired into the services the
 * window takes, and the window is opened offscreen. Its controls are reached by object name (Find,
 * StationN, ListFreqq, PlageHoraire(h)), so those names must match the window's. Each action is
 * timed as a median of repeats, with pending events handled inside the timing, and one line is
 * printed per file size.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "Bench.h"
#include "store/Clock.h"
#include "store/Cp1252.h"
#include "store/OleDate.h"
#include "store/Regional.h"
#include "store/ScheduleRecord.h"
#include "store/ScheduleStore.h"
#include "store/UtcSetting.h"
#include "store/WriterLock.h"
#include "session/Session.h"
#include "ui/common/PromptService.h"
#include "ui/common/Services.h"
#include "ui/search/StationFind.h"

namespace bench {

namespace {

// Station names run from Station 0000 to Station 1999, but the station box can list fewer, since
// not every number is drawn.
constexpr int StationCount = 2000;
// Median index 3 of 7 sorted times; unlike the store measures there is no warm-up run, so the
// first, colder run is among the 7.
constexpr int Repeats = 7;

// `count` schedules of 2,000 stations, a quarter of them expired, at times on
// the quarter hour of 15 minutes to 3 hours.
std::vector<store::ScheduleRecord> makeSchedules(int count)
{
    // A fixed seed draws the same records on every run, though the dates are laid relative to
    // today.
    QRandomGenerator random(4711);
    const QDate today = QDate::currentDate();
    std::vector<store::ScheduleRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto record = store::ScheduleRecord::blank();
        const int station = static_cast<int>(random.bounded(StationCount));
        store::setFixedText(
            record.Station,
            store::cp1252::encode(
                QStringLiteral("Station %1").arg(station, 4, 10, QLatin1Char('0'))));
        // Start minute of the day, 0 to 1425 in steps of 15.
        const int start = static_cast<int>(random.bounded(96)) * 15;
        // Clamped so no schedule crosses midnight: start 1410 (23:30) plus 180 gives 1590, cut to
        // 1439 (23:59).
        const int end =
            std::min(start + 15 * static_cast<int>(1 + random.bounded(12)), 23 * 60 + 59);
        record.STime = store::ole::fromTime(start / 60, start % 60);
        record.ETime = store::ole::fromTime(end / 60, end % 60);
        // One chance in four that the end date lies 10 days in the past.
        const bool expired = random.bounded(4) == 0;
        record.SDate = store::ole::fromDate(today.addDays(-200));
        record.EDate = store::ole::fromDate(today.addDays(expired ? -10 : 150));
        // Even values from 2 to 254, so bit 0 is never set.
        record.Days = static_cast<quint8>(random.bounded(1, 128) * 2);
        record.Langue = static_cast<quint8>(random.bounded(2));
        record.Freq = static_cast<qint16>(random.bounded(3000, 26000));
        store::setFixedText(record.ProgName,
                            store::cp1252::encode(QStringLiteral("Programme %1").arg(i)));
        store::setFixedText(record.Zone, QByteArrayLiteral("Europe"));
        records.push_back(record);
    }
    return records;
}

// The median time of `action` in milliseconds, pending events handled within.
double medianMs(const std::function<void()>& action)
{
    std::vector<double> times;
    for (int i = 0; i < Repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        action();
        // Handled inside the timing, so work the action queues is counted.
        QCoreApplication::processEvents();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void sendKey(QWidget* target, int key)
{
    // Both events are delivered synchronously, press before release.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

void measure(int count)
{
    QTemporaryDir dir;
    store::ScheduleStore store(dir.path());
    if (!store.open() || !store.appendRecords(makeSchedules(count))) {
        std::printf("StationFind %d records: the data file could not be written\n", count);
        return;
    }
    const store::SystemClock clock;
    const store::Regional regional;
    store::QSettingsUtcSetting setting(dir.filePath(QStringLiteral("settings.ini")));
    ui::MessageBoxPrompt prompt;
    store::WriterLock writerLock;
    session::Session session(store, writerLock, setting, nullptr, dir.path());
    const ui::Services services{store,  session,    clock,   regional, setting,
                                prompt, dir.path(), nullptr, nullptr};

    std::unique_ptr<ui::StationFind> window;
    // Each of the 7 runs builds a new window; assigning the pointer destroys the previous one, and
    // the last stays for the measures below.
    const double load = medianMs([&] {
        window = std::make_unique<ui::StationFind>(services);
        window->show();
    });
    auto* find = window->findChild<QPushButton*>(QStringLiteral("Find"));
    auto* box = window->findChild<QComboBox*>(QStringLiteral("StationN"));
    auto* list = window->findChild<QListWidget*>(QStringLiteral("ListFreqq"));

    const double refresh = medianMs([&] { find->click(); });
    bool down = true;
    // Down and up alternate so the selection moves back and forth instead of running off the list
    // end: 4 downs and 3 ups.
    const double keyStroke = medianMs([&] {
        sendKey(box, down ? Qt::Key_Down : Qt::Key_Up);
        down = !down;
    });

    // The busiest lit hour of the chosen station.
    QPushButton* hour = nullptr;
    // Starting at -1 makes the first enabled hour win even when its list is empty; with no enabled
    // hour, hour stays null and the click time printed is 0.
    int lines = -1;
    for (int h = 0; h < ui::StationFind::HourCount; ++h) {
        auto* button = window->findChild<QPushButton*>(QStringLiteral("PlageHoraire(%1)").arg(h));
        if (!button->isEnabled())
            continue;
        button->click();
        if (list->count() > lines) {
            lines = list->count();
            hour = button;
        }
    }
    const double hourClick = hour ? medianMs([&] { hour->click(); }) : 0.0;

    std::printf("StationFind %6d records, %d stations: open %.1f ms, station refresh %.1f ms, "
                "key stroke (down, up) %.1f ms, hour click (%d lines) %.1f ms\n",
                count, box->count(), load, refresh, keyStroke, lines, hourClick);
    std::fflush(stdout);
}

// The station search window, offscreen, on data files of 10,000 and 100,000
// records: opening it, one station refresh, one key stroke in the station box
// and one hour click.
void stationFindBench()
{
    // The widgets need a QApplication, and a plain core application that already exists cannot be
    // swapped for one.
    if (QCoreApplication::instance() &&
        !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::printf("StationFind: skipped, the windows need a QApplication\n");
        return;
    }
    std::unique_ptr<QApplication> app;
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "kelvoran-bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        // Offscreen only when no platform was chosen, so a set QT_QPA_PLATFORM is left as it is.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
    for (const int count : {10000, 100000})
        measure(count);
}

const Registration registerStationFind{"station search window", stationFindBench};

} // namespace

} // namespace bench
