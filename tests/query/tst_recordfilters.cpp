#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include <QtTest>

#include "query/RecordFilters.h"
#include "query/ScheduleListLine.h"
#include "query/SortOrder.h"
#include "store/OleDate.h"
#include "store/Regional.h"
#include "support/TestSupport.h"

using store::ScheduleRecord;

namespace {

// Thursday 12 March 2026.
const QDate Today(2026, 3, 12);

ScheduleRecord schedule(const QString& start, const QString& end, qint16 freq = 9999,
                        QDate from = QDate(2026, 1, 1), QDate until = QDate(2026, 12, 31),
                        quint8 days = testing::AllDays, quint8 langue = 0)
{
    return testing::makeRecord(QStringLiteral("RFI"), langue, from, until, days, freq, start, end,
                               QStringLiteral("Journal"), QStringLiteral("Afrique"));
}

int seconds(const QString& time)
{
    const QTime t = QTime::fromString(time, QStringLiteral("HH:mm"));
    return t.hour() * 3600 + t.minute() * 60;
}

} // namespace

// The record tests and list lines that the windows and the command line share.
class TestRecordTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onAir_data();
    void onAir();
    void linesKeepTheirColumns();
    void frequencyMatch_data();
    void frequencyMatch();
    void hourRange_data();
    void hourRange();
    void inHour_data();
    void inHour();
    void plainNumbersGiveTheGeneralAnswer();
    void scheduleListLine();
    void linesHoldTheLongestPieces();
    void sortOrder();
    void fastSortGivesTheListOrder();
};

void TestRecordTests::onAir_data()
{
    QTest::addColumn<ScheduleRecord>("record");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("onAir");
    const QDate yesterday = Today.addDays(-1);
    const QDate tomorrow = Today.addDays(1);
    QTest::newRow("start included") << schedule("10:00", "11:00") << 0 << "10:00" << true;
    QTest::newRow("last minute") << schedule("10:00", "11:00") << 0 << "10:59" << true;
    QTest::newRow("end excluded") << schedule("10:00", "11:00") << 0 << "11:00" << false;
    QTest::newRow("before the start") << schedule("10:00", "11:00") << 0 << "09:59" << false;
    QTest::newRow("crossing midnight") << schedule("23:00", "01:00") << 0 << "23:30" << false;
    QTest::newRow("ending at 00:00") << schedule("22:00", "00:00") << 0 << "23:00" << false;
    QTest::newRow("last day today")
        << schedule("10:00", "11:00", 9999, yesterday, Today) << 0 << "10:30" << true;
    QTest::newRow("first day today")
        << schedule("10:00", "11:00", 9999, Today, tomorrow) << 0 << "10:30" << true;
    QTest::newRow("ended yesterday")
        << schedule("10:00", "11:00", 9999, yesterday.addDays(-5), yesterday) << 0 << "10:30"
        << false;
    QTest::newRow("starts tomorrow")
        << schedule("10:00", "11:00", 9999, tomorrow, tomorrow.addDays(5)) << 0 << "10:30" << false;
    QTest::newRow("Thursday set") << schedule("10:00", "11:00", 9999, QDate(2026, 1, 1),
                                              QDate(2026, 12, 31), 32)
                                  << 0 << "10:30" << true;
    QTest::newRow("all but Thursday")
        << schedule("10:00", "11:00", 9999, QDate(2026, 1, 1), QDate(2026, 12, 31), 254 - 32) << 0
        << "10:30" << false;
    QTest::newRow("French under Français") << schedule("10:00", "11:00") << 1 << "10:30" << true;
    QTest::newRow("French under Anglais") << schedule("10:00", "11:00") << 2 << "10:30" << false;
    QTest::newRow("English under Anglais")
        << schedule("10:00", "11:00", 9999, QDate(2026, 1, 1), QDate(2026, 12, 31), 254, 1) << 2
        << "10:30" << true;
    QTest::newRow("language byte 7 under Toutes")
        << schedule("10:00", "11:00", 9999, QDate(2026, 1, 1), QDate(2026, 12, 31), 254, 7) << 0
        << "10:30" << true;
    ScheduleRecord broken = schedule("10:00", "11:00");
    broken.SDate = std::nan("");
    QTest::newRow("NaN date") << broken << 0 << "10:30" << false;
    broken = schedule("10:00", "11:00");
    broken.STime = -HUGE_VAL;
    QTest::newRow("infinite time") << broken << 0 << "10:30" << false;
}

void TestRecordTests::onAir()
{
    QFETCH(ScheduleRecord, record);
    QFETCH(int, language);
    QFETCH(QString, time);
    QFETCH(bool, onAir);
    QCOMPARE(query::isOnAir(record, query::OnAirQuery::make(language, Today, seconds(time))),
             onAir);
}

