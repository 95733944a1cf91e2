#pragma once

#include <optional>

#include <QDBusConnection>

#include "ui/favourites/Notifier.h"

namespace ui {

// Desktop notifications through org.freedesktop.Notifications on a session
// bus, from the application "Kelvoran", with "&", "<" and ">"
// escaped where the service reads the body as markup ("body-markup" among its
// capabilities, or a service that does not answer the question), so that a
// station's name never becomes a link or an image. Without a connection to the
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

    void notify(const QString& summary, const QString& body) override;

    // The text with "&", "<" and ">" written as markup's entities.
    static QString escapeMarkup(const QString& text);

private:
    void send(const QString& summary, const QString& body);

    std::optional<QDBusConnection> m_bus;
    std::optional<bool> m_markup; // whether the service reads markup, once asked
};

} // namespace ui
