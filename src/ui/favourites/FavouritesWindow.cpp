#include "FavouritesWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "favourites/FavouriteList.h"
#include "favourites/FavouriteListing.h"
#include "favourites/ReminderSettings.h"
#include "favourites/ReminderFiles.h"
#include "store/Clock.h"
#include "store/Settings.h"
#include "store/ScheduleStore.h"
#include "store/UtcSetting.h"
#include "ui/common/ListHelpers.h"
#include "ui/common/PromptService.h"
#include "ui/common/ReadErrorNotice.h"
#include "ui/common/Widgets.h"
#include "ui/radio/RadioTuning.h"

namespace ui {

namespace {

constexpr int RefreshMs = 60 * 1000;
// Where a line keeps what it shows (station, frequency, start), beyond its
// station (Qt::UserRole, and RadioTuning::StationRole for the tuning) and its
// frequency (RadioTuning::FrequencyRole).
constexpr int LineKeyRole = RadioTuning::StationRole + 1;

} // namespace

FavouritesWindow::FavouritesWindow(const Services& services, favourites::FavouriteList& list,
                                   QWidget* parent)
    : ProgramWindow(QStringLiteral("Favourites"), QStringLiteral("Favourites"), Escape::Closes,
                    parent),
      m_services(services), m_list(list)
{
    Label1 = makeLabel(QStringLiteral("Label1"),
                       QStringLiteral("&Broadcasts of the favourite stations in the next 24 hours"),
                       this);
    Liste = new QListWidget(this);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste->setFont(fixedPitchFont());
    // Wide enough at first for a whole line with a long station name; the
    // window can be made larger.
    const int lineWidth = QFontMetrics(Liste->font()).horizontalAdvance(QString(120, u'0'));
    Liste->setMinimumSize(lineWidth + 24, 260);
    labelBox(Label1, Liste);

    const favourites::ReminderSettings settings =
        favourites::ReminderSettings::read(m_services.settings);
    Remind = new QCheckBox(QStringLiteral("&Remind me"), this);
    Remind->setObjectName(QStringLiteral("Remind"));
    Remind->setChecked(settings.enabled);
    Minutes = new QSpinBox(this);
    Minutes->setObjectName(QStringLiteral("Minutes"));
    Minutes->setRange(favourites::ReminderSettings::MinMinutes,
                      favourites::ReminderSettings::MaxMinutes);
    Minutes->setValue(settings.minutes);
    Minutes->setAccessibleName(QStringLiteral("Minutes before"));
    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("&minutes before"), this);
    // The label's letter reaches the number box's text field.
    Label2->setBuddy(Minutes->findChild<QLineEdit*>());
    Tune = new QCheckBox(QStringLiteral("&Tune the radio when it starts"), this);
    Tune->setObjectName(QStringLiteral("Tune"));
    Tune->setChecked(settings.tune);
    Export = makeButton(QStringLiteral("Export"), QStringLiteral("&Export..."), this);
    Close = makeButton(QStringLiteral("Close"), QStringLiteral("&Close"), this);
    Close->setDefault(true);

    auto* remindRow = new QHBoxLayout;
    remindRow->addWidget(Remind);
    remindRow->addWidget(Minutes);
    remindRow->addWidget(Label2);
    remindRow->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Export);
    buttons->addStretch(1);
    buttons->addWidget(Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Liste, 1);
    layout->addLayout(remindRow);
    layout->addWidget(Tune);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    setTabOrder(Liste, Remind);
    setTabOrder(Remind, Minutes);
    setTabOrder(Minutes, Tune);
    setTabOrder(Tune, Export);
    setTabOrder(Export, Close);

    connect(Remind, &QCheckBox::toggled, this, &FavouritesWindow::settingChanged);
    connect(Minutes, &QSpinBox::valueChanged, this, &FavouritesWindow::settingChanged);
    connect(Tune, &QCheckBox::toggled, this, &FavouritesWindow::settingChanged);
    connect(Export, &QPushButton::clicked, this, &FavouritesWindow::Export_Click);
    connect(Close, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_list, &favourites::FavouriteList::changed, this, &FavouritesWindow::refresh);

    m_radio = new RadioTuning(m_services, this);
    m_radio->attach(Liste);
    connect(m_radio, &RadioTuning::menuAboutToShow, this, &FavouritesWindow::addMenuActions);

    m_readErrors = new ReadErrorNotice(m_services.prompt, this);
    m_refresh = new QTimer(this);
    m_refresh->setInterval(RefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &FavouritesWindow::refresh);
    m_refresh->start();
    refresh();
}

int FavouritesWindow::utcOffset() const
{
    return store::storedUtcOffset(m_services.utcSetting, m_services.regional).value_or(0);
}

