// The exports read back by their own readers: libical for the calendar (its
// weekly expansion against the occurrences the schedules define), JSON for
// the receivers' lists, and a CSV reader for the table and gqrx's bookmarks.

#include <algorithm>
#include <iterator>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <libical/ical.h>

#include "export/Exports.h"
#include "favourites/Schedule.h"
#include "store/ScheduleRecord.h"
#include "support/TestSupport.h"

using exports::Format;
using favourites::Schedule;

namespace {

// The day constants are masks built by store::dayBit from the day numbers 1 (Sunday) to 7
// (Saturday), so schedules can combine them with | into one quint8.
constexpr quint8 Sunday = store::dayBit(1);
constexpr quint8 Monday = store::dayBit(2);
constexpr quint8 Wednesday = store::dayBit(4);
constexpr quint8 Friday = store::dayBit(6);
constexpr quint8 Saturday = store::dayBit(7);

// Builds a Schedule the way the importer's record would hold it: makeRecord fills the stored
// fields and Schedule::of turns them into a schedule. The result is dereferenced, so every call
// here assumes the record is accepted. The language defaults to 1, which the CSV test later reads
// back as "en".
Schedule schedule(const QString& station, QDate from, QDate until, quint8 days, qint16 freq,
                  const QString& start, const QString& end, const QString& programme = QString(),
                  const QString& zone = QString(), quint8 langue = 1)
{
    return *Schedule::of(
        testing::makeRecord(station, langue, from, until, days, freq, start, end, programme, zone));
}

// The fixture: a weekly evening broadcast, one split at midnight every day
// (23:00-23:59, then 00:00-01:00 the day after, as the importer stores it),
// one whose only weekday lies outside its dates, an identical copy of the
// first, one valid on a single day, and one with text that needs escaping and
// folding.
std::vector<Schedule> fixture()
{
    // The order of the fixture is relied on by index elsewhere: 0 is the weekly broadcast, 1 and 6
    // are the two halves of the midnight split, 2 is the one that is left out, 3 is the copy of 0,
    // 4 is the single day and 5 is the text to escape. Reordering it breaks those tests.
    return {
        schedule(QStringLiteral("Radio France Int."), QDate(2026, 1, 7), QDate(2026, 3, 28),
                 Monday | Wednesday | Friday, 9790, QStringLiteral("20:00"),
                 QStringLiteral("21:00"), QStringLiteral("FRA"), QStringLiteral("W Africa"), 0),
        schedule(QStringLiteral("Night Owl Radio"), QDate(2026, 1, 1), QDate(2026, 1, 31),
                 store::AllDays, 6070, QStringLiteral("23:00"), QStringLiteral("23:59"),
                 QStringLiteral("USA"), QStringLiteral("N America")),
        schedule(QStringLiteral("Sunday Only"), QDate(2026, 1, 5), QDate(2026, 1, 10), Sunday, 7300,
                 QStringLiteral("10:00"), QStringLiteral("11:00")),
        schedule(QStringLiteral("Radio France Int."), QDate(2026, 1, 7), QDate(2026, 3, 28),
                 Monday | Wednesday | Friday, 9790, QStringLiteral("20:00"),
                 QStringLiteral("21:00"), QStringLiteral("FRA"), QStringLiteral("W Africa"), 0),
        schedule(QStringLiteral("One Day"), QDate(2026, 1, 10), QDate(2026, 1, 10), Saturday, 5000,
                 QStringLiteral("06:00"), QStringLiteral("06:30")),
        schedule(QStringLiteral("Radio Télé; \"Suisse\", Int."), QDate(2026, 1, 1),
                 QDate(2026, 12, 31), Sunday | Saturday, 12345, QStringLiteral("12:00"),
                 QStringLiteral("13:00"),
                 QStringLiteral("Programme en français, avec virgules; et accents éèà"),
                 QStringLiteral("Europe, Afrique du Nord; Proche-Orient")),
        schedule(QStringLiteral("Night Owl Radio"), QDate(2026, 1, 2), QDate(2026, 2, 1),
                 store::AllDays, 6070, QStringLiteral("00:00"), QStringLiteral("01:00"),
                 QStringLiteral("USA"), QStringLiteral("N America")),
    };
}

// The schedules of the fixture that every format writes.
std::vector<Schedule> everWritten(const std::vector<Schedule>& schedules)
{
    // Filters on firstOccurrenceDay. In this fixture only "Sunday Only" has no first occurrence (5
    // to 10 January 2026 holds no Sunday), so six of the seven schedules are kept.
    std::vector<Schedule> kept;
    std::copy_if(
        schedules.begin(), schedules.end(), std::back_inserter(kept),
        [](const Schedule& one) { return favourites::firstOccurrenceDay(one).has_value(); });
    return kept;
}

// A fixed DTSTAMP keeps the calendar bytes deterministic. The UID test depends on that when it
// compares two exports, and it is checked literally as 20260115T120000Z.
const QDateTime Stamp(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);

qint64 epoch(icaltimetype time)
{
    // Converts a libical time to Unix seconds, reading it in UTC, so that lengths and QDateTime
    // values can be computed from it.
    return static_cast<qint64>(icaltime_as_timet_with_zone(time, icaltimezone_get_utc_timezone()));
}

// The occurrences of the calendar's events that start in [from, to) as
// "2026-01-07 20:00-21:00 SUMMARY" in UTC (the end with its day when it falls
// on another), sorted.
QStringList expandCalendar(icalcomponent* calendar, const QDateTime& from, const QDateTime& to)
{
    // Returns a plain list of the occurrences in the window.
    QStringList found;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const icaltimetype end = icalcomponent_get_dtend(event);
        // The duration is taken once from DTSTART and DTEND and added to every occurrence. For
        // example, 23:00 to 23:59 gives 3540 seconds.
        const qint64 length = epoch(end) - epoch(start);
        icalproperty* rruleProperty = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        // A missing RRULE returns a single marker line instead of the occurrences, so the QCOMPARE
        // against the expected week fails and shows why.
        if (!rruleProperty)
            return {QStringLiteral("an event without RRULE")};
        const QString summary = QString::fromUtf8(icalcomponent_get_summary(event));
        // The recurrence is expanded from the event's own DTSTART, so the weekdays and the UNTIL
        // come from what the export wrote and not from the schedule.
        icalrecur_iterator* iterator =
            icalrecur_iterator_new(icalproperty_get_rrule(rruleProperty), start);
        // The iterator returns a null time once the rule is exhausted, for example after its
        // UNTIL.
        for (icaltimetype next = icalrecur_iterator_next(iterator); !icaltime_is_null_time(next);
             next = icalrecur_iterator_next(iterator)) {
            const QDateTime at = QDateTime::fromSecsSinceEpoch(epoch(next), Qt::UTC);
            // Stopping at the window's end relies on the iterator yielding times in ascending
            // order. Occurrences before the window are skipped instead of stopping the loop.
            if (at >= to)
                break;
            if (at < from)
                continue;
            // For example, 2026-01-07 20:00 plus 3600 seconds ends at 21:00 on the same date, so
            // the line shows only "21:00".
            const QDateTime until = at.addSecs(length);
            found.append(
                QStringLiteral("%1-%2 %3")
                    .arg(at.toString(u"yyyy-MM-dd HH:mm"),
                         until.toString(until.date() == at.date() ? u"HH:mm" : u"yyyy-MM-dd HH:mm"),
                         summary));
        }
        // The iterator is freed for each event; the summary was already copied into a QString.
        icalrecur_iterator_free(iterator);
    }
    // Sorting makes the result independent of the order of the events in the file. Duplicates are
    // kept, which is why the two identical records show each occurrence twice.
    found.sort();
    return found;
}

