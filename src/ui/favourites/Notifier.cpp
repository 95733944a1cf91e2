/*
 * Shows reminders in a small always-on-top window when no system notification is used.
 * Notifier::showNote creates one ReminderNote on first use, appends each text as a new line, shows
 * it and signals delivered(false). The note deletes itself when closed, so its QPointer turns null
 * and the next reminder opens a new, empty note.
 */
#include "Notifier.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

const QString NotificationSummary = QStringLiteral("Kelvoran");

ReminderNote::ReminderNote()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("ReminderNote"));
    setWindowTitle(NotificationSummary);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Deleted on close, which turns m_note in Notifier to null.
    setAttribute(Qt::WA_DeleteOnClose);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("ReminderText"));
    m_text->setTextFormat(Qt::PlainText);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("ReminderClose"));
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
}

void ReminderNote::addLine(const QString& text)
{
    // Lines build up for as long as the note stays open.
    m_text->setText(m_text->text().isEmpty() ? text : m_text->text() + u'\n' + text);
    adjustSize();
    // The lower right corner of the screen, clear of its edges.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With an available area ending at 1919, 1039 and a 300 by 100 note, the note's corner
        // goes to 1603, 891.
        move(area.right() - width() - 16, area.bottom() - height() - 48);
    }
}

Notifier::~Notifier()
{
    if (m_note)
        m_note->close();
}

void Notifier::showNote(const QString& body)
{
    if (!m_note)
        m_note = new ReminderNote;
    m_note->addLine(body); // the text names the station and the time itself
    m_note->show();
    Q_EMIT delivered(false);
}

} // namespace ui
