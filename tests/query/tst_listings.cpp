// The line sets built from the store: order, matching and the one-scan listing.

#include <algorithm>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "favourites/Schedule.h"
#include "query/Listings.h"
#include "query/SortOrder.h"
#include "store/Cp1252.h"
#include "store/OleDate.h"
#include "store/Regional.h"
#include "store/ScheduleStore.h"
#include "store/TextForms.h"
#include "store/WriteSeam.h"
#include "support/TestSupport.h"

using testing::AllDays;
using testing::makeRecord;

namespace {
// The fixed day that the records and queries are built around, so the results do not depend on the
// day the tests run.
const QDate Today(2026, 3, 11);
}

class TestListings : public QObject
{
    Q_OBJECT

private:
    // init() replaces this folder before each test function, and the old folder is removed as its
    // QTemporaryDir is destroyed, so no test sees another test's data file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<store::ScheduleStore> m_store;

    // Writes the given records as the data file in the current test folder, then opens a read-only
    // store on that folder for the queries to scan.
    void openWith(const std::vector<store::ScheduleRecord>& records)
    {
        testing::writeDataFile(m_dir->path(), records);
        m_store = std::make_unique<store::ScheduleStore>(m_dir->path());
        QVERIFY(m_store->open(store::ScheduleStore::Mode::ReadOnly));
    }

private Q_SLOTS:
    // Qt Test calls this before every test function, so each openWith writes into an empty folder
    // of its own.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Every Windows-1252 character, in both cases where it has two: the lists
    // come out in exactly the order of listLess. Folded texts are compared as
    // bytes when every folded character is below 256, and as UTF-16 otherwise:
    // both sets are listed.
    void listsFollowListLessForEveryCharacter_data()
    {
        // When true, the row keeps only the characters whose text and whose upper and lower forms
        // all fold below 256, so the byte comparison path is checked alone.
        QTest::addColumn<bool>("foldedBelow256Only");
        QTest::newRow("every character") << false;
        QTest::newRow("characters folded below 256") << true;
    }
    void listsFollowListLessForEveryCharacter()
    {
        QFETCH(bool, foldedBelow256Only);
        std::vector<store::ScheduleRecord> records;
        QStringList expected;
        // Starts at 0x21, which leaves out the control bytes and the space. Each byte sits between
        // 'x' and 'Y', so it is compared in the middle of a name and not at either end.
        for (int byte = 0x21; byte <= 0xFF; ++byte) {
            const char raw[] = {'x', static_cast<char>(byte), 'Y'};
            const QString name = store::cp1252::decode(raw, 3);
            const auto foldsBelow256 = [](const QString& text) {
                return std::all_of(text.cbegin(), text.cend(),
                                   [](QChar c) { return c.toCaseFolded().unicode() < 256; });
            };
            // In the second row a byte is skipped unless the name and both of its case forms fold
            // below 256, since a record is made from each form.
            if (foldedBelow256Only && !(foldsBelow256(name) && foldsBelow256(name.toUpper()) &&
                                        foldsBelow256(name.toLower())))
                continue;
            // When a case form equals the name, two records hold the same station. The expected
            // list still keeps it once, because each listing gives a station's full text only
            // once.
            for (const QString& station : {name, name.toUpper(), name.toLower()}) {
                records.push_back(
                    makeRecord(station, 0, Today, Today, AllDays, 6000, u"01:00"_qs, u"02:00"_qs));
                // Expected entries take the fullText of the stored field, the form that the
                // listings return, rather than the text as typed.
                const QString full = store::fullText(records.back().Station);
                if (!expected.contains(full))
                    expected.append(full);
            }
        }
        // sortLines gives the reference listLess order that every listing below must reproduce.
        query::sortLines(expected);
        openWith(records);
        QCOMPARE(query::stationSearchNames(*m_store).value(), expected);
        // 3600 seconds is 01:00, the start of every record's 01:00–02:00 slot, so every station is
        // on air and the start is taken as inclusive.
        const auto onAir = query::OnAirQuery::make(0, Today, 3600);
        QCOMPARE(query::onAirStations(*m_store, onAir).value(), expected);
        QCOMPARE(query::onAirOverview(*m_store, onAir).value().stations, expected);
        // onAirListing gives structs rather than names, so it is checked element by element
        // against the same expected order.
        const std::vector<query::OnAirStation> listing =
            query::onAirListing(*m_store, onAir).value();
        QCOMPARE(listing.size(), static_cast<std::size_t>(expected.size()));
        for (std::size_t i = 0; i < listing.size(); ++i)
            QCOMPARE(listing[i].station, expected.at(static_cast<qsizetype>(i)));
    }