// A small RFC 4180 reader: records of fields; quoted fields may hold commas,
// quotes (doubled) and line breaks. Lines end in CRLF.
std::vector<QStringList> readCsv(const QString& text, bool* wellFormed)
{
    // The reader works as a character-by-character state machine. `quoted` is true between an
    // opening quote and its closing one. `field` collects the current cell and `record` the cells
    // of the current line.
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    *wellFormed = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote. For example, `"b,""c"""` reads
            // as b,"c. The second quote is consumed by ++i.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                // A lone quote closes the quoted part; any characters after it, up to the next
                // comma, are appended to the same field.
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else if (c == u',') {
            record.append(field);
            field.clear();
        } else if (c == u'\r') {
            if (i + 1 >= text.size() || text.at(i + 1) != u'\n')
                *wellFormed = false;
            record.append(field);
            field.clear();
            records.push_back(record);
            record.clear();
            ++i;
        } else if (c == u'\n') {
            *wellFormed = false; // a line end without CR
        } else {
            field += c;
        }
    }
    // Leftover text after the last CRLF means the export did not end its final line, and that
    // counts as malformed.
    if (!field.isEmpty() || !record.isEmpty())
        *wellFormed = false; // the last line has no CRLF
    return records;
}

} // namespace

// Each slot tests one exported format, or a rule shared by all formats, through
// exports::exportSchedules. The _data slots feed rows to the slot of the same name.
class TestExports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void icalReadsBackWithItsWeeks_data();
    void icalReadsBackWithItsWeeks();
    void icalLinesAndIdentities();
    void icalFoldsLinesOfEveryLength_data();
    void icalFoldsLinesOfEveryLength();
    void icalAlarmFollowsTheReminder();
    void occurrencesOfTheFixture();
    void gqrxBookmarks();
    void sdrppKeepsEveryBookmark();
    void kiwiList();
    void csvReadsBack();
    void csvCellsAreNoFormulas_data();
    void csvCellsAreNoFormulas();
    void everyFormatLeavesOutTheSame_data();
    void everyFormatLeavesOutTheSame();
    void textFromTheDataFileIsQuoted_data();
    void textFromTheDataFileIsQuoted();
    void formatNames();
};

