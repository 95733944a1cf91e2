#pragma once

#include <optional>

#include "export/Exports.h"
#include "ui/common/ProgramWindow.h"
#include "ui/common/Services.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QSpinBox;
class QTimer;

namespace favourites {
class FavouriteList;
}

namespace ui {

class RadioTuning;
class ReadErrorNotice;

// The "Favourites" window: the broadcasts of the favourite stations that are
// on now or start within 24 hours, in start order, then the favourites with
// nothing in that time. A double-click tunes the radio; the right-button menu
// tunes it or removes the station from the favourites. Below the list, the
// reminders' settings, "Export..." and "Close". The list refreshes every
// minute and whenever the favourites change. A data file that cannot be read
// leaves the list empty and is told once per user action.
class FavouritesWindow : public ProgramWindow
{
    Q_OBJECT

public:
    FavouritesWindow(const Services& services, favourites::FavouriteList& list,
                     QWidget* parent = nullptr);

    // Lists again at the clock's now.
    void refresh();

    // Writes the favourites' schedules to `path` in `format`; a failure is
    // shown in a message box. True when written.
    bool exportTo(const QString& path, exports::Format format);

Q_SIGNALS:
    // The reminders' settings were changed.
    void settingsChanged();

private:
    void Export_Click();
    void settingChanged();
    void addMenuActions(QMenu* menu, QListWidgetItem* item);
    void removeFavourite(const QString& station);
    // The frequency to tune at the station's next starts.
    void chooseFrequency(const QString& station, int khz);
    int utcOffset() const;

    Services m_services;
    favourites::FavouriteList& m_list;

    QLabel* Label1 = nullptr;
    QListWidget* Liste = nullptr;
    QCheckBox* Remind = nullptr;
    QSpinBox* Minutes = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* Tune = nullptr;
    QPushButton* Export = nullptr;
    QPushButton* Close = nullptr;
    RadioTuning* m_radio = nullptr;
    QTimer* m_refresh = nullptr;
    ReadErrorNotice* m_readErrors = nullptr;
};

} // namespace ui
