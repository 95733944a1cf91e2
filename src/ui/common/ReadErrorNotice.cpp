/*
 * Shows a list's read error at most once per user action. The first tell() shows the message and
 * sets m_shown, and later calls stay silent. An application-wide event filter clears the flag on
 * each new key or mouse press.
 */
#include "ReadErrorNotice.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "ui/common/PromptService.h"

namespace ui {

ReadErrorNotice::ReadErrorNotice(PromptService& prompt, QWidget* window)
    : QObject(window), m_prompt(prompt), m_window(window)
{
    // Filtering the whole application catches presses aimed at any window, not just this one.
    QCoreApplication::instance()->installEventFilter(this);
}

ReadErrorNotice::~ReadErrorNotice()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ReadErrorNotice::tell(const store::Error& error)
{
    if (!m_shown) {
        m_shown = true;
        m_prompt.show(m_window, QString(), error.message, PromptService::Icon::Critical);
    }
    return false;
}

bool ReadErrorNotice::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
        type == QEvent::MouseButtonDblClick) {
        // An automatic repeat belongs to the stroke that began it.
        if (type != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            m_shown = false;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