// The occurrences of each week, counted by hand from the fixture: the two
// identical records give each of their occurrences twice; "Sunday Only" has
// none.
void TestExports::icalReadsBackWithItsWeeks_data()
{
    // Each row is one week, given by its Monday at 00:00 UTC, with the sorted occurrences expected
    // in that week.
    QTest::addColumn<QDate>("monday");
    QTest::addColumn<QStringList>("occurrences");
    // 2026-01-05 is a Monday. The weekly broadcast's first date, 7 January, is a Wednesday and
    // falls on one of its weekdays. The 00:00 part runs from 2 January, so it already appears on
    // the 5th.
    QTest::newRow("first week: the 7 January start on a Wednesday, the midnight crossing every "
                  "night, the single Saturday")
        << QDate(2026, 1, 5)
        << QStringList{
               "2026-01-05 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-01-05 23:00-23:59 Night Owl Radio 6070 kHz",
               "2026-01-06 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-01-06 23:00-23:59 Night Owl Radio 6070 kHz",
               "2026-01-07 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-01-07 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-01-07 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-01-07 23:00-23:59 Night Owl Radio 6070 kHz",
               "2026-01-08 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-01-08 23:00-23:59 Night Owl Radio 6070 kHz",
               "2026-01-09 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-01-09 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-01-09 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-01-09 23:00-23:59 Night Owl Radio 6070 kHz",
               "2026-01-10 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-01-10 06:00-06:30 One Day 5000 kHz",
               "2026-01-10 12:00-13:00 Radio Télé; \"Suisse\", Int. 12345 kHz",
               "2026-01-10 23:00-23:59 Night Owl Radio 6070 kHz",
               "2026-01-11 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-01-11 12:00-13:00 Radio Télé; \"Suisse\", Int. 12345 kHz",
               "2026-01-11 23:00-23:59 Night Owl Radio 6070 kHz",
           };
    // The 23:00 part ends on 31 January and the 00:00 part on 1 February, so the Sunday, 1
    // February, still holds a 00:00 occurrence but no 23:00 one.
    QTest::newRow(
        "the week the month-long ones end: 23:00 until 31 January, 00:00 until 1 February")
        << QDate(2026, 1, 26)
        << QStringList{
               "2026-01-26 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-01-26 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-01-26 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-01-26 23:00-23:59 Night Owl Radio 6070 kHz",
               "2026-01-27 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-01-27 23:00-23:59 Night Owl Radio 6070 kHz",
               "2026-01-28 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-01-28 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-01-28 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-01-28 23:00-23:59 Night Owl Radio 6070 kHz",
               "2026-01-29 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-01-29 23:00-23:59 Night Owl Radio 6070 kHz",
               "2026-01-30 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-01-30 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-01-30 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-01-30 23:00-23:59 Night Owl Radio 6070 kHz",
               "2026-01-31 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-01-31 12:00-13:00 Radio Télé; \"Suisse\", Int. 12345 kHz",
               "2026-01-31 23:00-23:59 Night Owl Radio 6070 kHz",
               "2026-02-01 00:00-01:00 Night Owl Radio 6070 kHz",
               "2026-02-01 12:00-13:00 Radio Télé; \"Suisse\", Int. 12345 kHz",
           };
    // The weekly broadcast's UNTIL is the start of its last occurrence on Friday 27 March. Its
    // last date, 28 March, adds nothing because Saturday is not one of its days.
    QTest::newRow(
        "the weekly one's last week: Friday 27 March is its last, Saturday 28 is no weekday of it")
        << QDate(2026, 3, 23)
        << QStringList{
               "2026-03-23 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-03-23 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-03-25 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-03-25 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-03-27 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-03-27 20:00-21:00 Radio France Int. 9790 kHz",
               "2026-03-28 12:00-13:00 Radio Télé; \"Suisse\", Int. 12345 kHz",
               "2026-03-29 12:00-13:00 Radio Télé; \"Suisse\", Int. 12345 kHz",
           };
    // After 28 March only the year-long weekend schedule remains.
    QTest::newRow("the week after: only the weekend one")
        << QDate(2026, 3, 30)
        << QStringList{
               "2026-04-04 12:00-13:00 Radio Télé; \"Suisse\", Int. 12345 kHz",
               "2026-04-05 12:00-13:00 Radio Télé; \"Suisse\", Int. 12345 kHz",
           };
    // The weekend schedule runs until 31 December, so Saturday 26 and Sunday 27 December still
    // recur.
    QTest::newRow("the last whole week of the year")
        << QDate(2026, 12, 21)
        << QStringList{
               "2026-12-26 12:00-13:00 Radio Télé; \"Suisse\", Int. 12345 kHz",
               "2026-12-27 12:00-13:00 Radio Télé; \"Suisse\", Int. 12345 kHz",
           };
}

void TestExports::icalReadsBackWithItsWeeks()
{
    QFETCH(QDate, monday);
    QFETCH(QStringList, occurrences);
    // The whole fixture goes in, including the schedule that never takes place, so the counts of
    // what was left out are checked as well.
    const std::vector<Schedule> schedules = fixture();
    const exports::ExportOutput written =
        exports::exportSchedules(Format::Ical, schedules, {.alarmMinutes = {}, .stamp = Stamp});
    // Six written plus one left out accounts for all seven schedules; the one left out is counted
    // under noWeekday.
    QCOMPARE(written.leftOut.total(), 1); // "Sunday Only"
    QCOMPARE(written.leftOut.noWeekday, 1);
    QCOMPARE(written.written, 6);

    // libical parses the exported bytes directly; a null result means the calendar did not parse.
    icalcomponent* calendar = icalparser_parse_string(written.bytes.constData());
    QVERIFY(calendar);
    // One VEVENT for each written schedule. The two halves of the midnight split stay separate
    // events, and so do the two identical records.
    QCOMPARE(icalcomponent_count_components(calendar, ICAL_VEVENT_COMPONENT), 6);
    // The window is [Monday 00:00 UTC, next Monday 00:00 UTC), matching the half-open range
    // expandCalendar uses.
    const QDateTime from(monday, QTime(0, 0), Qt::UTC);
    const QDateTime to = from.addDays(7);
    const QStringList fromCalendar = expandCalendar(calendar, from, to);
    // The calendar can be freed before comparing, because the occurrences were already copied into
    // QStrings.
    icalcomponent_free(calendar);
    QCOMPARE(fromCalendar, occurrences);
}

