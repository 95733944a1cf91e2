#pragma once

#include <QFont>
#include <QString>

class QListWidget;

namespace ui {

// "Courier 9.75": the system's fixed-pitch font at 9.75 points.
QFont fixedPitchFont();

// All lines of a list, top to bottom.
QStringList listLines(const QListWidget* list);

} // namespace ui
