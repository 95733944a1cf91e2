/*
 * Builds the start-up window and drives its run. The constructor lays out a time box, a language
 * box, a station list and a frequency list, and wires the buttons, key filters, drops and
 * favourites. Form_Load reads the stored UTC offset, finds the data folder and holds it through
 * the session, handing over to the set-up window when either is missing; askStartUpQuestions then
 * asks about the clock offset and offers a season download. Verifier_Click fills the station list
 * from an on-air query built from the time box and the language box, and ListeRadios_DblClick
 * fills the frequency list for the highlighted station; clicks, key handlers and folder changes
 * all route to these two. showWindow keeps one instance of each other window in a QPointer slot,
 * and Form_Unload closes the data file and those windows, once.
 */
#include "Menu.h"

#include <cstdlib>

#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "download/ScheduleUpdate.h"
#include "favourites/FavouriteList.h"
#include "query/EntryChecks.h"
#include "query/Listings.h"
#include "store/Clock.h"
#include "store/OleDate.h"
#include "store/Regional.h"
#include "store/ScheduleStore.h"
#include "store/DataFolder.h"
#include "store/TextForms.h"
#include "store/Settings.h"
#include "store/UtcSetting.h"
#include "store/WriterLock.h"
#include "ui/common/ListHelpers.h"
#include "ui/common/Placement.h"
#include "ui/common/PromptService.h"
#include "ui/common/ReadErrorNotice.h"
#include "ui/common/Widgets.h"
#include "ui/edit/ChgRecord.h"
#include "ui/favourites/FavouritesWindow.h"
#include "ui/favourites/Notifier.h"
#include "ui/favourites/Reminders.h"
#include "ui/radio/RadioTuning.h"
#include "ui/import/ImportWindow.h"
#include "ui/search/FreqFind.h"
#include "ui/search/StationFind.h"
#include "ui/setup/frmAbout.h"
#include "ui/setup/frmSetUTC.h"
#include "session/Session.h"

namespace ui {

namespace {

// The local .csv file among dropped data, or an empty text.
QString droppedScheduleFile(const QMimeData* data)
{
    // Null data, or data without URLs, gives an empty text, which both drag handlers read as
    // nothing to accept.
    if (!data || !data->hasUrls())
        return QString();
    // The first local URL whose name ends in .csv, in any letter case, wins: dropping a.txt and
    // b.CSV gives b.CSV's path, and remote URLs are skipped.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && url.toLocalFile().endsWith(u".csv", Qt::CaseInsensitive))
            return url.toLocalFile();
    }
    return QString();
}

} // namespace

