// The schedule list window: station box, sorted numbered lines, change, delete
// and add, and the enabling of the windows of the editing chain.

#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "EditHelpers.h"
#include "support/FixedPitch.h"
#include "query/ScheduleListLine.h"
#include "ui/edit/ChgRecord.h"
#include "ui/edit/Modifier.h"

using namespace testing;

namespace {

// A record of `station` whose line sorts by `from` (its start date).
store::ScheduleRecord on(const QString& station, QDate from, qint16 freq,
                         const QString& zone = QString())
{
    // Every record shares the same weekdays, end date, hours and programme, so within one station
    // the lines differ only by start date, frequency and the zone, which is empty unless given.
    return makeRecord(station, 0, from, FarAhead, AllDays, freq, u"06:00"_qs, u"07:00"_qs,
                      u"News"_qs, zone);
}

} // namespace

// Each test opens a fresh ChgRecord over its own fixture data file through open(), and cleanup()
// closes whatever the test left open before the next one starts.
class TestChgRecord : public QObject
{
    Q_OBJECT

private:
    // Recreated by each open(); it owns the data folder, the store and the recording prompt that
    // the window's services use.
    std::unique_ptr<SearchFixture> m_fixture;
    // Stands in for the window that opens ChgRecord: it is the window's parent, so resetting it
    // also destroys a window that is still alive.
    std::unique_ptr<QWidget> m_opener;
    // A QPointer, so it reads null once the window has been deleted; the editing-chain test relies
    // on that to prove closing deletes it.
    QPointer<ui::ChgRecord> m_window;

    // The opener is disabled before the window is built, because the tests check that ChgRecord
    // enables it again only when it closes.
    void open(const Records& records)
    {
        m_fixture = std::make_unique<SearchFixture>(records);
        m_opener = std::make_unique<QWidget>();
        m_opener->setEnabled(false); // as the main window does before opening it
        m_window = new ui::ChgRecord(m_fixture->services, m_opener.get());
        QVERIFY(showActive(m_window));
    }

    // The list is reached by object name each time, so the helpers always act on the window's
    // current list widget.
    QListWidget* list() { return child<QListWidget>(m_window, u"ListRecord"_qs); }

    // Maps a record number to its row through the numbers the lines carry; yields -1 when that
    // record has no line in the list shown.
    int rowOf(int recordNo) { return static_cast<int>(lineNumbers(list()).indexOf(recordNo)); }

    // Clicks the centre of the row's rectangle in the viewport, so the row must be scrolled into
    // view for the click to land on it.
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        const QRect rect = list()->visualItemRect(list()->item(row));
        QTest::mouseClick(list()->viewport(), button, modifiers, rect.center());
    }

    // Clicks the delete button; the prompt answers with whatever the test queued, and tests that
    // queue nothing expect the deletion to go through.
    void deleteWithOk() { clickButton(m_window, u"Command6"_qs); }

