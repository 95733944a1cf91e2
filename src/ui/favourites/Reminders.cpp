#include "Reminders.h"

#include <algorithm>

#include <QFileInfo>
#include <QTimer>

#include "favourites/FavouriteList.h"
#include "favourites/ReminderSettings.h"
#include "radio/RadioSettings.h"
#include "store/Clock.h"
#include "store/ScheduleStore.h"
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
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Reminders::check);
    connect(&m_list, &favourites::FavouriteList::changed, this, &Reminders::recompute);
}

Reminders::~Reminders() = default;

void Reminders::setUtcOffset(int hours)
{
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
    m_lastCheck = utcNow();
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
    return {file.lastModified(), file.size()};
}

void Reminders::loadSchedules()
{
    m_schedules.clear();
    m_loadedStamp = dataFileStamp();
    const QStringList names = m_list.names();
    if (names.isEmpty() || m_services.store.folder().isEmpty())
        return;
    store::Result<std::vector<favourites::Schedule>> loaded =
        favourites::readStationSchedules(m_services.store.folder(), names);
    if (loaded)
        m_schedules = std::move(*loaded);
}

QString Reminders::keyOf(const favourites::Broadcast& broadcast)
{
    return QStringLiteral("%1\n%2\n%3")
        .arg(broadcast.schedule.station)
        .arg(broadcast.schedule.freqKhz)
        .arg(broadcast.occurrence.start.toString(Qt::ISODate));
}

QString Reminders::reminderText(const favourites::Broadcast& broadcast, int minutes,
                                int localAheadSeconds)
{
    const QDateTime start = broadcast.occurrence.start;
    return QStringLiteral("%1 on %2 kHz at %3 UTC (%4 local), in %5")
        .arg(broadcast.schedule.station)
        .arg(broadcast.schedule.freqKhz)
        .arg(start.toString(u"HH:mm"),
             favourites::localTime(start, localAheadSeconds).toString(u"HH:mm"),
             minutes == 1 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(minutes));
}

void Reminders::check()
{
    m_timer->stop();
    // A data file written since (by a window of the program): read again.
    if (dataFileStamp() != m_loadedStamp)
        loadSchedules();
    const QDateTime now = utcNow();
    const favourites::ReminderSettings settings =
        favourites::ReminderSettings::read(m_services.settings);
    const favourites::FavouriteListing listing =
        favourites::listFavourites(m_list.names(), m_schedules, now);
    const int ahead = -m_offsetHours * 3600;
    const qint64 lead = qint64(settings.minutes) * 60;

    QDateTime next = now.addMSecs(MaxWaitMs);
    const favourites::Broadcast* toTune = nullptr;
    for (const favourites::Broadcast& broadcast : listing.broadcasts) {
        const QDateTime start = broadcast.occurrence.start;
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
        if (settings.enabled && remindAt <= now && m_reminded.insert(keyOf(broadcast)).second)
            m_notifier.notify(reminderText(broadcast, broadcast.startsInMinutes, ahead));
        if (settings.enabled && remindAt > now)
            next = qMin(next, remindAt);
        if (settings.tune)
            next = qMin(next, start);
    }
    if (settings.tune && toTune)
        tune(*toTune);
    m_lastCheck = now;
    m_timer->start(static_cast<int>(std::clamp<qint64>(now.msecsTo(next), 1000, MaxWaitMs)));
}

void Reminders::tune(const favourites::Broadcast& broadcast)
{
    if (!m_services.radio)
        return;
    const radio::RadioConfig config = m_services.radio->read();
    if (!config.enabled)
        return;
    m_tuning = broadcast.schedule.station;
    m_tuningKhz = broadcast.schedule.freqKhz;
    radioClient(m_client, config.endpoint, m_services.radio->timeouts(), this, &Reminders::onTuned)
        ->tune(qint64{m_tuningKhz} * 1000, config.setMode);
}

void Reminders::onTuned(const radio::RigReply& reply)
{
    if (reply.ok())
        m_notifier.notify(QStringLiteral("Tuned to %1 kHz for %2.").arg(m_tuningKhz).arg(m_tuning));
    else
        m_notifier.notify(QStringLiteral("Could not tune to %1 kHz for %2: %3")
                              .arg(m_tuningKhz)
                              .arg(m_tuning, reply.error));
    Q_EMIT tuned(reply);
}

} // namespace ui