// Builds and wires the widgets but reads nothing: the offset, the data folder, the time box and
// the favourites' folder are filled only by Form_Load.
Menu::Menu(const ui::Services& services, QWidget* parent)
    : ProgramWindow(QStringLiteral("Menu"), QStringLiteral("Kelvoran"), Escape::Ignored, parent),
      m_services(services)
{

    // Verifier_Click and ListeRadios_DblClick stop where readWhole reports a store failure through
    // this notice.
    m_readErrors = new ReadErrorNotice(m_services.prompt, this);
    Label1 = makeLabel(QStringLiteral("Label1"),
                       QStringLiteral("&List of stations broadcasting today at"), this);
    Heure = new QLineEdit(this);
    Heure->setObjectName(QStringLiteral("Heure"));
    // An "HH:mm" time has five characters; the width is measured on six characters plus 12 pixels
    // of room.
    Heure->setMaxLength(5);
    Heure->setAlignment(Qt::AlignRight);
    Heure->setFixedWidth(Heure->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 12);
    labelBox(Label1, Heure);
    Label6 = makeLabel(QStringLiteral("Label6"), QStringLiteral("UTC"), this);
    LocalTime = makeLabel(QStringLiteral("LocalTime"), QString(), this);
    LocalTime->setAccessibleName(QStringLiteral("Local time"));
    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("Lan&guage"), this);
    Langue = new QComboBox(this);
    Langue->setObjectName(QStringLiteral("Langue"));
    Langue->setEditable(false);
    // onAirQuery passes the current row index, not this item data, to the query, so the order of
    // the rows is what selects the language filter.
    Langue->addItem(QStringLiteral("Toutes"), 0);
    Langue->addItem(QStringLiteral("Français"), 1);
    Langue->addItem(QStringLiteral("Anglais"), 2);
    labelBox(Label2, Langue);

    Label3 = makeLabel(QStringLiteral("Label3"), QStringLiteral("&Broadcasting stations"), this);
    ListeRadios = new QListWidget(this);
    ListeRadios->setObjectName(QStringLiteral("ListeRadios"));
    ListeRadios->setSelectionMode(QAbstractItemView::SingleSelection);
    labelBox(Label3, ListeRadios);
    hideTrailingBlanks(ListeRadios);
    // Only a left click (or a key) chooses the station whose frequencies show.
    keepHighlightOnRightClick(ListeRadios);
    openMenuFromKeyboard(ListeRadios);

    Label4 = makeLabel(QStringLiteral("Label4"), QStringLiteral("&Zone, frequency and time"), this);
    FreqBox = new QListWidget(this);
    FreqBox->setObjectName(QStringLiteral("FreqBox"));
    FreqBox->setSelectionMode(QAbstractItemView::SingleSelection);
    FreqBox->setFont(fixedPitchFont());
    // Lines fill one column and go on in further columns to the right.
    FreqBox->setFlow(QListView::TopToBottom);
    FreqBox->setWrapping(true);
    FreqBox->setResizeMode(QListView::Adjust);
    FreqBox->setUniformItemSizes(true);
    // Overflowing lines go into further columns, so a vertical bar would have nothing to scroll.
    FreqBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    labelBox(Label4, FreqBox);

    // The frequency list shows one whole 51-character line and the two blanks
    // that part it from the next column; the station list is narrower, both of
    // one height.
    const int lineWidth = QFontMetrics(FreqBox->font()).horizontalAdvance(QString(53, u'0'));
    // The 24 extra pixels leave room for the frame; with 7-pixel digits the list is 53 × 7 + 24 =
    // 395 pixels wide.
    FreqBox->setFixedSize(lineWidth + 24, 170);
    // At least 230 pixels, or 34 average characters when the font is wider: 8-pixel characters
    // give 272.
    ListeRadios->setFixedSize(qMax(230, ListeRadios->fontMetrics().averageCharWidth() * 34), 170);

    Label5 = makeLabel(QStringLiteral("Label5"), QStringLiteral("Program"), this);
    Prog = makeValueLabel(QStringLiteral("Prog"), Label5->text(), Qt::TextSelectableByMouse, this);

    Verifier =
        makeButton(QStringLiteral("Vérifier"), QStringLiteral("&Show broadcasting stations"), this);
    // As the default button, Enter pressed in the window clicks it, so a time typed into the box
    // reruns the on-air filter.
    Verifier->setDefault(true);
    Command1 =
        makeButton(QStringLiteral("Command1"), QStringLiteral("Search from a &freqency"), this);
    Command3 =
        makeButton(QStringLiteral("Command3"), QStringLiteral("B&rowse radio stations"), this);
    Command4 = makeButton(QStringLiteral("Command4"), QStringLiteral("Add / &Change"), this);
    About = makeButton(QStringLiteral("About"), QStringLiteral("&About ..."), this);
    Favourites = makeButton(QStringLiteral("Favourites"), QStringLiteral("Fa&vourites"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Heure);
    top->addWidget(Label6);
    top->addWidget(LocalTime);
    top->addSpacing(24);
    top->addWidget(Label2);
    top->addWidget(Langue);
    top->addStretch(1);

    auto* lists = new QGridLayout;
    lists->addWidget(Label3, 0, 0);
    lists->addWidget(ListeRadios, 1, 0);
    lists->addWidget(Label4, 0, 1);
    lists->addWidget(FreqBox, 1, 1);

    auto* programme = new QHBoxLayout;
    programme->addWidget(Label5);
    programme->addWidget(Prog, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Verifier, Command1, Command3, Command4, About, Favourites})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    // The window takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(lists);
    layout->addLayout(programme);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // Tab goes left to right along the top row, through the two lists, then along the buttons.
    setTabOrder(Heure, Langue);
    setTabOrder(Langue, ListeRadios);
    setTabOrder(ListeRadios, FreqBox);
    setTabOrder(FreqBox, Verifier);
    setTabOrder(Verifier, Command1);
    setTabOrder(Command1, Command3);
    setTabOrder(Command3, Command4);
    setTabOrder(Command4, About);
    setTabOrder(About, Favourites);

    connect(Verifier, &QPushButton::clicked, this, &Menu::Verifier_Click);
    // Another data folder: its favourites, and the on-air filter on its file.
    connect(&m_services.session, &session::Session::folderChanged, this, [this] {
        m_favourites->setFolder(m_services.session.folder());
        Verifier_Click();
    });
    connect(ListeRadios, &QListWidget::itemClicked, this, &Menu::ListeRadios_Click);
    connect(ListeRadios, &QListWidget::itemDoubleClicked, this, &Menu::ListeRadios_DblClick);
    connect(Command1, &QPushButton::clicked, this, &Menu::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Menu::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Menu::Command4_Click);
    connect(About, &QPushButton::clicked, this, &Menu::About_Click);
    connect(Favourites, &QPushButton::clicked, this, &Menu::Favourites_Click);
    // Right clicks emit customContextMenuRequested with a viewport position, which
    // ListeRadios_ContextMenu maps to the screen.
    ListeRadios->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListeRadios, &QWidget::customContextMenuRequested, this,
            &Menu::ListeRadios_ContextMenu);
    // The key events of the list and of the language box; a language chosen
    // with the mouse has no handler.
    ListeRadios->installEventFilter(this);
    Langue->installEventFilter(this);
    // showFrequencies stores each line's frequency with RadioTuning::setFrequency on the items of
    // this attached list.
    m_radio = new RadioTuning(m_services, this);
    m_radio->attach(FreqBox);
    // A drop is only offered once dragEnterEvent has found a .csv file among the dragged data.
    setAcceptDrops(true);

    // The folder-change handler above uses m_favourites only when the signal comes, after this
    // point; the reminders take the list and the notifier by reference, so both are made first.
    m_favourites = new favourites::FavouriteList(this);
    m_notifier = makeSystemNotifier(this);
    m_reminders = new Reminders(m_services, *m_favourites, *m_notifier, this);
}

