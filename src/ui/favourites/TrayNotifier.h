#pragma once

#include "ui/favourites/Notifier.h"

class QSystemTrayIcon;

namespace ui {

// Notifications as balloon messages of the program's icon in the tray
// (Windows). Without a tray that shows messages, the text goes to a
// ReminderNote instead.
class TrayNotifier : public Notifier
{
    Q_OBJECT

public:
    explicit TrayNotifier(QObject* parent = nullptr);

    void notify(const QString& summary, const QString& body) override;

private:
    QSystemTrayIcon* m_tray = nullptr;
};

} // namespace ui