    // The one-scan listing gives what the station list and each station's
    // frequency lines give, programme of the first on-air record included.
    void onAirListingMatchesTheTwoStepFilter()
    {
        openWith({
            makeRecord(u"Beta"_qs, 0, Today, Today, AllDays, 9999, u"10:00"_qs, u"11:00"_qs,
                       u"First of Beta"_qs, u"Zone B"_qs),
            makeRecord(u"alpha"_qs, 1, Today, Today, AllDays, 15400, u"09:00"_qs, u"12:00"_qs,
                       u"Alpha programme"_qs, u"Zone Z"_qs),
            makeRecord(u"Beta"_qs, 0, Today, Today, AllDays, 6000, u"10:00"_qs, u"10:15"_qs,
                       u"Second of Beta"_qs, u"Zone A"_qs),
            makeRecord(u"Beta"_qs, 0, Today, Today, AllDays, 7000, u"11:00"_qs, u"12:00"_qs,
                       u"Off the air"_qs, u"Zone C"_qs),
            makeRecord(u"Alpha"_qs, 1, Today, Today, AllDays, 6100, u"10:00"_qs, u"10:30"_qs,
                       u"Capital"_qs, u"Zone Y"_qs),
        });
        // 10*3600 + 5*60 = 36300 seconds, which is 10:05. At that time the 11:00–12:00 Beta record
        // is off the air and the other four records are on air.
        const auto query = query::OnAirQuery::make(0, Today, 10 * 3600 + 5 * 60);
        const QStringList stations = query::onAirStations(*m_store, query).value();
        // The count is three because alpha and Alpha stay separate stations and Beta appears once.
        // The order is Alpha, alpha, Beta, as the later checks of listing[2] and the first
        // programme show.
        QCOMPARE(stations.size(), 3);
        const std::vector<query::OnAirStation> listing =
            query::onAirListing(*m_store, query).value();
        QCOMPARE(listing.size(), std::size_t(3));
        for (std::size_t i = 0; i < listing.size(); ++i) {
            QCOMPARE(listing[i].station, stations.at(static_cast<qsizetype>(i)));
            const query::StationFrequencies expected =
                query::onAirFrequencies(*m_store, query, stations.at(static_cast<qsizetype>(i)))
                    .value();
            QCOMPARE(listing[i].frequencies.lines, expected.lines);
            QCOMPARE(listing[i].frequencies.programme, expected.programme);
        }
        // The listing holds full texts, so the name is trimmed before it is compared.
        QCOMPARE(listing[2].station.trimmed(), u"Beta"_qs);
        QCOMPARE(listing[2].frequencies.lines.size(), 2); // sorted by zone: A before B
        QVERIFY(listing[2].frequencies.lines.at(0).startsWith(u"Zone A"_qs));
        // The programme comes from the first on-air Beta record in file order, not from the one
        // whose zone sorts first.
        QCOMPARE(listing[2].frequencies.programme.trimmed(), u"First of Beta"_qs);

        // The check button's one scan: the station list and the first one's lines.
        const query::OnAirOverview overview = query::onAirOverview(*m_store, query).value();
        QCOMPARE(overview.stations, stations);
        const query::StationFrequencies first =
            query::onAirFrequencies(*m_store, query, stations[0]).value();
        QCOMPARE(overview.first.lines, first.lines);
        QCOMPARE(overview.first.freqs, first.freqs);
        QCOMPARE(overview.first.programme.trimmed(), u"Capital"_qs);
        // 20*3600 is 20:00, after the latest end time of 12:00, so nothing is on air.
        const auto nothingOnAir = query::OnAirQuery::make(0, Today, 20 * 3600);
        QVERIFY(query::onAirOverview(*m_store, nothingOnAir).value().stations.isEmpty());
    }

    // Equal lines keep their file order, each with its own record number.
    void scheduleListKeepsNumbersOfEqualLines()
    {
        // The same record is written as both record 1 and record 4, so their lines have equal
        // text. Record numbers count from 1 in file order.
        const auto same = makeRecord(u"Echo"_qs, 0, Today, Today, AllDays, 6000, u"01:00"_qs,
                                     u"02:00"_qs, u"Twice"_qs);
        openWith({same,
                  makeRecord(u"Echo"_qs, 0, Today.addDays(-1), Today, AllDays, 6000, u"01:00"_qs,
                             u"02:00"_qs, u"Earlier"_qs),
                  makeRecord(u"Other"_qs, 0, Today, Today, AllDays, 6000, u"01:00"_qs, u"02:00"_qs),
                  same});
        // With the French locale, dates in the lines read dd/MM/yyyy. The record that starts a day
        // earlier therefore shows "From 10/03/2026" and sorts before the others.
        const store::Regional regional(QLocale(QLocale::French, QLocale::France));
        const std::vector<query::NumberedLine> lines =
            query::scheduleListLines(*m_store, u"Echo"_qs, regional).value();
        QCOMPARE(lines.size(), std::size_t(3));
        QCOMPARE(lines[0].recordNo, 2); // "From 10/03/2026" sorts first
        QCOMPARE(lines[1].recordNo, 1);
        QCOMPARE(lines[2].recordNo, 4);
        QCOMPARE(lines[1].line, lines[2].line);
        // Echo is listed once although three records hold it.
        QCOMPARE(query::scheduleListStations(*m_store).value(),
                 (QStringList{u"Echo"_qs, u"Other"_qs}));
    }

