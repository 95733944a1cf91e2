/*
 * Sends desktop notifications over D-Bus to the freedesktop notification service, falling back to
 * showNote when the bus is not connected or the Notify call fails. notify picks the bus at first
 * use, and until an answer is cached in m_markup it asks the service for its capabilities before
 * calling send. send escapes the body when the service reads markup and emits delivered(true) when
 * the call succeeds. Both calls are asynchronous, with replies handled through watchers owned by
 * this object.
 */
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

// The notifier built for the program uses the session bus and is owned by parent.
Notifier* makeSystemNotifier(QObject* parent)
{
    return new DesktopNotifier(parent);
}

DesktopNotifier::DesktopNotifier(QObject* parent) : Notifier(parent) {}

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : Notifier(parent), m_bus(std::move(bus))
{
}

// "A&B <x>" becomes "A&amp;B &lt;x&gt;"; every other character, quotes included, is copied
// unchanged.
QString DesktopNotifier::escapeMarkup(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

void DesktopNotifier::notify(const QString& summary, const QString& body)
{
    // With the default constructor m_bus starts empty, so the session bus is fetched only here; a
    // bus given to the constructor is kept.
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    // No connection: the body is shown as a note at once, without the summary.
    if (!m_bus->isConnected()) {
        showNote(body);
        return;
    }
    // Once the capabilities are known, later notifications are sent without asking again.
    if (m_markup) {
        send(summary, body);
        return;
    }
    // Asked once: whether the service reads the body as markup.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("GetCapabilities"));
    // The watcher is owned by this notifier, so it and its handler go away with it.
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(ask, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, summary, body](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<QStringList> reply = *finished;
                // deleteLater, because the watcher is still emitting the signal being handled.
                finished->deleteLater();
                // A service that does not say is taken to read markup.
                m_markup = reply.isError() || reply.value().contains(QStringLiteral("body-markup"));
                send(summary, body);
            });
}

void DesktopNotifier::send(const QString& summary, const QString& body)
{
    // The summary is always plain text to the service; only the body may be markup.
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    // 0 asks for a new notification rather than replacing one; no actions and no hints are sent.
    // send runs only after m_markup holds a value, so its dereference here always has one.
    call << NotificationSummary << 0u << QStringLiteral(KELVORAN_APP_ID) << summary
         << (*m_markup ? escapeMarkup(body) : body) << QStringList() << QVariantMap()
         << ServiceDefaultTimeout;
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, body](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                finished->deleteLater();
                // A refused call loses the summary and shows the body as a note; delivered is
                // emitted only on success.
                if (reply.isError()) {
                    showNote(body);
                    return;
                }
                Q_EMIT delivered(true);
            });
}

} // namespace ui