void TestRecordTests::linesKeepTheirColumns()
{
    const auto four = schedule("06:30", "07:00", 9999);
    const auto five = schedule("06:30", "07:00", 10000);
    QCOMPARE(query::frequencyLine(four),
             QStringLiteral("Afrique") + QString(25, QLatin1Char(' ')) + "  9999  06:30-07:00");
    QCOMPARE(query::frequencyLine(five).size(), 51);
    QCOMPARE(query::frequencyLine(four).size(), 51);
    QCOMPARE(query::frequencyLine(five).indexOf("  06:30"),
             query::frequencyLine(four).indexOf("  06:30"));

    QCOMPARE(query::frequencyResultLine(four),
             QStringLiteral("RFI") + QString(49, QLatin1Char(' ')) +
                 " at 06:30 - 07:00 SMTWTFS Afrique" + QString(25, QLatin1Char(' ')));
    QCOMPARE(query::frequencyResultLine(four).size(), 110);

    QCOMPARE(query::hourLine(four),
             "06:30 - 07:00 SMTWTFS  9999 kHz Journal" + QString(45, QLatin1Char(' ')));
    QCOMPARE(query::hourLine(five),
             "06:30 - 07:00 SMTWTFS 10000 kHz Journal" + QString(45, QLatin1Char(' ')));
    QCOMPARE(query::hourLine(four).size(), 84);

    const auto negative = schedule("06:30", "07:00", -5);
    QVERIFY(query::hourLine(negative).startsWith("06:30 - 07:00 SMTWTFS  -5 kHz "));
}

void TestRecordTests::frequencyMatch_data()
{
    QTest::addColumn<double>("freq");
    QTest::addColumn<ScheduleRecord>("record");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same frequency") << 15400.0 << schedule("10:00", "11:00", 15400) << true;
    QTest::newRow("not on the air now, still listed")
        << 15400.0 << schedule("23:00", "01:00", 15400, QDate(2026, 1, 1), QDate(2026, 12, 31), 2)
        << true;
    QTest::newRow("valid from today")
        << 15400.0 << schedule("10:00", "11:00", 15400, Today, Today.addDays(3)) << true;
    QTest::newRow("valid until today")
        << 15400.0 << schedule("10:00", "11:00", 15400, Today.addDays(-3), Today) << true;
    QTest::newRow("ended yesterday")
        << 15400.0 << schedule("10:00", "11:00", 15400, Today.addDays(-3), Today.addDays(-1))
        << false;
    QTest::newRow("other frequency") << 15401.0 << schedule("10:00", "11:00", 15400) << false;
    QTest::newRow("a fraction") << 15400.5 << schedule("10:00", "11:00", 15400) << false;
    QTest::newRow("beyond 16 bits") << 80936.0 << schedule("10:00", "11:00", 15400) << false;
}

void TestRecordTests::frequencyMatch()
{
    QFETCH(double, freq);
    QFETCH(ScheduleRecord, record);
    QFETCH(bool, matches);
    QCOMPARE(query::matchesFrequency(record, freq, store::ole::dayNumberOf(Today)), matches);
}

void TestRecordTests::hourRange_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("first"); // -1: no hour
    QTest::addColumn<int>("last");
    QTest::newRow("06:00-07:00") << "06:00"
                                 << "07:00" << 6 << 6;
    QTest::newRow("06:30-07:15") << "06:30"
                                 << "07:15" << 6 << 7;
    QTest::newRow("05:45-06:00") << "05:45"
                                 << "06:00" << 5 << 5;
    QTest::newRow("same full hour") << "06:00"
                                    << "06:00" << -1 << -1;
    QTest::newRow("past midnight") << "23:00"
                                   << "01:00" << -1 << -1;
    QTest::newRow("ending at 00:00") << "22:00"
                                     << "00:00" << -1 << -1;
    QTest::newRow("all day") << "00:00"
                             << "23:59" << 0 << 23;
}

void TestRecordTests::hourRange()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, first);
    QFETCH(int, last);
    const auto range = query::hourRange(schedule(start, end));
    QCOMPARE(range.has_value(), first >= 0);
    if (range) {
        QCOMPARE(range->first, first);
        QCOMPARE(range->last, last);
    }
}

