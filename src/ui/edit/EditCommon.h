#pragma once

#include <array>

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

class PromptService;

// A label with its object name.
QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// A text box with its object name, maximum length and width in pixels.
QLineEdit* makeBox(const QString& name, int maxLength, int width, QWidget* parent,
                   Qt::Alignment alignment = Qt::AlignLeft);

// Seven toggles "S", "M", "T", "W", "T", "F", "S", named ChkDimanche .. ChkSamedi,
// all released.
std::array<QPushButton*, 7> makeDayToggles(QWidget* parent);

// The days mask of the toggles, Sunday first: Sunday 2 .. Saturday 128.
int daysMaskOf(const std::array<QPushButton*, 7>& toggles);

// The one error message of the editing windows.
void showEntryError(PromptService& prompt, QWidget* parent);

} // namespace ui
