/*
 * Drives the station search window through Qt Test with a fake data store and checks what it
 * shows. Each test builds a SearchFixture from schedule records, opens a ui::StationFind on the
 * fixture's services, and then acts as a user would: it picks a station, clicks hour buttons,
 * presses Find, Enter or keys. The private helpers find the window's widgets by object name and
 * read their state back. For hours this is the enabled and checked buttons; for the hour list it
 * is its lines and the programme column. One test also reads lightness values from the drawn
 * pixels of two buttons. Only the colour test changes application-wide style and palette, and it
 * restores both.
 */
#include <algorithm>
#include <map>

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTest>

#include "SearchFixture.h"
#include "support/FixedPitch.h"
#include "ui/common/ListHelpers.h"
#include "ui/search/StationFind.h"

using namespace testing;

using Hours = QList<int>;

// Each test makes its own fixture and window, so tests share nothing but the application's style
// and palette.
class TestStationFind : public QObject
{
    Q_OBJECT

private:
    static QComboBox* stationBox(ui::StationFind& window)
    {
        // Widgets are found by their object names as they stand, so renaming one in the window
        // breaks each test that goes through these helpers.
        return child<QComboBox>(&window, QStringLiteral("StationN"));
    }

    static QPushButton* hourButton(ui::StationFind& window, int hour)
    {
        return child<QPushButton>(&window, QStringLiteral("PlageHoraire(%1)").arg(hour));
    }

    static QListWidget* hourList(ui::StationFind& window)
    {
        return child<QListWidget>(&window, QStringLiteral("ListFreqq"));
    }

    // The hours whose button passes `test`.
    template <typename Test> static Hours hoursWhere(ui::StationFind& window, Test test)
    {
        // Walks the hours 0 to 23 in order, so the result is always ascending and can be compared
        // directly with literal Hours lists.
        Hours hours;
        for (int hour = 0; hour < 24; ++hour)
            if (test(hourButton(window, hour)))
                hours.append(hour);
        return hours;
    }

    static Hours enabledHours(ui::StationFind& window)
    {
        return hoursWhere(window, [](const QPushButton* button) { return button->isEnabled(); });
    }

    static Hours pressedHours(ui::StationFind& window)
    {
        return hoursWhere(window, [](const QPushButton* button) { return button->isChecked(); });
    }

    // The programme column of each line of the hour list, top to bottom.
    static QStringList programmesListed(ui::StationFind& window)
    {
        QStringList programmes;
        // Each line holds 32 characters of time, weekdays and frequency before the programme:
        // "08:00 - 08:30 " (14) + "SMTWTFS " (8) + "10000 kHz " (10). Dropping those and the
        // padding leaves the programme text.
        for (const QString& line : testing::listLines(hourList(window)))
            programmes.append(line.mid(32).trimmed());
        return programmes;
    }

