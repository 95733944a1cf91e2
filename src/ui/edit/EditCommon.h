#pragma once

#include <array>
#include <utility>
#include <vector>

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

// Before a save: when a text cannot be stored as typed (each given with the
// width of its field), shows how each such text will be stored and asks whether
// to save so. True when every text is stored as typed or the user answers Yes.
bool confirmStoredTexts(PromptService& prompt, QWidget* parent,
                        const std::vector<std::pair<QString, int>>& texts);

// The one error message of the editing windows.
void showEntryError(PromptService& prompt, QWidget* parent);

} // namespace ui
