#pragma once

#include <optional>

#include <QDBusConnection>

#include "ui/favourites/Notifier.h"

namespace ui {

// Desktop notifications through org.freedesktop.Notifications on a session
// bus: summary "Kelvoran", the text as the body. Without a connection to the
// bus, or when no notification service answers, the text goes to a
// ReminderNote instead.
class DesktopNotifier : public Notifier
{
    Q_OBJECT

public:
    static const QString Service; // "org.freedesktop.Notifications"
    static const QString Path;    // "/org/freedesktop/Notifications"

    // The user's session bus, connected at the first notification.
    explicit DesktopNotifier(QObject* parent = nullptr);
    // Another bus (tests start their own).
    explicit DesktopNotifier(QDBusConnection bus, QObject* parent = nullptr);

    void notify(const QString& body) override;

private:
    std::optional<QDBusConnection> m_bus;
};

} // namespace ui
