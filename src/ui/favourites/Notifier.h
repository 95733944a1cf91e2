#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace ui {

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

// Where reminders are shown: the system's notifications, or a ReminderNote
// where there are none.
class Notifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~Notifier() override;
    // Shows one notification: its summary (a title naming what it is about)
    // and its text.
    virtual void notify(const QString& summary, const QString& body) = 0;

    // The note window while it is open (tests).
    ReminderNote* note() const { return m_note; }

Q_SIGNALS:
    // A notification reached the system's service, or went to the note window.
    void delivered(bool toService);

protected:
    // The text as a line of the note window.
    void showNote(const QString& body);

private:
    QPointer<ReminderNote> m_note;
};

// The system's own notifications (the desktop's notification service on
// Linux, the tray on Windows), with a ReminderNote where there are none.
Notifier* makeSystemNotifier(QObject* parent);

// The title of every notification and of the note window.
extern const QString NotificationSummary; // "Kelvoran"

} // namespace ui
