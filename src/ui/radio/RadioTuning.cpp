#include "RadioTuning.h"

#include <QListWidget>
#include <QMenu>

#include "favourites/ReminderFiles.h"
#include "radio/RadioSettings.h"
#include "store/ScheduleStore.h"
#include "ui/common/ListHelpers.h"
#include "ui/common/Placement.h"
#include "ui/common/PromptService.h"
#include "ui/radio/RadioWindow.h"

namespace ui {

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

std::optional<int> RadioTuning::frequencyOf(const QListWidgetItem* item)
{
    if (!item)
        return std::nullopt;
    bool ok = false;
    const int khz = item->data(FrequencyRole).toInt(&ok);
    if (!ok || khz <= 0)
        return std::nullopt;
    return khz;
}

void RadioTuning::attach(QListWidget* list)
{
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu acts on the line under the pointer; the highlight stays.
    keepHighlightOnRightClick(list);
    openMenuFromKeyboard(list);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& at) { showMenu(list, at); });
    connect(list, &QListWidget::itemDoubleClicked, this, &RadioTuning::tuneTo);
}

bool RadioTuning::radioEnabled() const
{
    return m_services.radio && m_services.radio->read().enabled;
}

void RadioTuning::showMenu(QListWidget* list, const QPoint& at)
{
    // The line under the pointer, whatever the selection.
    const QListWidgetItem* item = list->itemAt(at);
    const std::optional<int> khz = frequencyOf(item);
    const QString station = item ? item->data(StationRole).toString() : QString();
    auto* menu = new QMenu(list);
    menu->setObjectName(QStringLiteral("RadioMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* tune = menu->addAction(khz ? QStringLiteral("Tune the radio to %1 kHz").arg(*khz)
                                        : QStringLiteral("Tune the radio"));
    tune->setObjectName(QStringLiteral("mnuTuneRadio"));
    tune->setEnabled(khz && radioEnabled());
    QAction* setUp = menu->addAction(QStringLiteral("Radio..."));
    setUp->setObjectName(QStringLiteral("mnuRadio"));
    setUp->setEnabled(m_services.radio != nullptr);
    connect(tune, &QAction::triggered, this, [this, khz, station] {
        if (khz)
            tuneKhz(*khz, station);
    });
    connect(setUp, &QAction::triggered, this, &RadioTuning::openRadioWindow);
    Q_EMIT menuAboutToShow(menu, list->itemAt(at));
    menu->popup(list->viewport()->mapToGlobal(at));
}

void RadioTuning::tuneTo(const QListWidgetItem* item)
{
    if (const std::optional<int> khz = frequencyOf(item))
        tuneKhz(*khz, item->data(StationRole).toString());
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