private Q_SLOTS:
    // Child windows close first, then the list window; settle() lets pending deletions run before
    // the opener and fixture go, so the fixture outlives every widget using its services.
    void cleanup()
    {
        for (const char* name : {"Modifier", "AddRecord"}) {
            if (QWidget* w = openWindow(QLatin1String(name)))
                w->close();
        }
        if (m_window)
            m_window->close();
        settle();
        m_opener.reset();
        m_fixture.reset();
    }

    void loadListsStationsInFileOrderAndTheFirstStationsLines()
    {
        open({on(u"Zulu"_qs, QDate(2026, 5, 1), 9650), on(u"Alpha"_qs, QDate(2026, 1, 1), 6090),
              on(u"zulu"_qs, QDate(2026, 1, 1), 7200), on(u"Zulu"_qs, QDate(2026, 2, 1), 10000),
              on(u"Zulu"_qs, QDate(2026, 3, 1), 9999)});
        QCOMPARE(m_window->windowTitle(), u"Modifier les grilles"_qs);
        auto* stations = child<QComboBox>(m_window, u"RadioName"_qs);
        QCOMPARE(stations->count(), 3);
        QCOMPARE(stations->itemText(0), u"Zulu"_qs);
        QCOMPARE(stations->itemText(1), u"Alpha"_qs);
        QCOMPARE(stations->itemText(2), u"zulu"_qs);
        QCOMPARE(stations->currentText(), u"Zulu"_qs);

        QCOMPARE(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
        // The columns of the lines only line up in a fixed-pitch font, so a non-empty problem text
        // fails with its reason.
        const QString pitch = testing::fixedPitchProblem(list()->font());
        QVERIFY2(pitch.isEmpty(), qPrintable(pitch));
        // Each line must be exactly the text scheduleListLine builds for the record whose number
        // it carries, read back from the file on disk.
        QCOMPARE(lineNumbers(list()), (QList<int>{4, 5, 1}));
        const Records records = readDataFile(m_fixture->dir.path());
        for (int row = 0; row < list()->count(); ++row) {
            const int recordNo = lineNumbers(list())[row];
            QCOMPARE(
                list()->item(row)->text(),
                query::scheduleListLine(records[std::size_t(recordNo - 1)], m_fixture->regional));
        }
        // 9999 and 10000 kHz end in the same column.
        const QString wide = list()->item(rowOf(5))->text();
        // Record 5 is at 9999 kHz and record 4 at 10000 kHz: the shorter number is padded so "
        // kHz" starts at the same index in both lines.
        const QString narrow = list()->item(rowOf(4))->text();
        QCOMPARE(wide.indexOf(u" kHz"), narrow.indexOf(u" kHz"));
    }

    void trailingBlanksAskForNoSidewaysScrolling()
    {
        // One line is enough, as its programme field carries trailing blanks.
        open({on(u"S"_qs, QDate(2026, 1, 1), 9650)});
        const QFontMetrics metrics(list()->font());
        const QString line = list()->item(0)->text();
        // The case at hand: the line with its programme's blanks would not fit.
        QVERIFY(metrics.horizontalAdvance(line) > list()->viewport()->width());
        // Although the text is wider than the viewport, the horizontal scroll bar has no range, so
        // the blanks never make the list scroll sideways.
        QCOMPARE(list()->horizontalScrollBar()->maximum(), 0);
    }

    // The Down arrow in the station box moves from Zulu to Alpha, and the list is rebuilt with
    // Alpha's only record, number 2.
    void choosingAStationRebuildsTheList()
    {
        open({on(u"Zulu"_qs, QDate(2026, 5, 1), 9650), on(u"Alpha"_qs, QDate(2026, 1, 1), 6090)});
        auto* stations = child<QComboBox>(m_window, u"RadioName"_qs);
        stations->setFocus();
        QTest::keyClick(stations, Qt::Key_Down);
        QCOMPARE(stations->currentText(), u"Alpha"_qs);
        QCOMPARE(lineNumbers(list()), (QList<int>{2}));
    }

    // With no records, show-list (Command7) leaves the list empty, and delete still asks once but
    // leaves the data file empty.
    void anEmptyFileGivesEmptyBoxesAndDeletesNothing()
    {
        open({});
        QCOMPARE(child<QComboBox>(m_window, u"RadioName"_qs)->count(), 0);
        clickButton(m_window, u"Command7"_qs);
        QCOMPARE(list()->count(), 0);
        deleteWithOk();
        QCOMPARE(readBytes(m_fixture->store.dataFilePath()), QByteArray());
        QCOMPARE(m_fixture->prompt.shown.size(), 1u);
    }

    // The two rows place record 5's line below or above record 2's, so the deletion cannot depend
    // on the order the lines are selected in.
    void deletingTwoLinesRemovesExactlyTheirRecords_data()
    {
        QTest::addColumn<bool>("fiveFirst");
        QTest::newRow("line of 2 above line of 5") << false;
        QTest::newRow("line of 5 above line of 2") << true;
    }

    // Only records 2 and 5 have a different start date; the rest start early, and a late date
    // sorts below them.
    void deletingTwoLinesRemovesExactlyTheirRecords()
    {
        QFETCH(bool, fiveFirst);
        const QDate early(2026, 1, 1);
        const QDate late(2026, 6, 1);
        const Records records{on(u"S"_qs, early, 1001),
                              on(u"S"_qs, fiveFirst ? late : early, 1002),
                              on(u"S"_qs, early, 1003),
                              on(u"S"_qs, early, 1004),
                              on(u"S"_qs, fiveFirst ? early : late, 1005),
                              on(u"S"_qs, early, 1006)};
        open(records);
        // Checks that the data row really produced the intended order before anything is deleted.
        QCOMPARE(rowOf(5) < rowOf(2), fiveFirst);
        click(rowOf(2));
        // Ctrl extends the selection, so both lines are selected when delete is clicked.
        click(rowOf(5), Qt::ControlModifier);
        deleteWithOk();

        const RecordingPrompt::Shown& asked = m_fixture->prompt.shown.at(0);
        QCOMPARE(asked.title, u"Confirmation de l'effacement"_qs);
        QCOMPARE(asked.text, u"Voulez-vous procéder à l'effacement de ces lignes ?"_qs);
        QCOMPARE(asked.icon, ui::PromptService::Icon::None);
        QCOMPARE(asked.buttons, ui::PromptService::Buttons::OkCancel);
        // Records 2 and 5 (indices 1 and 4) are gone and the other four stay in their file order.
        QCOMPARE(readDataFile(m_fixture->dir.path()),
                 (Records{records[0], records[2], records[3], records[5]}));
        QCOMPARE(list()->count(), 4);
        QCOMPARE(m_fixture->prompt.shown.size(), 1u); // asked once, no failure
    }

    // A queued Cancel answer must leave both the bytes of the file and the lines untouched.
    void cancelDeletesNothing()
    {
        open({on(u"S"_qs, QDate(2026, 1, 1), 1001), on(u"S"_qs, QDate(2026, 1, 2), 1002)});
        const QByteArray before = readBytes(m_fixture->store.dataFilePath());
        click(0);
        m_fixture->prompt.answers.push_back(ui::PromptService::Answer::Cancel);
        deleteWithOk();
        QCOMPARE(readBytes(m_fixture->store.dataFilePath()), before);
        QCOMPARE(list()->count(), 2);
    }

    // The write seam fails the rename step of the store's write, so the deletion fails after
    // asking.
    void aFailedDeletionShowsWhyAndKeepsTheFile()
    {
        open({on(u"S"_qs, QDate(2026, 1, 1), 1001), on(u"S"_qs, QDate(2026, 1, 2), 1002)});
        const QByteArray before = readBytes(m_fixture->store.dataFilePath());
        m_fixture->store.setWriteSeam(std::make_shared<store::StepHook>([](store::WriteStep step) {
            return step == store::WriteStep::Rename ? store::StepAction::Fail
                                                    : store::StepAction::Continue;
        }));
        click(0);
        deleteWithOk();
        // The file keeps its bytes, a second, critical prompt reports the failure, and the list
        // still shows both lines.
        QCOMPARE(readBytes(m_fixture->store.dataFilePath()), before);
        QCOMPARE(m_fixture->prompt.shown.size(), 2u);
        QCOMPARE(m_fixture->prompt.shown.back().icon, ui::PromptService::Icon::Critical);
        QCOMPARE(list()->count(), 2);
    }

    // Record 1 starts in February, so records 2 and 4 (same day, same frequency) take rows 0 and 1
    // with equal text, and only their record numbers tell them apart.
    void identicalLinesEachEditAndDeleteTheirOwnRecord()
    {
        // Records 2 and 4 differ only in the zone, which the lines do not show.
        const QDate day(2026, 1, 1);
        const Records records{on(u"S"_qs, QDate(2026, 2, 1), 1001),
                              on(u"S"_qs, day, 1002, u"Asia"_qs), on(u"Other"_qs, day, 1003),
                              on(u"S"_qs, day, 1002, u"Africa"_qs)};
        open(records);
        QCOMPARE(list()->item(0)->text(), list()->item(1)->text());
        for (int row : {0, 1}) {
            const int recordNo = lineNumbers(list())[row];
            click(row);
            clickButton(m_window, u"Command3"_qs);
            auto* modifier = dynamic_cast<ui::Modifier*>(openWindow(u"Modifier"_qs));
            QVERIFY(modifier);
            QCOMPARE(modifier->recordNo(), recordNo);
            // The zone proves the update window read the record behind the row rather than the
            // first record matching the text.
            QCOMPARE(boxText(modifier, u"Zone"_qs), recordNo == 2 ? u"Asia"_qs : u"Africa"_qs);
            modifier->close();
            settle();
        }

        // Deleting the line of record 4 removes only records[3], leaving its twin, record 2, in
        // the file.
        click(rowOf(4));
        deleteWithOk();
        QCOMPARE(readDataFile(m_fixture->dir.path()),
                 (Records{records[0], records[1], records[2]}));
    }

    // After Ctrl-clicking row 2, two lines are selected and row 2 is current; Change must edit the
    // current line's record.
    void changeOpensTheCurrentLineNotTheFirstSelected()
    {
        open({on(u"S"_qs, QDate(2026, 1, 1), 1001), on(u"S"_qs, QDate(2026, 1, 2), 1002),
              on(u"S"_qs, QDate(2026, 1, 3), 1003)});
        click(0);
        click(2, Qt::ControlModifier);
        QCOMPARE(list()->selectedItems().size(), 2);
        QCOMPARE(list()->currentRow(), 2);
        clickButton(m_window, u"Command3"_qs);
        auto* modifier = dynamic_cast<ui::Modifier*>(openWindow(u"Modifier"_qs));
        QVERIFY(modifier);
        QCOMPARE(modifier->recordNo(), lineNumbers(list())[2]);
    }

    // Row 0 is current but nothing is selected, so the Change button opens nothing and the list
    // window stays enabled.
    void changeWithNothingSelectedOpensNothing()
    {
        open({on(u"S"_qs, QDate(2026, 1, 1), 1001)});
        list()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        list()->clearSelection();
        clickButton(m_window, u"Command3"_qs);
        QVERIFY(!openWindow(u"Modifier"_qs));
        QVERIFY(m_window->isEnabled());
    }

    // Unlike the button, the menu's Change edits the current line even with an empty selection,
    // and the list window is disabled while it runs.
    void popupChangeUsesTheCurrentLineWhateverTheSelection()
    {
        open({on(u"S"_qs, QDate(2026, 1, 1), 1001), on(u"S"_qs, QDate(2026, 1, 2), 1002)});
        list()->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        list()->clearSelection();
        m_window->findChild<QAction*>(u"mnuChange"_qs)->trigger();
        auto* modifier = dynamic_cast<ui::Modifier*>(openWindow(u"Modifier"_qs));
        QVERIFY(modifier);
        QCOMPARE(modifier->recordNo(), lineNumbers(list())[1]);
        QVERIFY(!m_window->isEnabled());
    }

    // Forty records make the list scroll. Row 0 is selected, then a right press on row 38 at the
    // bottom makes it current while the selection stays on row 0.
    void popupChangeEditsTheLineRightClickedAndKeepsItMarked()
    {
        Records records;
        for (int day = 1; day <= 40; ++day)
            records.push_back(on(u"S"_qs, QDate(2026, 1, 1).addDays(day), 1000));
        open(records);
        click(0);
        list()->scrollToBottom();
        const int clicked = list()->count() - 2;
        QTest::mousePress(list()->viewport(), Qt::RightButton, Qt::NoModifier,
                          list()->visualItemRect(list()->item(clicked)).center());
        child<QMenu>(m_window, u"mnuListRec"_qs)->close();
        list()->scrollToTop(); // the user looks elsewhere before choosing "&Change"
        m_window->findChild<QAction*>(u"mnuChange"_qs)->trigger();

        auto* modifier = dynamic_cast<ui::Modifier*>(openWindow(u"Modifier"_qs));
        QVERIFY(modifier);
        // Scrolling to the top between the right press and Change must not change which record is
        // edited.
        QCOMPARE(modifier->recordNo(), lineNumbers(list())[clicked]);
        QCOMPARE(list()->selectedItems(), QList<QListWidgetItem*>{list()->item(0)});
        // While the update window is open its line is in sight and marked, the others not.
        QListWidgetItem* edited = list()->item(clicked);
        QVERIFY(list()->viewport()->rect().contains(list()->visualItemRect(edited)));
        QVERIFY(edited->data(Qt::BackgroundRole).isValid());
        QVERIFY(edited->font().bold());
        QVERIFY(!list()->item(0)->data(Qt::BackgroundRole).isValid());

        // Clicking the update window's Command1 ends the edit, and the line loses its background
        // and bold font.
        clickButton(modifier, u"Command1"_qs);
        QVERIFY(!edited->data(Qt::BackgroundRole).isValid());
        QVERIFY(!edited->font().bold());
    }

    // An empty list has no current line, so the menu's Change opens nothing and the window stays
    // enabled.
    void popupChangeWithoutACurrentLineOpensNothing()
    {
        open({});
        m_window->findChild<QAction*>(u"mnuChange"_qs)->trigger();
        QVERIFY(!openWindow(u"Modifier"_qs));
        QVERIFY(m_window->isEnabled());
    }

    // Row 1 is selected by a click, then the right press on row 0 opens the menu over it.
    void rightPressShowsTheMenuAndKeepsTheSelection()
    {
        open({on(u"S"_qs, QDate(2026, 1, 1), 1001), on(u"S"_qs, QDate(2026, 1, 2), 1002)});
        click(1);
        auto* menu = child<QMenu>(m_window, u"mnuListRec"_qs);
        QTest::mousePress(list()->viewport(), Qt::RightButton, Qt::NoModifier,
                          list()->visualItemRect(list()->item(0)).center());
        QVERIFY(menu->isVisible());
        // The line under the pointer becomes the current line; the selection stays.
        QCOMPARE(list()->currentRow(), 0);
        QCOMPARE(list()->selectedItems(), QList<QListWidgetItem*>{list()->item(1)});
        menu->close();
        QStringList items;
        for (QAction* action : menu->actions())
            items.append(action->isSeparator() ? u"-"_qs : action->text());
        // Separators are recorded as "-", so the expected list fixes both the item texts and where
        // the separators fall.
        QCOMPARE(items, (QStringList{u"&Change"_qs, u"&Delete"_qs, u"-"_qs, u"&Add"_qs, u"-"_qs,
                                     u"&Tune"_qs}));
    }

    // From the keyboard: Shift+F10 and the Menu key open the menu of the
    // current line with its first item active; Enter changes that line.
    void keyboardOpensTheMenuWithChangeActive_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
    }
    // The click selects row 0 and Down makes row 1 current, so the menu must act on row 1.
    void keyboardOpensTheMenuWithChangeActive()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        open({on(u"S"_qs, QDate(2026, 1, 1), 1001), on(u"S"_qs, QDate(2026, 1, 2), 1002)});
        click(0);
        QTest::keyClick(list(), Qt::Key_Down);
        QCOMPARE(list()->currentRow(), 1);
        auto* menu = child<QMenu>(m_window, u"mnuListRec"_qs);
        QTest::keyClick(list(), Qt::Key(key), modifiers);
        QVERIFY(menu->isVisible());
        QVERIFY(menu->activeAction());
        QCOMPARE(menu->activeAction()->objectName(), u"mnuChange"_qs);
        QTest::keyClick(menu, Qt::Key_Return);
        // The update window opens only once the menu has handled Return, so the check waits for it
        // instead of testing at once.
        QTRY_VERIFY(openWindow(u"Modifier"_qs));
        auto* modifier = dynamic_cast<ui::Modifier*>(openWindow(u"Modifier"_qs));
        QVERIFY(modifier);
        QCOMPARE(modifier->recordNo(), lineNumbers(list())[1]);
    }

    // The opener is disabled while ChgRecord is open; each window of the chain disables the one
    // that opened it and enables it again when it ends.
    void theEditingChainDisablesAndEnablesItsOpeners()
    {
        open({on(u"S"_qs, QDate(2026, 1, 1), 1001)});
        QVERIFY(!m_opener->isEnabled());

        clickButton(m_window, u"Command1"_qs);
        QWidget* add = openWindow(u"AddRecord"_qs);
        QVERIFY(add);
        QVERIFY(!m_window->isEnabled());
        add->close();
        QVERIFY(m_window->isEnabled());

        click(0);
        // The double-click opens the update window for the line, just as Change does.
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           list()->visualItemRect(list()->item(0)).center());
        QWidget* modifier = openWindow(u"Modifier"_qs);
        QVERIFY(modifier);
        QVERIFY(!m_window->isEnabled());
        clickButton(modifier, u"Command1"_qs);
        QVERIFY(m_window->isEnabled());
        // Ending the update window re-enables only ChgRecord; the opener waits until ChgRecord
        // itself closes.
        QVERIFY(!m_opener->isEnabled());

        m_window->close();
        QVERIFY(m_opener->isEnabled());
        settle();
        // Closing deletes the window, so the QPointer reads null once deferred deletions have run.
        QVERIFY(m_window.isNull());
    }

    // A record appended straight to the store does not reach the open list; show-list (Command7)
    // reloads it with record 2 added.
    void savedAddsShowOnlyAfterShowList()
    {
        open({on(u"S"_qs, QDate(2026, 1, 1), 1001)});
        store::ScheduleStore& store = m_fixture->store;
        QVERIFY(store.appendRecords({on(u"S"_qs, QDate(2026, 1, 2), 1002)}));
        QCOMPARE(list()->count(), 1);
        clickButton(m_window, u"Command7"_qs);
        QCOMPARE(lineNumbers(list()), (QList<int>{1, 2}));
    }
};

// Runs the test class as a window test program; the moc file built from this source supplies the
// Q_OBJECT code.
KELVORAN_WINDOW_TEST_MAIN(TestChgRecord)
#include "tst_chgrecord.moc"