Menu::~Menu() = default;

QPointer<Menu> Menu::load(const ui::Services& services)
{
    // create already returns null when the start-up unloaded the window, so no question is asked
    // then.
    QPointer<Menu> menu = create(services);
    if (menu)
        menu->askStartUpQuestions();
    return menu;
}

QPointer<Menu> Menu::create(const ui::Services& services)
{
    QPointer<Menu> menu = new Menu(services);
    // False means the window closed itself (set-up opened, or the folder could not be held);
    // nothing is shown and null is returned.
    if (!menu->Form_Load())
        return nullptr;
    menu->show();
    return menu;
}

bool Menu::Form_Load()
{
    // nullopt when no offset is stored yet.
    const std::optional<qint16> offset =
        store::storedUtcOffset(m_services.utcSetting, m_services.regional);
    // Beside a portable copy, or where the set-up put it; an installed
    // program's first start has no folder before the set-up.
    const QString folder =
        store::dataFolderFor(m_services.programFolder, m_services.utcSetting.installFolder());
    // Neither offset nor folder: the first start of an installed copy, so the set-up runs before
    // anything is held.
    if (!offset && !QFileInfo(folder).isDir())
        return showSetUp();
    // busy() means another run holds the folder: a warning with the "already running" line, while
    // any other failure is critical and shows only its message.
    if (const store::Result<> held = m_services.session.hold(folder); !held) {
        const QString text = held.busy()
                                 ? QStringLiteral("Kelvoran is already running.\n") + held.message()
                                 : held.message();
        m_services.prompt.show(this, QString(), text,
                               held.busy() ? PromptService::Icon::Warning
                                           : PromptService::Icon::Critical);
        close();
        return false;
    }
    // A folder but no offset: the folder was held above, and showSetUp releases it again.
    if (!offset)
        return showSetUp();
    m_utcOffset = *offset;
    m_favourites->setFolder(folder);
    m_reminders->setUtcOffset(m_utcOffset);

    // The offset is set on the reminders before startTime runs the filter and before the reminders
    // start.
    Langue->setCurrentIndex(0);
    startTime();
    m_reminders->start();
    return true;
}

