#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace ui {

// Places `window`, not shown yet, beside `anchor` on the anchor's screen: to its
// right, else to its left, else below or above it, clear of the windows open
// beside it already (`taken`, frames in screen coordinates: beside or below
// them). Where the screen has no room for that, the window leaves `keepClear`
// (the anchor's buttons, in screen coordinates) uncovered where it can, and
// never covers a taken window's place exactly (it steps down and right so
// that both title bars show); it stays on the screen in every case.
void placeBeside(QWidget* window, const QWidget* anchor, const QRect& keepClear,
                 const QList<QRect>& taken = {});

// Places `window`, not shown yet, down and to the right of `opener`, wholly on
// the opener's screen, so that both title bars show.
void placeOffset(QWidget* window, const QWidget* opener);

// Shows `window` raised above the others and makes it the active window, so
// that it has the keyboard focus: a window opened by one that disables itself
// meanwhile, or one brought forward again.
void showInFront(QWidget* window);

} // namespace ui