    static void clickHour(ui::StationFind& window, int hour)
    {
        QPushButton* button = hourButton(window, hour);
        // A disabled button ignores the click, so the test would go on checking a list that never
        // changed; failing here names the hour instead. QVERIFY2 returns only from this helper,
        // but the test is still marked failed.
        QVERIFY2(button->isEnabled(), qPrintable(QStringLiteral("hour %1 is not lit").arg(hour)));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Picks the station in the drop-down list with the mouse.
    static void pickStation(ui::StationFind& window, int index)
    {
        QComboBox* box = stationBox(window);
        // Opens the popup and waits until it is shown before clicking, because the item rectangle
        // is only meaningful once the view is laid out.
        box->showPopup();
        QAbstractItemView* view = box->view();
        QTRY_VERIFY(view->isVisible());
        const QRect rect = view->visualRect(view->model()->index(index, 0));
        // Clicks the centre of the item's rectangle in viewport coordinates, as a mouse user
        // would, rather than setting the index directly. The second wait confirms the popup
        // closed, meaning the choice was taken.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_VERIFY(!view->isVisible());
    }

    // The chosen station "Alpha" lights every hour with a schedule that expired
    // long ago, so that any hour can be clicked and the lighting record is never listed.
    static store::ScheduleRecord lightsEveryHour()
    {
        // The validity ends 30 days after LongAgo, so every date check in the listing drops it,
        // while lighting ignores dates and lights 0 to 23.
        return scheduled(QStringLiteral("Alpha"), 6000, QStringLiteral("00:00"),
                         QStringLiteral("23:59"), QStringLiteral("lighting"), LongAgo,
                         LongAgo.addDays(30));
    }

    // The lightness of the caption's ink and of the face around it, read from
    // the drawn button: the darkest and the most frequent pixel of the caption's box.
    static std::pair<int, int> inkAndFace(QPushButton* button)
    {
        // The caption's text box is centred on the grabbed image in logical pixels, dividing by
        // the device pixel ratio. Inside it, the minimum lightness is taken as the ink. The value
        // seen most often is taken as the face, since background pixels outnumber glyph pixels.
        const QImage image = button->grab().toImage();
        QRect caption = button->fontMetrics().boundingRect(button->text());
        caption.moveCenter(QRect(QPoint(), image.size() / image.devicePixelRatio()).center());
        std::map<int, int> counts;
        int ink = 255;
        for (int y = caption.top(); y <= caption.bottom(); ++y) {
            for (int x = caption.left(); x <= caption.right(); ++x) {
                const int lightness = QColor(image.pixel(x, y)).lightness();
                ink = qMin(ink, lightness);
                ++counts[lightness];
            }
        }
        // Compares counts, not lightness values, so `face->first` is the most frequent lightness.
        // The box is never empty for a two-digit caption, so the map has at least one entry.
        const auto face = std::max_element(counts.begin(), counts.end(),
                                           [](auto a, auto b) { return a.second < b.second; });
        return {ink, face->first};
    }

private Q_SLOTS:
    void litAndUnlitHoursTellApartAtAGlance_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("style"); // empty: the application's
        QTest::newRow("light desktop") << false << QString();
        QTest::newRow("dark desktop") << true << QString();
        // Windows' own style draws the system's button face unless told otherwise.
        QTest::newRow("Windows' style") << false << u"windowsvista"_qs;
    }
    void litAndUnlitHoursTellApartAtAGlance()
    {
        QFETCH(bool, dark);
        QFETCH(QString, style);
        // Skips instead of failing where the style is not installed, so the row only runs on
        // platforms that provide it.
        if (!style.isEmpty() && !QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
            QSKIP("Windows' own style is not here");
        const QString desktopStyle = QApplication::style()->name();
        if (!style.isEmpty())
            QApplication::setStyle(style);
        // The scope guard puts the style back on every exit, including the early return of a
        // failed QVERIFY.
        const auto restoreStyle = qScopeGuard([&] { QApplication::setStyle(desktopStyle); });
        const QPalette desktop = QApplication::palette();
        if (dark) {
            // A uniform dark-grey palette with white text stands in for a dark desktop theme. The
            // test then demands the buttons keep their own grey face regardless.
            QPalette night(QColor(53, 53, 53));
            night.setColor(QPalette::WindowText, Qt::white);
            night.setColor(QPalette::ButtonText, Qt::white);
            QApplication::setPalette(night);
        }
        SearchFixture fixture({scheduled(QStringLiteral("Alpha"), 6000, QStringLiteral("06:00"),
                                         QStringLiteral("07:00"))});
        ui::StationFind window(fixture.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(hourButton(window, 6)->isEnabled());
        QVERIFY(!hourButton(window, 7)->isEnabled());
        // Both buttons are sampled before the palette is restored, since restoring it repaints the
        // buttons in the desktop colours.
        const auto [litInk, litFace] = inkAndFace(hourButton(window, 6));
        const auto [unlitInk, unlitFace] = inkAndFace(hourButton(window, 7));
        QApplication::setPalette(desktop);

        // QColor(192, 192, 192) has lightness 192, so faces must fall between 169 and 215. If the
        // lit ink is 0 and the unlit face is 192, the unlit ink must lie between 49 and 159.
        const int grey = QColor(192, 192, 192).lightness();
        QVERIFY2(qAbs(litFace - grey) < 24 && qAbs(unlitFace - grey) < 24,
                 qPrintable(QStringLiteral("faces %1, %2").arg(litFace).arg(unlitFace)));
        QVERIFY2(litInk < 64, qPrintable(QStringLiteral("lit caption %1").arg(litInk)));
        // The unlit caption is drawn, lighter than the lit one, darker than its face.
        QVERIFY2(unlitInk > litInk + 48 && unlitInk < unlitFace - 32,
                 qPrintable(QStringLiteral("unlit caption %1 on %2").arg(unlitInk).arg(unlitFace)));
    }

    void controls()
    {
        // Lighting every hour makes every hour button enabled, so the loop below sees all 24
        // buttons in their lit state.
        SearchFixture fixture({lightsEveryHour()});
        ui::StationFind window(fixture.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Rechercher à partir d'une station"));
        QVERIFY(!stationBox(window)->isEditable());
        QCOMPARE(stationBox(window)->accessibleName(), QStringLiteral("Name of the station"));
        for (int hour = 0; hour < 24; ++hour) {
            QPushButton* button = hourButton(window, hour);
            // Captions are zero-padded to two digits: hour 7 reads "07", hour 17 reads "17".
            QCOMPARE(button->text(), QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
            QVERIFY(button->isCheckable());
            QCOMPARE(button->palette().color(QPalette::Button), QColor(192, 192, 192));
        }
        // Find is the default button, which is what lets Enter elsewhere in the window refresh the
        // station, as stationRefreshReleasesThePressedHour relies on.
        QVERIFY(child<QPushButton>(&window, QStringLiteral("Find"))->isDefault());
        const QStringList hidden = {
            QStringLiteral("Listen to the jingle"), QStringLiteral("Look at their QSL-cards"),
            QStringLiteral("Change jingle"), QStringLiteral("Add new QSL-card")};
        // The four command buttons exist with their captions, named Command1 to Command4, but must
        // stay hidden.
        for (int i = 0; i < hidden.size(); ++i) {
            auto* button = child<QPushButton>(&window, QStringLiteral("Command%1").arg(i + 1));
            QCOMPARE(button->text(), hidden[i]);
            QVERIFY(!button->isVisible());
        }
        QCOMPARE(hourList(window)->font().pointSizeF(), 9.75);
        // fixedPitchProblem returns an empty string when the font passes. The lines are padded by
        // character count and need equal-width glyphs to align in columns.
        const QString pitch = testing::fixedPitchProblem(hourList(window)->font());
        QVERIFY2(pitch.isEmpty(), qPrintable(pitch));
    }

    void stationBoxListsEachFullStationTextOnceSorted()
    {
        // Duplicates by exact text ("Radio Beta" at 6000 and 7000 kHz) collapse to one entry.
        // Texts differing only in case or in inner spaces stay separate.
        SearchFixture fixture({
            scheduled(QStringLiteral("radio Beta"), 6000, "06:00", "07:00"),
            scheduled(QStringLiteral("Radio Beta"), 6000, "08:00", "09:00"),
            scheduled(QStringLiteral("Radio  Beta"), 6000, "10:00", "11:00"),
            scheduled(QStringLiteral("Radio Beta"), 7000, "12:00", "13:00"),
            scheduled(QStringLiteral("Radio Alpha"), 6000, "14:00", "15:00"),
            scheduled(QStringLiteral("Rádio Été"), 6000, "16:00", "17:00"),
        });
        ui::StationFind window(fixture.services);
        QComboBox* box = stationBox(window);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        // The order is by character code, not by locale. A double space sorts before "A", capital
        // "R" before lowercase "r", and "á" after all plain ASCII. Each entry is padded to 52
        // characters.
        const QStringList expected = {
            QStringLiteral("Radio  Beta").leftJustified(52),
            QStringLiteral("Radio Alpha").leftJustified(52),
            QStringLiteral("Radio Beta").leftJustified(52),
            QStringLiteral("radio Beta").leftJustified(52),
            QStringLiteral("Rádio Été").leftJustified(52),
        };
        QCOMPARE(items, expected);
        // The first station is chosen and its hours are lit at load.
        QCOMPARE(box->currentIndex(), 0);
        // "Radio  Beta" sorts first and is chosen. Its only record runs 10:00 to 11:00, which
        // lights just hour 10, and nothing is pressed yet.
        QCOMPARE(enabledHours(window), Hours{10});
        QVERIFY(pressedHours(window).isEmpty());
    }

    void hourButtonsLightTheChosenStationsHours_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<Hours>("lit");

        // Builds a record for the station "Alpha" that is valid on every date and weekday unless
        // told otherwise, so each row varies only what it names.
        const auto alpha = [](const char* start, const char* end, QDate from = LongAgo,
                              QDate until = FarAhead, quint8 days = AllDays) {
            return scheduled(QStringLiteral("Alpha"), 6000, QString::fromLatin1(start),
                             QString::fromLatin1(end), QString(), from, until, days);
        };
        QTest::newRow("full hour") << Records{alpha("06:00", "07:00")} << Hours{6};
        // An hour lights when the record covers any minute inside it: 06:30 to 07:15 touches both
        // 6 and 7.
        QTest::newRow("into the next hour") << Records{alpha("06:30", "07:15")} << Hours{6, 7};
        // An end exactly on the hour does not reach into that hour: 05:45 to 06:00 lights 5 only,
        // while 06:01 lights 6 too.
        QTest::newRow("ends on the hour") << Records{alpha("05:45", "06:00")} << Hours{5};
        QTest::newRow("one minute past") << Records{alpha("05:00", "06:01")} << Hours{5, 6};
        // Equal start and end on a full hour cover no minute and light nothing. The same equal
        // times at 06:10 still light hour 6.
        QTest::newRow("starts and ends on one full hour")
            << Records{alpha("06:00", "06:00")} << Hours{};
        QTest::newRow("same minute") << Records{alpha("06:10", "06:10")} << Hours{6};
        // An end earlier than the start, or at 00:00 after a later start, lights nothing at all;
        // there is no wrap past midnight.
        QTest::newRow("past midnight") << Records{alpha("23:00", "01:00")} << Hours{};
        QTest::newRow("ends at midnight") << Records{alpha("22:00", "00:00")} << Hours{};
        QTest::newRow("whole day") << Records{alpha("00:00", "23:59")}
                                   << Hours{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                            12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
        QTest::newRow("union of the records")
            << Records{alpha("06:00", "07:00"), alpha("09:30", "11:00"), alpha("06:15", "06:45")}
            << Hours{6, 9, 10};
        // Dates, weekdays and language are not consulted.
        QTest::newRow("expired, not yet valid, no weekday, English")
            << Records{alpha("01:00", "02:00", LongAgo, Yesterday),
                       alpha("03:00", "04:00", Tomorrow, FarAhead),
                       alpha("05:00", "06:00", LongAgo, FarAhead, 0),
                       makeRecord(QStringLiteral("Alpha"), 1, LongAgo, FarAhead, AllDays, 6000,
                                  QStringLiteral("07:00"), QStringLiteral("08:00"))}
            << Hours{1, 3, 5, 7};
        // Only records whose full station text equals the chosen one's count.
        QTest::newRow("other stations")
            << Records{alpha("06:00", "07:00"),
                       scheduled(QStringLiteral("alpha"), 6000, "08:00", "09:00"),
                       scheduled(QStringLiteral("Alpha  FM"), 6000, "10:00", "11:00"),
                       scheduled(QStringLiteral("Beta"), 6000, "12:00", "13:00")}
            << Hours{6};
    }

    void hourButtonsLightTheChosenStationsHours()
    {
        QFETCH(Records, records);
        QFETCH(Hours, lit);
        SearchFixture fixture(records);
        ui::StationFind window(fixture.services);
        // With only Alpha, or with Alpha sorting first among the other stations, the box opens on
        // Alpha, so the comparison checks lighting for Alpha alone.
        QCOMPARE(stationBox(window)->currentText().trimmed(), QStringLiteral("Alpha"));
        QCOMPARE(enabledHours(window), lit);
    }

    void hourClickListsEveryStationsSchedulesInThatHour_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QStringList>("listed");

        const auto beta = [](const char* start, const char* end, const char* programme,
                             QDate from = LongAgo, QDate until = FarAhead, quint8 days = AllDays) {
            return scheduled(QStringLiteral("Beta"), 9500, QString::fromLatin1(start),
                             QString::fromLatin1(end), QString::fromLatin1(programme), from, until,
                             days);
        };
        // Listing follows the lighting bounds: 05:00 to 06:01 and 06:59 to 08:00 reach into hour
        // 6, while ends at 06:00, starts at 07:00 and 06:00 to 06:00 do not. Lines come in start
        // order 05:00, 06:20, 06:59.
        QTest::newRow("bounds of hour 06")
            << Records{lightsEveryHour(),
                       beta("05:00", "06:01", "to 06:01"),
                       beta("05:00", "06:00", "to 06:00"),
                       beta("06:59", "08:00", "from 06:59"),
                       beta("07:00", "08:00", "from 07:00"),
                       beta("06:00", "06:00", "06 to 06"),
                       beta("06:20", "06:40", "inside")}
            << 6
            << QStringList{QStringLiteral("to 06:01"), QStringLiteral("inside"),
                           QStringLiteral("from 06:59")};
        // Validity dates count inclusively on both ends: a record starting or ending today is
        // listed, yesterday's end and tomorrow's start are not.
        QTest::newRow("validity from and until today")
            << Records{lightsEveryHour(), beta("10:00", "11:00", "from today", Today),
                       beta("10:00", "11:00", "until today", LongAgo, Today),
                       beta("10:00", "11:00", "ended yesterday", LongAgo, Yesterday),
                       beta("10:00", "11:00", "begins tomorrow", Tomorrow)}
            << 10 << QStringList{QStringLiteral("from today"), QStringLiteral("until today")};
        // For listing, the weekday mask and the language field are not checked. Gamma at 09:30
        // comes before the Beta line at 10:00 by start time.
        QTest::newRow("not on today's weekday, other language")
            << Records{lightsEveryHour(), beta("10:00", "11:00", "sundays", LongAgo, FarAhead, 2),
                       makeRecord(QStringLiteral("Gamma"), 1, LongAgo, FarAhead, 0, 15400,
                                  QStringLiteral("09:30"), QStringLiteral("10:30"),
                                  QStringLiteral("english, no day"))}
            << 10 << QStringList{QStringLiteral("english, no day"), QStringLiteral("sundays")};
        // An hour lit by an expired schedule of the chosen station lists it not,
        // and may list nothing at all.
        QTest::newRow("expired schedule only") << Records{lightsEveryHour()} << 12 << QStringList();
    }

    void hourClickListsEveryStationsSchedulesInThatHour()
    {
        QFETCH(Records, records);
        QFETCH(int, hour);
        QFETCH(QStringList, listed);
        SearchFixture fixture(records);
        ui::StationFind window(fixture.services);
        window.show();
        clickHour(window, hour);
        // The click presses only the clicked hour, fills the list and leaves no line selected.
        QCOMPARE(programmesListed(window), listed);
        QCOMPARE(pressedHours(window), Hours{hour});
        QVERIFY(hourList(window)->selectedItems().isEmpty());
    }

    // The hour list stays the Part's, every station's; the chosen station's
    // lines stand in bold, the first of them scrolled into view.
    void theChosenStationsLinesStandOut()
    {
        Records records{lightsEveryHour()};
        // Sixty other lines at 17:00 all sort before Alpha's two 17:30 lines. Those land at rows
        // 60 and 61, below the list's first screenful, so the scroll check has something to prove.
        for (int i = 0; i < 60; ++i)
            records.push_back(scheduled(QStringLiteral("Other"), static_cast<qint16>(5000 + i),
                                        QStringLiteral("17:00"), QStringLiteral("18:00"),
                                        QStringLiteral("other")));
        for (const int khz : {9790, 11700})
            records.push_back(scheduled(QStringLiteral("Alpha"), static_cast<qint16>(khz),
                                        QStringLiteral("17:30"), QStringLiteral("18:00"),
                                        QStringLiteral("Alpha's own")));
        SearchFixture fixture(records);
        ui::StationFind window(fixture.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(stationBox(window)->currentText().trimmed(), QStringLiteral("Alpha"));
        clickHour(window, 17);
        QListWidget* list = hourList(window);
        // 60 + 2 = 62 lines, because the lighting record is expired and never listed.
        QCOMPARE(list->count(), 62);
        QStringList bold;
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->font().bold())
                bold.append(list->item(row)->text().mid(32).trimmed());
        }
        QCOMPARE(bold, (QStringList{QStringLiteral("Alpha's own"), QStringLiteral("Alpha's own")}));
        QVERIFY(!list->item(0)->font().bold());
        // Row 60 is Alpha's first line; its rectangle must lie wholly inside the viewport, so the
        // list must have scrolled down to it.
        const QRect first = list->visualItemRect(list->item(60));
        QVERIFY2(list->viewport()->rect().contains(first),
                 qPrintable(QStringLiteral("line 60 at %1").arg(first.top())));
    }

    void midnightCrossingIsNeverListed()
    {
        SearchFixture fixture(
            {lightsEveryHour(),
             scheduled(QStringLiteral("Beta"), 9500, "23:00", "01:00", QStringLiteral("crossing")),
             scheduled(QStringLiteral("Beta"), 9500, "22:00", "00:00",
                       QStringLiteral("to midnight"))});
        ui::StationFind window(fixture.services);
        window.show();
        // Every hour is clickable thanks to lightsEveryHour, and each click rebuilds the list.
        // Neither the 23:00 to 01:00 record nor the one ending at 00:00 may show up in any hour.
        for (int hour = 0; hour < 24; ++hour) {
            clickHour(window, hour);
            QVERIFY2(hourList(window)->count() == 0, qPrintable(QString::number(hour)));
        }
    }

    void hourLinesLineUpInStartOrder()
    {
        SearchFixture fixture({
            makeRecord(QStringLiteral("Alpha"), 0, LongAgo, FarAhead, 62, 15400,
                       QStringLiteral("08:30"), QStringLiteral("09:00"), QStringLiteral("Journal")),
            makeRecord(QStringLiteral("Beta"), 1, LongAgo, FarAhead, 254, 9999,
                       QStringLiteral("08:00"), QStringLiteral("08:45"), QStringLiteral("News")),
            makeRecord(QStringLiteral("Gamma"), 1, LongAgo, FarAhead, 254, 10000,
                       QStringLiteral("08:00"), QStringLiteral("08:30"), QStringLiteral("Music")),
        });
        ui::StationFind window(fixture.services);
        window.show();
        clickHour(window, 8);
        // Ties at 08:00 keep the order Music then News, which is ascending frequency. The
        // frequency is right-aligned to five digits, so 9999 gets a leading space. The weekday
        // column shows a letter or "-" for each day.
        const QStringList expected = {
            "08:00 - 08:30 SMTWTFS 10000 kHz " + QStringLiteral("Music").leftJustified(52),
            "08:00 - 08:45 SMTWTFS  9999 kHz " + QStringLiteral("News").leftJustified(52),
            "08:30 - 09:00 SMTWT-- 15400 kHz " + QStringLiteral("Journal").leftJustified(52),
        };
        QCOMPARE(testing::listLines(hourList(window)), expected);
        // 32 characters of prefix plus the 52-character padded programme give 84.
        QCOMPARE(expected[0].size(), 84);
    }

    void stationRefreshReleasesThePressedHour_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<Hours>("lit");
        // Find and Enter refresh the same station Alpha, whose 06:00 to 08:00 record lights 6 and
        // 7. The other three ways switch to Beta, lit at 20.
        QTest::newRow("Find clicked") << QStringLiteral("find") << Hours{6, 7};
        QTest::newRow("Enter in the window") << QStringLiteral("enter") << Hours{6, 7};
        QTest::newRow("another station picked") << QStringLiteral("pick") << Hours{20};
        QTest::newRow("arrow key in the station box") << QStringLiteral("down") << Hours{20};
        QTest::newRow("letter key in the station box") << QStringLiteral("letter") << Hours{20};
    }

    void stationRefreshReleasesThePressedHour()
    {
        QFETCH(QString, how);
        QFETCH(Hours, lit);
        SearchFixture fixture({scheduled(QStringLiteral("Alpha"), 6000, "06:00", "08:00",
                                         QStringLiteral("alpha news")),
                               scheduled(QStringLiteral("Beta"), 6000, "20:00", "21:00")});
        ui::StationFind window(fixture.services);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        clickHour(window, 7);
        QCOMPARE(programmesListed(window), QStringList{QStringLiteral("alpha news")});
        QCOMPARE(pressedHours(window), Hours{7});

        QComboBox* box = stationBox(window);
        if (how == QLatin1String("find")) {
            QTest::mouseClick(child<QPushButton>(&window, QStringLiteral("Find")), Qt::LeftButton);
        } else if (how == QLatin1String("enter")) {
            // Enter on the pressed hour button runs the default button, not the hour.
            hourButton(window, 7)->setFocus();
            QTest::keyClick(hourButton(window, 7), Qt::Key_Return);
        } else if (how == QLatin1String("pick")) {
            pickStation(window, 1);
        } else if (how == QLatin1String("down")) {
            box->setFocus();
            // Down moves the box from index 0 (Alpha) to index 1 (Beta). Typing B jumps to the
            // first item starting with that letter, also Beta.
            QTest::keyClick(box, Qt::Key_Down);
        } else {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_B);
        }

        // Every way of refreshing must release the pressed hour and empty the list, not only
        // relight the buttons.
        QVERIFY(pressedHours(window).isEmpty());
        QCOMPARE(hourList(window)->count(), 0);
        QCOMPARE(enabledHours(window), lit);

        // The released hours can be pressed again.
        clickHour(window, lit.first());
        QCOMPARE(pressedHours(window), Hours{lit.first()});
        QCOMPARE(hourList(window)->count(), 1);
    }

