#include "StationFind.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include "query/Listings.h"
#include "ui/common/ReadErrorNotice.h"
#include "store/Clock.h"
#include "store/OleDate.h"
#include "store/TextForms.h"
#include "store/ScheduleStore.h"
#include "ui/common/ListHelpers.h"
#include "ui/common/Widgets.h"
#include "ui/radio/RadioTuning.h"
#include "session/Session.h"

namespace ui {

namespace {

// The width of the hour list: an 84-character line in its font, and the scroll bar.
constexpr int HourLineLength = 84;

// A button that Enter never presses: Enter runs "Find" wherever the focus is.
QPushButton* makePlainButton(const QString& name, const QString& caption, QWidget* parent)
{
    QPushButton* button = makeButton(name, caption, parent);
    button->setAutoDefault(false);
    return button;
}

// A button kept out of sight for good; its place in the layout stays.
QPushButton* makeHiddenButton(const QString& name, const QString& caption, QWidget* parent)
{
    QPushButton* button = makePlainButton(name, caption, parent);
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    button->setHidden(true);
    return button;
}

// The hour buttons' colours, whatever the desktop's palette: light grey (192,
// 192, 192), a lit hour's caption black, an unlit one's a disabled grey, so that
// lit and unlit hours tell apart at a glance in a dark palette too.
QPalette hourButtonPalette()
{
    const QColor lightGrey(192, 192, 192);
    QPalette palette(lightGrey); // bevels and window from the grey, not from the desktop
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Button, lightGrey);
        palette.setColor(group, QPalette::Window, lightGrey);
        palette.setColor(group, QPalette::ButtonText,
                         group == QPalette::Disabled ? QColor(128, 128, 128) : QColor(Qt::black));
    }
    return palette;
}

} // namespace

