#pragma once

#include <optional>

#include <QObject>
#include <QPointer>

#include "ui/common/Services.h"

class QTimer;

namespace radio {
class RigClient;
struct RigReply;
} // namespace radio

namespace ui {

// Follows the radio: while running, reads its frequency every second (a
// poll is skipped while a message box is open or the previous one is still
// waiting) and says when it has moved. A failure is a status text, never a
// message box.
class RadioFollower : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollMs = 1000;
    // The highest frequency a schedule holds; the status says when the radio
    // is above it.
    static constexpr qint64 HighestKhz = 32767;
    // `hz` in whole kHz, halves rounded up.
    static constexpr qint64 khzOf(qint64 hz) { return (hz + 500) / 1000; }

    RadioFollower(const Services& services, QObject* parent);

    // Starts polling now, or stops it.
    void setRunning(bool running);
    bool isRunning() const;

Q_SIGNALS:
    // The radio's frequency is not the one it had at the last poll (or it is the first one).
    void moved(qint64 hz);
    // One line on how the following goes: the frequency, or the error.
    void status(const QString& text);

private:
    void poll();
    void onReply(const radio::RigReply& reply);

    Services m_services;
    QTimer* m_timer = nullptr;
    QPointer<radio::RigClient> m_client;
    std::optional<qint64> m_lastHz;
};

} // namespace ui
