#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

// A label with its object name.
QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// A text box with its object name, maximum length and width in pixels.
QLineEdit* makeBox(const QString& name, int maxLength, int width, QWidget* parent,
                   Qt::Alignment alignment = Qt::AlignLeft);

// A push button with its object name.
QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent);

} // namespace ui
