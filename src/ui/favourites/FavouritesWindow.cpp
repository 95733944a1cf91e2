/*
 * Shows the favourite stations' broadcasts over the next 24 hours, one row per station and start
 * time, with one spanning line for each favourite that has none. refresh rebuilds the list from
 * the stations' schedule files every minute and whenever the favourite list changes, keeping the
 * chosen row by a key of station and UTC start. The reminder controls write ReminderSettings at
 * each change and emit settingsChanged. RadioTuning supplies the list's context menu, to which
 * addMenuActions adds choosing a start frequency and removing a favourite; Export writes the
 * schedules to a file in a chosen format.
 */
#include "FavouritesWindow.h"

#include <array>
#include <map>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "favourites/FavouriteList.h"
#include "favourites/FavouriteListing.h"
#include "favourites/ReminderSettings.h"
#include "favourites/ReminderFiles.h"
#include "store/Clock.h"
#include "store/Settings.h"
#include "store/ScheduleStore.h"
#include "store/UtcSetting.h"
#include "ui/common/PromptService.h"
#include "ui/common/ReadErrorNotice.h"
#include "ui/common/Widgets.h"
#include "ui/radio/RadioTuning.h"

namespace ui {

namespace {

// One minute, so texts such as "in 44 min" follow the clock.
constexpr int RefreshMs = 60 * 1000;
// Where a row keeps what it shows (station and start), beyond its station
// (Qt::UserRole, and RadioTuning::StationRole for the tuning) and its
// frequencies (RadioTuning::FrequenciesRole), all in column 0.
constexpr int RowKeyRole = RadioTuning::FrequenciesRole + 1;

// The list's columns.
enum Column : int
{
    Utc,
    Local,
    Station,
    Khz,
    Programme,
    Zone,
    When,
    // The number of columns, seven, which also sizes columnTexts' array.
    ColumnCount
};

struct ColumnText
{
    QString header;      // its title
    QString spoken;      // what a screen reader names it
    QString description; // and how it describes it
};

// Built once and indexed by Column, so its entries must stay in the enum's order.
const std::array<ColumnText, ColumnCount>& columnTexts()
{
    static const std::array<ColumnText, ColumnCount> texts{{
        {QStringLiteral("UTC"), QStringLiteral("UTC time"),
         QStringLiteral("Start and end of the broadcast in UTC")},
        {QStringLiteral("Local"), QStringLiteral("Local time"),
         QStringLiteral("Start and end of the broadcast in local time")},
        {QStringLiteral("Station"), QStringLiteral("Station"), QStringLiteral("The station")},
        {QStringLiteral("kHz"), QStringLiteral("Frequencies in kHz"),
         QStringLiteral("The frequencies it starts on together")},
        {QStringLiteral("Programme"), QStringLiteral("Programme"), QStringLiteral("The programme")},
        {QStringLiteral("Zone"), QStringLiteral("Zone"), QStringLiteral("The target zone")},
        {QStringLiteral("When"), QStringLiteral("When"),
         QStringLiteral("On now, or in how long it starts")},
    }};
    return texts;
}

// Formats both times as they are held, e.g. "18:30-19:00"; any conversion is the caller's.
QString span(const QDateTime& start, const QDateTime& end)
{
    return start.toString(u"HH:mm") + u'-' + end.toString(u"HH:mm");
}

// The width of the column's widest text (QTreeView hides it, QAbstractItemView
// offers it).
int contentsWidth(const QAbstractItemView* view, int column)
{
    return view->sizeHintForColumn(column);
}

// {6070, 9625} gives "6070, 9625"; an empty list gives an empty text.
QString joined(const QList<int>& khz)
{
    QStringList texts;
    for (const int each : khz)
        texts.append(QString::number(each));
    return texts.join(QStringLiteral(", "));
}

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
    Liste = new QTreeWidget(this);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste->setRootIsDecorated(false);
    Liste->setUniformRowHeights(true);
    Liste->setAllColumnsShowFocus(true);
    // Seven columns, Utc through When, in the enum's order.
    Liste->setColumnCount(ColumnCount);
    Liste->setMinimumSize(400, 260);
    // The last column takes whatever width is left, which is why fitColumns never sizes it.
    Liste->header()->setStretchLastSection(true);
    Liste->header()->setSectionsMovable(false);
    QTreeWidgetItem* header = Liste->headerItem();
    for (int column = 0; column < ColumnCount; ++column) {
        const ColumnText& text = columnTexts()[static_cast<std::size_t>(column)];
        header->setText(column, text.header);
        // Each header carries a spoken name and a description besides its visible title.
        header->setData(column, Qt::AccessibleTextRole, text.spoken);
        header->setData(column, Qt::AccessibleDescriptionRole, text.description);
    }
    labelBox(Label1, Liste);
    Liste->setAccessibleDescription(
        QStringLiteral("One row per station and start time: UTC and local times, station, "
                       "frequencies in kHz, programme, zone, and when it starts"));

