#pragma once

#include <set>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include "favourites/FavouriteListing.h"
#include "favourites/Schedule.h"
#include "radio/RigClient.h"
#include "ui/common/Services.h"

class QTimer;

namespace favourites {
class FavouriteList;
}

namespace ui {

class Notifier;

// The reminders while the program runs. The favourite broadcasts of one
// station that start together within the chosen number of minutes give one
// notification naming their frequencies; with "Tune the radio when it starts"
// the radio is tuned at the start. Each station's start is reminded once,
// also across restarts of the program (readReminded); one already on when the
// reminders start is neither reminded nor tuned; a 00:00 record that
// continues a broadcast split at midnight is no start; of several starting in
// the same minute the first station in the Favourites window's order is
// tuned, on the frequency chosen for it in that window (else its first). A
// frequency of 0 kHz or below is never sent to the radio: a notification
// says why. Times follow the program's UTC: the clock and the stored offset.
class Reminders : public QObject
{
    Q_OBJECT

public:
    Reminders(const Services& services, favourites::FavouriteList& list, Notifier& notifier,
              QObject* parent = nullptr);
    ~Reminders() override;

    // The stored offset: hours to add to the local time to obtain UTC.
    void setUtcOffset(int hours);

    // Starts at the clock's now: what has started by then is past.
    void start();
    // Looks at the clock: reminds and tunes what is due, then waits for the
    // next moment something is due (at most a minute). A data file written
    // since the last look is read again first.
    void check();
    // The data file, the favourites or the settings changed: the schedules are
    // read again and what is pending computed anew.
    void recompute();

    // The program's UTC now.
    QDateTime utcNow() const;

    // "Radio France Int. on 9790 and 7205 kHz at 20:00 UTC (21:00 local), in 5
    // minutes"; of more than three frequencies the first three and "and N more".
    // `secondsToGo` is counted in whole minutes, rounded down.
    static QString reminderText(const QString& station, const QList<int>& frequenciesKhz,
                                const QDateTime& startUtc, qint64 secondsToGo,
                                int localAheadSeconds);
    // The notifications' summary: "Radio France Int. at 20:00 UTC".
    static QString summaryText(const QString& station, const QDateTime& startUtc);
    // After a tune at a start: "Tuned to 9790 kHz for Radio France Int."
    static QString tunedText(const QString& station, int khz);

Q_SIGNALS:
    // A tune at a start has ended (with the frequency read back, or its error).
    void tuned(const radio::RigReply& reply);

private:
    void loadSchedules();
    // The data file's time and size, to tell when it was written.
    std::pair<QDateTime, qint64> dataFileStamp() const;
    void tune(const favourites::Broadcast& broadcast);
    void onTuned(const radio::RigReply& reply);
    // Of the broadcasts of `first`'s station starting with it, the one on the
    // frequency the listener chose for the station (readTuneChoices), else on
    // the one last tuned for it (readLastTuned), else `first`.
    const favourites::Broadcast& chosenFrequency(const favourites::FavouriteListing& listing,
                                                 const favourites::Broadcast& first) const;
    // Reminds what is due: one notification per station and start.
    void remind(const std::vector<const favourites::Broadcast*>& due, const QDateTime& now);

    Services m_services;
    favourites::FavouriteList& m_list;
    Notifier& m_notifier;
    int m_offsetHours = 0;
    QTimer* m_timer = nullptr;
    bool m_started = false;
    std::vector<favourites::Schedule> m_schedules;
    std::pair<QDateTime, qint64> m_loadedStamp;
    std::set<QString> m_reminded;
    QDateTime m_lastCheck;
    QPointer<radio::RigClient> m_client;
    QString m_tuning; // the station being tuned, with its frequency and start
    int m_tuningKhz = 0;
    QDateTime m_tuningStart;
};

} // namespace ui