void FavouritesWindow::refresh()
{
    const int offset = utcOffset();
    const QDateTime now =
        favourites::programUtcNow(m_services.clock.today(), m_services.clock.timeOfDay(), offset);
    const QStringList names = m_list.names();
    const store::Result<std::vector<favourites::Schedule>> schedules =
        favourites::readStationSchedules(m_services.store.folder(), names);
    // A list without the schedules read would say "nothing" of stations that have some.
    if (!m_readErrors->readWhole(schedules)) {
        Liste->clear();
        return;
    }
    const favourites::FavouriteListing listing = favourites::listFavourites(names, *schedules, now);

    // The line chosen stays chosen when its text changes ("in 44 min", then
    // "in 43 min"): lines are told apart by what they show, not by their text.
    const QString current =
        Liste->currentItem() ? Liste->currentItem()->data(LineKeyRole).toString() : QString();
    Liste->clear();
    QListWidgetItem* chosen = nullptr;
    const auto keep = [&](QListWidgetItem* item, const QString& key) {
        item->setData(LineKeyRole, key);
        if (!current.isEmpty() && key == current)
            chosen = item;
    };
    for (const favourites::Broadcast& broadcast : listing.broadcasts) {
        auto* item =
            new QListWidgetItem(favourites::broadcastLine(broadcast, -offset * 3600), Liste);
        item->setData(Qt::UserRole, broadcast.schedule.station);
        RadioTuning::setFrequency(item, static_cast<qint16>(broadcast.schedule.freqKhz),
                                  broadcast.schedule.station);
        keep(item, QStringLiteral("%1\n%2\n%3")
                       .arg(broadcast.schedule.station)
                       .arg(broadcast.schedule.freqKhz)
                       .arg(broadcast.schedule.startSeconds));
    }
    for (const QString& name : listing.idle) {
        auto* item = new QListWidgetItem(favourites::idleLine(listing, name), Liste);
        item->setData(Qt::UserRole, name);
        keep(item, name);
    }
    if (chosen)
        Liste->setCurrentItem(chosen);
}

void FavouritesWindow::addMenuActions(QMenu* menu, QListWidgetItem* item)
{
    const QString station = item ? item->data(Qt::UserRole).toString() : QString();
    const std::optional<int> khz = RadioTuning::frequencyOf(item);
    QAction* choose =
        menu->addAction(khz ? QStringLiteral("Tune this one when it starts (%1 kHz)").arg(*khz)
                            : QStringLiteral("Tune this one when it starts"));
    choose->setObjectName(QStringLiteral("mnuTuneAtStart"));
    choose->setEnabled(khz.has_value() && !station.isEmpty());
    connect(choose, &QAction::triggered, this,
            [this, station, khz] { chooseFrequency(station, khz.value_or(0)); });
    QAction* remove = menu->addAction(
        station.isEmpty() ? QStringLiteral("Remove from favourites")
                          : QStringLiteral("Remove %1 from favourites").arg(station));
    remove->setObjectName(QStringLiteral("mnuRemoveFavourite"));
    remove->setEnabled(!station.isEmpty());
    connect(remove, &QAction::triggered, this, [this, station] { removeFavourite(station); });
}

void FavouritesWindow::chooseFrequency(const QString& station, int khz)
{
    if (station.isEmpty() || khz <= 0)
        return;
    if (const store::Result<> chosen =
            favourites::chooseTuneFrequency(m_services.store.folder(), station, khz);
        !chosen)
        m_services.prompt.show(this, QString(), chosen.message(), PromptService::Icon::Critical);
}

void FavouritesWindow::removeFavourite(const QString& station)
{
    if (const store::Result<> removed = m_list.remove(station); !removed)
        m_services.prompt.show(this, QString(), removed.message(), PromptService::Icon::Critical);
}

void FavouritesWindow::settingChanged()
{
    favourites::ReminderSettings settings;
    settings.enabled = Remind->isChecked();
    settings.minutes = Minutes->value();
    settings.tune = Tune->isChecked();
    Minutes->setEnabled(settings.enabled);
    if (m_services.settings && !settings.write(*m_services.settings))
        m_services.prompt.show(this, QString(),
                               QStringLiteral("Sorry, but the settings cannot be saved."),
                               PromptService::Icon::Critical);
    Q_EMIT settingsChanged();
}

void FavouritesWindow::Export_Click()
{
    QStringList filters;
    for (const QString& name : exports::formatNames())
        filters.append(exports::fileFilter(*exports::formatNamed(name)));
    QString chosenFilter = filters.first();
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export the favourites"),
                                     exports::defaultFileName(exports::Format::Ical),
                                     filters.join(QStringLiteral(";;")), &chosenFilter);
    if (path.isEmpty())
        return;
    const auto index = static_cast<int>(filters.indexOf(chosenFilter));
    exportTo(path, *exports::formatNamed(exports::formatNames().value(qMax(0, index))));
}

bool FavouritesWindow::exportTo(const QString& path, exports::Format format)
{
    const store::Result<std::vector<favourites::Schedule>> schedules =
        favourites::readStationSchedules(m_services.store.folder(), m_list.names());
    if (!schedules) {
        m_services.prompt.show(this, QString(), schedules.message(), PromptService::Icon::Critical);
        return false;
    }
    exports::ExportOptions options;
    options.alarmMinutes = favourites::ReminderSettings::read(m_services.settings).alarmMinutes();
    options.stamp = favourites::programUtcNow(m_services.clock.today(),
                                              m_services.clock.timeOfDay(), utcOffset());
    const exports::ExportOutput output = exports::exportSchedules(format, *schedules, options);
    const store::Result<> written =
        exports::writeExportFile(path, output.bytes, m_services.store.folder());
    if (!written) {
        m_services.prompt.show(this, QString(), written.message(), PromptService::Icon::Critical);
        return false;
    }
    // What was written, and what was not.
    const QStringList lines = QStringList{QStringLiteral("%1 written to %2.")
                                              .arg(exports::schedulesText(output.written),
                                                   QDir::toNativeSeparators(path))} +
                              exports::leftOutLines(output.leftOut);
    m_services.prompt.show(this, QString(), lines.join(u'\n'), PromptService::Icon::Information);
    return true;
}

} // namespace ui
