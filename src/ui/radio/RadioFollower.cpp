/*
 * Polls the radio's frequency on a timer and reports it. setRunning starts or stops the timer and
 * drops any client. poll asks through the shared radioClient helper, reusing one client while the
 * settings stay the same. onReply turns each answer into a status line, and emits moved when the
 * frequency differs from the last one kept in m_lastHz.
 */
#include "RadioFollower.h"

#include <QApplication>
#include <QTimer>

#include "radio/RadioSettings.h"
#include "radio/RigClient.h"
#include "ui/radio/RadioTuning.h"

namespace ui {

RadioFollower::RadioFollower(const Services& services, QObject* parent)
    : QObject(parent), m_services(services), m_timer(new QTimer(this))
{
    m_timer->setInterval(PollMs);
    connect(m_timer, &QTimer::timeout, this, &RadioFollower::poll);
}

void RadioFollower::setRunning(bool running)
{
    // Forgetting the last frequency makes the first good reply after a start count as a move. The
    // old client is disconnected before it goes, so a reply still on its way from before the
    // restart is never heard.
    m_lastHz.reset();
    if (m_client) {
        m_client->disconnect(this);
        m_client->deleteLater();
        m_client = nullptr;
    }
    if (!running) {
        m_timer->stop();
        return;
    }
    m_timer->start();
    poll();
}

bool RadioFollower::isRunning() const
{
    return m_timer->isActive();
}

void RadioFollower::poll()
{
    // A message box is answered first; a slow radio is not asked twice.
    if (QApplication::activeModalWidget() || (m_client && m_client->busy()))
        return;
    const radio::RadioConfig config =
        m_services.radio ? m_services.radio->read() : radio::RadioConfig();
    if (!config.enabled) {
        Q_EMIT status(
            QStringLiteral("No radio is set up: right-click a frequency line and choose Radio..."));
        return;
    }
    radioClient(m_client, config.endpoint, m_services.radio->timeouts(), this,
                &RadioFollower::onReply)
        ->readFrequency();
}

void RadioFollower::onReply(const radio::RigReply& reply)
{
    // A reply that arrives after the follower was stopped changes nothing.
    if (!isRunning())
        return;
    if (!reply.ok()) {
        // The next success counts as a move, so that the list follows again.
        m_lastHz.reset();
        Q_EMIT status(reply.error);
        return;
    }
    Q_EMIT status(khzOf(reply.hz) > HighestKhz
                      ? QStringLiteral("The radio is on %1, above %2 kHz.")
                            .arg(radio::khzText(reply.hz))
                            .arg(HighestKhz)
                      : QStringLiteral("The radio is on %1.").arg(radio::khzText(reply.hz)));
    // A repeated reading only refreshes the status; e.g. 9,500,000 Hz twice emits moved once.
    if (m_lastHz != reply.hz) {
        m_lastHz = reply.hz;
        Q_EMIT moved(reply.hz);
    }
}

} // namespace ui