void Menu::askStartUpQuestions()
{
    // The time box and the filter are redone only when the answer changes the offset.
    if (const qint16 offset = askAboutClock(m_utcOffset); offset != m_utcOffset) {
        m_utcOffset = offset;
        m_reminders->setUtcOffset(m_utcOffset);
        startTime();
    }
    offerDownload();
}

void Menu::startTime()
{
    // The offset is added to the local time: 23:15 local with offset 2 gives 01:15.
    const QTime utc = store::utcTimeOfDay(m_services.clock.timeOfDay(), m_utcOffset);
    Heure->setText(utc.toString(QStringLiteral("HH:mm")));
    Verifier_Click();
}

void Menu::applyUtcOffset()
{
    // With no offset stored, nothing changes; otherwise the favourites window is refreshed after
    // the new offset and time are in place.
    if (const std::optional<qint16> offset =
            store::storedUtcOffset(m_services.utcSetting, m_services.regional)) {
        m_utcOffset = askAboutClock(*offset);
        m_reminders->setUtcOffset(m_utcOffset);
        startTime();
        if (m_favouritesWindow)
            m_favouritesWindow->refresh();
    }
}

QString Menu::clockQuestion(int computerOffset, int storedOffset)
{
    // computerOffset is added to local time to obtain UTC, so a clock at UTC+2 has offset -2 and
    // is 2 hours ahead: -2 gives "2 hours ahead of UTC", 1 gives "1 hour behind UTC", 0 gives "on
    // UTC".
    const int ahead = -computerOffset;
    const int hours = std::abs(ahead);
    const QString distance =
        hours == 1 ? QStringLiteral("1 hour") : QStringLiteral("%1 hours").arg(hours);
    const QString clock = ahead > 0   ? distance + QStringLiteral(" ahead of UTC")
                          : ahead < 0 ? distance + QStringLiteral(" behind UTC")
                                      : QStringLiteral("on UTC");
    // The two offsets in the question keep the stored sign, the one added to local time.
    return QStringLiteral("Your computer's clock is now %1; the stored offset is %2. Use the "
                          "computer's offset (%3)?")
        .arg(clock)
        .arg(storedOffset)
        .arg(computerOffset);
}

qint16 Menu::askAboutClock(qint16 stored)
{
    store::Settings* settings = m_services.settings;
    const std::optional<int> computer =
        store::UtcSetting::offsetForClock(m_services.clock.utcOffsetSeconds());
    // Without a place to remember the answer, the question would come at
    // every start: not asked.
    if (!settings || !computer || *computer == stored)
        return stored;
    // The answer is remembered per computer offset: once answered for "-2", the question returns
    // only when the clock moves to another offset.
    const QString asked = QString::number(*computer);
    if (settings->value(store::UtcSetting::AskedFor) == asked)
        return stored;
    const PromptService::Answer answer =
        m_services.prompt.show(this, QString(), clockQuestion(*computer, stored),
                               PromptService::Icon::None, PromptService::Buttons::YesNo);
    // Closed without an answer: asked again at the next start.
    if (answer == PromptService::Answer::Cancel)
        return stored;
    // Stored before the answer is acted on, so a No holds as well, and a failed write below is not
    // asked again.
    settings->setValue(store::UtcSetting::AskedFor, asked);
    if (answer != PromptService::Answer::Yes)
        return stored;
    // The offset is written as the same text that marked the question asked.
    if (!m_services.utcSetting.write(asked)) {
        m_services.prompt.show(this, QString(),
                               QStringLiteral("Sorry, but the settings cannot be saved."),
                               PromptService::Icon::Critical);
        return stored;
    }
    return static_cast<qint16>(*computer);
}

bool Menu::showSetUp()
{
    // The set-up window opens first, the folder is released, then close() runs Form_Unload through
    // closeEvent.
    frmSetUTC::open(m_services);
    m_services.session.release();
    close();
    return false;
}