void TestExports::icalLinesAndIdentities()
{
    // The vector is not const because it is reordered later to check that UIDs do not depend on
    // position.
    std::vector<Schedule> schedules = fixture();
    const QByteArray bytes =
        exports::exportSchedules(Format::Ical, schedules, {.alarmMinutes = {}, .stamp = Stamp})
            .bytes;
    QVERIFY(bytes.endsWith("\r\n"));
    QVERIFY(!bytes.contains("\r\n\r\n"));
    bool folded = false;
    // Splitting on LF leaves an empty last element after the final CRLF, so an empty line is
    // allowed.
    for (const QByteArray& line : bytes.split('\n')) {
        QVERIFY2(line.isEmpty() || line.endsWith('\r'), line.constData());
        // RFC 5545 limits a content line to 75 octets, not counting the line break.
        QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
        folded = folded || line.startsWith(' ');
    }
    // At least one line must be folded; schedule 5's long summary and description ensure that
    // folding is exercised.
    QVERIFY(folded);
    QVERIFY(bytes.contains("DTSTAMP:20260115T120000Z"));
    QVERIFY(bytes.contains("DTSTART:20260107T200000Z"));
    QVERIFY(bytes.contains("DTEND:20260107T210000Z"));
    // UNTIL is the start of the last occurrence, 27 March at 20:00, not the schedule's last date
    // of 28 March.
    QVERIFY(bytes.contains("RRULE:FREQ=WEEKLY;UNTIL=20260327T200000Z;BYDAY=MO,WE,FR"));
    // Each half of the midnight split keeps its own start: 1 January at 23:00 and 2 January at
    // 00:00.
    QVERIFY(bytes.contains("DTSTART:20260101T230000Z"));
    QVERIFY(bytes.contains("DTEND:20260101T235900Z"));
    QVERIFY(bytes.contains("DTSTART:20260102T000000Z"));
    QVERIFY(bytes.contains("DTEND:20260102T010000Z"));
    // The schedule that never takes place is absent from the calendar text entirely.
    QVERIFY(!bytes.contains("Sunday Only"));

    // The text comes back as it was written.
    icalcomponent* calendar = icalparser_parse_string(bytes.constData());
    // The three lists follow the order of the events in the file, which follows the order of the
    // written schedules.
    QStringList summaries, descriptions, uids;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        summaries.append(QString::fromUtf8(icalcomponent_get_summary(event)));
        descriptions.append(QString::fromUtf8(icalcomponent_get_description(event)));
        uids.append(QString::fromUtf8(icalcomponent_get_uid(event)));
    }
    icalcomponent_free(calendar);
    QVERIFY(summaries.contains(QStringLiteral("Radio Télé; \"Suisse\", Int. 12345 kHz")));
    // The zone was cut to its field's 32 characters.
    QCOMPARE(schedules.at(5).zone, QStringLiteral("Europe, Afrique du Nord; Proche-"));
    QVERIFY(descriptions.contains(schedules.at(5).programme + QStringLiteral(", ") +
                                  schedules.at(5).zone));
    // The summary is the station followed by "<frequency> kHz", and the description is the
    // programme and zone joined by ", ".
    QCOMPARE(summaries.first(), QStringLiteral("Radio France Int. 9790 kHz"));
    QCOMPARE(descriptions.first(), QStringLiteral("FRA, W Africa"));

    // The UIDs: distinct, the identical records told apart by their rank, and
    // the same in another export where the records stand elsewhere.
    QCOMPARE(QSet<QString>(uids.begin(), uids.end()).size(), uids.size());
    // With "Sunday Only" left out, event 0 is schedule 0 and event 2 is schedule 3, its identical
    // copy. They share the part before the first '-' and differ only in the rank suffix.
    QVERIFY(uids.at(0).endsWith(QStringLiteral("-1@kelvoran")));
    QVERIFY(uids.at(2).endsWith(QStringLiteral("-2@kelvoran")));
    QCOMPARE(uids.at(0).section(u'-', 0, 0), uids.at(2).section(u'-', 0, 0));
    // Swapping two schedules moves their events. Every old UID is still found, so a UID depends on
    // the record and its rank among identical ones, not on where it stands in the list.
    std::swap(schedules.at(1), schedules.at(5));
    const QByteArray again =
        exports::exportSchedules(Format::Ical, schedules, {.alarmMinutes = {}, .stamp = Stamp})
            .bytes;
    for (const QString& uid : uids)
        QVERIFY2(again.contains(uid.toUtf8()), qPrintable(uid));
}

// Each row repeats one non-ASCII letter whose UTF-8 length differs, so every possible octet offset
// of a fold is reached.
void TestExports::icalFoldsLinesOfEveryLength_data()
{
    QTest::addColumn<QString>("letter");
    QTest::newRow("two octets a letter") << QStringLiteral("é");
    QTest::newRow("three octets a letter") << QStringLiteral("€");
}

