#pragma once

#include <array>

#include <QString>

#include "ui/common/Widgets.h"

class QPushButton;
class QWidget;

namespace ui {

class PromptService;

// Seven toggles "S", "M", "T", "W", "T", "F", "S", named ChkDimanche .. ChkSamedi,
// all released.
std::array<QPushButton*, 7> makeDayToggles(QWidget* parent);

// The days mask of the toggles, Sunday first: Sunday 2 .. Saturday 128.
int daysMaskOf(const std::array<QPushButton*, 7>& toggles);

// The one error message of the editing windows.
void showEntryError(PromptService& prompt, QWidget* parent);

} // namespace ui
