#pragma once

#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>

#include "radio/RigClient.h"
#include "ui/common/Services.h"

class QDialog;
class QAbstractItemView;
class QMenu;
class QListWidgetItem;
class QModelIndex;
class QPoint;
class QTreeWidgetItem;
class QWidget;

namespace ui {

// Tuning the radio from a window's list lines. Each line carries its
// frequency (kHz) as item data; an attached list gets the right-button menu
// "Tune the radio to N kHz" / "Radio..." for the line under the pointer, and a
// double-click tunes when a radio is enabled. A row of several frequencies
// (one station starting on them together) offers each in a "Tune the radio
// to" submenu, and a double-click tunes the one the reminders would tune at
// its start (favourites::frequencyToTune). A tune never blocks the window;
// a failed one shows its error once in a message box. A line may also carry
// its station: a tune of a favourite station's line is remembered as the
// frequency last tuned for it (favourites::rememberTuned), whatever window
// tuned it.
class RadioTuning : public QObject
{
    Q_OBJECT

public:
    // Where a line keeps its frequency (Qt::UserRole holds record numbers).
    static constexpr int FrequencyRole = Qt::UserRole + 1;
    // Where it keeps its station, when it has one.
    static constexpr int StationRole = Qt::UserRole + 2;
    // Where a row of several frequencies keeps them all (QList<int>), in
    // column 0 as the others.
    static constexpr int FrequenciesRole = Qt::UserRole + 3;

    RadioTuning(const Services& services, QWidget* window);

    // Gives `item` its frequency, and the station it is of (none: a line of
    // several stations).
    static void setFrequency(QListWidgetItem* item, qint16 khz, const QString& station);
    // The frequency of `item`; nullopt without an item or a tunable frequency.
    static std::optional<int> frequencyOf(const QListWidgetItem* item);
    // Gives the row `item` its frequencies (kHz, in the order shown) and its
    // station.
    static void setFrequencies(QTreeWidgetItem* item, const QList<int>& khz,
                               const QString& station);
    // The tunable frequencies of the row of `index` (any column); empty
    // without one.
    static QList<int> frequenciesOf(const QModelIndex& index);

    // The right-button menu and the double-click for `list`; a right-click
    // leaves the list's highlight where it was.
    void attach(QAbstractItemView* list);

    // True when "Use a radio through rigctld" is ticked.
    bool radioEnabled() const;
    // Tunes the radio to the row's frequency (of several, the one the
    // reminders would tune); nothing without a radio or a frequency.
    void tuneTo(const QModelIndex& index);
    // Opens the "Radio" window (or brings it forward).
    void openRadioWindow();

Q_SIGNALS:
    // A tune has ended (with the frequency read back, or its error).
    void tuned(const radio::RigReply& reply);
    // The right-button menu for the row of `index` (invalid: no line under
    // the pointer) is about to show: a window may add its own actions.
    void menuAboutToShow(QMenu* menu, const QModelIndex& index);

private:
    void showMenu(QAbstractItemView* list, const QPoint& at);
    // Tunes to `khz`, remembered for `station` when it is a favourite.
    void tuneKhz(int khz, const QString& station);
    void onTuned(const radio::RigReply& reply);

    Services m_services;
    QWidget* m_window;
    QPointer<radio::RigClient> m_client;
    QPointer<QDialog> m_radioWindow;
};

// The client in `slot` when it talks to `endpoint` with `timeouts`; else a new
// one owned by `owner` and answering `onReply` (the old one goes, unheard).
template <typename Owner>
radio::RigClient* radioClient(QPointer<radio::RigClient>& slot, const radio::Endpoint& endpoint,
                              radio::Timeouts timeouts, Owner* owner,
                              void (Owner::*onReply)(const radio::RigReply&))
{
    if (slot && (slot->endpoint().text() != endpoint.text() ||
                 slot->timeouts().connectMs != timeouts.connectMs ||
                 slot->timeouts().replyMs != timeouts.replyMs)) {
        slot->disconnect(owner);
        slot->deleteLater();
        slot = nullptr;
    }
    if (!slot) {
        slot = new radio::RigClient(endpoint, timeouts, owner);
        QObject::connect(slot, &radio::RigClient::finished, owner, onReply);
    }
    return slot;
}

} // namespace ui
