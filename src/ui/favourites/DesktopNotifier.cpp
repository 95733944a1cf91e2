#include "DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "KelvoranConfig.h"

namespace ui {

const QString DesktopNotifier::Service = QStringLiteral("org.freedesktop.Notifications");
const QString DesktopNotifier::Path = QStringLiteral("/org/freedesktop/Notifications");

namespace {

// How long the service keeps a notification: its own default.
constexpr int ServiceDefaultTimeout = -1;
// How long a call waits for the service.
constexpr int CallTimeoutMs = 5000;

} // namespace

Notifier* makeSystemNotifier(QObject* parent)
{
    return new DesktopNotifier(parent);
}

DesktopNotifier::DesktopNotifier(QObject* parent) : Notifier(parent) {}

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : Notifier(parent), m_bus(std::move(bus))
{
}

void DesktopNotifier::notify(const QString& body)
{
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    if (!m_bus->isConnected()) {
        showNote(body);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    call << NotificationSummary << 0u << QStringLiteral(KELVORAN_APP_ID) << NotificationSummary
         << body << QStringList() << QVariantMap() << ServiceDefaultTimeout;
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, body](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                finished->deleteLater();
                if (reply.isError()) {
                    showNote(body);
                    return;
                }
                Q_EMIT delivered(true);
            });
}

} // namespace ui
