// The favourites in the main window (the station list's menu, the sixth
// button, the local time beside UTC) and the "Favourites" window.

#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include "AppFixture.h"
#include "favourites/FavouriteList.h"
#include "favourites/ReminderSettings.h"
#include "ui/common/ListHelpers.h"
#include "ui/favourites/FavouritesWindow.h"
#include "ui/main/Menu.h"

using namespace testing;

namespace {

// Today (Thursday 12 March 2026): Radio France Int. at 20:00 on two
// frequencies to two zones (until 21:00 and 21:30) and split at midnight
// (23:00-23:59, then 00:00-01:00), Voice of Test at 08:00-12:00, Weekend Radio
// on Saturdays only, Sunday Only never.
Records fixtureRecords()
{
    // The Radio France Int. records list 11700 before 9790, yet the window's row shows 9790 first,
    // so the row is not in file order.
    return {
        makeRecord(QStringLiteral("Radio France Int."), 0, LongAgo, FarAhead, AllDays, 11700,
                   QStringLiteral("20:00"), QStringLiteral("21:30"), QStringLiteral("FRA"),
                   QStringLiteral("Europe")),
        makeRecord(QStringLiteral("Radio France Int."), 0, LongAgo, FarAhead, AllDays, 9790,
                   QStringLiteral("20:00"), QStringLiteral("21:00"), QStringLiteral("FRA"),
                   QStringLiteral("W Africa")),
        makeRecord(QStringLiteral("Radio France Int."), 0, LongAgo, FarAhead, AllDays, 7205,
                   QStringLiteral("23:00"), QStringLiteral("23:59"), QStringLiteral("FRA"),
                   QStringLiteral("E Africa")),
        makeRecord(QStringLiteral("Radio France Int."), 0, LongAgo, FarAhead, AllDays, 7205,
                   QStringLiteral("00:00"), QStringLiteral("01:00"), QStringLiteral("FRA"),
                   QStringLiteral("E Africa")),
        makeRecord(QStringLiteral("Voice of Test"), 1, LongAgo, FarAhead, AllDays, 6055,
                   QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("USA"),
                   QStringLiteral("Europe")),
        makeRecord(QStringLiteral("Weekend Radio"), 1, LongAgo, FarAhead, store::dayBit(7), 5000,
                   QStringLiteral("10:00"), QStringLiteral("11:00")),
        // Sundays only, from Monday 9 to Saturday 14 March: never on the air.
        makeRecord(QStringLiteral("Sunday Only"), 1, QDate(2026, 3, 9), QDate(2026, 3, 14),
                   store::dayBit(1), 7300, QStringLiteral("10:00"), QStringLiteral("11:00")),
    };
}

// Replaces Favourites.txt in the fixture folder; a failing open ends this helper before any write.
void writeFavourites(const AppFixture& fixture, const QByteArray& text)
{
    QFile file(fixture.dir.filePath(QStringLiteral("Favourites.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Reads back the favourites file that the window and the main window write.
QByteArray favouritesText(const AppFixture& fixture)
{
    return readBytes(fixture.dir.filePath(QStringLiteral("Favourites.txt")));
}

// The Favourites window on Thursday 12 March 2026 at 19:50 local, one hour
// ahead: 18:50 UTC; every station of the fixture and one with no schedule
// are favourites.
struct EveningWindow
{
    // The favourites are written before setFolder and before the window is built, so both read
    // this file; the fixture member is built before this body runs.
    EveningWindow()
    {
        writeFavourites(fixture, "Voice of Test\nRadio France Int.\nWeekend Radio\nGone Radio\n"
                                 "Sunday Only\n");
        list.setFolder(fixture.dir.path());
        window = std::make_unique<ui::FavouritesWindow>(fixture.services, list);
    }
    // The offset "-1" puts local time one hour ahead of UTC, so local 19:50 is 18:50 UTC.
    AppFixture fixture{fixtureRecords(), QStringLiteral("-1"), QTime(19, 50)};
    favourites::FavouriteList list;
    std::unique_ptr<ui::FavouritesWindow> window;
};

// The right-button menu that `list` shows for its line `row`.
QMenu* contextMenu(QAbstractItemView* list, int row, const QString& menuName)
{
    // The menus shown before are gone (they are deleted once closed).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Emits the signal a right click would send, at the row's centre, then finds the menu it
    // created by object name among the list's children.
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    Q_EMIT list->customContextMenuRequested(at);
    return list->findChild<QMenu*>(menuName);
}

// The rows of the Favourites window's list, their columns joined by " | "; a
// line across the columns as it stands.
QStringList rowTexts(const QTreeWidget* list)
{
    // Rows whose first column spans the line give one text; the others give every column joined,
    // which lets one comparison check a whole row.
    QStringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (list->topLevelItem(row)->isFirstColumnSpanned()) {
            rows.append(list->topLevelItem(row)->text(0));
            continue;
        }
        QStringList columns;
        for (int column = 0; column < list->columnCount(); ++column)
            columns.append(list->topLevelItem(row)->text(column));
        rows.append(columns.join(QStringLiteral(" | ")));
    }
    return rows;
}

// The texts of a submenu's items.
QStringList itemTexts(const QAction* opener)
{
    // Yields an empty list when the action is null or has no submenu.
    QStringList texts;
    if (opener && opener->menu()) {
        for (const QAction* action : opener->menu()->actions())
            texts.append(action->text());
    }
    return texts;
}

} // namespace

// The main window's favourites and the Favourites window; each test builds its own fixture and
// cleanup closes every window left open.
class TestFavouritesWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { AppFixture::closeAllWindows(); }

    void localTimeText_data()
    {
        QTest::addColumn<QString>("utc");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("shown");
        // The local time is the UTC box minus the offset in hours, wrapped to a day: 23:30 with -2
        // gives 25:30, shown 01:30; 01:00 with 25 gives -24:00, shown 00:00.
        QTest::newRow("evening, one hour ahead") << "20:58" << -1 << "(21:58 local)";
        QTest::newRow("23:30 two hours ahead: past midnight") << "23:30" << -2 << "(01:30 local)";
        QTest::newRow("00:30 one hour behind: the evening before")
            << "00:30" << 1 << "(23:30 local)";
        QTest::newRow("00:00 on UTC") << "00:00" << 0 << "(00:00 local)";
        QTest::newRow("23:59 one hour ahead") << "23:59" << -1 << "(00:59 local)";
        QTest::newRow("00:15 twelve hours behind") << "00:15" << 12 << "(12:15 local)";
        QTest::newRow("12:00 fourteen hours ahead") << "12:00" << -14 << "(02:00 local)";
        QTest::newRow("an offset of more than a day") << "01:00" << 25 << "(00:00 local)";
        QTest::newRow("one-digit hour") << "7:05" << -2 << "(09:05 local)";
        // Text that is no valid time, "24:00" included, gives an empty label, while a one-digit
        // hour is still read.
        QTest::newRow("no time") << "#####" << -1 << "";
        QTest::newRow("empty box") << "" << 0 << "";
        QTest::newRow("24:00 is no time") << "24:00" << 0 << "";
    }

    void localTimeText()
    {
        QFETCH(QString, utc);
        QFETCH(int, offset);
        QFETCH(QString, shown);
        QCOMPARE(ui::Menu::localTimeText(utc, offset), shown);
    }

    // With local 08:05 and offset -1 the box holds 07:05. Typing a new time changes nothing until
    // Vérifier runs the filter; invalid text turns into "#####" and empties the label.
    void theMainWindowShowsTheLocalTime()
    {
        // Local 08:05, one hour ahead of UTC: the box holds 07:05.
        AppFixture fixture(fixtureRecords(), QStringLiteral("-1"));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        FIND_CHILD(label, QLabel, menu.data(), QStringLiteral("LocalTime"));
        FIND_CHILD(utc, QLabel, menu.data(), QStringLiteral("Label6"));
        FIND_CHILD(box, QLineEdit, menu.data(), QStringLiteral("Heure"));
        QCOMPARE(box->text(), QStringLiteral("07:05"));
        QCOMPARE(label->text(), QStringLiteral("(08:05 local)"));
        QVERIFY(label->x() > utc->x());
        // A new time takes effect at the filter's next run.
        box->setText(QStringLiteral("23:30"));
        QCOMPARE(label->text(), QStringLiteral("(08:05 local)"));
        FIND_CHILD(verifier, QPushButton, menu.data(), QStringLiteral("Vérifier"));
        QTest::mouseClick(verifier, Qt::LeftButton);
        QCOMPARE(label->text(), QStringLiteral("(00:30 local)"));
        box->setText(QStringLiteral("ab"));
        QTest::mouseClick(verifier, Qt::LeftButton);
        QCOMPARE(box->text(), QStringLiteral("#####"));
        QCOMPARE(label->text(), QString());
    }

    // At 09:00 UTC only Voice of Test (08:00-12:00) is on the air, so it is the single line whose
    // menu is used.
    void theStationListMarksFavourites()
    {
        AppFixture fixture(fixtureRecords(), QStringLiteral("0"), QTime(9, 0));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        FIND_CHILD(stations, QListWidget, menu.data(), QStringLiteral("ListeRadios"));
        QCOMPARE(stations->count(), 1); // Voice of Test at 09:00
        QMenu* popup = contextMenu(stations, 0, QStringLiteral("StationMenu"));
        QVERIFY(popup);
        QAction* add = popup->findChild<QAction*>(QStringLiteral("mnuAddFavourite"));
        QVERIFY(add);
        QCOMPARE(add->text(), QStringLiteral("Add Voice of Test to favourites"));
        add->trigger();
        popup->close();
        // Adding writes the name to the file, and the menu shown for that line next offers removal
        // instead, which empties the file again.
        QCOMPARE(favouritesText(fixture), QByteArray("Voice of Test\n"));

        popup = contextMenu(stations, 0, QStringLiteral("StationMenu"));
        QAction* remove = popup->findChild<QAction*>(QStringLiteral("mnuRemoveFavourite"));
        QVERIFY(remove);
        QCOMPARE(remove->text(), QStringLiteral("Remove Voice of Test from favourites"));
        remove->trigger();
        popup->close();
        QCOMPARE(favouritesText(fixture), QByteArray());

        // From the keyboard: Shift+F10 opens the menu of the current line with
        // its first item active, and Enter chooses it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Earlier menus are deleted first, so findChild finds the one Shift+F10 opens and not a
        // closed one.
        stations->setCurrentRow(0);
        stations->setFocus();
        QTest::keyClick(stations, Qt::Key_F10, Qt::ShiftModifier);
        popup = stations->findChild<QMenu*>(QStringLiteral("StationMenu"));
        QVERIFY(popup);
        QVERIFY(popup->activeAction());
        QCOMPARE(popup->activeAction()->objectName(), QStringLiteral("mnuAddFavourite"));
        QTest::keyClick(popup, Qt::Key_Return);
        // The choice is carried out after the menu handles Return, so the check waits; no prompt
        // may appear along the way.
        QTRY_COMPARE(favouritesText(fixture), QByteArray("Voice of Test\n"));
        QCOMPARE(static_cast<int>(fixture.prompt.shown.size()), 0);
    }

    // The Favourites button must sit to the right of the five other buttons, and the window it
    // opens closes along with the main window.
    void theSixthButtonOpensTheWindow()
    {
        AppFixture fixture(fixtureRecords(), QStringLiteral("0"));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        FIND_CHILD(button, QPushButton, menu.data(), QStringLiteral("Favourites"));
        QCOMPARE(shownCaption(button->text()), QStringLiteral("Favourites"));
        for (const QString& other :
             {QStringLiteral("Vérifier"), QStringLiteral("Command1"), QStringLiteral("Command3"),
              QStringLiteral("Command4"), QStringLiteral("About")}) {
            FIND_CHILD(left, QPushButton, menu.data(), other);
            QVERIFY2(left->x() < button->x(), qPrintable(other));
        }
        QTest::mouseClick(button, Qt::LeftButton);
        QWidget* window = shownWindow(QStringLiteral("Favourites"));
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Favourites"));
        // Closing the main window closes it.
        menu->close();
        QVERIFY(!shownWindow(QStringLiteral("Favourites")));
    }

    // At 18:50 UTC the 20:00 broadcast is 1 h 10 min away; its two records merge into one row,
    // frequencies ascending with their zones in the same order and the later end, 21:30.
    void theWindowListsTheNext24Hours()
    {
        EveningWindow evening;
        AppFixture& fixture = evening.fixture;
        ui::FavouritesWindow& window = *evening.window;
        FIND_CHILD(lines, QTreeWidget, &window, QStringLiteral("Liste"));
        // One row per station and start time, with its frequencies; the
        // latest end of them.
        QCOMPARE(rowTexts(lines),
                 (QStringList{
                     QStringLiteral("20:00-21:30 | 21:00-22:30 | Radio France Int. | 9790, 11700 "
                                    "| FRA | W Africa, Europe | in 1 h 10 min"),
                     QStringLiteral("23:00-23:59 | 00:00-00:59 | Radio France Int. | 7205 | FRA "
                                    "| E Africa | in 4 h 10 min"),
                     QStringLiteral("08:00-12:00 | 09:00-13:00 | Voice of Test | 6055 | USA | "
                                    "Europe | in 13 h 10 min"),
                     QStringLiteral("Gone Radio: nothing in the next 24 hours"),
                     QStringLiteral("Sunday Only: never on the air (no schedule of it takes "
                                    "place)"),
                     QStringLiteral("Weekend Radio: nothing in the next 24 hours"),
                 }));
        QStringList headers;
        for (int column = 0; column < lines->columnCount(); ++column)
            headers.append(lines->headerItem()->text(column));
        QCOMPARE(headers,
                 (QStringList{"UTC", "Local", "Station", "kHz", "Programme", "Zone", "When"}));

        // The clock moves on: at the next refresh the evening broadcast is on,
        // and the row chosen stays chosen though its text changed.
        lines->setFocus();
        lines->setCurrentItem(lines->topLevelItem(1));
        // Local 21:10 is 20:10 UTC: the 20:00 row is on now and the 23:00 row is 2 h 50 min away.
        fixture.clock = store::FixedClock(Today, QTime(21, 10), QTime(), -3600);
        window.refresh();
        QCOMPARE(lines->topLevelItem(0)->text(6), QStringLiteral("on now"));
        // The refresh rebuilds the texts but keeps row 1 current and selected.
        QCOMPARE(lines->indexOfTopLevelItem(lines->currentItem()), 1);
        QCOMPARE(lines->topLevelItem(1)->text(6), QStringLiteral("in 2 h 50 min"));
        QVERIFY(lines->topLevelItem(1)->isSelected());
        // The Down arrow goes on from it, not from the top.
        QTest::keyClick(lines, Qt::Key_Down);
        QCOMPARE(lines->indexOfTopLevelItem(lines->currentItem()), 2);
        QTest::keyClick(lines, Qt::Key_Up);
        QCOMPARE(lines->indexOfTopLevelItem(lines->currentItem()), 1);

        // The window can be made larger, its list with it.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int listWidth = lines->width();
        window.resize(window.width() + 200, window.height() + 100);
        QTRY_VERIFY(lines->width() > listWidth);

        // The frequency to tune at the station's starts, chosen on its line.
        QMenu* popup = contextMenu(lines, 1, QStringLiteral("RadioMenu"));
        QVERIFY(popup);
        QAction* choose = popup->findChild<QAction*>(QStringLiteral("mnuTuneAtStart"));
        QVERIFY(choose);
        QCOMPARE(choose->text(), QStringLiteral("Tune this one when it starts (7205 kHz)"));
        choose->trigger();
        popup->close();
        QCOMPARE(readBytes(fixture.dir.filePath(QStringLiteral("Tuning.txt"))),
                 QByteArray("7205 Radio France Int.\n"));

        // Removing a favourite from the menu, the list follows.
        popup = contextMenu(lines, lines->topLevelItemCount() - 1, QStringLiteral("RadioMenu"));
        QVERIFY(popup);
        QAction* remove = popup->findChild<QAction*>(QStringLiteral("mnuRemoveFavourite"));
        QVERIFY(remove);
        QCOMPARE(remove->text(), QStringLiteral("Remove Weekend Radio from favourites"));
        remove->trigger();
        popup->close();
        QCOMPARE(favouritesText(fixture),
                 QByteArray("Gone Radio\nRadio France Int.\nSunday Only\nVoice of Test\n"));
        QVERIFY(!rowTexts(lines).join(u'\n').contains(QStringLiteral("Weekend Radio")));

        // Row 2, Voice of Test, has one frequency, so tuning offers it directly with no submenu;
        // the action is only read, never triggered.
        popup = contextMenu(lines, 2, QStringLiteral("RadioMenu"));
        QAction* tune = popup->findChild<QAction*>(QStringLiteral("mnuTuneRadio"));
        QVERIFY(tune);
        QCOMPARE(tune->text(), QStringLiteral("Tune the radio to 6055 kHz"));
        popup->close();

        // A row of several frequencies offers each, to tune now or at its
        // starts; the one chosen is ticked.
        popup = contextMenu(lines, 0, QStringLiteral("RadioMenu"));
        QVERIFY(popup);
        tune = popup->findChild<QAction*>(QStringLiteral("mnuTuneRadio"));
        QVERIFY(tune);
        QCOMPARE(tune->text(), QStringLiteral("Tune the radio to"));
        QCOMPARE(itemTexts(tune), (QStringList{"9790 kHz", "11700 kHz"}));
        choose = popup->findChild<QAction*>(QStringLiteral("mnuTuneAtStart"));
        QVERIFY(choose);
        QCOMPARE(choose->text(), QStringLiteral("Tune this one when it starts"));
        QCOMPARE(itemTexts(choose), (QStringList{"9790 kHz", "11700 kHz"}));
        QVERIFY(choose->isEnabled());
        choose->menu()->actions().at(1)->trigger();
        popup->close();
        QCOMPARE(readBytes(fixture.dir.filePath(QStringLiteral("Tuning.txt"))),
                 QByteArray("11700 Radio France Int.\n"));
        popup = contextMenu(lines, 0, QStringLiteral("RadioMenu"));
        choose = popup->findChild<QAction*>(QStringLiteral("mnuTuneAtStart"));
        QVERIFY(choose && choose->menu());
        QVERIFY(!choose->menu()->actions().at(0)->isChecked());
        QVERIFY(choose->menu()->actions().at(1)->isChecked());
        popup->close();
    }

    // At the size it opens with, every column shows its whole text: no cell
    // or title is cut short, and no column lies beyond the list's edge.
    void everyColumnIsReadableAtTheDefaultSize()
    {
        // The evening window's six rows hold three broadcasts and three spanned lines.
        EveningWindow evening;
        ui::FavouritesWindow& window = *evening.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FIND_CHILD(lines, QTreeWidget, &window, QStringLiteral("Liste"));
        QCOMPARE(lines->topLevelItemCount(), 6);
        const QHeaderView* header = lines->header();
        // All the sections together must fit in the viewport, and the horizontal scroll bar must
        // stay hidden.
        QVERIFY2(header->length() <= lines->viewport()->width(),
                 qPrintable(QStringLiteral("columns %1 px wide in a list of %2 px")
                                .arg(header->length())
                                .arg(lines->viewport()->width())));
        QVERIFY(!lines->horizontalScrollBar()->isVisible());
        // The room a cell's text has: its width (a line across the columns:
        // theirs) less the style's margins.
        const int margins =
            2 * (lines->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lines) + 1);
        const QFontMetrics metrics(lines->font());
        for (int column = 0; column < lines->columnCount(); ++column) {
            const QString title = lines->headerItem()->text(column);
            QVERIFY2(header->sectionSizeHint(column) <= header->sectionSize(column),
                     qPrintable(title));
            for (int row = 0; row < lines->topLevelItemCount(); ++row) {
                const QTreeWidgetItem* item = lines->topLevelItem(row);
                // A spanned row has text only in column 0, whose rectangle covers the whole line,
                // so its other columns are skipped.
                if (column > 0 && item->isFirstColumnSpanned())
                    continue;
                const QString text = item->text(column);
                const int width = lines->visualRect(lines->model()->index(row, column)).width();
                // The failure message names the column, row, text and width, so a cut-off cell can
                // be found without a debugger.
                QVERIFY2(metrics.horizontalAdvance(text) + margins <= width,
                         qPrintable(QStringLiteral("%1 of row %2: \"%3\" in %4 px")
                                        .arg(title)
                                        .arg(row)
                                        .arg(text)
                                        .arg(width)));
            }
        }
    }

    // Shift+F10 opens the menu of the current row with its first item that
    // can be chosen active: on a row of several frequencies, the submenu of
    // the frequency to tune at its starts (no radio is set up).
    void shiftF10OpensTheRowsMenu()
    {
        // The menu is found by name among the list's children after the key press, the same way
        // contextMenu finds it.
        EveningWindow evening;
        FIND_CHILD(lines, QTreeWidget, evening.window.get(), QStringLiteral("Liste"));
        lines->setFocus();
        lines->setCurrentItem(lines->topLevelItem(0));
        QTest::keyClick(lines, Qt::Key_F10, Qt::ShiftModifier);
        QMenu* popup = lines->findChild<QMenu*>(QStringLiteral("RadioMenu"));
        QVERIFY(popup);
        QVERIFY(popup->activeAction());
        QCOMPARE(popup->activeAction()->objectName(), QStringLiteral("mnuTuneAtStart"));
        QCOMPARE(itemTexts(popup->activeAction()), (QStringList{"9790 kHz", "11700 kHz"}));
        popup->close();
    }

    // The list and each column have names a screen reader speaks.
    void theColumnsHaveSpokenNames()
    {
        // Each column's spoken name and description come from the header data roles a screen
        // reader asks for, not from the shown titles.
        EveningWindow evening;
        FIND_CHILD(lines, QTreeWidget, evening.window.get(), QStringLiteral("Liste"));
        QCOMPARE(lines->accessibleName(),
                 QStringLiteral("Broadcasts of the favourite stations in the next 24 hours"));
        QVERIFY(!lines->accessibleDescription().isEmpty());
        QStringList spoken;
        for (int column = 0; column < lines->columnCount(); ++column) {
            spoken.append(lines->model()
                              ->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole)
                              .toString());
            QVERIFY(!lines->model()
                         ->headerData(column, Qt::Horizontal, Qt::AccessibleDescriptionRole)
                         .toString()
                         .isEmpty());
        }
        QCOMPARE(spoken, (QStringList{"UTC time", "Local time", "Station", "Frequencies in kHz",
                                      "Programme", "Zone", "When"}));
    }