    // Read once here to set the controls; later changes flow the other way, from the controls to
    // the settings.
    const favourites::ReminderSettings settings =
        favourites::ReminderSettings::read(m_services.settings);
    Remind = new QCheckBox(QStringLiteral("&Remind me"), this);
    Remind->setObjectName(QStringLiteral("Remind"));
    Remind->setChecked(settings.enabled);
    Minutes = new QSpinBox(this);
    Minutes->setObjectName(QStringLiteral("Minutes"));
    // The number box keeps its value within the settings' own minimum and maximum.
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
    // Enter closes the window unless a control takes it first.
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

    // Tab runs down the window in reading order, from the list to Close.
    setTabOrder(Liste, Remind);
    setTabOrder(Remind, Minutes);
    setTabOrder(Minutes, Tune);
    setTabOrder(Tune, Export);
    setTabOrder(Export, Close);

    // Any of the three reminder controls writes the whole settings at once.
    connect(Remind, &QCheckBox::toggled, this, &FavouritesWindow::settingChanged);
    connect(Minutes, &QSpinBox::valueChanged, this, &FavouritesWindow::settingChanged);
    connect(Tune, &QCheckBox::toggled, this, &FavouritesWindow::settingChanged);
    connect(Export, &QPushButton::clicked, this, &FavouritesWindow::Export_Click);
    connect(Close, &QPushButton::clicked, this, &QWidget::close);
    // A favourite added or removed anywhere rebuilds the list.
    connect(&m_list, &favourites::FavouriteList::changed, this, &FavouritesWindow::refresh);

    m_radio = new RadioTuning(m_services, this);
    // RadioTuning takes over the list's context menu and tuning; its menuAboutToShow lets this
    // window add its own items to each menu before it opens.
    m_radio->attach(Liste);
    connect(m_radio, &RadioTuning::menuAboutToShow, this, &FavouritesWindow::addMenuActions);

    m_readErrors = new ReadErrorNotice(m_services.prompt, this);
    m_refresh = new QTimer(this);
    m_refresh->setInterval(RefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &FavouritesWindow::refresh);
    m_refresh->start();
    // The first rows exist before the columns are sized to their contents and the window's width
    // is fitted to them.
    refresh();
    for (int column = 0; column < ColumnCount; ++column)
        Liste->resizeColumnToContents(column);
    fitWidth();
}

// A column is widened only when its header or its widest text no longer fits, so widths never
// shrink as texts like "in 44 min" get shorter between refreshes.
void FavouritesWindow::fitColumns()
{
    // The last column stretches to the list's edge.
    for (int column = 0; column + 1 < ColumnCount; ++column) {
        if (Liste->columnWidth(column) < Liste->header()->sectionSizeHint(column) ||
            Liste->columnWidth(column) < contentsWidth(Liste, column))
            Liste->resizeColumnToContents(column);
    }
}

// Widens the window so the list shows every column without scrolling sideways, capped at nine
// tenths of the screen's available width.
void FavouritesWindow::fitWidth()
{
    // The columns side by side (or the widest line across them), the list's
    // frame and a vertical scroll bar.
    int sections = 0;
    for (int column = 0; column < ColumnCount; ++column)
        sections += qMax(Liste->columnWidth(column), contentsWidth(Liste, column));
    const int margins =
        2 * (Liste->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Liste) + 1);
    for (int row = 0; row < Liste->topLevelItemCount(); ++row) {
        // An idle line is one text across all columns, so a long one can be wider than the columns
        // together.
        if (const QTreeWidgetItem* item = Liste->topLevelItem(row); item->isFirstColumnSpanned())
            sections =
                qMax(sections, Liste->fontMetrics().horizontalAdvance(item->text(0)) + margins);
    }
    const int list =
        sections + 2 * Liste->frameWidth() + Liste->verticalScrollBar()->sizeHint().width();
    // The window's hint less the list's hint, plus the wanted list width: hints of 500 and 400
    // with a list of 650 give 750.
    const int wanted = sizeHint().width() - Liste->sizeHint().width() + list;
    // On a screen 1920 wide the cap is 1728; without a screen there is no cap.
    const int room = screen() ? screen()->availableGeometry().width() * 9 / 10 : wanted;
    // Never narrower than the window's own hint; the height is the hint's.
    resize(qMax(sizeHint().width(), qMin(wanted, room)), sizeHint().height());
}

