/*
 * Runs the reminders. start reads what an earlier run reminded and the favourites' schedules, then
 * check takes the program's UTC now, reminds what is due, tunes the radio to a broadcast that has
 * just started and rearms a single-shot timer. Changes to the favourites and to the offset lead
 * back to check through recompute and setUtcOffset, and both do nothing before start. m_lastCheck
 * marks where "just started" begins, and m_reminded, also written to the data folder, keeps each
 * start from being reminded twice. Tuning is asynchronous: tune stores the station, frequency and
 * start, and onTuned reports the radio's reply with them.
 */
#include "Reminders.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QFileInfo>
#include <QTimer>

#include "favourites/FavouriteList.h"
#include "favourites/ReminderFiles.h"
#include "favourites/ReminderSettings.h"
#include "radio/RadioSettings.h"
#include "store/Clock.h"
#include "store/ScheduleStore.h"
#include "store/TextForms.h"
#include "ui/favourites/Notifier.h"
#include "ui/radio/RadioTuning.h"

namespace ui {

namespace {

// The longest wait between two looks at the clock, so that a change of the
// clock is followed.
constexpr int MaxWaitMs = 60 * 1000;

} // namespace

Reminders::Reminders(const Services& services, favourites::FavouriteList& list, Notifier& notifier,
                     QObject* parent)
    : QObject(parent), m_services(services), m_list(list), m_notifier(notifier)
{
    setObjectName(QStringLiteral("Reminders"));
    m_timer = new QTimer(this);
    // Single-shot: each check stops it and starts it again with the wait to the next due moment.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Reminders::check);
    connect(&m_list, &favourites::FavouriteList::changed, this, &Reminders::recompute);
}

Reminders::~Reminders() = default;

void Reminders::setUtcOffset(int hours)
{
    // Before start only the offset is kept; after it, the new offset can make something due at
    // once.
    m_offsetHours = hours;
    if (m_started)
        check();
}

QDateTime Reminders::utcNow() const
{
    return favourites::programUtcNow(m_services.clock.today(), m_services.clock.timeOfDay(),
                                     m_offsetHours);
}

void Reminders::start()
{
    m_started = true;
    // A broadcast already on at this moment has a start no later than m_lastCheck, so the first
    // check neither reminds nor tunes it.
    m_lastCheck = utcNow();
    // What an earlier run reminded is not reminded again.
    if (!m_services.store.folder().isEmpty())
        m_reminded = favourites::readReminded(m_services.store.folder());
    loadSchedules();
    check();
}

void Reminders::recompute()
{
    if (!m_started)
        return;
    loadSchedules();
    check();
}

std::pair<QDateTime, qint64> Reminders::dataFileStamp() const
{
    const QFileInfo file(m_services.store.dataFilePath());
    // Time and size together: a rewrite that changes either one makes check read the schedules
    // again.
    return {file.lastModified(), file.size()};
}

void Reminders::loadSchedules()
{
    m_schedules.clear();
    // Stamped even when nothing is read, so an empty list or folder does not make every check read
    // again.
    m_loadedStamp = dataFileStamp();
    const QStringList names = m_list.names();
    if (names.isEmpty() || m_services.store.folder().isEmpty())
        return;
    store::Result<std::vector<favourites::Schedule>> loaded =
        favourites::readStationSchedules(m_services.store.folder(), names);
    // If the read fails, the schedules stay empty and nothing is reminded or tuned until a later
    // read succeeds.
    if (loaded)
        m_schedules = std::move(*loaded);
}

QString Reminders::summaryText(const QString& station, const QDateTime& startUtc)
{
    return QStringLiteral("%1 at %2 UTC").arg(station, startUtc.toUTC().toString(u"HH:mm"));
}

QString Reminders::tunedText(const QString& station, int khz)
{
    return QStringLiteral("Tuned to %1 kHz for %2").arg(khz).arg(store::endingSentence(station));
}

QString Reminders::reminderText(const QString& station, const QList<int>& frequenciesKhz,
                                const QDateTime& startUtc, qint64 secondsToGo,
                                int localAheadSeconds)
{
    // [9790, 7205] gives "9790 and 7205 kHz"; [1, 2, 3] gives "1, 2 and 3 kHz"; [1, 2, 3, 4, 5]
    // gives "1, 2, 3 kHz and 2 more"; [9790] gives "9790 kHz".
    constexpr qsizetype Named = 3;
    QStringList named;
    for (const int khz : frequenciesKhz.first(std::min(Named, frequenciesKhz.size())))
        named.append(QString::number(khz));
    QString frequencies;
    if (frequenciesKhz.size() > Named)
        frequencies = QStringLiteral("%1 kHz and %2 more")
                          .arg(named.join(QStringLiteral(", ")))
                          .arg(frequenciesKhz.size() - Named);
    else if (named.size() > 1)
        frequencies =
            QStringLiteral("%1 and %2 kHz")
                .arg(named.mid(0, named.size() - 1).join(QStringLiteral(", ")), named.last());
    else
        frequencies = named.value(0) + QStringLiteral(" kHz");
    // Negative values count as zero; 299 seconds give 4 minutes, and 59 seconds give "in less than
    // a minute".
    const qint64 minutes = std::max<qint64>(0, secondsToGo) / 60;
    const QString when = minutes == 0   ? QStringLiteral("in less than a minute")
                         : minutes == 1 ? QStringLiteral("in 1 minute")
                                        : QStringLiteral("in %1 minutes").arg(minutes);
    return QStringLiteral("%1 on %2 at %3 UTC (%4 local), %5")
        .arg(station, frequencies, startUtc.toUTC().toString(u"HH:mm"),
             favourites::localTime(startUtc, localAheadSeconds).toString(u"HH:mm"), when);
}

void Reminders::check()
{
    // Stopped first, because recompute and setUtcOffset call check while the timer may still be
    // pending.
    m_timer->stop();
    // A data file written since (by a window of the program): read again.
    if (dataFileStamp() != m_loadedStamp)
        loadSchedules();
    const QDateTime now = utcNow();
    const favourites::ReminderSettings settings =
        favourites::ReminderSettings::read(m_services.settings);
    const favourites::FavouriteListing listing =
        favourites::listFavourites(m_list.names(), m_schedules, now);
    const qint64 lead = qint64(settings.minutes) * 60;

    // Starts at the longest wait and is pulled earlier by each pending reminder time and, when
    // tuning is on, by each start.
    QDateTime next = now.addMSecs(MaxWaitMs);
    const favourites::Broadcast* toTune = nullptr;
    std::vector<const favourites::Broadcast*> due;
    for (const favourites::Broadcast& broadcast : listing.broadcasts) {
        const QDateTime start = broadcast.occurrence.start;
        // A broadcast already on is only a candidate for tuning and is never reminded.
        if (broadcast.onNow) {
            // Started since the last look: tuned, the latest start's first.
            const bool started =
                start > m_lastCheck && start <= now &&
                !favourites::continuesBroadcast(broadcast.schedule, start.date(), m_schedules);
            if (started && (!toTune || start > toTune->occurrence.start))
                toTune = &broadcast;
            continue;
        }
        const QDateTime remindAt = start.addSecs(-lead);
        // With 5 minutes of lead, a 20:00 start is due from 19:55. A look at 19:57 still reminds
        // it if its key is not yet in m_reminded.
        if (settings.enabled && remindAt <= now &&
            m_reminded.count(favourites::remindedKey(broadcast.schedule.station, start)) == 0)
            due.push_back(&broadcast);
        if (settings.enabled && remindAt > now)
            next = qMin(next, remindAt);
        if (settings.tune)
            next = qMin(next, start);
    }
    // Reminders go out before the tune, and each kind happens on its own.
    remind(due, now);
    if (settings.tune && toTune)
        tune(chosenFrequency(listing, *toTune));
    m_lastCheck = now;
    // At least one second and at most a minute: a moment already past still waits 1000 ms, and one
    // 90 s away waits 60 s and is recomputed then.
    m_timer->start(static_cast<int>(std::clamp<qint64>(now.msecsTo(next), 1000, MaxWaitMs)));
}

const favourites::Broadcast& Reminders::chosenFrequency(const favourites::FavouriteListing& listing,
                                                        const favourites::Broadcast& first) const
{
    const QString folder = m_services.store.folder();
    // Without a folder no choice can be read, so the first broadcast is tuned.
    if (folder.isEmpty())
        return first;
    // The station's broadcasts on now that started with `first`.
    std::vector<const favourites::Broadcast*> together;
    QList<int> frequencies;
    for (const favourites::Broadcast& broadcast : listing.broadcasts) {
        if (broadcast.onNow && broadcast.schedule.station == first.schedule.station &&
            broadcast.occurrence.start == first.occurrence.start) {
            together.push_back(&broadcast);
            frequencies.append(broadcast.schedule.freqKhz);
        }
    }
    // The broadcast whose frequency matches the returned one is tuned; when none matches, `first`
    // is tuned.
    const int khz = favourites::frequencyToTune(folder, first.schedule.station, frequencies);
    for (const favourites::Broadcast* broadcast : together) {
        if (broadcast->schedule.freqKhz == khz)
            return *broadcast;
    }
    return first;
}

void Reminders::remind(const std::vector<const favourites::Broadcast*>& due, const QDateTime& now)
{
    if (due.empty())
        return;
    // By start, then station, as the listing has them; each group's frequencies in its order.
    std::map<std::pair<QDateTime, QString>, QList<int>> groups;
    std::vector<std::pair<QDateTime, QString>> order;
    for (const favourites::Broadcast* broadcast : due) {
        const std::pair key(broadcast->occurrence.start, broadcast->schedule.station);
        QList<int>& frequencies = groups[key];
        if (frequencies.isEmpty())
            order.push_back(key);
        if (!frequencies.contains(broadcast->schedule.freqKhz))
            frequencies.append(broadcast->schedule.freqKhz);
    }
    // The offset is hours added to local time to get UTC, so local time is ahead by its negation:
    // with an offset of -2, 20:00 UTC shows as 22:00 local.
    const int ahead = -m_offsetHours * 3600;
    for (const auto& [start, station] : order) {
        // Marked before notifying, so a later check never reminds this start again.
        m_reminded.insert(favourites::remindedKey(station, start));
        m_notifier.notify(
            summaryText(station, start),
            reminderText(station, groups[{start, station}], start, now.secsTo(start), ahead));
    }
    // Remembered for a restart; what started a day ago is forgotten.
    if (!m_services.store.folder().isEmpty())
        (void)favourites::writeReminded(m_services.store.folder(), m_reminded, now.addDays(-1));
}

void Reminders::tune(const favourites::Broadcast& broadcast)
{
    // No radio service, or a radio that is turned off, means no tune and no notification.
    if (!m_services.radio)
        return;
    const radio::RadioConfig config = m_services.radio->read();
    if (!config.enabled)
        return;
    // Kept for onTuned, which is given only the reply.
    m_tuning = broadcast.schedule.station;
    m_tuningKhz = broadcast.schedule.freqKhz;
    m_tuningStart = broadcast.occurrence.start;
    // Refused as `tune` refuses it: no radio is sent a frequency of 0 or below.
    if (m_tuningKhz <= 0) {
        m_notifier.notify(summaryText(m_tuning, m_tuningStart),
                          QStringLiteral("Could not tune for %1: %2 kHz is no frequency")
                              .arg(m_tuning)
                              .arg(m_tuningKhz));
        return;
    }
    // kHz becomes Hz, so 9790 is sent as 9790000; the reply arrives later in onTuned.
    radioClient(m_client, config.endpoint, m_services.radio->timeouts(), this, &Reminders::onTuned)
        ->tune(qint64{m_tuningKhz} * 1000, config.setMode);
}

void Reminders::onTuned(const radio::RigReply& reply)
{
    if (reply.ok())
        m_notifier.notify(summaryText(m_tuning, m_tuningStart), tunedText(m_tuning, m_tuningKhz));
    else
        m_notifier.notify(summaryText(m_tuning, m_tuningStart),
                          QStringLiteral("Could not tune to %1 kHz for %2: %3")
                              .arg(m_tuningKhz)
                              .arg(m_tuning, reply.error));
    // Emitted for success and failure alike, after the notification.
    Q_EMIT tuned(reply);
}

} // namespace ui
