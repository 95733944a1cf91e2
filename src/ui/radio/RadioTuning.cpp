/*
 * Lets list views tune the radio. Static helpers keep a line's frequencies and station in item
 * data roles, and attach wires a view's right-button menu and double-click. Both paths end in
 * tuneKhz, which records the tune for a station and sends it through one reused RigClient; the
 * reply comes back in onTuned. The Radio window is made on demand and held in a QPointer, so once
 * it is destroyed the next request builds a new one.
 */
#include "RadioTuning.h"

#include <QAbstractItemView>
#include <QListWidgetItem>
#include <QMenu>
#include <QTreeWidgetItem>

#include "favourites/ReminderFiles.h"
#include "radio/RadioSettings.h"
#include "store/ScheduleStore.h"
#include "ui/common/ListHelpers.h"
#include "ui/common/Placement.h"
#include "ui/common/PromptService.h"
#include "ui/radio/RadioWindow.h"

namespace ui {

// With the window as its parent, this object is destroyed along with the window.
RadioTuning::RadioTuning(const Services& services, QWidget* window)
    : QObject(window), m_services(services), m_window(window)
{
    setObjectName(QStringLiteral("RadioTuning"));
}

void RadioTuning::setFrequency(QListWidgetItem* item, qint16 khz, const QString& station)
{
    item->setData(FrequencyRole, static_cast<int>(khz));
    if (!station.isEmpty())
        item->setData(StationRole, station);
}

namespace {

// A frequency kept in a line's data; nullopt when there is none or it cannot
// be tuned (0 kHz or below).
std::optional<int> tunable(const QVariant& data)
{
    bool ok = false;
    // An invalid or non-numeric variant fails toInt, so a line without a frequency gives nullopt,
    // just as one of 0 kHz does.
    const int khz = data.toInt(&ok);
    if (!ok || khz <= 0)
        return std::nullopt;
    return khz;
}

} // namespace

std::optional<int> RadioTuning::frequencyOf(const QListWidgetItem* item)
{
    return item ? tunable(item->data(FrequencyRole)) : std::nullopt;
}

void RadioTuning::setFrequencies(QTreeWidgetItem* item, const QList<int>& khz,
                                 const QString& station)
{
    // Column 0 also gets the first frequency under FrequencyRole. An empty list stores value(0),
    // which is 0, and tunable rejects it.
    item->setData(0, FrequencyRole, khz.value(0));
    item->setData(0, FrequenciesRole, QVariant::fromValue(khz));
    if (!station.isEmpty())
        item->setData(0, StationRole, station);
}

QList<int> RadioTuning::frequenciesOf(const QModelIndex& index)
{
    // Reading column 0 lets a click on any column find the row's data. FrequenciesRole wins over
    // FrequencyRole when present, and untunable entries are dropped: {0, 6070} gives {6070}.
    const QModelIndex row = index.siblingAtColumn(0);
    QList<int> khz;
    if (const QVariant all = row.data(FrequenciesRole); all.isValid()) {
        for (const int each : all.value<QList<int>>()) {
            if (tunable(each))
                khz.append(each);
        }
    } else if (const std::optional<int> one = tunable(row.data(FrequencyRole))) {
        khz.append(*one);
    }
    return khz;
}

void RadioTuning::attach(QAbstractItemView* list)
{
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu acts on the line under the pointer; the highlight stays.
    keepHighlightOnRightClick(list);
    openMenuFromKeyboard(list);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& at) { showMenu(list, at); });
    // A double-click tunes through tuneTo, which picks one frequency when the row holds several.
    connect(list, &QAbstractItemView::doubleClicked, this, &RadioTuning::tuneTo);
}

bool RadioTuning::radioEnabled() const
{
    return m_services.radio && m_services.radio->read().enabled;
}

