/*
 * Shows one schedule record in editable boxes and writes the edited copy back at the same record
 * number. The constructor builds the layout, then runs Form_Load, which disables the list window,
 * reads the record through the store's shared buffer and keeps a copy in m_record.
 * Enregistrer_Click marks the boxes it cannot convert, builds an update from every box and asks
 * about texts that cannot be stored as typed. It then hands the update to the session, and only
 * after that succeeds does it report, emit saved() and close.
 */
#include "Modifier.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "query/EntryChecks.h"
#include "store/Regional.h"
#include "store/ScheduleRecord.h"
#include "store/ScheduleStore.h"
#include "store/TextForms.h"
#include "ui/common/ListHelpers.h"
#include "ui/common/PromptService.h"
#include "ui/edit/EditCommon.h"
#include "session/Session.h"

namespace ui {

// m_record starts blank, so a save after a failed load still has a record to apply the edits to;
// the save then refuses anyway, because m_loaded stays false.
Modifier::Modifier(const Services& services, qint32 recordNo, QWidget* listWindow, QWidget* parent)
    : EditWindow(QStringLiteral("Modifier"), QStringLiteral("Update a schedule"), listWindow,
                 Escape::Closes, parent),
      m_services(services), m_recordNo(recordNo), m_record(store::ScheduleRecord::blank())
{

    QLabel* Label1 =
        makeLabel(QStringLiteral("Label1"), QStringLiteral("Name of the station"), this);
    StationRadio =
        makeValueLabel(QStringLiteral("StationRadio"), QStringLiteral("Name of the station"),
                       Qt::NoTextInteraction, this);
    auto* stationRow = new QHBoxLayout;
    stationRow->addWidget(Label1);
    stationRow->addWidget(StationRadio, 1);

    QLabel* Label10 = makeLabel(QStringLiteral("Label10"), QStringLiteral("&Language"), this);
    Langue = new QComboBox(this);
    Langue->setObjectName(QStringLiteral("Langue"));
    // Form_Load selects the item at the record's language value and the save stores the current
    // index as the language, so item order is the stored value: 0 for the first, 1 for the second.
    Langue->addItem(QStringLiteral("Français"), 0);
    Langue->addItem(QStringLiteral("English"), 1);
    labelBox(Label10, Langue);
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(Label10);
    languageRow->addWidget(Langue);
    languageRow->addStretch(1);

    SDate = makeBox(QStringLiteral("SDate"), 10, 100, this);
    EDate = makeBox(QStringLiteral("EDate"), 10, 100, this);
    QLabel* Label5 =
        makeLabel(QStringLiteral("Label5"), QStringLiteral("-"), this, Qt::AlignCenter);
    Label5->setFont(fixedPitchFont());
    m_days = makeDayToggles(this);
    auto* validity = new QGridLayout;
    QLabel* Label2 =
        makeLabel(QStringLiteral("Label2"), QStringLiteral("&Valid from"), this, Qt::AlignCenter);
    QLabel* Label3 =
        makeLabel(QStringLiteral("Label3"), QStringLiteral("Valid u&ntil"), this, Qt::AlignCenter);
    validity->addWidget(Label2, 0, 0);
    validity->addWidget(Label3, 0, 2);
    validity->addWidget(
        makeLabel(QStringLiteral("Z2"), QStringLiteral("Broadcasting days"), this, Qt::AlignCenter),
        0, 3);
    validity->addWidget(SDate, 1, 0);
    validity->addWidget(Label5, 1, 1);
    validity->addWidget(EDate, 1, 2);
    auto* toggleRow = new QHBoxLayout;
    // No spacing, so the seven toggles sit together as one strip under their heading.
    toggleRow->setSpacing(0);
    for (QPushButton* toggle : m_days)
        toggleRow->addWidget(toggle);
    validity->addLayout(toggleRow, 1, 3);
    labelBox(Label2, SDate);
    labelBox(Label3, EDate);

    QLabel* Label4 =
        makeLabel(QStringLiteral("Label4"), QStringLiteral("Broadcasting &time"), this);
    STime = makeBox(QStringLiteral("STime"), 5, 50, this);
    QLabel* Label6 = makeLabel(QStringLiteral("Label6"), QStringLiteral("&until"), this);
    ETime = makeBox(QStringLiteral("ETime"), 5, 50, this);
    QLabel* Label11 = makeLabel(QStringLiteral("Label11"), QStringLiteral("&Zone"), this);
    Zone = makeBox(QStringLiteral("Zone"), 30, 200, this);
    labelBox(Label4, STime);
    labelBox(Label6, ETime);
    labelBox(Label11, Zone);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(Label4);
    timeRow->addWidget(STime);
    timeRow->addWidget(Label6);
    timeRow->addWidget(ETime);
    timeRow->addStretch(1);
    timeRow->addWidget(Label11);
    timeRow->addWidget(Zone);

    QLabel* Label7 = makeLabel(QStringLiteral("Label7"), QStringLiteral("&Frequency"), this);
    QLabel* Label9 =
        makeLabel(QStringLiteral("Label9"), QStringLiteral("Name of the &program"), this);
    Freq = makeBox(QStringLiteral("Freq"), 5, 60, this);
    ProgName = makeBox(QStringLiteral("ProgName"), 50, 330, this);
    labelBox(Label7, Freq);
    labelBox(Label9, ProgName);
    auto* programme = new QGridLayout;
    programme->addWidget(Label7, 0, 0, 1, 2);
    programme->addWidget(Label9, 0, 2);
    programme->addWidget(Freq, 1, 0);
    programme->addWidget(makeLabel(QStringLiteral("Label8"), QStringLiteral("kHz"), this), 1, 1);
    programme->addWidget(ProgName, 1, 2);

    Enregistrer = new QPushButton(QStringLiteral("&Save"), this);
    Enregistrer->setObjectName(QStringLiteral("Enregistrer"));
    // Enter in any box presses Save; Cancel is kept from becoming the default when it takes focus,
    // so Enter never cancels.
    Enregistrer->setDefault(true);
    Command1 = new QPushButton(QStringLiteral("&Cancel"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(Enregistrer);
    buttonRow->addWidget(Command1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(stationRow);
    layout->addLayout(languageRow);
    layout->addLayout(validity);
    layout->addLayout(timeRow);
    layout->addLayout(programme);
    layout->addLayout(buttonRow);
    // The window is held at its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Enregistrer, &QPushButton::clicked, this, &Modifier::Enregistrer_Click);
    connect(Command1, &QPushButton::clicked, this, &Modifier::Command1_Click);

    // Runs last because it fills boxes that must already exist.
    Form_Load();
}

void Modifier::Form_Load()
{
    // The list window stays disabled until Form_Unload enables it again.
    if (m_opener)
        m_opener->setEnabled(false);

    store::ScheduleStore& schedules = m_services.store;
    schedules.setCurrentRecordNo(m_recordNo);
    const store::Result<bool> endOfFile = schedules.readRecord(m_recordNo);
    // readRecord's value is true at end of file; the record counts as loaded only when the number
    // is at least 1, the read succeeded and the record was not past the end. Number 0 never loads,
    // even when the read succeeds.
    m_loaded = m_recordNo >= 1 && endOfFile && !*endOfFile;
    // Only a failed read shows a message here; a number below 1 or past the end leaves the boxes
    // empty and is refused at save.
    if (!endOfFile)
        m_services.prompt.show(this, QString(), endOfFile.message(), PromptService::Icon::Critical);
    if (!m_loaded)
        return;
    // The save applies the edits to this copy, not to whatever the shared buffer holds by then.
    m_record = schedules.currentRecord();

    // A language other than 0 or 1 leaves no item selected (index -1), and a save then passes -1
    // on.
    Langue->setCurrentIndex(m_record.Langue <= 1 ? m_record.Langue : -1);
    showValue(StationRadio, store::fullText(m_record.Station));
    SDate->setText(m_services.regional.dateText(m_record.SDate));
    EDate->setText(m_services.regional.dateText(m_record.EDate));
    STime->setText(store::timeText(m_record.STime));
    ETime->setText(store::timeText(m_record.ETime));
    Freq->setText(store::frequencyText(m_record.Freq));
    Zone->setText(store::cutAtDoubleSpace(m_record.Zone));
    // Toggle 0 (Sunday) tests dayBit(1) and toggle 6 (Saturday) tests dayBit(7); each toggle is
    // checked exactly when its bit is set in Days.
    for (std::size_t day = 0; day < m_days.size(); ++day)
        m_days[day]->setChecked((m_record.Days & store::dayBit(static_cast<int>(day) + 1)) != 0);
    ProgName->setText(store::cutAtDoubleSpace(m_record.ProgName));
}

// Dates are checked with the regional date format, times with the static time reader and the
// frequency as a 16-bit integer; boxes that pass keep their text.
void Modifier::markRefusedBoxes()
{
    const store::Regional& regional = m_services.regional;
    for (QLineEdit* date : {SDate, EDate}) {
        if (!regional.readDate(date->text()))
            date->setText(query::DateMarker);
    }
    for (QLineEdit* time : {STime, ETime}) {
        if (!store::Regional::readTime(time->text()))
            time->setText(query::NumberMarker);
    }
    if (!regional.readInt16(Freq->text()))
        Freq->setText(query::NumberMarker);
}

void Modifier::Enregistrer_Click()
{
    // Marking comes first, so the texts gathered below, and the boxes the user sees if the entry
    // error appears, hold the markers for every refused value.
    markRefusedBoxes();
    query::UpdateEdits edits;
    edits.days = daysMaskOf(m_days);
    edits.firstDay = SDate->text();
    edits.lastDay = EDate->text();
    edits.freq = Freq->text();
    edits.start = STime->text();
    edits.end = ETime->text();
    // -1 when no language is selected.
    edits.langue = Langue->currentIndex();
    edits.programme = ProgName->text();
    edits.zone = Zone->text();
    // applyUpdate gives no record when it refuses the edits. It runs before the loaded check, but
    // either failure ends in the same single error message.
    const auto updated = query::applyUpdate(m_record, edits, m_services.regional);
    if (!m_loaded || !updated) {
        showEntryError(m_services.prompt, this);
        return;
    }
    // Each text is checked against its record field's width; answering No returns with the window
    // and its edits left as they are.
    if (!confirmStoredTexts(m_services.prompt, this,
                            {{ProgName->text(), store::ScheduleRecord::ProgNameWidth},
                             {Zone->text(), store::ScheduleRecord::ZoneWidth}}))
        return;

    // Written at m_recordNo, the number loaded, whatever record the shared buffer holds now.
    const store::Result<> outcome = m_services.session.change(m_recordNo, *updated);
    if (!outcome) {
        m_services.prompt.show(this, QString(), outcome.message(), PromptService::Icon::Critical);
        return;
    }
    // The station comes from the updated record, cut at its first double space as in the other
    // texts.
    m_services.prompt.show(this, QStringLiteral("Programme mis-à-jour"),
                           QStringLiteral("Le programme de ") +
                               store::cutAtDoubleSpace(updated->Station) +
                               QStringLiteral(" a été modifié avec succès."),
                           PromptService::Icon::Information);
    // Emitted before close(), which runs the unload that enables the list window again.
    Q_EMIT saved();
    close();
}

void Modifier::Command1_Click()
{
    // Nothing is written; closing still runs the unload that enables the list window.
    close();
}

} // namespace ui
