/*
 * Builds the window that adds up to ten schedules of one station in one save. It has a station
 * box, seven day toggles, two validity dates, a language choice and ten rows of frequency, start,
 * end, programme and zone boxes. This window's event filter checks the frequency, time and date
 * boxes whenever the focus leaves one, and a failed check replaces the text with a marker. Saving
 * runs every check again and gathers the boxes into a form for query::planAddSave to settle. It
 * writes the settled texts back, asks before storing texts the data file would alter, and passes
 * all records to the session in one call.
 */
#include "AddRecord.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "query/Listings.h"
#include "query/SortOrder.h"
#include "store/ScheduleStore.h"
#include "store/TextForms.h"
#include "ui/common/ListHelpers.h"
#include "ui/common/PromptService.h"
#include "ui/edit/EditCommon.h"
#include "session/Session.h"

namespace ui {

namespace {

// Builds a row box's object name from its array letter and zero-based index: "F" with 3 gives
// "F(3)".
QString rowName(const char* array, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

} // namespace

// Lays out four blocks from top to bottom and sets the tab order to follow them. It then connects
// the two buttons and fills the station list last, once every widget it touches exists.
AddRecord::AddRecord(const Services& services, QWidget* opener, QWidget* parent)
    : EditWindow(QStringLiteral("AddRecord"), QStringLiteral("Add a schedule"), opener,
                 Escape::Ignored, parent),
      m_services(services)
{

    // The station line.
    QLabel* Z1 = makeLabel(QStringLiteral("Z1"), QStringLiteral("&Name of the station"), this);
    StationName = new QComboBox(this);
    StationName->setObjectName(QStringLiteral("StationName"));
    // Editable, so a station not yet stored can be typed in; NoInsert keeps Enter from adding the
    // typed text to the list, which thus holds only the names read from the store.
    StationName->setEditable(true);
    StationName->setInsertPolicy(QComboBox::NoInsert);
    StationName->setMinimumContentsLength(30);
    labelBox(Z1, StationName);
    auto* stationRow = new QHBoxLayout;
    stationRow->addWidget(Z1);
    stationRow->addWidget(StationName, 1);

    // Days on the left; validity and language on the right.
    QLabel* Z2 = makeLabel(QStringLiteral("Z2"), QStringLiteral("Broadcasting days"), this);
    // New schedules start with all seven days pressed, so the user only unpresses the days off the
    // air.
    m_days = makeDayToggles(this);
    auto* toggleRow = new QHBoxLayout;
    toggleRow->setSpacing(0);
    for (QPushButton* toggle : m_days) {
        toggle->setChecked(true);
        toggleRow->addWidget(toggle);
    }
    toggleRow->addStretch(1);
    auto* daysColumn = new QVBoxLayout;
    daysColumn->addStretch(1);
    daysColumn->addWidget(Z2);
    daysColumn->addLayout(toggleRow);
    daysColumn->addStretch(1);

    // Both date boxes share one tooltip giving the expected date layout.
    const QString dateTip = QStringLiteral("Format jjmmaaaa");
    StartD = makeBox(QStringLiteral("StartD"), 10, 110, this);
    StartD->setToolTip(dateTip);
    EndD = makeBox(QStringLiteral("EndD"), 10, 110, this);
    EndD->setToolTip(dateTip);
    Langue = new QComboBox(this);
    Langue->setObjectName(QStringLiteral("Langue"));
    Langue->addItem(QStringLiteral("Français"), 0);
    Langue->addItem(QStringLiteral("English"), 1);
    // No language is chosen at first, so form() passes index -1 on unless the user picks one.
    Langue->setCurrentIndex(-1);
    QLabel* Z3 = makeLabel(QStringLiteral("Z3"), QStringLiteral("Schedule valid &from"), this);
    QLabel* Z4 = makeLabel(QStringLiteral("Z4"), QStringLiteral("Schedule valid &until"), this);
    QLabel* Label51 = makeLabel(QStringLiteral("Label51"), QStringLiteral("&Language"), this);
    labelBox(Z3, StartD);
    labelBox(Z4, EndD);
    labelBox(Label51, Langue);
    auto* validity = new QGridLayout;
    validity->addWidget(Z3, 0, 0);
    validity->addWidget(StartD, 0, 1);
    validity->addWidget(Z4, 1, 0);
    validity->addWidget(EndD, 1, 1);
    validity->addWidget(Label51, 2, 0);
    validity->addWidget(Langue, 2, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(daysColumn);
    middle->addStretch(1);
    middle->addLayout(validity);

    // The ten rows under their column heads.
    auto* rows = new QGridLayout;
    const Qt::Alignment centred = Qt::AlignCenter;
    rows->addWidget(
        makeLabel(QStringLiteral("Label1"), QStringLiteral("Frequency (kHz)"), this, centred), 0,
        0);
    rows->addWidget(
        makeLabel(QStringLiteral("Label2"), QStringLiteral("Broadcasting time"), this, centred), 0,
        1, 1, 4);
    rows->addWidget(
        makeLabel(QStringLiteral("Label17"), QStringLiteral("Name of the program"), this, centred),
        0, 5);
    rows->addWidget(makeLabel(QStringLiteral("Label11"), QStringLiteral("Zone"), this, centred), 0,
                    6);
    // Object-name numbers for each row's "From" and "until" captions, indexed by row: row 0 gets
    // Label3 and Label4, and row 8 gets Label5 and Label6.
    static constexpr std::array<int, Rows> FromLabels{3, 9, 15, 21, 27, 33, 39, 45, 5, 7};
    static constexpr std::array<int, Rows> UntilLabels{4, 10, 16, 22, 28, 34, 40, 46, 6, 8};
    for (int i = 0; i < Rows; ++i) {
        const auto at = static_cast<std::size_t>(i);
        F[at] = makeBox(rowName("F", i), 5, 65, this, Qt::AlignRight);
        D[at] = makeBox(rowName("D", i), 5, 45, this, Qt::AlignRight);
        A[at] = makeBox(rowName("A", i), 5, 45, this, Qt::AlignRight);
        P[at] = makeBox(rowName("P", i), 50, 209, this);
        Z[at] = makeBox(rowName("Z", i), 30, 97, this);
        // Screen readers hear the column name with a one-based row number, so row index 0 is
        // announced as "Frequency (kHz) row 1".
        const QString row = QStringLiteral(" row %1").arg(i + 1);
        F[at]->setAccessibleName(QStringLiteral("Frequency (kHz)") + row);
        D[at]->setAccessibleName(QStringLiteral("From") + row);
        A[at]->setAccessibleName(QStringLiteral("until") + row);
        P[at]->setAccessibleName(QStringLiteral("Name of the program") + row);
        Z[at]->setAccessibleName(QStringLiteral("Zone") + row);
        const int line = i + 1;
        rows->addWidget(F[at], line, 0);
        rows->addWidget(makeLabel(QStringLiteral("Label%1").arg(FromLabels[at]),
                                  QStringLiteral("From"), this, centred),
                        line, 1);
        rows->addWidget(D[at], line, 2);
        rows->addWidget(makeLabel(QStringLiteral("Label%1").arg(UntilLabels[at]),
                                  QStringLiteral("until"), this, centred),
                        line, 3);
        rows->addWidget(A[at], line, 4);
        rows->addWidget(P[at], line, 5);
        rows->addWidget(Z[at], line, 6);
        // Only the frequency and the two time boxes are watched; programme and zone are free text
        // and get no check on leaving.
        for (QLineEdit* checked : {F[at], D[at], A[at]})
            checked->installEventFilter(this);
    }
    // The date boxes are watched too; eventFilter tells them apart from the row boxes by pointer.
    StartD->installEventFilter(this);
    EndD->installEventFilter(this);

    Command2 = new QPushButton(QStringLiteral("&Save"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // Save is the default button, and the clearing button has auto-default off, so Enter in any
    // box saves rather than empties the rows.
    Command2->setDefault(true);
    Command6 = new QPushButton(QStringLiteral("&Empty fields"), this);
    Command6->setObjectName(QStringLiteral("Command6"));
    Command6->setAutoDefault(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(Command2);
    buttonRow->addStretch(1);
    buttonRow->addWidget(Command6);
    buttonRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(stationRow);
    layout->addLayout(middle);
    layout->addLayout(rows);
    layout->addLayout(buttonRow);
    // The window takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab order follows the arrangement: station, days, dates, language, rows.
    QWidget* previous = StationName;
    // Each call links the previous widget to the next one, so the tab order is the call order,
    // starting from the station box.
    const auto chain = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (QPushButton* toggle : m_days)
        chain(toggle);
    chain(StartD);
    chain(EndD);
    chain(Langue);
    // Row by row, left to right: all five boxes of row 1, then row 2, and so on.
    for (std::size_t i = 0; i < Rows; ++i) {
        for (QLineEdit* rowBox : {F[i], D[i], A[i], P[i], Z[i]})
            chain(rowBox);
    }
    chain(Command2);
    chain(Command6);

    connect(Command2, &QPushButton::clicked, this, &AddRecord::Command2_Click);
    connect(Command6, &QPushButton::clicked, this, &AddRecord::Command6_Click);

    // Runs after every widget exists, because it fills StationName and may show a prompt parented
    // to this window.
    Form_Load();
}

void AddRecord::Form_Load()
{
    // Each distinct station name once, in the list order.
    store::Result<QStringList> names = query::scheduleListStations(m_services.store);
    // On a failed read the box stays empty, but a new station can still be typed.
    if (names) {
        // The names are sorted here before they are shown.
        query::sortLines(*names);
        StationName->addItems(*names);
    } else {
        // The box still takes a new name; the user learns why it offers none.
        m_services.prompt.show(this, QString(), names.message(), PromptService::Icon::Critical);
    }
    // No station is preselected and the edit text is blanked, so a save never goes to the first
    // listed station unless the user chooses it.
    StationName->setCurrentIndex(-1);
    StationName->setEditText(QString());
}

// A frequency that fails the check against the regional settings is replaced by the number marker,
// which flags the box for the user.
void AddRecord::F_LostFocus(int index)
{
    QLineEdit* b = F[static_cast<std::size_t>(index)];
    if (!query::checkFrequencyBox(b->text(), m_services.regional))
        b->setText(query::NumberMarker);
}

// Time boxes are checked without the regional settings; a failing start time gets the same marker.
void AddRecord::D_LostFocus(int index)
{
    QLineEdit* b = D[static_cast<std::size_t>(index)];
    if (!query::checkTimeBox(b->text()))
        b->setText(query::NumberMarker);
}

void AddRecord::A_LostFocus(int index)
{
    QLineEdit* b = A[static_cast<std::size_t>(index)];
    if (!query::checkTimeBox(b->text()))
        b->setText(query::NumberMarker);
}

// A failing date gets the date marker rather than the number marker.
void AddRecord::StartD_LostFocus()
{
    if (!query::checkDateBox(StartD->text(), m_services.regional))
        StartD->setText(query::DateMarker);
}

void AddRecord::EndD_LostFocus()
{
    if (!query::checkDateBox(EndD->text(), m_services.regional))
        EndD->setText(query::DateMarker);
}

// The order of the checks does not matter, because each one reads and rewrites only its own box.
void AddRecord::checkAllBoxes()
{
    StartD_LostFocus();
    EndD_LostFocus();
    for (int i = 0; i < Rows; ++i) {
        F_LostFocus(i);
        D_LostFocus(i);
        A_LostFocus(i);
    }
}

// All ten rows are copied, empty ones included, so each row in the form keeps its index. The
// language is the combo index (-1 when none is chosen), and the days are the toggles' bitmask.
query::AddForm AddRecord::form() const
{
    query::AddForm form;
    form.station = StationName->currentText();
    form.langue = Langue->currentIndex();
    form.firstDay = StartD->text();
    form.lastDay = EndD->text();
    form.days = daysMaskOf(m_days);
    for (std::size_t i = 0; i < Rows; ++i)
        form.rows.push_back({F[i]->text(), D[i]->text(), A[i]->text(), P[i]->text(), Z[i]->text()});
    return form;
}

void AddRecord::Command2_Click()
{
    // Every box is checked as on leaving it, and every row is settled before
    // anything is written: a save writes all its rows or none.
    checkAllBoxes();
    const query::AddForm entered = form();
    // Returns either a plan or a refusal with a kind.
    const auto planned = query::planAddSave(entered, m_services.regional);
    // A save that writes no row says so, rather than confirming or staying silent.
    const auto nothingAdded = [this] {
        m_services.prompt.show(this, QStringLiteral("Informations"),
                               QStringLiteral("Aucun programme n'a été ajouté."),
                               PromptService::Icon::Information);
    };
    if (!planned) {
        // An incomplete first row counts as nothing to add rather than as an error in the form;
        // any other refusal shows the warning about the marked boxes.
        if (planned.error().kind == query::Refusal::Kind::IncompleteFirstRow)
            nothingAdded();
        else
            showEntryError(m_services.prompt, this);
        return;
    }
    const query::AddPlan& plan = *planned;
    // The plan's texts replace what was typed before the empty check, so even a save that adds
    // nothing shows the boxes as the plan settled them.
    for (std::size_t i = 0; i < Rows; ++i) {
        const query::RowTexts& row = plan.rows[i];
        F[i]->setText(row.freq);
        D[i]->setText(row.start);
        A[i]->setText(row.end);
        P[i]->setText(row.programme);
        Z[i]->setText(row.zone);
    }
    if (plan.records.empty()) {
        nothingAdded();
        return;
    }
    // If the user declines the altered texts, nothing is written, and the boxes keep the plan's
    // texts for further editing.
    if (!confirmStoredTexts(m_services.prompt, this, storedTexts()))
        return;
    // The boxes change to their stored forms only after the user agrees, just before the write.
    showStoredTexts();
    // All planned records go in one call, so a failure leaves the prompt with the session's
    // message and adds none of them here.
    const store::Result<> outcome = m_services.session.add(plan.records);
    if (!outcome) {
        m_services.prompt.show(this, QString(), outcome.message(), PromptService::Icon::Critical);
        return;
    }
    // The success message ends with a sentence built from the station name as now shown.
    m_services.prompt.show(this, QStringLiteral("Informations enregistrées"),
                           QStringLiteral("Les nouveaux programmes ont été ajoutés à ") +
                               store::endingSentence(StationName->currentText()),
                           PromptService::Icon::Information);
}

std::vector<std::pair<QString, int>> AddRecord::storedTexts() const
{
    using store::ScheduleRecord;
    // The station always comes first; each row that will be written adds its programme and zone,
    // each with its field width.
    std::vector<std::pair<QString, int>> texts{
        {StationName->currentText(), ScheduleRecord::StationWidth}};
    for (std::size_t i = 0; i < Rows; ++i) {
        if (F[i]->text().isEmpty())
            continue; // a row that is not written
        texts.emplace_back(P[i]->text(), ScheduleRecord::ProgNameWidth);
        texts.emplace_back(Z[i]->text(), ScheduleRecord::ZoneWidth);
    }
    return texts;
}

void AddRecord::showStoredTexts()
{
    using store::ScheduleRecord;
    // Uses the same empty-frequency skip as storedTexts, so the boxes changed here are exactly the
    // texts the user confirmed.
    StationName->setEditText(
        query::storedText(StationName->currentText(), ScheduleRecord::StationWidth));
    for (std::size_t i = 0; i < Rows; ++i) {
        if (F[i]->text().isEmpty())
            continue;
        P[i]->setText(query::storedText(P[i]->text(), ScheduleRecord::ProgNameWidth));
        Z[i]->setText(query::storedText(Z[i]->text(), ScheduleRecord::ZoneWidth));
    }
}

// Empties only the ten rows; the station, days, dates and language stay, ready for another batch
// of the same station.
void AddRecord::Command6_Click()
{
    for (std::size_t i = 0; i < Rows; ++i) {
        for (QLineEdit* rowBox : {A[i], D[i], F[i], P[i], Z[i]})
            rowBox->clear();
    }
}

bool AddRecord::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only a move of the focus within the window counts as leaving a box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost because the window deactivates or a popup opens does not count, so switching
        // to another application in the middle of typing leaves the text unchecked.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == StartD)
                StartD_LostFocus();
            else if (watched == EndD)
                EndD_LostFocus();
            // Every watched row box is a distinct pointer, so at most one row check runs for a
            // given event.
            for (int i = 0; i < Rows; ++i) {
                const auto at = static_cast<std::size_t>(i);
                if (watched == F[at])
                    F_LostFocus(i);
                else if (watched == D[at])
                    D_LostFocus(i);
                else if (watched == A[at])
                    A_LostFocus(i);
            }
        }
    }
    // The event is always passed on, so the box still gets its focus-out; the checks run beside
    // that handling, never instead of it.
    return QDialog::eventFilter(watched, event);
}

} // namespace ui