void Menu::offerDownload()
{
    store::Settings* settings = m_services.settings;
    const QDate today = m_services.clock.today();
    const QString season = eibi::Season::of(today).name();
    // Skipped without settings (no place to remember a refusal), after a No in this season, or
    // while any schedule is valid today; a new season's name asks again.
    if (!settings || settings->value(eibi::setting::Declined) == season ||
        eibi::anyValidOn(m_services.store, today))
        return;
    const PromptService::Answer answer = m_services.prompt.show(
        this, QString(),
        QStringLiteral("No schedule in the data file is valid today. Download the current "
                       "broadcast schedules (EiBi, season %1) now?")
            .arg(season),
        PromptService::Icon::None, PromptService::Buttons::YesNo);
    if (answer == PromptService::Answer::Yes)
        openImport([](ImportWindow& window) { window.startDownload(); });
    else if (answer == PromptService::Answer::No) // closed without an answer: asked again
        settings->setValue(eibi::setting::Declined, season);
}

void Menu::openImport(const std::function<void(ImportWindow&)>& prepare)
{
    setEnabled(false);
    // This window is passed as the opener, which the import window enables again when it unloads;
    // no parent is given.
    auto* window = new ImportWindow(m_services, this);
    // Connected in this order, so after an import the filter reruns before the reminders and the
    // favourites window follow.
    connect(window, &ImportWindow::imported, this, &Menu::Verifier_Click);
    connect(window, &ImportWindow::imported, this, &Menu::dataChanged);
    m_import = window;
    showInFront(window);
    // The download or file choice starts only once the window is shown in front.
    prepare(*window);
}