    void newSchedulesLightAtTheNextRefresh()
    {
        SearchFixture fixture({scheduled(QStringLiteral("Alpha"), 6000, "06:00", "07:00")});
        ui::StationFind window(fixture.services);
        window.show();
        // Records appended after the window opened do not light anything until Find runs the
        // refresh.
        QVERIFY(fixture.store.appendRecords(
            {scheduled(QStringLiteral("Alpha"), 6000, "09:00", "10:00", QStringLiteral("new")),
             scheduled(QStringLiteral("Beta"), 6000, "09:00", "10:00")}));
        QCOMPARE(enabledHours(window), Hours{6});
        QTest::mouseClick(child<QPushButton>(&window, QStringLiteral("Find")), Qt::LeftButton);
        // Only Alpha's new 09:00 record adds hour 9; Beta's record at the same time does not light
        // Alpha's hours.
        QCOMPARE(enabledHours(window), (Hours{6, 9}));
        // The station box is filled at load only.
        QCOMPARE(stationBox(window)->count(), 1);
    }

    void emptyDataFile()
    {
        SearchFixture fixture({});
        ui::StationFind window(fixture.services);
        window.show();
        QCOMPARE(stationBox(window)->count(), 0);
        // With no records the box stays empty with index -1, and no hour is lit or listed.
        QCOMPARE(stationBox(window)->currentIndex(), -1);
        QVERIFY(enabledHours(window).isEmpty());
        QCOMPARE(hourList(window)->count(), 0);

        // With no station chosen, a station stored as all blanks lights nothing either.
        QVERIFY(fixture.store.appendRecords(
            {scheduled(QString(), 6000, QStringLiteral("06:00"), QStringLiteral("07:00"))}));
        // Find still runs with no station chosen and must not light any hour.
        QTest::mouseClick(child<QPushButton>(&window, QStringLiteral("Find")), Qt::LeftButton);
        QVERIFY(enabledHours(window).isEmpty());
    }
};

KELVORAN_WINDOW_TEST_MAIN(TestStationFind)
#include "tst_stationfind.moc"