// The stored UTC offset, or 0 when none is stored.
int FavouritesWindow::utcOffset() const
{
    return store::storedUtcOffset(m_services.utcSetting, m_services.regional).value_or(0);
}

void FavouritesWindow::refresh()
{
    // One offset serves both the program's "now" and the local-time column, so the two agree.
    const int offset = utcOffset();
    const QDateTime now =
        favourites::programUtcNow(m_services.clock.today(), m_services.clock.timeOfDay(), offset);
    const QStringList names = m_list.names();
    const store::Result<std::vector<favourites::Schedule>> schedules =
        favourites::readStationSchedules(m_services.store.folder(), names);
    // A list without the schedules read would say "nothing" of stations that have some.
    if (!m_readErrors->readWhole(schedules)) {
        // On a failed read the list is left empty.
        Liste->clear();
        return;
    }
    const favourites::FavouriteListing listing = favourites::listFavourites(names, *schedules, now);

    // The row chosen stays chosen when its text changes ("in 44 min", then
    // "in 43 min"): rows are told apart by station and start time, not by
    // their text.
    const QString current =
        Liste->currentItem() ? Liste->currentItem()->data(0, RowKeyRole).toString() : QString();
    // Saved before clear(), which resets the scroll position.
    const int scrolled = Liste->verticalScrollBar()->value();
    Liste->clear();
    QTreeWidgetItem* chosen = nullptr;
    // Every row keeps its station for the menu and tuning, and its key for finding the chosen row
    // again.
    const auto add = [&](const QString& station, const QString& key) {
        auto* item = new QTreeWidgetItem(Liste);
        item->setData(0, Qt::UserRole, station);
        item->setData(0, RowKeyRole, key);
        // An empty key means no row was chosen before, so none is picked now.
        if (!current.isEmpty() && key == current)
            chosen = item;
        return item;
    };
    // An offset of 2 gives -7200 seconds, the shift passed to localTime for both ends.
    const int ahead = -offset * 3600;
    for (const favourites::StationStart& row : favourites::byStationAndStart(listing.broadcasts)) {
        const QString& station = row.first.schedule.station;
        const QDateTime& start = row.first.occurrence.start;
        // The key is station, newline, UTC start, e.g. "Radio X\n18:30"; an idle row's key is the
        // bare name, so it never matches a broadcast row.
        QTreeWidgetItem* item = add(station, station + u'\n' + start.toUTC().toString(u"HH:mm"));
        item->setText(Station, station);
        item->setText(Utc, span(start, row.end));
        item->setText(Local, span(favourites::localTime(start, ahead),
                                  favourites::localTime(row.end, ahead)));
        item->setText(Khz, joined(row.frequencies));
        item->setTextAlignment(Khz, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(Programme, row.programmes.join(QStringLiteral(", ")));
        item->setText(Zone, row.zones.join(QStringLiteral(", ")));
        // "On now" or the time left before the first start, per startsInText.
        item->setText(When, favourites::startsInText(row.first));
        // Stores the row's frequencies and station where RadioTuning reads them for tuning and for
        // the menu.
        RadioTuning::setFrequencies(item, row.frequencies, station);
    }
    for (const QString& name : listing.idle) {
        // One line across the columns: "Weekend Radio: nothing in the next 24 hours".
        QTreeWidgetItem* item = add(name, name);
        item->setText(0, favourites::idleLine(listing, name));
        item->setFirstColumnSpanned(true);
    }
    // Without a match, nothing is selected and the scroll position stays at the top.
    if (chosen) {
        Liste->setCurrentItem(chosen);
        // The old scroll position comes back first, so scrollToItem moves the view only when the
        // chosen row is out of sight.
        Liste->verticalScrollBar()->setValue(scrolled);
        Liste->scrollToItem(chosen);
    }
    // Column widths are checked after every rebuild, as new texts may be longer.
    fitColumns();
}

void FavouritesWindow::addMenuActions(QMenu* menu, const QModelIndex& index)
{
    // The station is read from column 0 whatever column was clicked.
    const QString station = index.siblingAtColumn(0).data(Qt::UserRole).toString();
    const QList<int> frequencies = RadioTuning::frequenciesOf(index);
    QAction* choose = nullptr;
    // With two or more frequencies, each gets its own item in a submenu.
    if (frequencies.size() > 1) {
        // One item per frequency, the one chosen before ticked.
        QMenu* each = menu->addMenu(QStringLiteral("Tune this one when it starts"));
        each->setObjectName(QStringLiteral("TuneAtStartMenu"));
        choose = each->menuAction();
        // The saved choices are read from the store folder each time the menu opens, so the tick
        // shows the latest choice.
        const std::map<QString, int> chosen =
            favourites::readTuneChoices(m_services.store.folder());
        const auto before = chosen.find(station);
        for (const int khz : frequencies) {
            QAction* one = each->addAction(QStringLiteral("%1 kHz").arg(khz));
            one->setCheckable(true);
            one->setChecked(before != chosen.end() && before->second == khz);
            connect(one, &QAction::triggered, this,
                    [this, station, khz] { chooseFrequency(station, khz); });
        }
    } else {
        // With one frequency the item names it; with none it stays disabled, and value(0) would
        // give 0, which chooseFrequency ignores.
        choose = menu->addAction(
            frequencies.isEmpty()
                ? QStringLiteral("Tune this one when it starts")
                : QStringLiteral("Tune this one when it starts (%1 kHz)").arg(frequencies[0]));
        connect(choose, &QAction::triggered, this,
                [this, station, frequencies] { chooseFrequency(station, frequencies.value(0)); });
    }
    choose->setObjectName(QStringLiteral("mnuTuneAtStart"));
    // Tuning needs both a station and at least one frequency.
    choose->setEnabled(!frequencies.isEmpty() && !station.isEmpty());
    QAction* remove = menu->addAction(
        station.isEmpty() ? QStringLiteral("Remove from favourites")
                          : QStringLiteral("Remove %1 from favourites").arg(station));
    remove->setObjectName(QStringLiteral("mnuRemoveFavourite"));
    // A spanned idle line still has its station, so it can be removed too; only a row without one
    // cannot.
    remove->setEnabled(!station.isEmpty());
    connect(remove, &QAction::triggered, this, [this, station] { removeFavourite(station); });
}

void FavouritesWindow::chooseFrequency(const QString& station, int khz)
{
    // Ignores an empty station or a frequency of 0 or less.
    if (station.isEmpty() || khz <= 0)
        return;
    if (const store::Result<> chosen =
            favourites::chooseTuneFrequency(m_services.store.folder(), station, khz);
        !chosen)
        m_services.prompt.show(this, QString(), chosen.message(), PromptService::Icon::Critical);
}

// The list refreshes only through the favourite list's changed signal, not here.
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
    // The minutes box is usable only while reminders are on.
    Minutes->setEnabled(settings.enabled);
    // Without a settings store nothing is written; settingsChanged is emitted even when the write
    // fails.
    if (m_services.settings && !settings.write(*m_services.settings))
        m_services.prompt.show(this, QString(),
                               QStringLiteral("Sorry, but the settings cannot be saved."),
                               PromptService::Icon::Critical);
    Q_EMIT settingsChanged();
}