    // The window lives in its own block, so the values are checked in the keyed settings after it
    // has been destroyed.
    void theReminderSettings()
    {
        AppFixture fixture(fixtureRecords(), QStringLiteral("0"));
        favourites::FavouriteList list;
        list.setFolder(fixture.dir.path());
        {
            ui::FavouritesWindow window(fixture.services, list);
            FIND_CHILD(remind, QCheckBox, &window, QStringLiteral("Remind"));
            FIND_CHILD(minutes, QSpinBox, &window, QStringLiteral("Minutes"));
            FIND_CHILD(tune, QCheckBox, &window, QStringLiteral("Tune"));
            FIND_CHILD(exportButton, QPushButton, &window, QStringLiteral("Export"));
            FIND_CHILD(close, QPushButton, &window, QStringLiteral("Close"));
            QCOMPARE(shownCaption(remind->text()), QStringLiteral("Remind me"));
            QCOMPARE(shownCaption(tune->text()), QStringLiteral("Tune the radio when it starts"));
            QCOMPARE(shownCaption(exportButton->text()), QStringLiteral("Export..."));
            QCOMPARE(shownCaption(close->text()), QStringLiteral("Close"));
            // The defaults.
            QVERIFY(remind->isChecked());
            // A reminder comes five minutes ahead by default and can be set from 1 to 120 minutes.
            QCOMPARE(minutes->value(), 5);
            QCOMPARE(minutes->minimum(), 1);
            QCOMPARE(minutes->maximum(), 120);
            QVERIFY(!tune->isChecked());
            minutes->setValue(15);
            tune->setChecked(true);
            remind->setChecked(false);
        }
        // The settings are stored as text under Reminders/, booleans as "true" and "false".
        QCOMPARE(fixture.keyed.value(QStringLiteral("Reminders/Enabled")), QStringLiteral("false"));
        QCOMPARE(fixture.keyed.value(QStringLiteral("Reminders/Minutes")), QStringLiteral("15"));
        QCOMPARE(fixture.keyed.value(QStringLiteral("Reminders/Tune")), QStringLiteral("true"));
        // A window opened later shows them.
        ui::FavouritesWindow again(fixture.services, list);
        QCOMPARE(again.findChild<QSpinBox*>(QStringLiteral("Minutes"))->value(), 15);
        QVERIFY(!again.findChild<QCheckBox*>(QStringLiteral("Remind"))->isChecked());
        QVERIFY(again.findChild<QCheckBox*>(QStringLiteral("Tune"))->isChecked());
    }