// Descriptions of every length in octets that a programme can have (up to 52
// letters of one, two or three octets, with no blank where libical would
// rather fold): whichever octet a fold falls on, every line ends with CRLF
// (no bare CR or LF: never a fold between the two), holds at most 75 octets,
// splits no character, and the text unfolds to what was written.
void TestExports::icalFoldsLinesOfEveryLength()
{
    QFETCH(QString, letter);
    // The programme can be at most this many characters, the width of the stored field.
    constexpr int Width = store::ScheduleRecord::ProgNameWidth;
    for (int wide = 0; wide <= Width; ++wide) {
        // plain starts at 1 when wide is 0, so the programme is never empty. The pair covers every
        // mix with wide + plain up to Width.
        for (int plain = wide == 0 ? 1 : 0; wide + plain <= Width; ++plain) {
            const QString programme = letter.repeated(wide) + QStringLiteral("a").repeated(plain);
            const std::vector<Schedule> schedules{
                schedule(QStringLiteral("Radio"), QDate(2026, 1, 7), QDate(2026, 3, 28), Monday,
                         9790, QStringLiteral("20:00"), QStringLiteral("21:00"), programme)};
            // An alarm is requested so that the VALARM lines are also part of the text being
            // folded.
            const QByteArray bytes = exports::exportSchedules(Format::Ical, schedules,
                                                              {.alarmMinutes = 5, .stamp = Stamp})
                                         .bytes;
            const QByteArray where =
                QByteArray::number(wide) + " and " + QByteArray::number(plain) + ": ";
            QVERIFY2(bytes.endsWith("\r\n"), where.constData());
            // Dropping the final CRLF makes the last piece the only one without a trailing CR;
            // every other piece must end in CR, otherwise a bare LF was written.
            const QList<QByteArray> lines = bytes.chopped(2).split('\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const bool last = i + 1 == lines.size();
                QVERIFY2(last || lines[i].endsWith('\r'),
                         (where + "a bare LF after " + lines[i]).constData());
                const QByteArray line = last ? lines[i] : lines[i].chopped(1);
                QVERIFY2(!line.contains('\r'), (where + "a bare CR in " + line).constData());
                QVERIFY2(line.size() <= 75, (where + line).constData());
                // A continuation byte never starts a folded line's text.
                QVERIFY2(!line.startsWith(' ') || line.size() < 2 ||
                             (static_cast<unsigned char>(line[1]) & 0xC0) != 0x80,
                         (where + "a split character: " + line).constData());
            }
            // Removing each "CRLF space" unfolds the text as RFC 5545 defines. The copy is needed
            // because replace works in place and bytes is const.
            const QString unfolded = QString::fromUtf8(QByteArray(bytes).replace("\r\n ", ""));
            // Matching the whole line between two CRLFs shows that unfolding neither lost nor
            // added an octet.
            QVERIFY2(unfolded.contains(QStringLiteral("\r\nDESCRIPTION:") + programme +
                                       QStringLiteral("\r\n")),
                     where.constData());
        }
    }
}

void TestExports::icalAlarmFollowsTheReminder()
{
    // Only the weekly broadcast is exported, so any VALARM in the text belongs to it.
    const std::vector<Schedule> schedules{fixture().front()};
    const QByteArray plain =
        exports::exportSchedules(Format::Ical, schedules, {.alarmMinutes = {}, .stamp = Stamp})
            .bytes;
    QVERIFY(!plain.contains("VALARM"));
    const QByteArray five =
        exports::exportSchedules(Format::Ical, schedules, {.alarmMinutes = 5, .stamp = Stamp})
            .bytes;
    // An alarm of 5 minutes becomes a display alarm triggered 5 minutes before the start.
    QVERIFY(five.contains("BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\n"));
    const QByteArray ninety =
        exports::exportSchedules(Format::Ical, schedules, {.alarmMinutes = 90, .stamp = Stamp})
            .bytes;
    // 90 minutes is written as one hour and thirty minutes, not as PT90M.
    QVERIFY(ninety.contains("TRIGGER:-PT1H30M"));

    // A broadcast split at midnight is reminded once, before its 23:00 part:
    // the 00:00 part, on the air since 23:00, has no alarm of its own.
    const std::vector<Schedule> all = fixture();
    // Schedules 1 and 6 are the 23:00 and 00:00 halves of the same broadcast.
    const QByteArray split = exports::exportSchedules(Format::Ical, {all.at(1), all.at(6)},
                                                      {.alarmMinutes = 5, .stamp = Stamp})
                                 .bytes;
    icalcomponent* calendar = icalparser_parse_string(split.constData());
    QVERIFY(calendar);
    QStringList alarmed;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        // Only the presence of a VALARM inside each event is checked; its DTSTART records which
        // event has one.
        if (icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT))
            alarmed.append(
                QString::fromUtf8(icaltime_as_ical_string(icalcomponent_get_dtstart(event))));
    }
    icalcomponent_free(calendar);
    // Only the 23:00 half, starting on 1 January, carries an alarm.
    QCOMPARE(alarmed, QStringList{QStringLiteral("20260101T230000Z")});
}

void TestExports::occurrencesOfTheFixture()
{
    const std::vector<Schedule> schedules = fixture();
    // The first date, 7 January, is a Wednesday and one of its days. The last date, 28 March, is a
    // Saturday, so the last occurrence falls back to Friday the 27th.
    QCOMPARE(favourites::firstOccurrenceDay(schedules.at(0)), QDate(2026, 1, 7));
    QCOMPARE(favourites::lastOccurrenceDay(schedules.at(0)), QDate(2026, 3, 27));
    // Schedule 2's dates, Monday 5 to Saturday 10 January, contain no Sunday.
    QCOMPARE(favourites::firstOccurrenceDay(schedules.at(2)), std::nullopt);
    // A schedule valid on a single Saturday, which is its day, has that day as its last
    // occurrence.
    QCOMPARE(favourites::lastOccurrenceDay(schedules.at(4)), QDate(2026, 1, 10));
    // Ending at 00:00, or not after the start, is never on the air, as the
    // main window reads it.
    for (const char* end : {"00:00", "11:00", "12:00"}) {
        const Schedule never =
            schedule(QStringLiteral("Never"), QDate(2026, 1, 1), QDate(2026, 1, 31), store::AllDays,
                     6000, QStringLiteral("12:00"), QString::fromLatin1(end));
        // All three must agree: neverOnAir is set, no date takes place, and there is no first
        // occurrence.
        QVERIFY2(never.neverOnAir(), end);
        QVERIFY2(!never.takesPlaceOn(QDate(2026, 1, 3)), end);
        QCOMPARE(favourites::firstOccurrenceDay(never), std::nullopt);
    }
}

