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

// A label that shows a value (no caption): black on white in a sunken panel,
// named `accessibleName` for a screen reader; `interaction` says whether its
// text can be selected.
QLabel* makeValueLabel(const QString& name, const QString& accessibleName,
                       Qt::TextInteractionFlags interaction, QWidget* parent);

// A text box with its object name, maximum length and width in pixels.
QLineEdit* makeBox(const QString& name, int maxLength, int width, QWidget* parent,
                   Qt::Alignment alignment = Qt::AlignLeft);

// A push button with its object name.
QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent);

// A caption as the window shows it: "&" marks the mnemonic letter (Alt and that
// letter) and is not shown; "&&" shows one "&". "Show &list" shows "Show list".
QString shownCaption(const QString& caption);

// Ties a box (text box, drop-down list, list) to the label in front of it: the
// label's mnemonic moves the focus to the box, and a screen reader names the box
// by the label's shown caption.
void labelBox(QLabel* label, QWidget* box);

// Sets the value that a label shows beside its caption; a screen reader finds
// the caption as the label's name and the value as its description.
void showValue(QLabel* label, const QString& value);

} // namespace ui
