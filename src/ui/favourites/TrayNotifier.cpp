/*
 * Makes the program's notifier show each reminder as a balloon message of a tray icon. When the
 * system has no tray, or its tray cannot show messages, the text goes to the note window that
 * Notifier keeps instead.
 */
#include "TrayNotifier.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace ui {

namespace {

// How long a balloon message stays (the system may shorten it).
constexpr int MessageMs = 10000;

} // namespace

Notifier* makeSystemNotifier(QObject* parent)
{
    return new TrayNotifier(parent);
}

TrayNotifier::TrayNotifier(QObject* parent) : Notifier(parent) {}

void TrayNotifier::notify(const QString& summary, const QString& body)
{
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        // The icon is created once, on the first message it carries.
        if (!m_tray) {
            m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
            m_tray->setToolTip(NotificationSummary);
        }
        m_tray->show();
        m_tray->showMessage(summary, body, QSystemTrayIcon::Information, MessageMs);
        Q_EMIT delivered(true);
        return;
    }
    showNote(body);
}

} // namespace ui
