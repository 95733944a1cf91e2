/*
 * Helpers shared by the edit windows: the seven day toggle buttons and the day bitmask read from
 * them, a confirmation listing texts the data file would store differently, and the warning for a
 * form with marked errors.
 */
#include "EditCommon.h"

#include <QPushButton>

#include "query/EntryChecks.h"
#include "store/ScheduleRecord.h"
#include "ui/common/PromptService.h"

namespace ui {

std::array<QPushButton*, 7> makeDayToggles(QWidget* parent)
{
    static constexpr std::array<const char*, 7> Names{"ChkDimanche", "ChkLundi", "ChkMardi",
                                                      "ChkMercredi", "ChkJeudi", "ChkVendredi",
                                                      "ChkSamedi"};
    static constexpr std::array<const char*, 7> DayNames{
        "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    std::array<QPushButton*, 7> toggles{};
    // One toggle per day, in Sunday-first order; each one shows the letter at the same index in
    // store::DayLetters.
    for (std::size_t day = 0; day < toggles.size(); ++day) {
        auto* toggle = new QPushButton(QString(QLatin1Char(store::DayLetters[day])), parent);
        toggle->setObjectName(QString::fromLatin1(Names[day]));
        toggle->setAccessibleName(QString::fromLatin1(DayNames[day]));
        toggle->setCheckable(true);
        toggle->setAutoDefault(false);
        toggle->setFixedSize(24, 24);
        // Pressed looks pressed in every style: the highlight colour, a bold
        // letter. (Some desktop styles draw a checked button as a plain one.)
        toggle->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid palette(dark); border-radius: 3px; "
                           "background: palette(button); color: palette(button-text); }"
                           "QPushButton:checked { background: palette(highlight); "
                           "color: palette(highlighted-text); font-weight: bold; }"
                           "QPushButton:focus { border: 2px solid palette(highlight); }"
                           "QPushButton:checked:focus { border: 2px solid palette(dark); }"));
        toggles[day] = toggle;
    }
    return toggles;
}

int daysMaskOf(const std::array<QPushButton*, 7>& toggles)
{
    // Each checked toggle adds store::dayBit of its one-based day, from Sunday (1) to Saturday
    // (7); none checked gives 0.
    int mask = 0;
    for (std::size_t day = 0; day < toggles.size(); ++day) {
        if (toggles[day]->isChecked())
            mask += store::dayBit(static_cast<int>(day) + 1);
    }
    return mask;
}

bool confirmStoredTexts(PromptService& prompt, QWidget* parent,
                        const std::vector<std::pair<QString, int>>& texts)
{
    QStringList changes;
    // Lists each text whose stored form differs from what was typed, as "typed → stored", only
    // once even when several fields hold the same change.
    for (const auto& [typed, width] : texts) {
        const QString stored = query::storedText(typed, width);
        const QString change = typed + QStringLiteral(" → ") + stored;
        if (stored != typed && !changes.contains(change))
            changes.append(change);
    }
    // When no text changes, no question is asked and the save goes on.
    if (changes.isEmpty())
        return true;
    // Any answer other than Yes stops the save.
    return prompt.show(parent, QStringLiteral("Confirmation de l'enregistrement"),
                       QStringLiteral("Le fichier de données ne peut pas contenir ces textes tels "
                                      "qu'ils ont été saisis. Ils seront enregistrés ainsi :\n\n") +
                           changes.join(u'\n') +
                           QStringLiteral("\n\nVoulez-vous les enregistrer ainsi ?"),
                       PromptService::Icon::Warning,
                       PromptService::Buttons::YesNo) == PromptService::Answer::Yes;
}

void showEntryError(PromptService& prompt, QWidget* parent)
{
    // Raised when the form has errors; the message tells the user to fix the boxes marked with '#'
    // and save again.
    prompt.show(parent, QStringLiteral("Erreur"),
                QStringLiteral("Attention, vous avez fait une erreur en remplissant le "
                               "formulaire. Les erreurs sont signalées par un caractère '#'. "
                               "Veuillez les corriger, puis re-appuyer sur 'Enregistrer'."),
                PromptService::Icon::Warning);
}

} // namespace ui
