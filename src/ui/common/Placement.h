#pragma once

#include <QRect>

class QWidget;

namespace ui {

// Places `window`, not shown yet, beside `anchor` on the anchor's screen: to its
// right, else to its left, else below or above it. Where the screen has no room
// for that, the window leaves `keepClear` (the anchor's buttons, in screen
// coordinates) uncovered where it can; it stays on the screen in every case.
void placeBeside(QWidget* window, const QWidget* anchor, const QRect& keepClear);

// Places `window`, not shown yet, down and to the right of `opener`, wholly on
// the opener's screen, so that both title bars show.
void placeOffset(QWidget* window, const QWidget* opener);

// Shows `window` raised above the others and makes it the active window, so
// that it has the keyboard focus: a window opened by one that disables itself
// meanwhile, or one brought forward again.
void showInFront(QWidget* window);

} // namespace ui