    void litHoursMatchesTheFullText_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<int>("lit");
        // Fox runs from 06:30 to 08:00, which lights hours 6 and 7 but not 8, giving 2.
        QTest::newRow("as typed") << u"Fox"_qs << 2;
        QTest::newRow("padded") << u"Fox"_qs.leftJustified(52) << 2;
        // Trailing blanks past the stored width still match, so blanks at the end do not count in
        // the comparison.
        QTest::newRow("blanks beyond 52") << u"Fox"_qs.leftJustified(60) << 2;
        QTest::newRow("other case") << u"fox"_qs << 0;
        // Fifty-three F's do not match the record of 52 F's, so a name is not cut to the stored
        // width before it is compared.
        QTest::newRow("53 characters") << u"F"_qs.repeated(53) << 0;
    }
    void litHoursMatchesTheFullText()
    {
        QFETCH(QString, station);
        QFETCH(int, lit);
        openWith({makeRecord(u"Fox"_qs, 0, Today, Today, AllDays, 6000, u"06:30"_qs, u"08:00"_qs),
                  makeRecord(u"F"_qs.repeated(52), 0, Today, Today, AllDays, 6000, u"01:00"_qs,
                             u"02:00"_qs)});
        const std::array<bool, 24> hours = query::litHours(*m_store, station).value();
        QCOMPARE(static_cast<int>(std::count(hours.begin(), hours.end(), true)), lit);
    }

    // A scan that cannot read the whole file gives its error, never a list.
    void everyListingGivesItsReadError()
    {
        openWith({makeRecord(u"Fox"_qs, 0, Today, Today, AllDays, 6000, u"06:30"_qs, u"08:00"_qs)});
        // The hook fails only the ScanRead step and lets every other step go on, so each scan
        // below starts but cannot finish reading.
        m_store->setWriteSeam(std::make_shared<store::StepHook>([](store::WriteStep step) {
            return step == store::WriteStep::ScanRead ? store::StepAction::Fail
                                                      : store::StepAction::Continue;
        }));
        store::ScheduleStore& s = *m_store;
        const auto onAir = query::OnAirQuery::make(0, Today, 7 * 3600);
        const qint64 today = store::ole::dayNumberOf(Today);
        const store::Regional regional(QLocale::c());
        // Each result is negated, so true means that the call gave its error and not a value. The
        // pair keeps the call's name for the failure message.
        const std::vector<std::pair<const char*, bool>> failed{
            {"onAirStations", !query::onAirStations(s, onAir)},
            {"onAirFrequencies", !query::onAirFrequencies(s, onAir, u"Fox"_qs)},
            {"onAirOverview", !query::onAirOverview(s, onAir)},
            {"onAirListing", !query::onAirListing(s, onAir)},
            {"frequencySearchLines", !query::frequencySearchLines(s, 6000, today)},
            {"stationSearchNames", !query::stationSearchNames(s)},
            {"litHours", !query::litHours(s, u"Fox"_qs)},
            {"hourListLines", !query::hourListLines(s, 7, today)},
            {"scheduleListStations", !query::scheduleListStations(s)},
            {"scheduleListLines", !query::scheduleListLines(s, u"Fox"_qs, regional)},
            {"scheduleListLines of a name no record holds",
             !query::scheduleListLines(s, u"\u65e5"_qs, regional)},
            {"favourites: loadSchedules", !favourites::loadSchedules(s)},
            {"favourites: loadStationSchedules", !favourites::loadStationSchedules(s, {u"Fox"_qs})},
        };
        // Every call has already run when the list is built, so one failing entry does not hide
        // the others.
        for (const auto& [name, gaveError] : failed)
            QVERIFY2(gaveError, name);
    }

    // The reminders' own reader of the data file gives its error too; a
    // folder without a data file has no schedule.
    void favouritesReaderGivesItsReadError()
    {
        QTemporaryDir dir;
        // A folder named like the data file stands in its place, so the reader finds the name but
        // cannot read it as a file.
        QVERIFY(QDir(dir.path()).mkdir(u"Kelvo.Dat"_qs));
        const auto unreadable = favourites::readStationSchedules(dir.path(), {u"Fox"_qs});
        QVERIFY(!unreadable);
        // The error message must name the data file, and it is printed if the check fails.
        QVERIFY2(unreadable.message().contains(u"Kelvo.Dat"_qs), qPrintable(unreadable.message()));

        QTemporaryDir empty;
        // A folder without a data file is not an error. It gives a value that holds no schedules.
        const auto none = favourites::readStationSchedules(empty.path(), {u"Fox"_qs});
        QVERIFY(none);
        QVERIFY(none->empty());
    }
};

// The tests create no widgets, so no application object is built. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestListings)
#include "tst_listings.moc"