void TestRecordTests::inHour_data()
{
    QTest::addColumn<ScheduleRecord>("record");
    QTest::addColumn<bool>("listed");
    QTest::newRow("05:00-06:01") << schedule("05:00", "06:01") << true;
    QTest::newRow("05:00-06:00") << schedule("05:00", "06:00") << false;
    QTest::newRow("06:59-08:00") << schedule("06:59", "08:00") << true;
    QTest::newRow("07:00-08:00") << schedule("07:00", "08:00") << false;
    QTest::newRow("past midnight") << schedule("23:00", "01:00") << false;
    QTest::newRow("expired") << schedule("06:00", "07:00", 9999, QDate(2025, 1, 1),
                                         Today.addDays(-1))
                             << false;
    QTest::newRow("other weekday, listed all the same")
        << schedule("06:00", "07:00", 9999, QDate(2026, 1, 1), QDate(2026, 12, 31), 2) << true;
}

void TestRecordTests::inHour()
{
    QFETCH(ScheduleRecord, record);
    QFETCH(bool, listed);
    QCOMPARE(query::isOnInHour(record, query::HourQuery::make(6, store::ole::dayNumberOf(Today))),
             listed);
}

// The tests' shortcut for ordinary times and days answers as the general
// conversions do, at every second's boundary and half around the asked time,
// and at the half seconds that end and begin the asked day.
void TestRecordTests::plainNumbersGiveTheGeneralAnswer()
{
    const auto near = [](double seconds) {
        const double value = seconds / store::ole::SecondsPerDay;
        return QList<double>{std::nextafter(value, -1.0), value, std::nextafter(value, HUGE_VAL)};
    };
    const qint64 today = store::ole::dayNumberOf(Today);
    const auto day = static_cast<double>(today);
    const QList<double> dates{day - 1, day, day + 1, day + 0.25, day - 0.75};
    int compared = 0;
    for (const int at : {0, 43200, 43199, 86399}) {
        const auto query = query::OnAirQuery::make(0, Today, at);
        const int hour = at / 3600;
        QList<double> times{0.0, -0.0, 0.98999, 0.99, -0.001};
        for (const double seconds :
             {at - 1.0, at - 0.5, double(at), at + 0.5, at + 1.0, hour * 3600 + 59 * 60 + 0.5,
              hour * 3600 + 59.5, hour * 3600 + 60.0, hour * 3600 + 3540.0})
            times += near(seconds);
        for (const double start : times) {
            for (const double end : times) {
                for (const double first : dates) {
                    query::RecordNumbers record;
                    record.STime = start;
                    record.ETime = end;
                    record.SDate = first;
                    record.EDate = first + 1;
                    record.Days = store::AllDays;
                    QCOMPARE(query::isOnAir(record, query), query::isOnAirAnyValues(record, query));
                    QCOMPARE(query::isOnInHour(record, query::HourQuery::make(hour, today)),
                             query::isOnInHourAnyValues(record, hour, today));
                    ++compared;
                }
            }
        }
    }
    // Day numbers with a fraction, at the half seconds around each end of the
    // day, as first and last days.
    QList<double> days{0.0, 1.0, 2958465.0, std::nextafter(2958465.0, 3e6), -1.0, day + 0.5};
    for (const double seconds :
         {today * 86400.0 - 0.5, (today + 1) * 86400.0 - 0.5, today * 86400.0,
          (today + 1) * 86400.0, 2958466 * 86400.0 - 0.5}) // the last day's end
        days += near(seconds);
    const auto query = query::OnAirQuery::make(0, Today, 43200);
    for (const double first : days) {
        for (const double last : days) {
            query::RecordNumbers record;
            record.STime = 0.25;
            record.ETime = 0.75;
            record.SDate = first;
            record.EDate = last;
            record.Days = store::AllDays;
            QCOMPARE(query::isOnAir(record, query), query::isOnAirAnyValues(record, query));
            QCOMPARE(query::isOnInHour(record, query::HourQuery::make(12, today)),
                     query::isOnInHourAnyValues(record, 12, today));
            ++compared;
        }
    }
    QVERIFY(compared > 1000);
}

void TestRecordTests::scheduleListLine()
{
    const store::Regional french(QLocale(QLocale::French, QLocale::France));
    const auto four = schedule("06:30", "07:00", 9999, QDate(2026, 3, 1), QDate(2026, 3, 31), 124);
    const auto five = schedule("06:30", "07:00", 10000, QDate(2026, 3, 1), QDate(2026, 3, 31), 124);
    const QString expected =
        "From 01/03/2026 until 31/03/2026  06:30-07:00 -MTWTF- on  9999 kHz  Journal" +
        QString(45, QLatin1Char(' '));
    QCOMPARE(query::scheduleListLine(four, french), expected);
    QCOMPARE(query::scheduleListLine(five, french).indexOf(" kHz  "), expected.indexOf(" kHz  "));
}

