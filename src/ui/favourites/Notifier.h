#pragma once

#include <optional>

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace ui {

// Where reminders are shown.
class Notifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Shows one notification: its summary (a title naming what it is about)
    // and its text.
    virtual void notify(const QString& summary, const QString& body) = 0;
};

// A small window in a corner of the screen that never takes the focus: the
// reminders' text, one line each, and a "Close" button.
class ReminderNote : public QWidget
{
    Q_OBJECT

public:
    ReminderNote();
    void addLine(const QString& text);

private:
    QLabel* m_text = nullptr;
};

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
    ~DesktopNotifier() override;

    void notify(const QString& summary, const QString& body) override;

    // The text with "&", "<" and ">" written as markup's entities.
    static QString escapeMarkup(const QString& text);

    // The note window while it is open (tests).
    ReminderNote* note() const { return m_note; }

Q_SIGNALS:
    // A notification reached the service, or went to the note window.
    void delivered(bool toService);

private:
    void showNote(const QString& body);
    void send(const QString& summary, const QString& body);

    std::optional<QDBusConnection> m_bus;
    std::optional<bool> m_markup; // whether the service reads markup, once asked
    QPointer<ReminderNote> m_note;
};

} // namespace ui
