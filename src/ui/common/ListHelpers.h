#pragma once

#include <QFont>
#include <QString>

class QComboBox;
class QListWidget;

namespace ui {

// "Courier 9.75": the system's fixed-pitch font at 9.75 points.
QFont fixedPitchFont();

// Inserts `text` at its sorted place (the one list order) and returns its row;
// `recordNo` >= 0 is carried in Qt::UserRole.
int insertSorted(QListWidget* list, const QString& text, int recordNo = -1);

// Adds `text` to a combo box at its sorted place unless an item equals it
// exactly; returns true when it was added.
bool addSortedUnique(QComboBox* box, const QString& text);

// All lines of a list, top to bottom (tests and the command line compare them).
QStringList listLines(const QListWidget* list);

} // namespace ui