void Menu::dragEnterEvent(QDragEnterEvent* event)
{
    // Unaccepted, the drag is refused and dropEvent never comes for it.
    if (!droppedScheduleFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Menu::dropEvent(QDropEvent* event)
{
    const QString file = droppedScheduleFile(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    // Capturing the file by reference holds because openImport calls the preparation before it
    // returns.
    openImport([&file](ImportWindow& window) { window.chooseFile(file); });
}

std::optional<query::OnAirQuery> Menu::onAirQuery() const
{
    // A text readTime cannot read, or whose value secondsOfDay rejects, gives nullopt, as does a
    // failed step.
    const std::optional<double> time = store::Regional::readTime(Heure->text());
    const std::optional<int> seconds = time ? store::ole::secondsOfDay(*time) : std::nullopt;
    if (!seconds)
        return std::nullopt;
    return query::OnAirQuery::make(Langue->currentIndex(), m_services.clock.today(), *seconds);
}

QString Menu::localTimeText(const QString& utcText, int offset)
{
    const std::optional<double> time = store::Regional::readTime(utcText);
    const std::optional<int> seconds = time ? store::ole::secondsOfDay(*time) : std::nullopt;
    if (!seconds)
        return QString();
    // Local time is UTC less the offset that is added to it to obtain UTC.
    const QTime local =
        store::utcTimeOfDay(QTime::fromMSecsSinceStartOfDay(*seconds * 1000), -(offset % 24));
    return QStringLiteral("(%1 local)").arg(local.toString(u"HH:mm"));
}

void Menu::showLocalTime()
{
    showValue(LocalTime, localTimeText(Heure->text(), m_utcOffset));
}

void Menu::Verifier_Click()
{
    // The chosen station's text is kept before the list is cleared, so it can be found again in
    // the new list.
    const QString chosen =
        ListeRadios->currentItem() ? ListeRadios->currentItem()->text() : QString();
    ListeRadios->clear();
    showValue(Prog, QString());
    FreqBox->clear();
    showLocalTime();

    const std::optional<query::OnAirQuery> onAir = onAirQuery();
    if (!onAir) {
        // An unreadable time is replaced by query::NumberMarker, and both lists stay empty.
        Heure->setText(query::NumberMarker); // no time of day
        return;
    }
    // The distinct full station texts of the records on the air, in list order,
    // and the first one's frequencies, as a click on it shows them.
    const store::Result<query::OnAirOverview> overview =
        query::onAirOverview(m_services.store, *onAir);
    // On a read failure the notice reports it and the station list stays empty.
    if (!m_readErrors->readWhole(overview))
        return;
    ListeRadios->addItems(overview->stations);

    // No station on the air: the frequency list and the programme stay empty.
    if (ListeRadios->count() == 0)
        return;
    // The station chosen before stays chosen while it is on the air.
    const QList<QListWidgetItem*> same = chosen.isEmpty()
                                             ? QList<QListWidgetItem*>()
                                             : ListeRadios->findItems(chosen, Qt::MatchExactly);
    if (!same.isEmpty()) {
        ListeRadios->setCurrentItem(same.first());
        // The kept station's frequencies are read again: the overview's first frequencies belong
        // to row 0.
        ListeRadios_DblClick();
        return;
    }
    ListeRadios->setCurrentRow(0);
    // Row 0 uses the frequencies the overview already read, with no second query.
    showFrequencies(ListeRadios->item(0)->text(), overview->first);
}

void Menu::ListeRadios_DblClick()
{
    FreqBox->clear();
    showValue(Prog, QString());

    const QList<QListWidgetItem*> selected = ListeRadios->selectedItems();
    const std::optional<query::OnAirQuery> onAir = onAirQuery();
    // No selection, or no readable time, leaves the frequency list and the programme cleared.
    if (selected.isEmpty() || !onAir)
        return;
    // The station's on-air records: their lines, and the programme of the first in the file.
    const store::Result<query::StationFrequencies> frequencies =
        query::onAirFrequencies(m_services.store, *onAir, selected.first()->text());
    if (!m_readErrors->readWhole(frequencies))
        return;
    showFrequencies(selected.first()->text(), *frequencies);
}

void Menu::showFrequencies(const QString& station, const query::StationFrequencies& frequencies)
{
    FreqBox->addItems(frequencies.lines);
    for (int row = 0; row < FreqBox->count(); ++row)
        RadioTuning::setFrequency(FreqBox->item(row), frequencies.freqs.value(row), station);
    // Fitted after the lines are in, since the width is measured from the items.
    fitColumns();
    showValue(Prog, frequencies.programme);
}

void Menu::fitColumns()
{
    const QFontMetrics metrics(FreqBox->font());
    int widest = 0;
    for (int i = 0; i < FreqBox->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(FreqBox->item(i)->text()));
    const int margins =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FreqBox) + 1);
    FreqBox->setGridSize(
        QSize(widest + margins + 2 * metrics.horizontalAdvance(u' '), FreqBox->sizeHintForRow(0)));
}

void Menu::ListeRadios_Click()
{
    // A single click shows the frequencies just as a double click does.
    ListeRadios_DblClick();
}

void Menu::ListeRadios_ContextMenu(const QPoint& at)
{
    const QListWidgetItem* item = ListeRadios->itemAt(at);
    // A right click below the last station opens no menu.
    if (!item)
        return;
    const QString station = item->text();
    const bool favourite = m_favourites->contains(station);
    auto* menu = new QMenu(ListeRadios);
    menu->setObjectName(QStringLiteral("StationMenu"));
    // Each menu deletes itself once closed, so menus opened one after another do not pile up under
    // the list.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The item names its station: the highlight may be on another line.
    const QString name = store::withoutTrailingBlanks(station);
    QAction* action =
        menu->addAction(favourite ? QStringLiteral("Remove %1 from favourites").arg(name)
                                  : QStringLiteral("Add %1 to favourites").arg(name));
    action->setObjectName(favourite ? QStringLiteral("mnuRemoveFavourite")
                                    : QStringLiteral("mnuAddFavourite"));
    // The station and its state are taken when the menu opens, so the action adds or removes what
    // the menu's text named.
    connect(action, &QAction::triggered, this, [this, station, favourite] {
        const store::Result<> changed =
            favourite ? m_favourites->remove(station) : m_favourites->add(station);
        // Only a failure is reported; the favourites' list shows a success by itself, if at all.
        if (!changed)
            m_services.prompt.show(this, QString(), changed.message(),
                                   PromptService::Icon::Critical);
    });
    menu->popup(ListeRadios->viewport()->mapToGlobal(at));
}

void Menu::dataChanged()
{
    // Reminders are recomputed from the changed data; the favourites window is refreshed only
    // while it exists.
    m_reminders->recompute();
    if (m_favouritesWindow)
        m_favouritesWindow->refresh();
}

void Menu::ListeRadios_KeyDown()
{
    // Reached at both press and release of a key through eventFilter, so a key that moves the
    // highlight is seen at its release.
    ListeRadios_DblClick();
}

void Menu::ListeRadios_KeyUp()
{
    ListeRadios_DblClick();
}

void Menu::Langue_KeyDown()
{
    Verifier_Click();
}

void Menu::Langue_KeyUp()
{
    Verifier_Click();
}

bool Menu::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // The key reaches the box after its handler: a key that moves the
        // choice takes effect at its release.
        const bool down = type == QEvent::KeyPress;
        if (watched == ListeRadios)
            down ? ListeRadios_KeyDown() : ListeRadios_KeyUp();
        else if (watched == Langue)
            down ? Langue_KeyDown() : Langue_KeyUp();
    }
    // The key is never consumed here, so the list and the box still receive it.
    return QDialog::eventFilter(watched, event);
}

