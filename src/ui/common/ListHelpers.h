#pragma once

#include <QFont>
#include <QString>

class QAbstractItemView;
class QListWidget;

namespace ui {

// "Courier 9.75": the system's fixed-pitch font at 9.75 points.
QFont fixedPitchFont();

// Shows the list's lines without their trailing blanks, so that lines ending in
// a padded field ask for no horizontal scroll bar for blanks alone. The lines
// keep their text.
void hideTrailingBlanks(QAbstractItemView* list);

// All lines of a list, top to bottom.
QStringList listLines(const QListWidget* list);

} // namespace ui