void FavouritesWindow::Export_Click()
{
    QStringList filters;
    // One filter per format, in formatNames' order, so the chosen filter's position is also its
    // format's position.
    for (const QString& name : exports::formatNames())
        filters.append(exports::fileFilter(*exports::formatNamed(name)));
    QString chosenFilter = filters.first();
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export the favourites"),
                                     exports::defaultFileName(exports::Format::Ical),
                                     filters.join(QStringLiteral(";;")), &chosenFilter);
    if (path.isEmpty())
        return;
    // A filter not in the list gives -1, which qMax turns into the first format.
    const auto index = static_cast<int>(filters.indexOf(chosenFilter));
    exportTo(path, *exports::formatNamed(exports::formatNames().value(qMax(0, index))));
}

bool FavouritesWindow::exportTo(const QString& path, exports::Format format)
{
    // The schedules are read afresh here rather than taken from the last refresh.
    const store::Result<std::vector<favourites::Schedule>> schedules =
        favourites::readStationSchedules(m_services.store.folder(), m_list.names());
    if (!schedules) {
        m_services.prompt.show(this, QString(), schedules.message(), PromptService::Icon::Critical);
        return false;
    }
    exports::ExportOptions options;
    // The alarm comes from the stored settings, which settingChanged keeps in step with the
    // window's controls.
    options.alarmMinutes = favourites::ReminderSettings::read(m_services.settings).alarmMinutes();
    options.stamp = favourites::programUtcNow(m_services.clock.today(),
                                              m_services.clock.timeOfDay(), utcOffset());
    // The output counts the schedules written and lists those left out.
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
    // One message: the first line gives the count and the file's path in native separators, then
    // one line for each schedule left out.
    m_services.prompt.show(this, QString(), lines.join(u'\n'), PromptService::Icon::Information);
    return true;
}

} // namespace ui