template <typename Window, typename Make>
Window* Menu::showWindow(QPointer<Window>& slot, Placement placement, Make make)
{
    // A new window is made only when the slot is empty: never made yet, or destroyed, which clears
    // the QPointer.
    if (!slot) {
        slot = make();
        // A null from make leaves the slot empty and returns before anything is placed.
        if (!slot)
            return nullptr;
        if (placement == Placement::Offset) {
            placeOffset(slot, this);
        } else {
            // The button row from Verifier's top-left corner to Favourites' bottom-right corner,
            // in screen coordinates.
            const QRect buttons(
                Verifier->mapToGlobal(QPoint(0, 0)),
                Favourites->mapToGlobal(QPoint(Favourites->width(), Favourites->height())));
            // Clear of the windows open beside this one already.
            QList<QRect> taken;
            for (const QWidget* open : std::initializer_list<const QWidget*>{
                     m_freqFind, m_stationFind, m_about, m_favouritesWindow}) {
                // The window being placed and any hidden window take no room.
                if (open && open != slot.data() && open->isVisible())
                    taken.append(open->frameGeometry());
            }
            placeBeside(slot, this, buttons, taken);
        }
    }
    // A window that was already open is brought forward without being moved.
    showInFront(slot);
    return slot;
}

void Menu::Command1_Click()
{
    // The frequency search window.
    showWindow(m_freqFind, Placement::Beside, [this] { return new FreqFind(m_services); });
}

void Menu::Command3_Click()
{
    // The station search window.
    showWindow(m_stationFind, Placement::Beside, [this] { return new StationFind(m_services); });
}

void Menu::Command4_Click()
{
    // The schedule list window; it enables this window again when it unloads.
    setEnabled(false);
    // Null only when no list could be made; then this window is enabled again, since no list will
    // do it. An existing list is brought forward with this window disabled.
    if (!showWindow(m_chgRecord, Placement::Offset,
                    [this] { return new ChgRecord(m_services, this); }))
        setEnabled(true);
}

void Menu::About_Click()
{
    showWindow(m_about, Placement::Beside, [this] { return new frmAbout(m_services); });
}

void Menu::Favourites_Click()
{
    showWindow(m_favouritesWindow, Placement::Beside, [this] {
        auto* window = new FavouritesWindow(m_services, *m_favourites);
        // Connected only when the window is made, so the reminders get one connection per
        // favourites window.
        connect(window, &FavouritesWindow::settingsChanged, m_reminders, &Reminders::recompute);
        return window;
    });
}

void Menu::closeEvent(QCloseEvent* event)
{
    // The data file and the other windows close before the dialog's own close handling.
    Form_Unload();
    QDialog::closeEvent(event);
}

void Menu::Form_Unload()
{
    // A second close (after showSetUp, for example) does nothing more.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The data file is closed before any other window closes.
    m_services.store.close();
    // The other windows, in this order; the set-up window stays. A closed
    // window is deleted only later, so every pointer taken here stays good.
    ChgRecord* list = m_chgRecord;
    // The list's own windows are fetched through it before it is closed; entries without a list
    // are null.
    const QList<QDialog*> others = {
        list ? list->addRecordWindow() : nullptr,
        m_chgRecord,
        m_freqFind,
        m_about,
        list ? list->modifierWindow() : nullptr,
        m_stationFind,
        list ? list->importWindow() : nullptr,
        m_import,
        m_favouritesWindow,
    };
    for (QDialog* window : others) {
        // Null, already deleted or hidden windows are skipped.
        if (window && window->isVisible())
            window->close();
    }
}

} // namespace ui
