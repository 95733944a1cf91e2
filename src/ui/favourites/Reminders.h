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

// The reminders while the program runs. A favourite broadcast that starts
// within the chosen number of minutes gives one notification; with "Tune the
// radio when it starts" the radio is tuned at its start. Each broadcast is
// reminded once; one already on when the reminders start is neither reminded
// nor tuned; a 00:00 record that continues a broadcast split at midnight is no
// start; of several starting in the same minute the first in the Favourites
// window's order is tuned. Times follow the program's UTC: the clock and the
// stored offset.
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

    // "Radio France Int. on 9790 kHz at 20:00 UTC (21:00 local), in 5 minutes".
    static QString reminderText(const favourites::Broadcast& broadcast, int minutes,
                                int localAheadSeconds);

Q_SIGNALS:
    // A tune at a start has ended (with the frequency read back, or its error).
    void tuned(const radio::RigReply& reply);

private:
    void loadSchedules();
    // The data file's time and size, to tell when it was written.
    std::pair<QDateTime, qint64> dataFileStamp() const;
    void tune(const favourites::Broadcast& broadcast);
    void onTuned(const radio::RigReply& reply);
    static QString keyOf(const favourites::Broadcast& broadcast);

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
    QString m_tuning; // the station being tuned, with its frequency
    int m_tuningKhz = 0;
};

} // namespace ui
