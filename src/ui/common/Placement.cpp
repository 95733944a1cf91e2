#include "Placement.h"

#include <algorithm>

#include <QScreen>
#include <QWidget>

namespace ui {

namespace {

// Between a window and the one it is placed beside; also the step of the
// offset of the editing chain.
constexpr int Gap = 8;
constexpr int Offset = 32;

// The room the desktop gives the windows of `anchor`'s screen.
QRect screenRoom(const QWidget* anchor)
{
    return anchor->screen()->availableGeometry();
}

// The frame `window` will have, taken from `anchor`'s (the window system puts
// the same frame around both), and its laid-out size.
QSize frameSize(QWidget* window, const QWidget* anchor)
{
    window->adjustSize();
    const QRect inner = anchor->geometry();
    const QRect outer = anchor->frameGeometry();
    return window->size() + QSize(outer.width() - inner.width(), outer.height() - inner.height());
}

// `at` moved the least so that a frame of `size` there lies on `room` (its top
// left corner on it when the frame is larger than the room).
QPoint onScreen(QPoint at, QSize size, const QRect& room)
{
    return {qMax(room.left(), qMin(at.x(), room.right() + 1 - size.width())),
            qMax(room.top(), qMin(at.y(), room.bottom() + 1 - size.height()))};
}

} // namespace

void placeBeside(QWidget* window, const QWidget* anchor, const QRect& keepClear,
                 const QList<QRect>& taken)
{
    const QRect room = screenRoom(anchor);
    const QRect beside = anchor->frameGeometry();
    const QSize size = frameSize(window, anchor);
    QList<QPoint> candidates{
        {beside.right() + 1 + Gap, beside.top()},            // right
        {beside.left() - Gap - size.width(), beside.top()},  // left
        {beside.left(), beside.bottom() + 1 + Gap},          // below
        {beside.left(), beside.top() - Gap - size.height()}, // above
    };
    // Beside or below each window open already.
    for (const QRect& other : taken) {
        candidates.append({other.right() + 1 + Gap, other.top()});
        candidates.append({other.left(), other.bottom() + 1 + Gap});
    }
    const auto isFree = [&](const QRect& place) {
        return std::none_of(taken.begin(), taken.end(),
                            [&](const QRect& other) { return place.intersects(other); });
    };
    for (const QPoint& at : candidates) {
        const QRect place(onScreen(at, size, room), size);
        if (!place.intersects(beside) && room.contains(place) && isFree(place)) {
            window->move(place.topLeft());
            return;
        }
    }
    // No free room: one of the places above, but never a taken window's own.
    const auto awayFromTaken = [&](QPoint at) {
        for (int step = 0; step < 8; ++step) {
            const QPoint placed = onScreen(at, size, room);
            if (std::none_of(taken.begin(), taken.end(),
                             [&](const QRect& other) { return other.topLeft() == placed; }))
                return placed;
            at += QPoint(Offset, Offset);
        }
        return onScreen(at, size, room);
    };
    for (const QPoint& at : candidates.mid(0, 4)) {
        const QRect place(onScreen(at, size, room), size);
        if (!place.intersects(beside) && room.contains(place)) {
            window->move(awayFromTaken(place.topLeft()));
            return;
        }
    }
    // Over the anchor, but above or below its buttons.
    const QPoint overButtons[] = {
        {beside.left(), keepClear.top() - Gap - size.height()},
        {beside.left(), keepClear.bottom() + 1 + Gap},
    };
    for (const QPoint& at : overButtons) {
        const QRect place(onScreen(at, size, room), size);
        if (!place.intersects(keepClear)) {
            window->move(awayFromTaken(place.topLeft()));
            return;
        }
    }
    window->move(awayFromTaken(beside.topLeft()));
}

void placeOffset(QWidget* window, const QWidget* opener)
{
    const QSize size = frameSize(window, opener);
    window->move(onScreen(opener->frameGeometry().topLeft() + QPoint(Offset, Offset), size,
                          screenRoom(opener)));
}

void showInFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace ui