// Every line kind with its widest pieces: fields of bytes that decode to no
// blank, the longest frequency, "??:??" times, and in the schedule list the
// longest date text of every locale. Each line holds exactly its pieces.
void TestRecordTests::linesHoldTheLongestPieces()
{
    auto record = schedule("23:59", "23:59", -32768);
    record.STime = std::numeric_limits<double>::quiet_NaN();
    record.Station.fill('\x80');
    record.ProgName.fill('\x80');
    record.Zone.fill('\xFF');
    const QString euro(ScheduleRecord::StationWidth, QChar(0x20AC));
    const QString zone(ScheduleRecord::ZoneWidth, QChar(0xFF));

    QCOMPARE(query::frequencyLine(record), zone + "  -32768  ??:??-23:59");
    QCOMPARE(query::frequencyResultLine(record), euro + " at ??:?? - 23:59 SMTWTFS " + zone);
    QCOMPARE(query::hourLine(record), "??:?? - 23:59 SMTWTFS  -32768 kHz " + euro);

    const QList<QDate> dates = {QDate(9999, 12, 31), QDate(2026, 1, 1), QDate(100, 10, 20)};
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QVERIFY(locales.size() > 100);
    for (const QLocale& locale : locales) {
        const store::Regional regional(locale);
        QString longest;
        for (const QDate date : dates) {
            const QString text = regional.dateText(store::ole::fromDate(date));
            if (text.size() > longest.size()) {
                longest = text;
                record.SDate = record.EDate = store::ole::fromDate(date);
            }
        }
        QVERIFY2(query::scheduleListLine(record, regional) ==
                     "From " + longest + " until " + longest +
                         "  ??:??-23:59 SMTWTFS on  -32768 kHz  " + euro,
                 qPrintable(locale.name()));
    }
}

void TestRecordTests::sortOrder()
{
    QStringList lines = {"b", "B", "a", "A", "ab", "Radio", "radio"};
    query::sortLines(lines);
    QCOMPARE(lines, (QStringList{"A", "a", "ab", "B", "b", "Radio", "radio"}));
    QCOMPARE(testing::sortedInsertIndex(lines, "a"), 2);
}

// The sort of the long lists (folded texts, sorted eight bytes at a time, by
// counting on long runs) against the plain stable sort, on texts built to meet
// its edges: shared prefixes ending on and around the eight-byte steps, zeros
// and blanks against the end of a text, case pairs, equal texts, characters
// folded above 255 (UTF-16 keys) and a surrogate (the plain sort itself).
void TestRecordTests::fastSortGivesTheListOrder()
{
    const QStringList pieces = {u"Radio "_qs,
                                u"RADIO"_qs,
                                u"radio"_qs,
                                u"12:00 - 13:00 "_qs,
                                u"a"_qs,
                                u"A"_qs,
                                QString(1, QChar(0)),
                                u" "_qs,
                                u"é"_qs,
                                u"É"_qs,
                                u"ß"_qs,
                                u"-"_qs,
                                u"9505"_qs,
                                u"15000"_qs,
                                u"\x7f"_qs,
                                u"ÿ"_qs};
    const QString aboveLatin1 = u"µŒ€"_qs;                      // folded to units above 255
    const QString surrogate = QString::fromUcs4(U"\U0001F4FB"); // a radio sign
    for (const QString& extra : {QString(), aboveLatin1, surrogate}) {
        std::mt19937 random(7);
        QStringList texts;
        for (int i = 0; i < 3000; ++i) { // long enough for the counting sort
            QString text;
            const int count = static_cast<int>(random() % 6);
            for (int k = 0; k < count; ++k)
                text += pieces.at(static_cast<qsizetype>(random() % pieces.size()));
            texts.append(text);
        }
        texts += QStringList{u"radio"_qs, u"Radio"_qs, u"radio"_qs, QString(),
                             u"RADIO"_qs, u"radio"_qs, QString(),   u"a"_qs};
        texts.append(extra);
        // The last few texts (sorted in place, equal ones among them) up to all
        // of them; each text with its place, so that the order of equal texts
        // shows.
        for (const qsizetype count : {qsizetype(2), qsizetype(8), qsizetype(9), texts.size()}) {
            using Item = std::pair<QString, qsizetype>;
            std::vector<Item> items;
            for (qsizetype at = texts.size() - count; at < texts.size(); ++at)
                items.emplace_back(texts.at(at), at);
            std::vector<Item> expected = items;
            std::stable_sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) {
                return query::listLess(a.first, b.first);
            });
            query::sortByText(items, [](const Item& item) -> const QString& { return item.first; });
            QVERIFY2(items == expected, qPrintable(QString::number(count)));
        }
    }
}

QTEST_APPLESS_MAIN(TestRecordTests)
#include "tst_recordfilters.moc"