    // Of the two favourites only Voice of Test has a schedule that airs, so the calendar gets one
    // event, with an alarm five minutes ahead, the default reminder.
    void exportWritesTheFavourites()
    {
        AppFixture fixture(fixtureRecords(), QStringLiteral("0"));
        writeFavourites(fixture, "Voice of Test\nSunday Only\n");
        favourites::FavouriteList list;
        list.setFolder(fixture.dir.path());
        ui::FavouritesWindow window(fixture.services, list);
        const QString path = fixture.dir.filePath(QStringLiteral("favourites.ics"));
        QVERIFY(window.exportTo(path, exports::Format::Ical));
        const QByteArray bytes = readBytes(path);
        QCOMPARE(bytes.count("BEGIN:VEVENT"), 1);
        QVERIFY(bytes.contains("SUMMARY:Voice of Test 6055 kHz"));
        QVERIFY(bytes.contains("TRIGGER:-PT5M"));
        // It says what it wrote where, and what it left out.
        QCOMPARE(static_cast<int>(fixture.prompt.shown.size()), 1);
        // One message reports the count and path written and why Sunday Only's schedule was left
        // out.
        QCOMPARE(fixture.prompt.shown.back().text,
                 QStringLiteral("1 schedule written to %1.\n1 schedule left out: none of its "
                                "weekdays lies between its dates, so it is never on the air")
                     .arg(QDir::toNativeSeparators(path)));
        // A file that cannot be written: one message, nothing left.
        QVERIFY(!window.exportTo(fixture.dir.filePath(QStringLiteral("Kelvo.Dat/x.csv")),
                                 exports::Format::Csv));
        QCOMPARE(static_cast<int>(fixture.prompt.shown.size()), 2);
        QVERIFY(fixture.prompt.shown.back().text.startsWith(QStringLiteral("Cannot write ")));
        // Nor the data file itself, whatever the dialog was given.
        const QByteArray data = readBytes(fixture.dir.filePath(QStringLiteral("Kelvo.Dat")));
        // Export refuses to overwrite the data file, so its bytes stay unchanged whatever path the
        // dialog hands over.
        QVERIFY(!window.exportTo(fixture.dir.filePath(QStringLiteral("Kelvo.Dat")),
                                 exports::Format::Csv));
        QCOMPARE(readBytes(fixture.dir.filePath(QStringLiteral("Kelvo.Dat"))), data);
    }

    // With KELVORAN_PICTURE=FILE, saves a picture of the window for the
    // read-me file.
    void picture()
    {
        // Without the variable the test skips, so the normal run writes no picture.
        const QString target = qEnvironmentVariable("KELVORAN_PICTURE");
        if (target.isEmpty())
            QSKIP("set KELVORAN_PICTURE=FILE.png to save a picture of the window");
        AppFixture fixture(fixtureRecords(), QStringLiteral("-1"), QTime(19, 50));
        // Three favourites only, unlike the evening window, so the picture holds no station
        // without broadcasts.
        writeFavourites(fixture, "Voice of Test\nRadio France Int.\nWeekend Radio\n");
        favourites::FavouriteList list;
        list.setFolder(fixture.dir.path());
        ui::FavouritesWindow window(fixture.services, list);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.grab().save(target));
    }
};

// Runs the test class as a window test program; the moc file built from this source supplies the
// Q_OBJECT code.
KELVORAN_WINDOW_TEST_MAIN(TestFavouritesWindow)
#include "tst_favourites_window.moc"
