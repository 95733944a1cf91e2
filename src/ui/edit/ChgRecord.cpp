/*
 * Lists the schedules of one station, one line per record with the record number kept in
 * Qt::UserRole, and opens the windows that change, add or import schedules. The station box and
 * the list come from the schedule store through ReadErrorNotice::readWhole, and nothing is added
 * when it returns false. Buttons, a pop-up menu (right button, Shift+F10 or the Menu key) and
 * double-clicks lead to a few shared actions. These open Modifier on the current line, delete the
 * selected lines after confirmation, or open AddRecord or ImportWindow. A save in Modifier, an
 * import or a change of data folder rebuilds the list.
 */
#include "ChgRecord.h"

#include <vector>

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "query/LineDeletion.h"
#include "query/Listings.h"
#include "ui/common/ReadErrorNotice.h"
#include "store/ScheduleStore.h"
#include "ui/common/ListHelpers.h"
#include "ui/common/Placement.h"
#include "ui/common/PromptService.h"
#include "ui/common/Widgets.h"
#include "ui/edit/AddRecord.h"
#include "ui/edit/Modifier.h"
#include "ui/import/ImportWindow.h"
#include "ui/radio/RadioTuning.h"
#include "session/Session.h"

namespace ui {

ChgRecord::ChgRecord(const Services& services, QWidget* opener, QWidget* parent)
    : EditWindow(QStringLiteral("ChgRecord"), QStringLiteral("Modifier les grilles"), opener,
                 Escape::Ignored, parent),
      m_services(services)
{
    // Created first, because Form_Load at the end of the constructor reads through it.
    m_readErrors = new ReadErrorNotice(m_services.prompt, this);

    Label1 = new QLabel(QStringLiteral("&Station name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioName = new QComboBox(this);
    RadioName->setObjectName(QStringLiteral("RadioName"));
    RadioName->setMinimumContentsLength(30);
    labelBox(Label1, RadioName);

    ListRecord = new QListWidget(this);
    ListRecord->setObjectName(QStringLiteral("ListRecord"));
    ListRecord->setAccessibleName(QStringLiteral("Schedules"));
    // Extended selection lets several lines be deleted in one go.
    ListRecord->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A fixed-pitch font makes characters line up from one line to the next.
    ListRecord->setFont(fixedPitchFont());
    hideTrailingBlanks(ListRecord);
    ListRecord->setMinimumSize(760, 300);
    // The right button's release and drags change no selection either; its
    // press (this window's filter, which runs first) opens the pop-up menu.
    keepHighlightOnRightClick(ListRecord);
    // Presses and double-clicks on the viewport reach eventFilter before the list's own handling.
    ListRecord->viewport()->installEventFilter(this);
    // Shift+F10 and the Menu key ask for the menu of the current line (the
    // mouse's right button opens it on its press, below).
    openMenuFromKeyboard(ListRecord);

    // Auto-default is off on every button so that only Command7, set just below, answers Enter.
    const auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    Command7 = button("Command7", "Show &list");
    Command3 = button("Command3", "&Change");
    Command6 = button("Command6", "&Delete");
    Command1 = button("Command1", "&Add");
    cmdImport = button("cmdImport", "&Import...");
    // Enter rebuilds the list for the station in the box.
    Command7->setDefault(true);

    // The list's own menu: the keyboard's opener looks for it there.
    mnuListRec = new QMenu(QStringLiteral("mnuListRec"), ListRecord);
    mnuListRec->setObjectName(QStringLiteral("mnuListRec"));
    QAction* mnuChange = mnuListRec->addAction(QStringLiteral("&Change"));
    mnuChange->setObjectName(QStringLiteral("mnuChange"));
    QAction* mnuDelete = mnuListRec->addAction(QStringLiteral("&Delete"));
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));
    QAction* mnuTrait = mnuListRec->addSeparator();
    mnuTrait->setObjectName(QStringLiteral("mnuTrait"));
    QAction* mnuAdd = mnuListRec->addAction(QStringLiteral("&Add"));
    mnuAdd->setObjectName(QStringLiteral("mnuAdd"));
    mnuListRec->addSeparator();
    mnuTune = mnuListRec->addAction(QStringLiteral("&Tune"));
    mnuTune->setObjectName(QStringLiteral("mnuTune"));
    // Decides whether the Tune entry is enabled and performs the tuning for a chosen line.
    m_radio = new RadioTuning(m_services, this);

    auto* stationRow = new QHBoxLayout;
    stationRow->addWidget(Label1);
    stationRow->addWidget(RadioName, 1);
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* b : {Command7, Command3, Command6, Command1, cmdImport})
        buttonRow->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(stationRow);
    layout->addWidget(ListRecord, 1);
    layout->addLayout(buttonRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // activated fires only on a user's choice, not on setCurrentIndex from code, so Form_Load and
    // ReloadStations fill the list themselves.
    connect(RadioName, &QComboBox::activated, this, &ChgRecord::RadioName_Click);
    connect(Command7, &QPushButton::clicked, this, &ChgRecord::Command7_Click);
    connect(Command3, &QPushButton::clicked, this, &ChgRecord::Command3_Click);
    connect(Command6, &QPushButton::clicked, this, &ChgRecord::Command6_Click);
    connect(Command1, &QPushButton::clicked, this, &ChgRecord::Command1_Click);
    connect(cmdImport, &QPushButton::clicked, this, &ChgRecord::openImport);
    connect(mnuChange, &QAction::triggered, this, &ChgRecord::mnuChange_Click);
    connect(mnuDelete, &QAction::triggered, this, &ChgRecord::mnuDelete_Click);
    connect(mnuAdd, &QAction::triggered, this, &ChgRecord::mnuAdd_Click);
    connect(mnuTune, &QAction::triggered, this, &ChgRecord::mnuTune_Click);
    connect(ListRecord, &QWidget::customContextMenuRequested, this,
            &ChgRecord::ListRecord_ContextMenu);

    // Another data folder: its stations and lines replace the old ones.
    connect(&m_services.session, &session::Session::folderChanged, this,
            &ChgRecord::ReloadStations);

    Form_Load();
}

// The first station is selected when there is one, and the list is then built for it; with no
// stations it is built for an empty name.
void ChgRecord::Form_Load()
{
    // The distinct station names, in the order of each one's first record.
    const store::Result<QStringList> names = query::scheduleListStations(m_services.store);
    if (m_readErrors->readWhole(names))
        RadioName->addItems(*names);
    if (RadioName->count() > 0)
        RadioName->setCurrentIndex(0);
    FillRecordList();
}

void ChgRecord::FillRecordList()
{
    const QString station = RadioName->currentText();
    // Cleared before reading, so a failed read leaves an empty list rather than another station's
    // lines.
    ListRecord->clear();
    // The lines come sorted, each with the number of its record.
    const store::Result<std::vector<query::NumberedLine>> lines =
        query::scheduleListLines(m_services.store, station, m_services.regional);
    if (!m_readErrors->readWhole(lines))
        return;
    for (const query::NumberedLine& line : *lines) {
        auto* item = new QListWidgetItem(line.line, ListRecord);
        // The record number rides on the item, so changes and deletions find the record whatever
        // the line's position.
        item->setData(Qt::UserRole, line.recordNo);
        // Tags the item with its frequency and station, which the Tune entry later looks for.
        RadioTuning::setFrequency(item, line.freq, station);
    }
}

void ChgRecord::ReloadStations()
{
    const QString shown = RadioName->currentText();
    RadioName->clear();
    const store::Result<QStringList> names = query::scheduleListStations(m_services.store);
    if (m_readErrors->readWhole(names))
        RadioName->addItems(*names);
    // findText gives -1 when the shown station is gone, and qMax turns that into 0: a station
    // removed by an import falls back to the first one.
    RadioName->setCurrentIndex(qMax(0, RadioName->findText(shown)));
    FillRecordList();
}

void ChgRecord::ChangeSelected()
{
    // Only checks that some line is selected; openModifier then works on the current line.
    for (int i = 0; i < ListRecord->count(); ++i) {
        if (ListRecord->item(i)->isSelected()) {
            openModifier();
            return;
        }
    }
}

void ChgRecord::DeleteSelected()
{
    // Collects the record number of every selected line; with none selected, deleteLines still
    // gets an empty list.
    std::vector<qint32> lineNumbers;
    for (int i = 0; i < ListRecord->count(); ++i) {
        const QListWidgetItem* line = ListRecord->item(i);
        if (line->isSelected())
            lineNumbers.push_back(line->data(Qt::UserRole).toInt());
    }
    if (const store::Result<> deleted = m_services.session.deleteLines(lineNumbers); !deleted)
        m_services.prompt.show(this, QString(), deleted.message(), PromptService::Icon::Critical);
    // Rebuilt even after a failure, so the list shows what the store now holds.
    FillRecordList();
}

void ChgRecord::RadioName_Click()
{
    ListRecord->clear();
    FillRecordList();
}

void ChgRecord::Command7_Click()
{
    ListRecord->clear();
    FillRecordList();
}

void ChgRecord::Command3_Click()
{
    ChangeSelected();
}

void ChgRecord::ListRecord_DblClick()
{
    ChangeSelected();
}

void ChgRecord::ListRecord_MouseDown(Qt::MouseButton button, QPoint at)
{
    // Only the right button does anything here: the menu opens at the press point.
    if (button == Qt::RightButton)
        ListRecord_ContextMenu(at);
}

void ChgRecord::ListRecord_ContextMenu(const QPoint& at)
{
    // The pop-up menu acts on the line under the pointer: it becomes the
    // current line, the selection stays as it is.
    const QModelIndex line = ListRecord->indexAt(at);
    // Kept for mnuTune_Click, since the menu returns before an entry is chosen; -1 when the
    // pointer is below the last line.
    m_pointedRow = line.isValid() ? line.row() : -1;
    if (line.isValid())
        ListRecord->selectionModel()->setCurrentIndex(line, QItemSelectionModel::NoUpdate);
    // Tune is enabled only when the radio is usable and the pointed line carries a frequency.
    mnuTune->setEnabled(m_radio->radioEnabled() &&
                        RadioTuning::frequencyOf(ListRecord->item(m_pointedRow)));
    mnuListRec->popup(ListRecord->viewport()->mapToGlobal(at));
}

void ChgRecord::mnuTune_Click()
{
    // With m_pointedRow at -1, the index built here is invalid.
    m_radio->tuneTo(ListRecord->model()->index(m_pointedRow, 0));
}

void ChgRecord::mnuChange_Click()
{
    // Without a current line there is no record to update: nothing opens.
    if (ListRecord->currentRow() < 0)
        return;
    // This window is disabled while the update window is open.
    setEnabled(false);
    openModifier();
}

void ChgRecord::Command6_Click()
{
    confirmAndDelete();
}

void ChgRecord::mnuDelete_Click()
{
    confirmAndDelete();
}

void ChgRecord::Command1_Click()
{
    openAddRecord();
}

void ChgRecord::mnuAdd_Click()
{
    openAddRecord();
}

void ChgRecord::confirmAndDelete()
{
    const PromptService::Answer answer = m_services.prompt.show(
        this, QStringLiteral("Confirmation de l'effacement"),
        QStringLiteral("Voulez-vous procéder à l'effacement de ces lignes ?"),
        PromptService::Icon::None, PromptService::Buttons::OkCancel);
    // Only Ok deletes; Cancel or closing the prompt leaves the records alone.
    if (answer == PromptService::Answer::Ok)
        DeleteSelected();
}

void ChgRecord::openModifier()
{
    QListWidgetItem* current = ListRecord->currentItem();
    if (!current)
        return;
    // The record number, not the line's row, identifies what Modifier updates.
    const qint32 recordNo = current->data(Qt::UserRole).toInt();
    auto* window = new Modifier(m_services, recordNo, this);
    // After a save the list is rebuilt, which deletes every item, including the marked one.
    connect(window, &Modifier::saved, this, [this] {
        ListRecord->clear();
        FillRecordList();
    });
    m_modifier = window;
    markEditedLine(current);
    // When Modifier closes, the marks are cleared from every line in the rebuilt list.
    connect(window, &QDialog::finished, this, &ChgRecord::unmarkEditedLine);
    placeOffset(window, this);
    showInFront(window);
}

void ChgRecord::markEditedLine(QListWidgetItem* line)
{
    // Copies the active highlight colours into the item, so the line stays marked even when the
    // selection moves or the window loses focus.
    const QPalette& colours = ListRecord->palette();
    QFont bold = ListRecord->font();
    bold.setBold(true);
    line->setData(Qt::BackgroundRole, colours.brush(QPalette::Active, QPalette::Highlight));
    line->setData(Qt::ForegroundRole, colours.brush(QPalette::Active, QPalette::HighlightedText));
    line->setData(Qt::FontRole, bold);
    ListRecord->scrollToItem(line);
}

void ChgRecord::unmarkEditedLine()
{
    // Clears the marks on every line, so it needs no pointer to the marked item, which a rebuild
    // may already have deleted.
    for (int i = 0; i < ListRecord->count(); ++i) {
        QListWidgetItem* line = ListRecord->item(i);
        for (const int role : {Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole})
            line->setData(role, QVariant());
    }
}

void ChgRecord::openAddRecord()
{
    // This window stays disabled while the add window is open; m_addRecord turns null once that
    // window is destroyed.
    setEnabled(false);
    auto* window = new AddRecord(m_services, this);
    m_addRecord = window;
    placeOffset(window, this);
    showInFront(window);
}

void ChgRecord::openImport()
{
    setEnabled(false);
    auto* window = new ImportWindow(m_services, this);
    // A finished import rebuilds the station box and the list.
    connect(window, &ImportWindow::imported, this, &ChgRecord::ReloadStations);
    m_import = window;
    showInFront(window);
}

bool ChgRecord::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListRecord->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            // The press position is in viewport coordinates, as ListRecord_ContextMenu expects.
            ListRecord_MouseDown(press->button(), press->position().toPoint());
            // The right button shows the menu and leaves the selection as it is.
            if (press->button() == Qt::RightButton)
                return true;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            const auto* click = static_cast<QMouseEvent*>(event);
            if (click->button() == Qt::LeftButton) {
                ListRecord_DblClick();
                // A left double-click is consumed after opening the update window, so the list
                // does not act on it too.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ui