void TestExports::gqrxBookmarks()
{
    // gqrx takes the fixture as it is; the schedule with no occurrence is dropped by the export
    // itself.
    const QString text = QString::fromUtf8(exports::exportSchedules(Format::Gqrx, fixture()).bytes);
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.at(0), QStringLiteral("# Tag name ; color"));
    QCOMPARE(lines.at(1), QStringLiteral("Kelvoran ; #c0c0ff"));
    QCOMPARE(lines.at(2), QString());
    QCOMPARE(lines.at(3), QStringLiteral("# Frequency ; Name ; Modulation ; Bandwidth; Tags"));
    QStringList rows = lines.mid(4);
    // The text ends in LF, so splitting leaves an empty last element, which is removed before the
    // rows are counted.
    QCOMPARE(rows.takeLast(), QString());
    QCOMPARE(rows.size(), 6);
    QStringList first;
    for (const QString& field : rows.first().split(u';'))
        first.append(field.trimmed());
    // The frequency is written in Hz (9790 kHz becomes 9790000), the name is the station followed
    // by its UTC hours with a Z, and the fields are trimmed because the separators are padded with
    // blanks.
    QCOMPARE(
        first,
        (QStringList{QStringLiteral("9790000"), QStringLiteral("Radio France Int. 20:00-21:00Z"),
                     QStringLiteral("AM"), QStringLiteral("10000"), QStringLiteral("Kelvoran")}));
    // Every row has exactly five fields, so no text from the data adds a semicolon.
    for (const QString& row : rows)
        QCOMPARE(row.split(u';').size(), 5);
    // Row 4 is schedule 5. Its semicolon became a comma so that the row still splits into five
    // fields.
    QCOMPARE(rows.at(4).split(u';').at(1).trimmed(),
             QStringLiteral("Radio Télé, \"Suisse\", Int. 12:00-13:00Z"));
}

