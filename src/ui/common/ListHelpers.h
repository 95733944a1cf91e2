#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QAbstractItemView;

namespace ui {

// "Courier 9.75": a font in which the columns of the list lines line up, at
// 9.75 points. The system's fixed-pitch font when it gives the characters of
// the lines equal advances, else the first of FixedPitchFamilies that does.
QFont fixedPitchFont();
// The same choice with `preferred` in place of the system's fixed-pitch font.
QFont fixedPitchFontFrom(const QFont& preferred);

// The families tried, in this order, when the preferred font is not fixed-pitch.
const QStringList& fixedPitchFamilies();

// The characters of `font` whose advance differs from that of "0", among those
// the list lines use (digits, letters, accented letters, blank, ':', '/', '-',
// '?', ...); empty when the columns line up. Qt's fixed-pitch flag is no
// guide: it calls Noto Sans Mono proportional, whose lines line up.
QString unequalAdvances(const QFont& font);

// Shows the list's lines without their trailing blanks, so that lines ending in
// a padded field ask for no horizontal scroll bar for blanks alone. The lines
// keep their text.
void hideTrailingBlanks(QAbstractItemView* list);

// A right-click on the list leaves its highlighted and current line where they
// were, so that what the window shows beside the list stays the highlighted
// line's; the right-button menu, where the list has one, still opens.
void keepHighlightOnRightClick(QAbstractItemView* list);

// Shift+F10 and the Menu key open the list's right-button menu (its
// customContextMenuRequested) at the current line, with the menu's first
// item active, so that Enter chooses it.
void openMenuFromKeyboard(QAbstractItemView* list);

} // namespace ui