StationFind::StationFind(const ui::Services& services, QWidget* parent)
    : ProgramWindow(QStringLiteral("StationFind"),
                    QStringLiteral("Rechercher à partir d'une station"), Escape::Ignored, parent),
      m_services(services)
{
    m_readErrors = new ReadErrorNotice(m_services.prompt, this);

    Label1 = new QLabel(QStringLiteral("&Name of the station"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    StationN = new QComboBox(this);
    StationN->setObjectName(QStringLiteral("StationN"));
    StationN->setEditable(false);
    StationN->setMinimumContentsLength(40);
    StationN->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    labelBox(Label1, StationN);
    StationN->installEventFilter(this);

    // The hour buttons: light grey, at most one pressed.
    m_hourGroup = new QButtonGroup(this);
    m_hourGroup->setExclusive(true);
    const QPalette hourPalette = hourButtonPalette();
    // Drawn in a style that paints a button's face in its palette's colour
    // (Windows' own style draws the system's face whatever the palette says).
    QStyle* faceStyle = QStyleFactory::create(QStringLiteral("Fusion"));
    faceStyle->setParent(this);
    const int hourWidth = fontMetrics().horizontalAdvance(QStringLiteral("00")) +
                          2 * faceStyle->pixelMetric(QStyle::PM_ButtonMargin) + 6;
    for (int hour = 0; hour < HourCount; ++hour) {
        const QString caption = QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
        QPushButton* button =
            makePlainButton(QStringLiteral("PlageHoraire(%1)").arg(hour), caption, this);
        button->setCheckable(true);
        button->setStyle(faceStyle);
        button->setPalette(hourPalette);
        button->setAutoFillBackground(true);
        button->setFixedWidth(hourWidth);
        button->setAccessibleName(QStringLiteral("Hour %1").arg(caption));
        m_hourGroup->addButton(button, hour);
        PlageHoraire[static_cast<std::size_t>(hour)] = button;
    }

    ListFreqq = new QListWidget(this);
    ListFreqq->setObjectName(QStringLiteral("ListFreqq"));
    ListFreqq->setSelectionMode(QAbstractItemView::SingleSelection);
    ListFreqq->setFont(fixedPitchFont());
    hideTrailingBlanks(ListFreqq);
    // One line height for all: the list lays out thousands of lines at once.
    ListFreqq->setUniformItemSizes(true);
    ListFreqq->setAccessibleName(QStringLiteral("Schedules in the chosen hour"));
    ListFreqq->setMinimumSize(
        QFontMetrics(ListFreqq->font())
                .horizontalAdvance(QString(HourLineLength, QLatin1Char('0'))) +
            2 * ListFreqq->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4,
        200);

    Find = new QPushButton(QStringLiteral("&Find"), this);
    Find->setObjectName(QStringLiteral("Find"));
    Find->setDefault(true);
    Command1 =
        makeHiddenButton(QStringLiteral("Command1"), QStringLiteral("Listen to the jingle"), this);
    Command2 = makeHiddenButton(QStringLiteral("Command2"),
                                QStringLiteral("Look at their QSL-cards"), this);
    Command3 = makeHiddenButton(QStringLiteral("Command3"), QStringLiteral("Change jingle"), this);
    Command4 =
        makeHiddenButton(QStringLiteral("Command4"), QStringLiteral("Add new QSL-card"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(StationN, 1);

    auto* hours = new QHBoxLayout;
    hours->setSpacing(1);
    for (QPushButton* button : PlageHoraire)
        hours->addWidget(button);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Find);
    bottom->addStretch(1);
    bottom->addWidget(Command1);
    bottom->addWidget(Command2);
    bottom->addWidget(Command3);
    bottom->addWidget(Command4);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addLayout(hours);
    layout->addWidget(ListFreqq);
    layout->addLayout(bottom);

    QWidget* previous = StationN;
    for (QPushButton* button : PlageHoraire) {
        setTabOrder(previous, button);
        previous = button;
    }
    setTabOrder(previous, ListFreqq);
    setTabOrder(ListFreqq, Find);

    connect(StationN, &QComboBox::activated, this, &StationFind::StationN_Click);
    connect(m_hourGroup, &QButtonGroup::idClicked, this, &StationFind::PlageHoraire_Click);
    connect(Find, &QPushButton::clicked, this, &StationFind::Find_Click);
    // Another data folder: its stations replace the old ones.
    connect(&m_services.session, &session::Session::folderChanged, this, [this] {
        StationN->clear();
        Form_Load();
    });
    m_radio = new RadioTuning(m_services, this);
    m_radio->attach(ListFreqq);

    Form_Load();
}

bool StationFind::eventFilter(QObject* watched, QEvent* event)
{
    // Each key event in the station box refreshes once: key down, the typed
    // character (when the key gives one), key up. The box then handles the key.
    if (watched == StationN) {
        if (event->type() == QEvent::KeyPress) {
            StationN_KeyDown();
            if (!static_cast<QKeyEvent*>(event)->text().isEmpty())
                StationN_KeyPress();
        } else if (event->type() == QEvent::KeyRelease) {
            StationN_KeyUp();
        }
    }
    return ProgramWindow::eventFilter(watched, event);
}

void StationFind::Form_Load()
{
    // Every distinct full 52-character station text, sorted.
    const store::Result<QStringList> names = query::stationSearchNames(m_services.store);
    if (m_readErrors->readWhole(names))
        StationN->addItems(*names);
    if (StationN->count() > 0)
        StationN->setCurrentIndex(0);
    refreshStation();
}

void StationFind::StationN_Click()
{
    refreshStation();
}

void StationFind::StationN_KeyDown()
{
    refreshStation();
}

void StationFind::StationN_KeyPress()
{
    refreshStation();
}

void StationFind::StationN_KeyUp()
{
    refreshStation();
}

void StationFind::Find_Click()
{
    refreshStation();
}

void StationFind::refreshStation()
{
    EnableHourButtons();
    ListFreqq->clear();
}

void StationFind::EnableHourButtons()
{
    // Release the pressed hour: an exclusive group keeps one pressed otherwise.
    m_hourGroup->setExclusive(false);
    for (QPushButton* button : PlageHoraire) {
        button->setChecked(false);
        button->setEnabled(false);
    }
    m_hourGroup->setExclusive(true);

    // No station chosen (the file had none at load): nothing to light.
    if (StationN->currentIndex() < 0)
        return;
    const store::Result<std::array<bool, HourCount>> lit =
        query::litHours(m_services.store, StationN->currentText());
    if (!m_readErrors->readWhole(lit))
        return;
    for (int hour = 0; hour < HourCount; ++hour)
        PlageHoraire[static_cast<std::size_t>(hour)]->setEnabled(
            (*lit)[static_cast<std::size_t>(hour)]);
}

void StationFind::PlageHoraire_Click(int index)
{
    ListFreqq->clear();
    const qint64 today = store::ole::dayNumberOf(m_services.clock.today());
    // The lines come in the list's sort order.
    const store::Result<std::vector<query::FrequencyLine>> lines =
        query::hourListLines(m_services.store, index, today);
    if (m_readErrors->readWhole(lines)) {
        // The chosen station's lines in bold, the first of them in view.
        const QString chosen = store::withoutTrailingBlanks(StationN->currentText());
        QFont bold = ListFreqq->font();
        bold.setBold(true);
        QListWidgetItem* first = nullptr;
        for (const query::FrequencyLine& line : *lines) {
            auto* item = new QListWidgetItem(line.line, ListFreqq);
            RadioTuning::setFrequency(item, line.freq, line.station);
            if (!chosen.isEmpty() && store::withoutTrailingBlanks(line.station) == chosen) {
                item->setFont(bold);
                first = first ? first : item;
            }
        }
        if (first)
            ListFreqq->scrollToItem(first, QAbstractItemView::PositionAtTop);
    }
    ListFreqq->clearSelection();
}

} // namespace ui