void TestExports::sdrppKeepsEveryBookmark()
{
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(exports::exportSchedules(Format::Sdrpp, fixture()).bytes, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject bookmarks = document.object().value(QStringLiteral("bookmarks")).toObject();
    // Bookmarks are keyed by name, so the identical copy only survives because it gets a distinct
    // key, which gives six entries.
    QCOMPARE(bookmarks.size(), 6);
    const QJsonObject first =
        bookmarks.value(QStringLiteral("Radio France Int. 9790 kHz 20:00")).toObject();
    // The frequency is stored in Hz, like gqrx's.
    QCOMPARE(first.value(QStringLiteral("frequency")).toDouble(), 9790000.0);
    QCOMPARE(first.value(QStringLiteral("bandwidth")).toInt(), 10000);
    QCOMPARE(first.value(QStringLiteral("mode")).toInt(), 2);
    // The second identical record gets " (2)" after the same name instead of replacing the first.
    QVERIFY(bookmarks.contains(QStringLiteral("Radio France Int. 9790 kHz 20:00 (2)")));
}

void TestExports::kiwiList()
{
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(exports::exportSchedules(Format::Kiwi, fixture()).bytes, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray dx = document.object().value(QStringLiteral("dx")).toArray();
    // Each written schedule is one entry, given as an array of five values.
    QCOMPARE(dx.size(), 6);
    double previous = 0;
    for (const QJsonValue& value : dx) {
        const QJsonArray entry = value.toArray();
        QCOMPARE(entry.size(), 5);
        // Entries come sorted by frequency, non-decreasing. The order is 5000, 6070, 6070, 9790,
        // 9790, 12345, which fixes the indexes used below.
        QVERIFY(entry.at(0).toDouble() >= previous);
        previous = entry.at(0).toDouble();
        QCOMPARE(entry.at(1).toString(), QStringLiteral("AM"));
    }
    // 5000 kHz first: Saturday only, 06:00 to 06:30.
    const QJsonArray first = dx.at(0).toArray();
    QCOMPARE(first.at(2).toString(), QStringLiteral("One Day"));
    const QJsonObject times = first.at(4).toObject();
    QCOMPARE(times.value(QStringLiteral("T3")).toInt(), 1);
    // The start and end times are numbers of the form HHMM, so 06:00 becomes 600 and 06:30 becomes
    // 630.
    QCOMPARE(times.value(QStringLiteral("b0")).toInt(), 600);
    QCOMPARE(times.value(QStringLiteral("e0")).toInt(), 630);
    // The day mask here differs from store's: Saturday alone is 2.
    QCOMPARE(times.value(QStringLiteral("d0")).toInt(), 2);
    // Monday, Wednesday and Friday: 64 + 16 + 4.
    const QJsonArray france = dx.at(3).toArray();
    QCOMPARE(france.at(0).toInt(), 9790);
    QCOMPARE(france.at(3).toString(), QStringLiteral("FRA, W Africa"));
    QCOMPARE(france.at(4).toObject().value(QStringLiteral("d0")).toInt(), 84);
    QCOMPARE(france.at(4).toObject().value(QStringLiteral("b0")).toInt(), 2000);
    // Every day: 127.
    QCOMPARE(dx.at(1).toArray().at(4).toObject().value(QStringLiteral("d0")).toInt(), 127);
}

void TestExports::csvReadsBack()
{
    // The expected rows come from the schedules that have an occurrence, in fixture order; the
    // export itself is given the whole fixture.
    const std::vector<Schedule> schedules = everWritten(fixture());
    bool wellFormed = false;
    const std::vector<QStringList> records = readCsv(
        QString::fromUtf8(exports::exportSchedules(Format::Csv, fixture()).bytes), &wellFormed);
    QVERIFY(wellFormed);
    // One header line plus one line for each written schedule.
    QCOMPARE(records.size(), schedules.size() + 1);
    QCOMPARE(records.at(0).join(u','),
             QStringLiteral("station,frequency_khz,start_utc,end_utc,days,first_day,last_day,"
                            "language,programme,zone"));
    // The dates are the schedule's own first and last dates, so 28 March appears here even though
    // the calendar ends on the 27th. Language 0 is written as "fr".
    QCOMPARE(records.at(1),
             (QStringList{QStringLiteral("Radio France Int."), QStringLiteral("9790"),
                          QStringLiteral("20:00"), QStringLiteral("21:00"),
                          QStringLiteral("Mon Wed Fri"), QStringLiteral("2026-01-07"),
                          QStringLiteral("2026-03-28"), QStringLiteral("fr"), QStringLiteral("FRA"),
                          QStringLiteral("W Africa")}));
    // Row i matches written schedule i - 1 because the header comes first.
    for (std::size_t i = 1; i < records.size(); ++i) {
        const QStringList& record = records.at(i);
        const Schedule& schedule = schedules.at(i - 1);
        QCOMPARE(record.size(), 10);
        QCOMPARE(record.at(0), schedule.station);
        QCOMPARE(record.at(1).toInt(), schedule.freqKhz);
        QCOMPARE(QDate::fromString(record.at(5), Qt::ISODate), schedule.firstDay);
        QCOMPARE(QDate::fromString(record.at(6), Qt::ISODate), schedule.lastDay);
        QCOMPARE(record.at(8), schedule.programme);
        QCOMPARE(record.at(9), schedule.zone);
    }
    // Language 1, the helper's default, is written as "en", and a schedule on every day lists all
    // seven days starting with Sunday.
    QCOMPARE(records.at(2).at(7), QStringLiteral("en"));
    QCOMPARE(records.at(2).at(4), QStringLiteral("Sun Mon Tue Wed Thu Fri Sat"));
}

void TestExports::csvCellsAreNoFormulas_data()
{
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("programme");
    QTest::addColumn<QString>("zone");
    // The expected cells are the ones that can carry text from the data file, plus the days cell,
    // which must stay unprefixed.
    QTest::addColumn<QStringList>("cells"); // station, days, programme, zone as read back
    // A cell starting with =, @, + or - gets a leading apostrophe, so spreadsheets show it as
    // text.
    QTest::newRow("a formula as the station, an off Sunday")
        << "=1+2*3"
        << "FRA"
        << "Europe" << QStringList{"'=1+2*3", "Mon Tue Wed Thu Fri Sat", "FRA", "Europe"};
    QTest::newRow("a function as the zone")
        << "Radio"
        << ""
        << "@SUM(A1:A9)" << QStringList{"Radio", "Mon Tue Wed Thu Fri Sat", "", "'@SUM(A1:A9)"};
    QTest::newRow("plus and minus as the programme and the zone")
        << "Radio"
        << "+33 news"
        << "-W Africa"
        << QStringList{"Radio", "Mon Tue Wed Thu Fri Sat", "'+33 news", "'-W Africa"};
    // Only the first character is checked, so a sign inside the text is left as it is.
    QTest::newRow("inside the text, a sign is text")
        << "Radio 1+1"
        << "A=B"
        << "N-S" << QStringList{"Radio 1+1", "Mon Tue Wed Thu Fri Sat", "A=B", "N-S"};
}

void TestExports::csvCellsAreNoFormulas()
{
    QFETCH(QString, station);
    QFETCH(QString, programme);
    QFETCH(QString, zone);
    QFETCH(QStringList, cells);
    // All days except Sunday gives a days cell starting with "Mon", a letter, so it never needs
    // the prefix.
    const quint8 offOnSunday = store::AllDays & ~Sunday;
    const std::vector<Schedule> schedules{schedule(station, QDate(2026, 1, 1), QDate(2026, 3, 28),
                                                   offOnSunday, 9790, QStringLiteral("20:00"),
                                                   QStringLiteral("21:00"), programme, zone)};
    bool wellFormed = false;
    const std::vector<QStringList> records = readCsv(
        QString::fromUtf8(exports::exportSchedules(Format::Csv, schedules).bytes), &wellFormed);
    QVERIFY(wellFormed);
    // Exactly the header and the one schedule, so a prefix never breaks a record into several
    // lines.
    QCOMPARE(records.size(), std::size_t(2));
    const QStringList& row = records.at(1);
    QCOMPARE((QStringList{row.at(0), row.at(4), row.at(8), row.at(9)}), cells);
}

void TestExports::everyFormatLeavesOutTheSame_data()
{
    QTest::addColumn<int>("freq");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QDate>("until");
    QTest::addColumn<quint8>("days");
    QTest::addColumn<QString>("reason");
    const QDate until(2026, 3, 28);
    // The lambda returns the row so the streamed values all go into it.
    const auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
    // The start used in the test is 11:00, so an end of 10:00 comes before it.
    row("ends before it starts") << 9650 << "10:00" << until << store::AllDays
                                 << "1 schedule left out: it ends when or before it starts, so it "
                                    "is never on the air";
    row("ends when it starts") << 9650 << "11:00" << until << store::AllDays
                               << "1 schedule left out: it ends when or before it starts, so it is "
                                  "never on the air";
    // An end of 00:00 is treated as never on the air, not as midnight of the next day.
    row("ends at 00:00") << 9650 << "00:00" << until << store::AllDays
                         << "1 schedule left out: it ends when or before it starts, so it is "
                            "never on the air";
    row("a negative frequency") << -9650 << "12:00" << until << store::AllDays
                                << "1 schedule left out: its frequency is 0 kHz or below";
    row("a frequency of 0") << 0 << "12:00" << until << store::AllDays
                            << "1 schedule left out: its frequency is 0 kHz or below";
    // 3026 is past the year limit named in the reason, so the schedule is left out for its date.
    row("typed 3026 for 2026") << 9650 << "12:00" << QDate(3026, 3, 28) << store::AllDays
                               << "1 schedule left out: it takes place after the year 2999, which "
                                  "calendars do not hold";
    // 1 to 3 January 2026 runs from Thursday to Saturday, so it has no Sunday.
    row("its only weekday outside its dates")
        << 9650 << "12:00" << QDate(2026, 1, 3) << Sunday
        << "1 schedule left out: none of its weekdays lies between its dates, so it is never on "
           "the air";
}

void TestExports::everyFormatLeavesOutTheSame()
{
    QFETCH(int, freq);
    QFETCH(QString, end);
    QFETCH(QDate, until);
    QFETCH(quint8, days);
    QFETCH(QString, reason);
    // 2026-01-01 is a Thursday.
    const std::vector<Schedule> schedules{schedule(QStringLiteral("Left Out"), QDate(2026, 1, 1),
                                                   until, days, static_cast<qint16>(freq),
                                                   QStringLiteral("11:00"), end),
                                          fixture().front()};
    // Every name is resolved through formatNamed and dereferenced; formatNames checks that each
    // name resolves.
    for (const QString& name : exports::formatNames()) {
        const exports::ExportOutput output = exports::exportSchedules(
            *exports::formatNamed(name), schedules, {.alarmMinutes = 5, .stamp = Stamp});
        QVERIFY2(!output.bytes.contains("Left Out"), qPrintable(name));
        QVERIFY2(output.bytes.contains("Radio France Int."), qPrintable(name));
        QCOMPARE(output.written, 1);
        // leftOutLines gives one sentence for each reason counted, so exactly one reason must be
        // present for the single schedule left out.
        QCOMPARE(exports::leftOutLines(output.leftOut), QStringList{reason});
    }
}

void TestExports::textFromTheDataFileIsQuoted_data()
{
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("shown");
    // The expected text writes each control character as a visible backslash escape.
    QTest::newRow("line ends") << QStringLiteral("Evil\r\nRadio\n") << "Evil\\r\\nRadio\\n";
    QTest::newRow("NUL") << (QStringLiteral("Ev") + QChar(u'\0') + QStringLiteral("il Radio"))
                         << "Ev\\x00il Radio";
    QTest::newRow("escape sequence")
        << QStringLiteral("\x1b]0:pwned\x07Radio") << "\\x1b]0:pwned\\x07Radio";
}

void TestExports::textFromTheDataFileIsQuoted()
{
    QFETCH(QString, station);
    QFETCH(QString, shown);
    Schedule hostile = fixture().front();
    hostile.station = station;
    // The tab in the zone is a second control character, placed in a different field from the
    // station.
    hostile.zone = QStringLiteral("Zone\tTab");
    for (const QString& name : exports::formatNames()) {
        const QByteArray bytes = exports::exportSchedules(*exports::formatNamed(name), {hostile},
                                                          {.alarmMinutes = {}, .stamp = Stamp})
                                     .bytes;
        // No format may emit a control byte other than the line breaks it uses itself.
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            QVERIFY2(byte >= 0x20 || c == '\n' || c == '\r', qPrintable(name));
        }
        // gqrx: one bookmark, one line.
        if (name == u"gqrx") {
            // After skipping empty lines, gqrx has three header lines and one bookmark. A fifth
            // line would mean a line break from the data ended up in the output.
            const QStringList lines = QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 4);
            QVERIFY2(lines.last().contains(shown), qPrintable(lines.last()));
        }
    }
    // The calendar keeps the whole text, quoted.
    const QByteArray calendarText =
        exports::exportSchedules(Format::Ical, {hostile}, {.alarmMinutes = {}, .stamp = Stamp})
            .bytes;
    icalcomponent* calendar = icalparser_parse_string(calendarText.constData());
    QVERIFY(calendar);
    icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    QVERIFY(event);
    const QString summary = QString::fromUtf8(icalcomponent_get_summary(event));
    icalcomponent_free(calendar);
    // The summary libical reads back is the escaped station followed by the frequency, so the
    // escapes survive the calendar's own quoting.
    QCOMPARE(summary, shown + QStringLiteral(" 9790 kHz"));
}

void TestExports::formatNames()
{
    // The order of the names is fixed: calendar first, CSV last.
    QCOMPARE(exports::formatNames(),
             (QStringList{QStringLiteral("ical"), QStringLiteral("gqrx"), QStringLiteral("sdrpp"),
                          QStringLiteral("kiwi"), QStringLiteral("csv")}));
    // Each name maps to a format and back to the same name.
    for (const QString& name : exports::formatNames())
        QCOMPARE(exports::formatName(*exports::formatNamed(name)), name);
    // The lookup is case-sensitive, so an upper-case name finds no format.
    QCOMPARE(exports::formatNamed(QStringLiteral("ICAL")), std::nullopt);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestExports)
#include "tst_exports.moc"
