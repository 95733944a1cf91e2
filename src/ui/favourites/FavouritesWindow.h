#pragma once

#include <optional>

#include "export/Exports.h"
#include "ui/common/ProgramWindow.h"
#include "ui/common/Services.h"

class QCheckBox;
class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class QSpinBox;
class QTimer;
class QTreeWidget;

namespace favourites {
class FavouriteList;
}

namespace ui {

class RadioTuning;
class ReadErrorNotice;

// The "Favourites" window: the broadcasts of the favourite stations that are
// on now or start within 24 hours, in start order, one row per station and
// start time with its frequencies, in columns (UTC, local, station, kHz,
// programme, zone, when), then the favourites with nothing in that time. A
// double-click tunes the radio; the right-button menu tunes it, chooses the
// frequency to tune at the station's starts or removes the station from the
// favourites. Below the list, the reminders' settings, "Export..." and
// "Close". The list refreshes every minute and whenever the favourites
// change, keeping the row chosen. The window opens wide enough for every
// column's text (as far as the screen allows) and can be resized. A data file
// that cannot be read leaves the list empty and is told once per user action.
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
    void addMenuActions(QMenu* menu, const QModelIndex& index);
    // Widens the columns whose text has grown wider than they are.
    void fitColumns();
    // A width at which every column shows its whole text, within the screen.
    void fitWidth();
    void removeFavourite(const QString& station);
    // The frequency to tune at the station's next starts.
    void chooseFrequency(const QString& station, int khz);
    int utcOffset() const;

    Services m_services;
    favourites::FavouriteList& m_list;

    QLabel* Label1 = nullptr;
    QTreeWidget* Liste = nullptr;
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
