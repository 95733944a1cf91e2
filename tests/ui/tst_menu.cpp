/*
 * Tests for the main window `ui::Menu`, run against an `AppFixture` that supplies schedule
 * records, a stored offset text and a local clock time. Each test loads the window through
 * `ui::Menu::load`, then drives its widgets by object name with QTest keys and mouse clicks. It
 * checks the station list, frequency list, programme label and time box that the filter fills. The
 * helpers at the top build records and the padded station text the list shows, so expected lines
 * can be compared whole. `cleanup` closes every window after each test so no window survives into
 * the next.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "AppFixture.h"
#include "support/FixedPitch.h"
#include "ui/common/ListHelpers.h"
#include "ui/main/Menu.h"

// Registers the record type with Qt's meta-type system, which
// `QTest::addColumn<store::ScheduleRecord>` and `QFETCH` in `onAirTest` need to store it in a data
// row.
Q_DECLARE_METATYPE(store::ScheduleRecord)

using namespace testing;

namespace {

// A French schedule of `station` valid a long time around today, every day.
store::ScheduleRecord onAir(const QString& station, const QString& start = QStringLiteral("08:00"),
                            const QString& end = QStringLiteral("12:00"), quint8 langue = 0,
                            qint16 freq = 6055, const QString& programme = QString(),
                            const QString& zone = QStringLiteral("Europe"))
{
    // Valid from `LongAgo` to `FarAhead` on `AllDays`, so only the hours, language and zone decide
    // whether the record is listed at a given time.
    return makeRecord(station, langue, LongAgo, FarAhead, AllDays, freq, start, end, programme,
                      zone);
}

// Radio Alpha and Radio Beta from 08:00 to 12:00 on 6055 and 7105 kHz, and
// Radio Gamma from 08:00 to 11:00 on 9410 kHz, each with its news.
Records threeStations()
{
    // At 10:00 all three are on the air in this order. At 11:30 only Alpha and Beta remain,
    // because Gamma ends at 11:00; `choosingAStationShowsItsFrequencies` depends on that.
    return {onAir(QStringLiteral("Radio Alpha"), QStringLiteral("08:00"), QStringLiteral("12:00"),
                  0, 6055, QStringLiteral("Alpha news")),
            onAir(QStringLiteral("Radio Beta"), QStringLiteral("08:00"), QStringLiteral("12:00"), 0,
                  7105, QStringLiteral("Beta news")),
            onAir(QStringLiteral("Radio Gamma"), QStringLiteral("08:00"), QStringLiteral("11:00"),
                  0, 9410, QStringLiteral("Gamma news"))};
}

// The full 52-character station text of a list line.
QString stationLine(const QString& station)
{
    // `leftJustified` pads with blanks up to the width and does not cut a longer name, so the
    // result matches the list item text exactly, e.g. "Radio Alpha" plus 41 blanks.
    return station.leftJustified(store::ScheduleRecord::StationWidth, u' ');
}

// Maps each name through `stationLine`, keeping the order, so a whole list can be compared with
// `listLines` in one `QCOMPARE`.
QStringList stationLines(const QStringList& stations)
{
    QStringList lines;
    for (const QString& station : stations)
        lines.append(stationLine(station));
    return lines;
}

} // namespace

class TestMenu : public QObject
{
    Q_OBJECT

private:
    // Looks the station list up by its object name, as the other lookups below do; the tests read
    // and click it through this helper.
    static QListWidget* stations(QWidget* menu)
    {
        return child<QListWidget>(menu, QStringLiteral("ListeRadios"));
    }
    // The list of frequency lines for the current station. It is expected to use a fixed-pitch
    // font and to wrap top to bottom into columns.
    static QListWidget* frequencies(QWidget* menu)
    {
        return child<QListWidget>(menu, QStringLiteral("FreqBox"));
    }
    // The start time box; `hasItsControls` expects it to take at most five characters, aligned
    // right.
    static QLineEdit* timeBox(QWidget* menu)
    {
        return child<QLineEdit>(menu, QStringLiteral("Heure"));
    }

    // Replaces the time box's text by typing, as a person would.
    static void typeTime(QWidget* menu, const QString& text)
    {
        // Focus first, so the key clicks below reach the box.
        QLineEdit* box = timeBox(menu);
        box->setFocus();
        // Selecting all and deleting clears the old time, so the typed text replaces it instead of
        // being inserted into it; with a five-character limit, leftover text would also cut the
        // new time short.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    // Presses the "Vérifier" button, which runs the filter with the current time box text and
    // language choice.
    static void clickVerifier(QWidget* menu)
    {
        QTest::mouseClick(child<QPushButton>(menu, QStringLiteral("Vérifier")), Qt::LeftButton);
    }

private Q_SLOTS:
    // QtTest calls this after every test function and every data row, so windows opened by one
    // case cannot be found by `shownWindow` in the next.
    void cleanup() { AppFixture::closeAllWindows(); }

    void hasItsControls()
    {
        // No records and a stored offset of "0", enough for the window to load without the set-up
        // window.
        AppFixture fixture({}, QStringLiteral("0"));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QCOMPARE(menu->windowTitle(), QStringLiteral("Kelvoran"));
        QCOMPARE(menu->windowFlags() &
                     (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
                 Qt::WindowFlags());
        const QList<std::pair<QString, QString>> buttons = {
            {QStringLiteral("Vérifier"), QStringLiteral("Show broadcasting stations")},
            {QStringLiteral("Command1"), QStringLiteral("Search from a freqency")},
            {QStringLiteral("Command3"), QStringLiteral("Browse radio stations")},
            {QStringLiteral("Command4"), QStringLiteral("Add / Change")},
            {QStringLiteral("About"), QStringLiteral("About ...")},
        };
        // Each button must stand strictly to the right of the one before, so the list above also
        // fixes their left-to-right order.
        int left = -1;
        for (const auto& [name, caption] : buttons) {
            auto* button = child<QPushButton>(menu, name);
            // Compared after `shownCaption`, in the form the user sees, not as the raw text.
            QCOMPARE(shownCaption(button->text()), caption);
            QVERIFY2(button->x() > left, qPrintable(name + " out of order"));
            left = button->x();
        }
        QVERIFY(child<QPushButton>(menu, QStringLiteral("Vérifier"))->isDefault());
        QCOMPARE(timeBox(menu)->maxLength(), 5);
        QVERIFY(timeBox(menu)->alignment() & Qt::AlignRight);
        auto* langue = child<QComboBox>(menu, QStringLiteral("Langue"));
        QVERIFY(!langue->isEditable());
        // Item data equals the index (0 for Toutes, 1 for Français, 2 for Anglais), and
        // `onAirTest` uses those same numbers as its language choice.
        QCOMPARE(langue->count(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(langue->itemText(i),
                     QStringList({QStringLiteral("Toutes"), QStringLiteral("Français"),
                                  QStringLiteral("Anglais")})[i]);
            QCOMPARE(langue->itemData(i).toInt(), i);
        }
        // An empty result means the font passed; otherwise the text is the failure message shown
        // by `QVERIFY2`.
        const QString pitch = testing::fixedPitchProblem(frequencies(menu)->font());
        QVERIFY2(pitch.isEmpty(), qPrintable(pitch));
        QCOMPARE(frequencies(menu)->flow(), QListView::TopToBottom);
        QVERIFY(frequencies(menu)->isWrapping());
        // The two lists sit side by side at one height, with the stations on the left.
        QCOMPARE(stations(menu)->height(), frequencies(menu)->height());
        QVERIFY(stations(menu)->x() < frequencies(menu)->x());
        QCOMPARE(shownCaption(child<QLabel>(menu, QStringLiteral("Label1"))->text()),
                 QStringLiteral("List of stations broadcasting today at"));
    }

    // Only a readable offset in range loads the main window. A missing setting, text that is not a
    // number, or 99 sends the user to the set-up window instead.
    void startUp_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("setUp");
        QTest::newRow("no offset stored") << QString() << true;
        QTest::newRow("99 stored") << QStringLiteral("99") << true;
        QTest::newRow("no number stored") << QStringLiteral("abc") << true;
        QTest::newRow("offset stored") << QStringLiteral("2") << false;
    }
    void startUp()
    {
        QFETCH(QString, setting);
        QFETCH(bool, setUp);
        AppFixture fixture({onAir(QStringLiteral("Radio Alpha"))}, setting);

        // On the set-up path `load` returns no window, so `menu` is null and the checks below
        // compare that with `setUp`.
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);

        QCOMPARE(!menu, setUp);
        QCOMPARE(shownWindow(QStringLiteral("frmSetUTC")) != nullptr, setUp);
        QCOMPARE(shownWindow(QStringLiteral("Menu")) != nullptr, !setUp);
        // The data file is opened only when the main window loads, never when the set-up window is
        // shown.
        QCOMPARE(fixture.store.isOpen(), !setUp);
        // With offset "2" the window starts on Toutes, lists the one station, makes it current and
        // shows its one frequency line.
        if (!setUp) {
            QCOMPARE(menu->utcOffset(), 2);
            QCOMPARE(child<QComboBox>(menu, QStringLiteral("Langue"))->currentIndex(), 0);
            QCOMPARE(testing::listLines(stations(menu)),
                     stationLines({QStringLiteral("Radio Alpha")}));
            QCOMPARE(stations(menu)->currentRow(), 0);
            QCOMPARE(frequencies(menu)->count(), 1);
        }
        // Neither path prompts the user.
        QVERIFY(fixture.prompt.shown.empty());
    }

    void dataFileThatCannotBeOpened()
    {
        AppFixture fixture({}, QStringLiteral("0"));
        // A directory with the data file's name takes its place, so opening the file fails while
        // its path still exists.
        QFile::remove(fixture.dir.filePath(QStringLiteral("Kelvo.Dat")));
        QVERIFY(QDir(fixture.dir.path()).mkdir(QStringLiteral("Kelvo.Dat")));

        // `load` gives no window, shows one critical prompt naming the path in native separators,
        // and leaves both windows unshown.
        QVERIFY(!ui::Menu::load(fixture.services));

        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QCOMPARE(fixture.prompt.shown[0].icon, ui::PromptService::Icon::Critical);
        QVERIFY2(fixture.prompt.shown[0].text.contains(
                     QDir::toNativeSeparators(fixture.dir.filePath(QStringLiteral("Kelvo.Dat")))),
                 qPrintable(fixture.prompt.shown[0].text));
        QVERIFY(!shownWindow(QStringLiteral("Menu")));
        QVERIFY(!shownWindow(QStringLiteral("frmSetUTC")));
    }

    // The start time is the local time plus the stored offset in hours, taken modulo 24 hours. For
    // example, 23:30 with +2 gives 01:30, and 12:00 with 50 gives 62 hours, which wraps twice to
    // 14:00. Blanks around the number are ignored.
    void startTimeText_data()
    {
        QTest::addColumn<QTime>("local");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("expected");
        QTest::newRow("08:05 +2") << QTime(8, 5) << QStringLiteral("2") << QStringLiteral("10:05");
        QTest::newRow("14:00 -3") << QTime(14, 0) << QStringLiteral("-3")
                                  << QStringLiteral("11:00");
        QTest::newRow("09:03 0") << QTime(9, 3) << QStringLiteral("0") << QStringLiteral("09:03");
        QTest::newRow("11:07 -2") << QTime(11, 7) << QStringLiteral("-2")
                                  << QStringLiteral("09:07");
        QTest::newRow("23:30 +2 wraps")
            << QTime(23, 30) << QStringLiteral("2") << QStringLiteral("01:30");
        QTest::newRow("00:30 -1 wraps")
            << QTime(0, 30) << QStringLiteral("-1") << QStringLiteral("23:30");
        QTest::newRow("offset of 50")
            << QTime(12, 0) << QStringLiteral("50") << QStringLiteral("14:00");
        QTest::newRow("blanks around")
            << QTime(12, 0) << QStringLiteral(" 1 ") << QStringLiteral("13:00");
    }
    void startTimeText()
    {
        QFETCH(QTime, local);
        QFETCH(QString, offset);
        QFETCH(QString, expected);
        // The third argument sets the local clock that the start time is derived from.
        AppFixture fixture({}, offset, local);
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QCOMPARE(timeBox(menu)->text(), expected);
    }

    void onAirTest_data()
    {
        QTest::addColumn<store::ScheduleRecord>("record");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("listed");

        // The lambdas vary one thing at a time: `at` changes the hours, `valid` changes the
        // validity dates and days, and `inLanguage` changes the language. The other fields keep
        // the defaults of `onAir`.
        const auto at = [](const QString& start, const QString& end) {
            return onAir(QStringLiteral("Radio"), start, end);
        };
        const auto valid = [](QDate from, QDate until, quint8 days = AllDays) {
            return makeRecord(QStringLiteral("Radio"), 0, from, until, days, 6055,
                              QStringLiteral("10:00"), QStringLiteral("11:00"));
        };
        const auto inLanguage = [](quint8 langue) {
            return onAir(QStringLiteral("Radio"), QStringLiteral("10:00"), QStringLiteral("11:00"),
                         langue);
        };
        const auto tenToEleven = at(QStringLiteral("10:00"), QStringLiteral("11:00"));
        // The interval is half-open: 10:00 through 10:59 are listed for a 10:00 to 11:00 record,
        // and 11:00 is not.
        QTest::newRow("start included") << tenToEleven << QStringLiteral("10:00") << 0 << true;
        QTest::newRow("last minute") << tenToEleven << QStringLiteral("10:59") << 0 << true;
        QTest::newRow("end excluded") << tenToEleven << QStringLiteral("11:00") << 0 << false;
        QTest::newRow("before start") << tenToEleven << QStringLiteral("09:59") << 0 << false;
        // A record whose end is earlier than its start is listed at neither 23:30 nor 00:30, and
        // one ending at 00:00 is not listed at 23:00 either.
        const auto crossing = at(QStringLiteral("23:00"), QStringLiteral("01:00"));
        QTest::newRow("crossing midnight, late")
            << crossing << QStringLiteral("23:30") << 0 << false;
        QTest::newRow("crossing midnight, early")
            << crossing << QStringLiteral("00:30") << 0 << false;
        QTest::newRow("ending at 00:00") << at(QStringLiteral("22:00"), QStringLiteral("00:00"))
                                         << QStringLiteral("23:00") << 0 << false;
        // Validity dates are inclusive at both ends, so a record that starts or ends today is
        // listed, while one starting tomorrow or ending yesterday is not.
        QTest::newRow("validity ends today")
            << valid(LongAgo, Today) << QStringLiteral("10:30") << 0 << true;
        QTest::newRow("validity starts today")
            << valid(Today, FarAhead) << QStringLiteral("10:30") << 0 << true;
        QTest::newRow("validity starts tomorrow")
            << valid(Tomorrow, FarAhead) << QStringLiteral("10:30") << 0 << false;
        QTest::newRow("validity ended yesterday")
            << valid(LongAgo, Yesterday) << QStringLiteral("10:30") << 0 << false;
        // Today is a Thursday: bit 5 (32).
        QTest::newRow("thursdays only")
            << valid(LongAgo, FarAhead, 32) << QStringLiteral("10:30") << 0 << true;
        QTest::newRow("every day but thursday")
            << valid(LongAgo, FarAhead, AllDays & ~32) << QStringLiteral("10:30") << 0 << false;
        // Choice 0 (Toutes) lists every language, choice 1 lists only language 0, and choice 2
        // lists only language 1.
        QTest::newRow("Toutes, English") << inLanguage(1) << QStringLiteral("10:30") << 0 << true;
        QTest::newRow("Français, French") << inLanguage(0) << QStringLiteral("10:30") << 1 << true;
        QTest::newRow("Français, English")
            << inLanguage(1) << QStringLiteral("10:30") << 1 << false;
        QTest::newRow("Anglais, English") << inLanguage(1) << QStringLiteral("10:30") << 2 << true;
        QTest::newRow("Anglais, French") << inLanguage(0) << QStringLiteral("10:30") << 2 << false;
    }
    void onAirTest()
    {
        QFETCH(store::ScheduleRecord, record);
        QFETCH(QString, time);
        QFETCH(int, language);
        QFETCH(bool, listed);
        // A local time of 03:00 with offset 0 only sets the first time; the typed time below is
        // the one the filter uses.
        AppFixture fixture({record}, QStringLiteral("0"), QTime(3, 0));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);

        typeTime(menu, time);
        child<QComboBox>(menu, QStringLiteral("Langue"))->setCurrentIndex(language);
        clickVerifier(menu);

        // With one record, the station and frequency lists each hold one line when it is listed
        // and none otherwise.
        QCOMPARE(stations(menu)->count(), listed ? 1 : 0);
        QCOMPARE(frequencies(menu)->count(), listed ? 1 : 0);
        // A valid time stays in the box as typed after the filter runs.
        QCOMPARE(timeBox(menu)->text(), time);
    }

    void timeBoxHoldingNoTime_data()
    {
        QTest::addColumn<QString>("typed");
        // 24:00 is out of range and "ab" is not a time; an empty box counts as no time too.
        QTest::newRow("24:00") << QStringLiteral("24:00");
        QTest::newRow("letters") << QStringLiteral("ab");
        QTest::newRow("empty") << QString();
    }
    void timeBoxHoldingNoTime()
    {
        QFETCH(QString, typed);
        // On the air all day, so the list holds one station before the bad time is typed, and its
        // emptying comes from the time alone.
        AppFixture fixture({onAir(QStringLiteral("Radio Alpha"), QStringLiteral("00:00"),
                                  QStringLiteral("23:59"), 0, 6055, QStringLiteral("News"))},
                           QStringLiteral("0"), QTime(10, 0));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QCOMPARE(stations(menu)->count(), 1);

        typeTime(menu, typed);
        clickVerifier(menu);

        // With no valid time the filter empties both lists and the programme label and puts
        // "#####" in the box, without any prompt.
        QCOMPARE(stations(menu)->count(), 0);
        QCOMPARE(frequencies(menu)->count(), 0);
        QVERIFY(child<QLabel>(menu, QStringLiteral("Prog"))->text().isEmpty());
        QCOMPARE(timeBox(menu)->text(), QStringLiteral("#####"));
        QVERIFY(fixture.prompt.shown.empty());
    }

    void enterInTheTimeBoxRunsTheFilter()
    {
        AppFixture fixture(
            {onAir(QStringLiteral("Morning"), QStringLiteral("08:00"), QStringLiteral("09:00")),
             onAir(QStringLiteral("Evening"), QStringLiteral("20:00"), QStringLiteral("21:00"))},
            QStringLiteral("0"), QTime(8, 30));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        // At 08:30 only Morning is on the air, which shows that `load` runs the filter with the
        // start time.
        QCOMPARE(testing::listLines(stations(menu)), stationLines({QStringLiteral("Morning")}));

        typeTime(menu, QStringLiteral("20:15"));
        // Return in the time box runs the filter like "Vérifier", and the window stays open
        // afterwards.
        QTest::keyClick(timeBox(menu), Qt::Key_Return);

        QCOMPARE(testing::listLines(stations(menu)), stationLines({QStringLiteral("Evening")}));
        QVERIFY(menu->isVisible());
    }

    void languageByKeysNotByMouse()
    {
        AppFixture fixture({onAir(QStringLiteral("Radio France"), QStringLiteral("08:00"),
                                  QStringLiteral("12:00"), 0),
                            onAir(QStringLiteral("Radio London"), QStringLiteral("08:00"),
                                  QStringLiteral("12:00"), 1)},
                           QStringLiteral("0"), QTime(10, 0));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        auto* langue = child<QComboBox>(menu, QStringLiteral("Langue"));
        const QStringList both =
            stationLines({QStringLiteral("Radio France"), QStringLiteral("Radio London")});
        // Toutes is chosen at load, so both languages are listed.
        QCOMPARE(testing::listLines(stations(menu)), both);

        // A key in the language box moves the choice and runs the filter.
        langue->setFocus();
        // Down moves from Toutes to Français, keeping only the language-0 station; the next Down
        // moves to Anglais, keeping only the language-1 station.
        QTest::keyClick(langue, Qt::Key_Down);
        QCOMPARE(langue->currentIndex(), 1);
        QCOMPARE(testing::listLines(stations(menu)),
                 stationLines({QStringLiteral("Radio France")}));
        QTest::keyClick(langue, Qt::Key_Down);
        QCOMPARE(langue->currentIndex(), 2);
        QCOMPARE(testing::listLines(stations(menu)),
                 stationLines({QStringLiteral("Radio London")}));

        // A choice made with the mouse in the drop-down list changes nothing yet.
        langue->showPopup();
        QAbstractItemView* view = langue->view();
        // `QTRY_VERIFY` polls until the popup is visible, so the click below lands on a shown
        // item.
        QTRY_VERIFY(view->isVisible());
        const QRect toutes = view->visualRect(langue->model()->index(0, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, toutes.center());
        QTRY_VERIFY(!view->isVisible());
        // The mouse choice moves the index back to Toutes, but the list still holds only Radio
        // London, so no filter has run.
        QCOMPARE(langue->currentIndex(), 0);
        QCOMPARE(testing::listLines(stations(menu)),
                 stationLines({QStringLiteral("Radio London")}));

        // ... until "Show broadcasting stations" is pressed.
        clickVerifier(menu);
        // The button runs the filter with Toutes, and both stations come back.
        QCOMPARE(testing::listLines(stations(menu)), both);
    }

    // A data file that cannot be read through: the lists stay empty (a part
    // of them would pass for the whole), and the user hears of it once for
    // each key stroke, though its press and its release both run the filter.
    void readErrorShownOncePerKeyStroke()
    {
        AppFixture fixture({onAir(QStringLiteral("Radio France"))}, QStringLiteral("0"),
                           QTime(10, 0));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QCOMPARE(stations(menu)->count(), 1);
        // The hook fails only the `ScanRead` step and lets every other step continue, so loading
        // has already finished and only the filter's reads fail.
        fixture.store.setWriteSeam(std::make_shared<store::StepHook>([](store::WriteStep step) {
            return step == store::WriteStep::ScanRead ? store::StepAction::Fail
                                                      : store::StepAction::Continue;
        }));
        auto* langue = child<QComboBox>(menu, QStringLiteral("Langue"));
        langue->setFocus();

        QTest::keyClick(langue, Qt::Key_Down);
        // One stroke produces one critical prompt, and both lists are emptied instead of keeping
        // what was read before the failure.
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QVERIFY2(fixture.prompt.shown[0].text.startsWith(u"Cannot read the data file "),
                 qPrintable(fixture.prompt.shown[0].text));
        QCOMPARE(fixture.prompt.shown[0].icon, ui::PromptService::Icon::Critical);
        QCOMPARE(stations(menu)->count(), 0);
        QCOMPARE(frequencies(menu)->count(), 0);

        QTest::keyClick(langue, Qt::Key_Up); // a new key stroke, told again
        QCOMPARE(fixture.prompt.shown.size(), 2u);

        // Clearing the seam restores normal reads. The button then lists the station again, and
        // the prompt count stays at 2.
        fixture.store.setWriteSeam(nullptr);
        clickVerifier(menu);
        QCOMPARE(fixture.prompt.shown.size(), 2u);
        QCOMPARE(stations(menu)->count(), 1);
    }

    void twoSchedulesOfOneStation()
    {
        // The later record gives the first line (its zone sorts first); the
        // programme is the earlier record's.
        AppFixture fixture(
            {onAir(QStringLiteral("Radio Alpha"), QStringLiteral("08:00"), QStringLiteral("12:00"),
                   0, 9999, QStringLiteral("Morning news"), QStringLiteral("Europe")),
             onAir(QStringLiteral("Radio Alpha"), QStringLiteral("09:00"), QStringLiteral("11:00"),
                   0, 10000, QStringLiteral("Africa service"), QStringLiteral("Africa")),
             onAir(QStringLiteral("radio alpha"), QStringLiteral("09:00"), QStringLiteral("11:00"),
                   0, 7000, QStringLiteral("Other"), QStringLiteral("Asia"))},
            QStringLiteral("0"), QTime(10, 0));
        // The two "Radio Alpha" records are grouped as one station; "radio alpha" in lower case
        // forms the second station.
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);

        // Texts that differ only in case are two stations.
        QCOMPARE(stations(menu)->count(), 2);
        // The current station is the mixed-case "Radio Alpha", with one frequency line for each of
        // its two records.
        QCOMPARE(stations(menu)->currentItem()->text(), stationLine(QStringLiteral("Radio Alpha")));
        const QStringList lines = testing::listLines(frequencies(menu));
        QCOMPARE(lines.size(), 2);
        // Africa sorts before Europe, so the 10000 kHz line comes first even though it belongs to
        // the later record.
        QVERIFY2(lines[0].startsWith(QStringLiteral("Africa")), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("Europe")), qPrintable(lines[1]));
        // 9999 and 10000 end in the same column.
        QCOMPARE(lines[0].size(), 51);
        QCOMPARE(lines[1].size(), 51);
        // The index of "10000" plus 5 and the index of "9999" plus 4 are the positions just past
        // each number. Equal positions mean the numbers are aligned on the right inside lines of
        // 51 characters.
        QCOMPARE(lines[0].indexOf(QStringLiteral("10000")) + 5,
                 lines[1].indexOf(QStringLiteral("9999")) + 4);
        // The programme comes from the first record, padded with blanks to 52 characters like a
        // station line.
        QCOMPARE(child<QLabel>(menu, QStringLiteral("Prog"))->text(),
                 QStringLiteral("Morning news").leftJustified(52, u' '));
    }

    void choosingAStationShowsItsFrequencies()
    {
        // At 10:00 all three stations are on the air; Alpha is current at load, so its news is
        // shown.
        AppFixture fixture(threeStations(), QStringLiteral("0"), QTime(10, 0));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QListWidget* list = stations(menu);
        auto* prog = child<QLabel>(menu, QStringLiteral("Prog"));
        QCOMPARE(prog->text().trimmed(), QStringLiteral("Alpha news"));

        // A click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(2)).center());
        QCOMPARE(prog->text().trimmed(), QStringLiteral("Gamma news"));
        QVERIFY(frequencies(menu)->item(0)->text().contains(QStringLiteral("9410")));

        // A key that moves the selection: its release shows the new station.
        list->setFocus();
        // Up moves from Gamma at row 2 to Beta at row 1, and the label and frequencies follow.
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(prog->text().trimmed(), QStringLiteral("Beta news"));
        QVERIFY(frequencies(menu)->item(0)->text().contains(QStringLiteral("7105")));

        // A rebuild of the list (a new time) keeps the station chosen while it
        // is on the air, with its frequencies.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(2)).center());
        // At 10:30 Gamma is still on the air (it ends at 11:00), so after the rebuild it stays
        // current and is the only selected item.
        typeTime(menu, QStringLiteral("10:30"));
        clickVerifier(menu);
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(2)});
        QCOMPARE(prog->text().trimmed(), QStringLiteral("Gamma news"));
        QVERIFY(frequencies(menu)->item(0)->text().contains(QStringLiteral("9410")));
        // Off the air at 11:30: the first station, as the Part has it.
        typeTime(menu, QStringLiteral("11:30"));
        // At 11:30 Gamma's 11:00 end has passed, so the list holds Alpha and Beta, and row 0
        // becomes current.
        clickVerifier(menu);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(prog->text().trimmed(), QStringLiteral("Alpha news"));
    }

    // A right-click chooses no station: the highlight, the frequencies and
    // the programme stay those of the station shown.
    void rightClickLeavesTheStationShown()
    {
        AppFixture fixture({onAir(QStringLiteral("Radio Alpha"), QStringLiteral("08:00"),
                                  QStringLiteral("12:00"), 0, 6055, QStringLiteral("Alpha news")),
                            onAir(QStringLiteral("Radio Beta"), QStringLiteral("08:00"),
                                  QStringLiteral("12:00"), 0, 7105, QStringLiteral("Beta news"))},
                           QStringLiteral("0"), QTime(10, 0));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QListWidget* list = stations(menu);
        auto* prog = child<QLabel>(menu, QStringLiteral("Prog"));
        // Radio Beta's row, the one the right clicks target while Radio Alpha is shown.
        const QPoint beta = list->visualItemRect(list->item(1)).center();

        // Neither a right click nor a right double-click moves the current row, the selection, the
        // programme or the frequencies.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, beta);
        QTest::mouseDClick(list->viewport(), Qt::RightButton, {}, beta);

        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
        QCOMPARE(prog->text().trimmed(), QStringLiteral("Alpha news"));
        QVERIFY(frequencies(menu)->item(0)->text().contains(QStringLiteral("6055")));

        // The left button still chooses.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, beta);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(1)});
        QCOMPARE(prog->text().trimmed(), QStringLiteral("Beta news"));
    }

    void unloadClosesTheDataFileAndTheOtherWindows()
    {
        AppFixture fixture({}, QStringLiteral("0"));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        auto* about = child<QPushButton>(menu, QStringLiteral("About"));
        QTest::mouseClick(about, Qt::LeftButton);
        QWidget* aboutWindow = shownWindow(QStringLiteral("frmAbout"));
        QVERIFY(aboutWindow);
        // A second press brings the same window forward.
        QTest::mouseClick(about, Qt::LeftButton);
        // Counts top-level windows named "frmAbout" after the second press; exactly one must
        // exist.
        int abouts = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            abouts += window->objectName() == QStringLiteral("frmAbout") ? 1 : 0;
        QCOMPARE(abouts, 1);
        QVERIFY(fixture.store.isOpen());

        // Closing the main window closes the data file and the About window, and deletes the
        // window itself, which sets the `QPointer` to null.
        menu->close();

        QVERIFY(!fixture.store.isOpen());
        QVERIFY(!shownWindow(QStringLiteral("frmAbout")));
        QVERIFY(!menu);
    }

    void buttonsOpenTheirWindows()
    {
        AppFixture fixture({}, QStringLiteral("0"));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        // Each of these buttons opens a window by the name paired with it and leaves the main
        // window enabled.
        const QList<std::pair<QString, QString>> opened = {
            {QStringLiteral("Command1"), QStringLiteral("FreqFind")},
            {QStringLiteral("Command3"), QStringLiteral("StationFind")},
            {QStringLiteral("About"), QStringLiteral("frmAbout")},
        };
        for (const auto& [button, window] : opened) {
            QTest::mouseClick(child<QPushButton>(menu, button), Qt::LeftButton);
            QVERIFY2(shownWindow(window), qPrintable(window));
            QVERIFY(menu->isEnabled());
        }

        // The schedule list window disables the main window until it unloads.
        QTest::mouseClick(child<QPushButton>(menu, QStringLiteral("Command4")), Qt::LeftButton);
        // The schedule list window opened by "Command4" stays enabled while the main window is
        // disabled; closing it enables the main window again.
        QWidget* list = shownWindow(QStringLiteral("ChgRecord"));
        QVERIFY(list);
        QVERIFY(list->isEnabled());
        QVERIFY(!menu->isEnabled());
        list->close();
        QVERIFY(!shownWindow(QStringLiteral("ChgRecord")));
        QVERIFY(menu->isEnabled());

        // Unloading the main window closes the others.
        menu->close();
        // Every window opened by the loop above is gone once the main window is closed.
        for (const auto& [button, window] : opened)
            QVERIFY2(!shownWindow(window), qPrintable(window));
    }

    void frequencyColumnsStandTwoBlanksApart()
    {
        // Twenty lines flow into three columns; the first line (zone "A") is the
        // shortest, with a three-digit frequency.
        Records records{onAir(QStringLiteral("Radio Alpha"), QStringLiteral("08:00"),
                              QStringLiteral("12:00"), 0, 648, QString(), QStringLiteral("A"))};
        // Rows 1 to 19 alternate 9650 kHz (odd i) and 15400 kHz (even i). Their zones are padded
        // to two places, e.g. "Zone  1", so every such line is wider than the first line with zone
        // "A" at 648 kHz.
        for (int i = 1; i < 20; ++i)
            records.push_back(onAir(QStringLiteral("Radio Alpha"), QStringLiteral("08:00"),
                                    QStringLiteral("12:00"), 0, qint16(i % 2 ? 9650 : 15400),
                                    QString(), QStringLiteral("Zone %1").arg(i, 2)));
        AppFixture fixture(records, QStringLiteral("0"));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        // Geometry is read only after the window is exposed, so item rectangles reflect the real
        // layout.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QListWidget* list = frequencies(menu);
        QCOMPARE(list->count(), 20);
        const QFontMetrics metrics(list->font());
        const int blank = metrics.horizontalAdvance(u' ');
        const QRect first = list->visualItemRect(list->item(0));
        int columns = 1;
        // A line starts a new column when its left edge differs from the line above it; a line in
        // the same column is only checked to be shown whole.
        for (int i = 1; i < list->count(); ++i) {
            const QRect line = list->visualItemRect(list->item(i));
            const QRect above = list->visualItemRect(list->item(i - 1));
            // Every line whole in its place...
            QVERIFY(line.width() >= metrics.horizontalAdvance(list->item(i)->text()));
            if (line.left() == above.left())
                continue;
            // ...and at least two blanks between the widest line of a column and the next.
            ++columns;
            int widest = 0;
            // The widest text among all earlier lines that share the previous column's left edge
            // sets where that column ends. The next column must start at least two blank widths
            // after that point.
            for (int j = 0; j < i; ++j) {
                if (list->visualItemRect(list->item(j)).left() == above.left())
                    widest = qMax(widest, metrics.horizontalAdvance(list->item(j)->text()));
            }
            QVERIFY2(line.left() - (above.left() + widest) >= 2 * blank,
                     qPrintable(QStringLiteral("column %1 at %2").arg(columns).arg(line.left())));
        }
        // Without a second column, the gap check never runs and the test would prove nothing.
        QVERIFY2(columns >= 2, "the lines did not flow into a second column");
        QVERIFY(first.width() >= metrics.horizontalAdvance(list->item(0)->text()));
    }

    void stationListShowsNoScrollBarForTrailingBlanks()
    {
        const QString station = QStringLiteral("Radio Nationale");
        AppFixture fixture({onAir(station)}, QStringLiteral("0"));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QListWidget* list = stations(menu);
        // The case at hand: the name fits, the name with its blanks would not.
        // Where the list's font is narrower than that, a larger one makes it.
        QFont font = list->font();
        // The font grows one point at a time until the padded line no longer fits in the viewport,
        // stopping at 30 points so the loop cannot run forever.
        while (QFontMetrics(font).horizontalAdvance(stationLine(station)) <=
                   list->viewport()->width() &&
               font.pointSizeF() < 30)
            font.setPointSizeF(font.pointSizeF() + 1);
        list->setFont(font);
        const QFontMetrics metrics(font);
        // The bare name must fit with room to spare while the padded text does not, so any scroll
        // bar could only come from the trailing blanks.
        QVERIFY(metrics.horizontalAdvance(station) + 16 < list->viewport()->width());
        QVERIFY(metrics.horizontalAdvance(stationLine(station)) > list->viewport()->width());
        QCOMPARE(list->item(0)->text(), stationLine(station));
        list->doItemsLayout(); // laid out again in its new font
        // A maximum of 0 means the horizontal scroll bar has no range to scroll, although the
        // padded text is wider than the viewport.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    }

    void escapeLeavesItOpen()
    {
        AppFixture fixture({}, QStringLiteral("0"));
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        // Escape, which would close an ordinary dialog, leaves the main window shown.
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(shownWindow(QStringLiteral("Menu")));
    }
};

KELVORAN_WINDOW_TEST_MAIN(TestMenu)
#include "tst_menu.moc"