void RadioTuning::showMenu(QAbstractItemView* list, const QPoint& at)
{
    // The line under the pointer, whatever the selection.
    const QModelIndex index = list->indexAt(at);
    // With no line under the pointer the index is invalid and the list comes back empty, so the
    // tune item still shows but is disabled.
    const QList<int> frequencies = frequenciesOf(index);
    const QString station = index.siblingAtColumn(0).data(StationRole).toString();
    auto* menu = new QMenu(list);
    menu->setObjectName(QStringLiteral("RadioMenu"));
    // The menu deletes itself once closed, so a new menu per right-click does not pile up.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* tune = nullptr;
    if (frequencies.size() > 1) {
        // One item per frequency.
        QMenu* each = menu->addMenu(QStringLiteral("Tune the radio to"));
        each->setObjectName(QStringLiteral("TuneRadioMenu"));
        tune = each->menuAction();
        for (const int khz : frequencies) {
            QAction* one = each->addAction(QStringLiteral("%1 kHz").arg(khz));
            connect(one, &QAction::triggered, this,
                    [this, khz, station] { tuneKhz(khz, station); });
        }
    } else {
        tune = menu->addAction(
            frequencies.isEmpty() ? QStringLiteral("Tune the radio")
                                  : QStringLiteral("Tune the radio to %1 kHz").arg(frequencies[0]));
        // The frequencies are captured by value, as the local list is gone by the time the action
        // fires.
        connect(tune, &QAction::triggered, this, [this, frequencies, station] {
            if (!frequencies.isEmpty())
                tuneKhz(frequencies[0], station);
        });
    }
    tune->setObjectName(QStringLiteral("mnuTuneRadio"));
    // Tuning needs a frequency and a radio enabled in the saved settings; "Radio..." below needs
    // only the settings service, so a radio can be set up from here.
    tune->setEnabled(!frequencies.isEmpty() && radioEnabled());
    QAction* setUp = menu->addAction(QStringLiteral("Radio..."));
    setUp->setObjectName(QStringLiteral("mnuRadio"));
    setUp->setEnabled(m_services.radio != nullptr);
    connect(setUp, &QAction::triggered, this, &RadioTuning::openRadioWindow);
    // Emitted before popup, so the actions a window adds are in the menu when it opens.
    Q_EMIT menuAboutToShow(menu, index);
    menu->popup(list->viewport()->mapToGlobal(at));
}

void RadioTuning::tuneTo(const QModelIndex& index)
{
    const QList<int> frequencies = frequenciesOf(index);
    if (frequencies.isEmpty())
        return;
    const QString station = index.siblingAtColumn(0).data(StationRole).toString();
    // Of several, the one the reminders would tune at the start.
    const int khz =
        frequencies.size() > 1 && !station.isEmpty() && !m_services.store.folder().isEmpty()
            ? favourites::frequencyToTune(m_services.store.folder(), station, frequencies)
            : frequencies[0];
    tuneKhz(khz, station);
}

void RadioTuning::tuneKhz(int khz, const QString& station)
{
    if (!m_services.radio)
        return;
    const radio::RadioConfig config = m_services.radio->read();
    if (!config.enabled)
        return;
    // The station's frequency at its next starts, when none is chosen.
    if (!station.isEmpty() && !m_services.store.folder().isEmpty()) {
        if (const store::Result<> remembered =
                favourites::rememberTuned(m_services.store.folder(), station, khz);
            !remembered)
            m_services.prompt.show(m_window, QString(), remembered.message(),
                                   PromptService::Icon::Warning);
    }
    // One connection, kept while the radio's address stays the same.
    radioClient(m_client, config.endpoint, m_services.radio->timeouts(), this,
                &RadioTuning::onTuned)
        ->tune(qint64{khz} * 1000, config.setMode);
}

void RadioTuning::onTuned(const radio::RigReply& reply)
{
    // tuned is emitted on success and failure alike, after any warning has been shown.
    if (!reply.ok())
        m_services.prompt.show(m_window, QString(), reply.error, PromptService::Icon::Warning);
    Q_EMIT tuned(reply);
}

void RadioTuning::openRadioWindow()
{
    if (!m_services.radio)
        return;
    if (!m_radioWindow) {
        // A child of the list's window, so that it goes with it.
        m_radioWindow = new RadioWindow(m_services, m_window);
    }
    showInFront(m_radioWindow);
}

} // namespace ui
