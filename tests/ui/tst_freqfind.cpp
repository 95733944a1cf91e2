/*
 * Drives the frequency-search window as a user would. Each test fills a SearchFixture with
 * schedule records, types a frequency into the FreqBox line edit, starts the search with Return,
 * Enter or the Find button, and reads the StationBox lines back. The tests check that a search
 * lists every record on that frequency whose validity covers today, whatever its hours or
 * weekdays. They also check that the lines are sorted with the first one selected, and that
 * fractions, non-numbers and values beyond the 16-bit range list nothing. Finally they check that
 * the columns line up in a fixed-pitch font, and that the list shows the store only as it was at
 * the last search.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "SearchFixture.h"
#include "support/FixedPitch.h"
#include "ui/common/ListHelpers.h"
#include "ui/search/FreqFind.h"

using namespace testing;

class TestFreqFind : public QObject
{
    Q_OBJECT

private:
    // Types `text` into the frequency box and presses Enter, as a person would.
    static void search(ui::FreqFind& window, const QString& text)
    {
        auto* box = child<QLineEdit>(&window, QStringLiteral("FreqBox"));
        box->setFocus();
        // Selecting all and deleting first empties any earlier entry, so a second call types a
        // fresh number instead of appending to the old one.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Returns the zone column of each listed line, in list order, with its padding trimmed.
    static QStringList programmesListed(ui::FreqFind& window)
    {
        // The zone column holds the programme's name in these fixtures.
        QStringList zones;
        const QStringList lines =
            testing::listLines(child<QListWidget>(&window, QStringLiteral("StationBox")));
        for (const QString& line : lines)
            zones.append(line.mid(78).trimmed());
        return zones;
    }

    // A record whose zone names it, so that its line can be told apart.
    static store::ScheduleRecord onFreq(const QString& name, qint16 freq, QDate from = LongAgo,
                                        QDate until = FarAhead, quint8 days = AllDays,
                                        const QString& start = QStringLiteral("08:00"),
                                        const QString& end = QStringLiteral("09:00"))
    {
        // Station, start and end default to the same values for every such record, so within a row
        // the zone is often the only field that tells two lines apart.
        return makeRecord(QStringLiteral("Radio"), 0, from, until, days, freq, start, end,
                          QString(), name);
    }

private Q_SLOTS:
    void opensEmptyWithItsControls()
    {
        SearchFixture fixture({onFreq(QStringLiteral("a"), 7250)});
        ui::FreqFind window(fixture.services);
        QCOMPARE(window.windowTitle(), QStringLiteral("Recherche à partir d'une fréquence"));
        auto* box = child<QLineEdit>(&window, QStringLiteral("FreqBox"));
        auto* list = child<QListWidget>(&window, QStringLiteral("StationBox"));
        auto* find = child<QPushButton>(&window, QStringLiteral("Find"));
        QVERIFY(box->text().isEmpty());
        // Five characters still allow every entry the data rows type, such as "07250", "725.5" and
        // "40000".
        QCOMPARE(box->maxLength(), 5);
        QCOMPARE(list->count(), 0);
        QVERIFY(find->isDefault());
        QCOMPARE(shownCaption(find->text()), QStringLiteral("Find"));
        QCOMPARE(box->accessibleName(), QStringLiteral("Frequency to search"));
        QCOMPARE(list->accessibleName(), QStringLiteral("Stations found"));
    }

    void findsTheScheduleValidTodayOnTheFrequency_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");

        // Each validity boundary is put on either side of today, plus a record on a neighbouring
        // frequency. The expected result keeps both inclusive ends and drops yesterday, tomorrow
        // and 7255.
        const Records validity = {
            onFreq(QStringLiteral("from today"), 7250, Today, FarAhead),
            onFreq(QStringLiteral("until today"), 7250, LongAgo, Today),
            onFreq(QStringLiteral("today only"), 7250, Today, Today),
            onFreq(QStringLiteral("ended yesterday"), 7250, LongAgo, Yesterday),
            onFreq(QStringLiteral("begins tomorrow"), 7250, Tomorrow, FarAhead),
            onFreq(QStringLiteral("other frequency"), 7255),
        };
        // Station and times are equal here, so the expected lines come out in zone order, not in
        // record order.
        QTest::newRow("validity ends included")
            << validity << QStringLiteral("7250")
            << QStringList{QStringLiteral("from today"), QStringLiteral("today only"),
                           QStringLiteral("until today")};
        // "07250" must be read as the number 7250, not rejected or treated as text.
        QTest::newRow("leading zeros")
            << validity << QStringLiteral("07250")
            << QStringList{QStringLiteral("from today"), QStringLiteral("today only"),
                           QStringLiteral("until today")};

        // Time of day and weekdays play no part: 10:00 on a Thursday.
        QTest::newRow("off the air now, not on today's weekday")
            << Records{onFreq(QStringLiteral("at night"), 6000, LongAgo, FarAhead, AllDays,
                              QStringLiteral("01:00"), QStringLiteral("02:00")),
                       onFreq(QStringLiteral("sundays"), 6000, LongAgo, FarAhead, 2),
                       onFreq(QStringLiteral("no day"), 6000, LongAgo, FarAhead, 0)}
            << QStringLiteral("6000")
            << QStringList{QStringLiteral("at night"), QStringLiteral("no day"),
                           QStringLiteral("sundays")};

        // Two adjacent whole frequencies, so a fraction that was rounded or truncated would
        // wrongly hit one of them.
        const Records near = {onFreq(QStringLiteral("725"), 725),
                              onFreq(QStringLiteral("726"), 726)};
        // 725.5 lies between the two and must match neither.
        QTest::newRow("fraction") << near << QStringLiteral("725.5") << QStringList();
        // A fraction that is exactly zero is accepted as the whole number 725.
        QTest::newRow("fraction of zero")
            << near << QStringLiteral("725.0") << QStringList{QStringLiteral("725")};
        // A number beyond the 16-bit field must not wrap onto a negative frequency.
        QTest::newRow("beyond 32767")
            << Records{onFreq(QStringLiteral("wrapped 40000"), qint16(40000 - 65536)),
                       onFreq(QStringLiteral("wrapped 99999"), qint16(99999 - 131072)),
                       onFreq(QStringLiteral("32767"), 32767)}
            << QStringLiteral("40000") << QStringList();
        // 32767 is the largest qint16, so it is the highest frequency a search can find.
        QTest::newRow("top of the range")
            << Records{onFreq(QStringLiteral("32767"), 32767)} << QStringLiteral("32767")
            << QStringList{QStringLiteral("32767")};
        // A minus sign is accepted and matches a stored negative frequency.
        QTest::newRow("negative") << Records{onFreq(QStringLiteral("minus"), -5)}
                                  << QStringLiteral("-5") << QStringList{QStringLiteral("minus")};
        QTest::newRow("no number") << near << QStringLiteral("abc") << QStringList();
        // An empty box must not be read as 0 and match the record stored on frequency 0.
        QTest::newRow("empty box")
            << Records{onFreq(QStringLiteral("zero"), 0)} << QString() << QStringList();
        QTest::newRow("empty data file") << Records{} << QStringLiteral("7250") << QStringList();
    }

    void findsTheScheduleValidTodayOnTheFrequency()
    {
        QFETCH(Records, records);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);

        SearchFixture fixture(records);
        ui::FreqFind window(fixture.services);
        window.show();
        search(window, typed);

        QCOMPARE(programmesListed(window), listed);
        auto* list = child<QListWidget>(&window, QStringLiteral("StationBox"));
        // After a search with results, exactly the first line is selected. With no results,
        // nothing is.
        if (listed.isEmpty())
            QVERIFY(list->selectedItems().isEmpty());
        else
            QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
    }

    void linesAreSortedAndTheFirstIsSelectedAfterEachSearch()
    {
        auto late = makeRecord(QStringLiteral("Radio Beta"), 1, LongAgo, FarAhead, 62, 9410,
                               QStringLiteral("18:30"), QStringLiteral("19:00"), QString(),
                               QStringLiteral("Europe"));
        auto early = makeRecord(QStringLiteral("Radio Beta"), 1, LongAgo, FarAhead, 254, 9410,
                                QStringLiteral("06:30"), QStringLiteral("07:00"), QString(),
                                QStringLiteral("Afrique"));
        auto other = makeRecord(QStringLiteral("Radio alpha"), 0, LongAgo, FarAhead, 254, 9410,
                                QStringLiteral("20:00"), QStringLiteral("20:15"), QString(),
                                QStringLiteral("Asie"));
        // The records are given out of order, and early appears twice: the duplicate stays as a
        // line of its own.
        SearchFixture fixture({late, early, other, early});
        ui::FreqFind window(fixture.services);
        window.show();
        search(window, QStringLiteral("9410"));

        const QString beta = QStringLiteral("Radio Beta").leftJustified(52);
        // "Radio alpha" comes before "Radio Beta" although 'B' precedes 'a' in plain code-point
        // order, so station names compare without case. The Beta lines then follow start time,
        // 06:30 before 18:30.
        const QStringList expected = {
            QStringLiteral("Radio alpha").leftJustified(52) + " at 20:00 - 20:15 SMTWTFS " +
                QStringLiteral("Asie").leftJustified(32),
            beta + " at 06:30 - 07:00 SMTWTFS " + QStringLiteral("Afrique").leftJustified(32),
            beta + " at 06:30 - 07:00 SMTWTFS " + QStringLiteral("Afrique").leftJustified(32),
            beta + " at 18:30 - 19:00 SMTWT-- " + QStringLiteral("Europe").leftJustified(32),
        };
        auto* list = child<QListWidget>(&window, QStringLiteral("StationBox"));
        QCOMPARE(testing::listLines(list), expected);
        // 52 name characters + 26 for the times and days + 32 for the zone = 110.
        QCOMPARE(list->item(0)->text().size(), 110);
        QVERIFY(list->item(0)->isSelected());

        // Choosing another line, then Enter again: the search runs again and
        // selects the first line again.
        list->setCurrentRow(2);
        QVERIFY(list->item(2)->isSelected());
        auto* box = child<QLineEdit>(&window, QStringLiteral("FreqBox"));
        box->setFocus();
        // Key_Enter is the keypad key, while search() presses Return, so both keys start a search.
        QTest::keyClick(box, Qt::Key_Enter);
        QCOMPARE(testing::listLines(list), expected);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});

        // Esc does not close the window: it has no cancel button.
        QTest::keyClick(box, Qt::Key_Escape);
        // Escape is sent to the box, and the window stays shown.
        QVERIFY(window.isVisible());
    }

    void atAndTheTimesStandInOneColumn()
    {
        // Narrow and wide letters in the station names: only a fixed-pitch font
        // puts " at " at one place on every line.
        SearchFixture fixture({makeRecord(QStringLiteral("iiiiii"), 0, LongAgo, FarAhead, AllDays,
                                          9650, QStringLiteral("08:00"), QStringLiteral("09:00")),
                               makeRecord(QStringLiteral("WWWWWW"), 0, LongAgo, FarAhead, AllDays,
                                          9650, QStringLiteral("10:00"), QStringLiteral("11:00"),
                                          QString(), QStringLiteral("Europe"))});
        ui::FreqFind window(fixture.services);
        window.show();
        // Waits for the window to be exposed, so the list's font and scroll bar are laid out
        // before they are measured.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        search(window, QStringLiteral("9650"));
        auto* list = child<QListWidget>(&window, QStringLiteral("StationBox"));
        QCOMPARE(list->count(), 2);
        const QString pitch = testing::fixedPitchProblem(list->font());
        QVERIFY2(pitch.isEmpty(), qPrintable(pitch));
        const QFontMetrics metrics(list->font());
        QList<int> columns;
        for (const QString& line : testing::listLines(list))
            columns.append(
                metrics.horizontalAdvance(line.left(line.indexOf(QStringLiteral(" at ")))));
        // Both prefixes hold the same number of characters, 52, because the names are padded.
        // Their widths are equal only if "i" and "W" advance alike.
        QCOMPARE(columns.front(), columns.back());
        // A whole line is in sight; its trailing blanks ask for no scroll bar.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    }

    void showsChangesOnlyAtTheNextSearch()
    {
        SearchFixture fixture({onFreq(QStringLiteral("first"), 5000)});
        ui::FreqFind window(fixture.services);
        window.show();
        search(window, QStringLiteral("5000"));
        QCOMPARE(programmesListed(window), QStringList{QStringLiteral("first")});

        // Records appended straight to the store while the window is open are not shown until a
        // new search runs, here started by clicking Find.
        QVERIFY(fixture.store.appendRecords({onFreq(QStringLiteral("second"), 5000)}));
        QCOMPARE(programmesListed(window), QStringList{QStringLiteral("first")});
        QTest::mouseClick(child<QPushButton>(&window, QStringLiteral("Find")), Qt::LeftButton);
        QCOMPARE(programmesListed(window),
                 (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    }
};

KELVORAN_WINDOW_TEST_MAIN(TestFreqFind)
#include "tst_freqfind.moc"
