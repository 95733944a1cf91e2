// The import of published EiBi schedules: each rule on one row, a hand-made
// excerpt as a whole file, the real B25 file against counts made here, and the
// command line.

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

#include <csignal>
#include <QtGlobal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "import/EibiImport.h"
#include "import/ProgrammeText.h"
#include "import/Season.h"
#include "import/SiteTable.h"
#include "query/EntryChecks.h"
#include "query/RecordFilters.h"
#include "store/OleDate.h"
#include "store/ScheduleStore.h"
#include "store/TextForms.h"
#include "store/WriterLock.h"
#include "support/CliProcess.h"
#include "support/TestSupport.h"

using eibi::EibiImport;
using eibi::ImportRun;
using FailureKind = std::optional<base::ErrorKind>;
using eibi::ImportSummary;
using eibi::Season;

namespace {

// The kind of an import's failure; none for a success.
FailureKind failureOf(const ImportRun& run)
{
    // An ImportRun converts to true on success; the result is then empty, else the kind of the
    // error, so a test compares it with FailureKind() and a mismatch prints the kind.
    return run ? FailureKind() : FailureKind(run.error().kind);
}

// The header row of a schedule file: eleven column names, each followed by a colon and a number.
// Test rows are appended after a CRLF; refusedFiles shows that a file whose first line differs
// from this form is refused.
const QByteArray Header = "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;"
                          "Remarks:135;P:35;Start:60;Stop:60;";

QString dataPath(const QString& name)
{
    // IMPORT_DATA_DIR is joined to "/" by string literal concatenation, so it must be a literal,
    // and name is taken relative to the test data folder.
    return QStringLiteral(IMPORT_DATA_DIR "/") + name;
}

QString trimmedEnd(const QString& text)
{
    // Only U+0020 spaces are cut from the end; leading spaces, tabs and other whitespace stay, so
    // a comparison still sees them.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

QString dateOf(double value)
{
    // When store::ole::toDate gives no date the text "no date" takes its place, so a missing date
    // shows up in a failed comparison instead of an empty field.
    const std::optional<QDate> date = store::ole::toDate(value);
    return date ? date->toString(Qt::ISODate) : QStringLiteral("no date");
}

// A record in one readable line: station | freq | start-end | days | from..until
// | language | programme | zone.
QString describe(const store::ScheduleRecord& record)
{
    // Langue 0 is shown as fr and 1 as en; any other value appears as its number, so an unexpected
    // code stays visible: Langue 5 gives "... | 5 | ...".
    return QStringList{trimmedEnd(store::fullText(record.Station)),
                       QString::number(record.Freq),
                       store::timeText(record.STime) + u'-' + store::timeText(record.ETime),
                       store::daysText(record.Days),
                       dateOf(record.SDate) + QStringLiteral("..") + dateOf(record.EDate),
                       record.Langue == 0   ? QStringLiteral("fr")
                       : record.Langue == 1 ? QStringLiteral("en")
                                            : QString::number(record.Langue),
                       trimmedEnd(store::fullText(record.ProgName)),
                       trimmedEnd(store::fullText(record.Zone))}
        .join(QStringLiteral(" | "));
}

QStringList describe(const std::vector<store::ScheduleRecord>& records)
{
    QStringList lines;
    for (const store::ScheduleRecord& record : records)
        lines << describe(record);
    return lines;
}

eibi::ImportOptions options(const QString& season, const QString& languages = u"fr,en"_qs)
{
    // Season::fromName is dereferenced unchecked, so callers pass only names it knows. contains()
    // on the whole string means "fr,en" sets both languages, "en" only English and "de" neither.
    eibi::ImportOptions result{*Season::fromName(season)};
    result.french = languages.contains(u"fr");
    result.english = languages.contains(u"en");
    return result;
}

// Imports a file of the header and one row (Latin-1).
EibiImport importRow(const QString& row, const QString& season, const QString& languages)
{
    EibiImport import(options(season, languages));
    const store::Result<> read = import.read(Header + "\r\n" + row.toLatin1() + "\r\n");
    // A refused header stops the whole run instead of failing one check, since every row test
    // depends on it being read.
    if (!read)
        qFatal("header refused: %s", qPrintable(read.message()));
    return import;
}

// Writes a data file of one record into `folder`; gives its bytes.
QByteArray writeKeptRecord(const QString& folder)
{
    // One record, station Kept on 6070 kHz from 06:00 to 07:00 every day of 2025, that must stay
    // untouched: tests compare the returned bytes with the file after a failed import.
    testing::writeDataFile(
        folder, {testing::makeRecord(u"Kept"_qs, 1, QDate(2025, 1, 1), QDate(2025, 12, 31),
                                     testing::AllDays, 6070, u"06:00"_qs, u"07:00"_qs)});
    return testing::readBytes(folder + QStringLiteral("/Kelvo.Dat"));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // qFatal ends the whole test program: a missing input file is no result of the code under
    // test.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A write of fewer bytes than given counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// ---- An independent reading of the real file, for its figures --------------

// Weekdays of a days field as a set of Qt day numbers (Monday 1 .. Sunday 7);
// nullopt for the irregular forms.
std::optional<std::set<int>> weekdays(const QString& days)
{
    // The names stand in Qt's order from Monday at index 0, so indexOf + 1 is the Qt day number,
    // and an unknown name gives -1 + 1 = 0.
    static const QStringList names{u"Mo"_qs, u"Tu"_qs, u"We"_qs, u"Th"_qs,
                                   u"Fr"_qs, u"Sa"_qs, u"Su"_qs};
    std::set<int> result;
    // An empty days field means every day.
    if (days.isEmpty())
        return std::set<int>{1, 2, 3, 4, 5, 6, 7};
    static const QRegularExpression digits(u"^[1-7]+$"_qs);
    // Digits alone: "1247" gives {1, 2, 4, 7}. A 0 fails the pattern and, being no day name
    // either, makes the field irregular: "105" gives nullopt.
    if (digits.match(days).hasMatch()) {
        for (const QChar c : days)
            result.insert(c.digitValue());
        return result;
    }
    // Otherwise the field is a comma list whose parts are each a range or a run of names; one part
    // of any other form, as in "Mo-" or "Mo,Xy", makes the whole field irregular.
    for (const QString& part : days.split(u',')) {
        static const QRegularExpression range(u"^([A-Z][a-z])-([A-Z][a-z])$"_qs);
        static const QRegularExpression run(u"^([A-Z][a-z])+$"_qs);
        if (const QRegularExpressionMatch m = range.match(part); m.hasMatch()) {
            const int from = int(names.indexOf(m.captured(1))) + 1;
            const int to = int(names.indexOf(m.captured(2))) + 1;
            if (from == 0 || to == 0)
                return std::nullopt;
            // The range steps by d % 7 + 1, so it wraps from Sunday to Monday: "We-Mo" gives 3, 4,
            // 5, 6, 7, 1. A range from a day to itself gives that day alone.
            for (int d = from;; d = d % 7 + 1) {
                result.insert(d);
                if (d == to)
                    break;
            }
        } else if (run.match(part).hasMatch()) {
            // A run is read two letters at a time: "SaSu" gives {6, 7}.
            for (int i = 0; i < part.size(); i += 2) {
                const int d = int(names.indexOf(part.mid(i, 2))) + 1;
                if (d == 0)
                    return std::nullopt;
                result.insert(d);
            }
        } else {
            return std::nullopt;
        }
    }
    return result;
}

// One French or English row of the real file that the import should keep.
struct Broadcast
{
    // The station as written in the file, not trimmed.
    QString station;
    // kHz rounded as countRealFile rounds it below.
    int freq = 0;
    int start = 0; // minutes
    int end = 0;   // minutes, 1440 for "2400"
    // Qt day numbers, Monday 1 to Sunday 7.
    std::set<int> days;
    // First and last day on the air, both included.
    QDate from;
    QDate until;
};

struct Expected
{
    // Data rows, the header not counted.
    int rowsRead = 0;
    int neither = 0; // no "F" or "E" among the language codes
    int inactive = 0;
    int summerOnly = 0;
    int utility = 0;     // in an aeronautical or maritime band
    int utilityName = 0; // elsewhere, named for a mode or a utility service
    // Rows of each irregular days form, keyed by the form's text, such as "irr".
    std::map<QString, int> irregular;
    // Rows whose key matched an earlier row's key.
    int duplicates = 0;
    int imported = 0;
    // Records the kept rows give: one per row, two for a row crossing midnight.
    int records = 0;
    std::vector<Broadcast> broadcasts;
};

// Day and month of a "DDMM" field placed in season B25 (October 2025 to March 2026).
std::optional<QDate> b25Date(QString text, QDate fallback)
{
    // A trailing last-heard mark in brackets is dropped first: "1001[0125]" becomes "1001". An
    // empty field gives fallback, the season's own bound.
    text.remove(QRegularExpression(u"\\[\\d{4}\\]$"_qs));
    if (text.isEmpty())
        return fallback;
    const int day = text.left(2).toInt();
    const int month = text.mid(2).toInt();
    // Months July to December fall in 2025, January to June in 2026: "1512" gives 2025-12-15 and
    // "1001" gives 2026-01-10. A text not of four characters, or no real date such as "3002",
    // gives nullopt.
    const QDate date(month >= 7 ? 2025 : 2026, month, day);
    return date.isValid() && text.size() == 4 ? std::optional<QDate>(date) : std::nullopt;
}

// The bands of utility stations, as published (kHz): below 148.5, or inside
// one of these, ends included.
bool inUtilityBand(double khz)
{
    static const std::vector<std::pair<double, double>> bands{
        {1606.5, 2300}, {2495, 3200},   {3400, 3500},   {4063, 4438},   {4650, 4750},
        {5450, 5730},   {6200, 6765},   {8100, 9040},   {10005, 10100}, {11175, 11400},
        {12230, 13360}, {15010, 15100}, {16360, 17410}, {17900, 18030}, {18780, 18900},
        {19680, 19800}, {21924, 22855}, {23200, 23350}, {25070, 25210}};
    // Band ends are included and the low bound excluded: 148.4 and 2300 are utility, 148.5 and
    // 2300.1 are not; utility_data checks the importer at these same edges.
    return khz < 148.5 || std::any_of(bands.begin(), bands.end(), [khz](const auto& band) {
               return khz >= band.first && khz <= band.second;
           });
}

// A station named for a mode or a utility service, as the read-me lists the words.
bool namedUtility(const QString& station)
{
    // \b keeps the words whole, so "Meteorology" and "Faxe" do not match while "Bangkok Meteo"
    // would; case is ignored.
    static const QRegularExpression words(
        u"\\b(RTTY|FSK|Fax|CW|USB|LSB|HFDL|ALE|Meteo|VOLMET|Navy|Coast Guard|Numbers)\\b"_qs,
        QRegularExpression::CaseInsensitiveOption);
    return words.match(station).hasMatch();
}

Expected countRealFile(const QByteArray& bytes)
{
    Expected expected;
    std::set<QString> seen;
    // Latin-1 maps each byte to one character, so no byte is lost; empty lines are skipped, and
    // starting at 1 passes over the header.
    const QStringList lines = QString::fromLatin1(bytes).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // f holds the fields in header order: 0 kHz, 1 time, 2 days, 4 station, 5 languages, 8
        // persistence, 9 start, 10 stop.
        const QStringList f = lines.at(i).split(u';');
        ++expected.rowsRead;
        // Codes are split on commas, so "FS" is no "F" while "E,F" holds both.
        const QStringList languages = f.at(5).split(u',');
        if (!languages.contains(u"F"_qs) && !languages.contains(u"E"_qs)) {
            ++expected.neither; // the real file's malformed rows are all among these
            continue;
        }
        const QString persistence = f.at(8);
        // A row is counted under the first check it fails, in this order; the per-reason counts in
        // realFile agree with the importer's only while the order matches. Persistence 8 is
        // inactive, 5 summer-only in this winter season.
        if (persistence == u"8") {
            ++expected.inactive;
            continue;
        }
        if (persistence == u"5") {
            ++expected.summerOnly;
            continue;
        }
        // The file's own figure decides, before any rounding: 4062.9 is no utility though it would
        // round to 4063.
        if (inUtilityBand(f.at(0).toDouble())) {
            ++expected.utility;
            continue;
        }
        if (namedUtility(f.at(4))) {
            ++expected.utilityName;
            continue;
        }
        const std::optional<std::set<int>> days = weekdays(f.at(2));
        if (!days) {
            ++expected.irregular[f.at(2)];
            continue;
        }
        Broadcast b;
        b.station = f.at(4);
        // nearbyint rounds in the current mode, by default to nearest with halves to even: 6070.5
        // gives 6070, 9579.58 gives 9580.
        b.freq = int(std::nearbyint(f.at(0).toDouble())); // halves to even
        // "HHMM-HHMM" is read by position: "2330-0030" gives start 23 * 60 + 30 = 1410 and end 30;
        // "0000-2400" gives end 1440.
        b.start = f.at(1).left(2).toInt() * 60 + f.at(1).mid(2, 2).toInt();
        b.end = f.at(1).mid(5, 2).toInt() * 60 + f.at(1).mid(7, 2).toInt();
        b.days = *days;
        // The B25 bounds as seasons() expects them, replaced only for a persistence 6 row that
        // names its own.
        b.from = QDate(2025, 10, 26);
        b.until = QDate(2026, 3, 29);
        if (persistence == u"6") {
            b.from = *b25Date(f.at(9), b.from);
            b.until = *b25Date(f.at(10), b.until);
        }
        // What a record holds: every field but the persistence and dates of other rows.
        QStringList key = f;
        // The days become a bit mask, so every spelling of the same days gives one key: {1, 2}
        // gives 1<<1 | 1<<2 = 6 whether written "Mo-Tu", "MoTu" or "12".
        key[2] = QString::number(std::accumulate(days->begin(), days->end(), 0,
                                                 [](int a, int d) { return a | 1 << d; }));
        key[0] = QString::number(b.freq);
        // A row naming both languages counts as French, as records_data expects for "E,F".
        key[5] = languages.contains(u"F"_qs) ? u"F"_qs : u"E"_qs;
        key[8] = QString();
        if (persistence != u"6")
            key[9] = key[10] = QString();
        // insert gives false for a key seen before: that row is a duplicate.
        if (!seen.insert(key.join(u';')).second) {
            ++expected.duplicates;
            continue;
        }
        ++expected.imported;
        // An end before the start crosses midnight and gives two records: 2200-0100 gives
        // 22:00-23:59 and 00:00-01:00. An end of 2400, 1440, crosses nothing.
        expected.records += b.end < b.start ? 2 : 1;
        expected.broadcasts.push_back(b);
    }
    return expected;
}

// Is the broadcast on the air at `minute` UTC of `day`, by the CSV's own rules?
bool onAir(const Broadcast& b, QDate day, int minute)
{
    // A day runs when it lies within from..until and its weekday is among the days.
    const auto runs = [&b](QDate d) {
        return d >= b.from && d <= b.until && b.days.count(d.dayOfWeek()) != 0;
    };
    // An end of 1440 is capped at 1439 because the record ends at 23:59; minute 1439 itself counts
    // as off the air here and in the evening part below.
    if (b.end >= b.start)
        return runs(day) && minute >= b.start && minute < std::min(b.end, 1439);
    // A crossing row airs from its start to 23:59 on a running day and from midnight to its end on
    // the next day. For Sa 2200-0100, Sunday 00:30 is on the air because Saturday runs and 30 <
    // 60; so late rows of the season's last day still air on 2026-03-30.
    return (runs(day) && minute >= b.start && minute < 1439) ||
           (runs(day.addDays(-1)) && minute < b.end);
}

// Every line of the station search's hour list names its station: the line of
// each record of `folder` holds the station as the record stores it.
void checkHourLinesNameStations(const QString& folder)
{
    // The data file is read back from disk, so the check sees what was written, not what the
    // importer held.
    const std::vector<store::ScheduleRecord> records = testing::readDataFile(folder);
    QVERIFY(!records.empty());
    for (const store::ScheduleRecord& record : records) {
        const QString station = trimmedEnd(store::fullText(record.Station));
        const QString line = query::hourLine(record);
        // Only the station's first ProgrammeLength characters are looked for after " kHz ", so a
        // longer station still matches by its start.
        QVERIFY2(line.contains(u" kHz "_qs + station.left(eibi::ProgrammeLength)),
                 qPrintable(line));
    }
}

eibi::ImportOptions withSites(eibi::ImportOptions chosen)
{
    // The test table is given as the named table, with no schedule file or data folder to search.
    // A table that fails to read is fatal, since tests expecting site names would otherwise fail
    // far from the cause.
    eibi::findSiteTable(chosen, dataPath(u"sites-test.txt"_qs), QString(), QString());
    if (!chosen.sites)
        qFatal("the test's site table was not read: %s", qPrintable(chosen.warnings.join(u' ')));
    return chosen;
}

} // namespace

class TestImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seasons_data();
    void seasons();
    void records_data();
    void records();
    void skipped_data();
    void skipped();
    void excerpt();
    void lineEnds();
    void dryRun();
    void refusedFiles_data();
    void refusedFiles();
    void lockedFolder();
    void limits_data();
    void limits();
    void malformedRowsQuotedSafely();
    void realFile();
    void siteTable_data();
    void siteTable();
    void siteTableRefused_data();
    void siteTableRefused();
    void programme_data();
    void programme();
    void utility_data();
    void utility();
    void ended_data();
    void ended();
    void renewal();
    void siteTableFound();
    void siteNamesWithControlCharacters();
    void siteTablesThatAreNoFileAreRefusedAtOnce_data();
    void siteTablesThatAreNoFileAreRefusedAtOnce();
    void commandLine();
    void commandLineSites();
    void commandLineWriteFailure();

private:
    // The values go in the order records_data adds its columns: season, languages, row, records.
    static void addRecordsRow(const char* name, const QString& season, const QString& row,
                              const QStringList& records, const QString& languages = u"fr,en"_qs)
    {
        QTest::newRow(name) << season << languages << row << records;
    }
};

// A season takes its name from the file name, in either case, and runs from one last Sunday of
// March or October to the next, both days included: B25 from 2025-10-26 to 2026-03-29, the day A26
// begins.
void TestImport::seasons_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("season"); // "" when none
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");

    QTest::newRow("B25 from the file name")
        << u"/x/sked-b25.csv"_qs << u"B25"_qs << QDate(2025, 10, 26) << QDate(2026, 3, 29);
    QTest::newRow("A26, upper case")
        << u"SKED-A26.CSV"_qs << u"A26"_qs << QDate(2026, 3, 29) << QDate(2026, 10, 25);
    QTest::newRow("B24: March 2025 ends on the 30th")
        << u"b24.csv"_qs << u"B24"_qs << QDate(2024, 10, 27) << QDate(2025, 3, 30);
    QTest::newRow("no season") << u"schedule.csv"_qs << QString() << QDate() << QDate();
    // Three digits after the letter give no season, nor do a letter and digits inside a longer
    // word.
    QTest::newRow("three digits") << u"sked-b255.csv"_qs << QString() << QDate() << QDate();
    QTest::newRow("inside a word") << u"jab25.csv"_qs << QString() << QDate() << QDate();
}

void TestImport::seasons()
{
    QFETCH(QString, fileName);
    QFETCH(QString, season);
    QFETCH(QDate, first);
    QFETCH(QDate, last);

    const std::optional<Season> found = Season::fromFileName(fileName);
    // A season is found exactly when the row expects one; without one there are no dates to check.
    QCOMPARE(found.has_value(), !season.isEmpty());
    if (!found)
        return;
    QCOMPARE(found->name(), season);
    QCOMPARE(found->firstDay(), first);
    QCOMPARE(found->lastDay(), last);
}

// Rows that give records: the records, described as describe() writes them.
void TestImport::records_data()
{
    QTest::addColumn<QString>("season");
    QTest::addColumn<QString>("languages");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("records");

    // Validity of a whole-season B25 record, as describe() writes it.
    const QString b25 = u"2025-10-26..2026-03-29"_qs;
    // The site "/CYP" names a country without a code; the programme shows it as "(CYP)" and the
    // target ME becomes "Middle East".
    addRecordsRow("daily; site; zone from the table", u"B25"_qs,
                  u"9410;0600-0700;;G;BBC;E;ME;/CYP;1;;"_qs,
                  {u"BBC | 9410 | 06:00-07:00 | SMTWTFS | "_qs + b25 +
                   u" | en | BBC (CYP) | Middle East"_qs});
    // An end of 2400 is stored as 23:59 of the same day, so the row gives one record.
    addRecordsRow("2400 ends at 23:59", u"B25"_qs,
                  u"6070;0000-2400;;CAN;CFRX Toronto ON;E;ENA;t;1;;"_qs,
                  {u"CFRX Toronto ON | 6070 | 00:00-23:59 | SMTWTFS | "_qs + b25 +
                   u" | en | CFRX Toronto ON (CAN, site t) | Eastern North America"_qs});
    // Saturday 22:00 to 01:00 gives two records: 22:00-23:59 on Saturday, and 00:00-01:00 on
    // Sunday with the whole validity moved one day later, 2025-10-27 to 2026-03-30, so the last
    // Saturday's morning part is kept.
    addRecordsRow(
        "across midnight on Saturday: Sunday morning, a day later", u"B25"_qs,
        u"9410;2200-0100;Sa;G;BBC;E;Eu;/CYP;1;;"_qs,
        {u"BBC | 9410 | 22:00-23:59 | ------S | "_qs + b25 + u" | en | BBC (CYP) | Europe"_qs,
         u"BBC | 9410 | 00:00-01:00 | S------ | 2025-10-27..2026-03-30 | en | BBC (CYP) | Europe"_qs});
    // Each weekday of Mo-Fr moves one day on for the morning part: -MTWTF- becomes --TWTFS.
    addRecordsRow(
        "across midnight Mo-Fr: Tuesday to Saturday", u"B25"_qs,
        u"6005;2330-0030;Mo-Fr;D;R. Ost;F;WEu;k;1;;"_qs,
        {u"R. Ost | 6005 | 23:30-23:59 | -MTWTF- | "_qs + b25 +
             u" | fr | R. Ost (D, site k) | West Europe"_qs,
         u"R. Ost | 6005 | 00:00-00:30 | --TWTFS | 2025-10-27..2026-03-30 | fr | R. Ost (D, site k) | West Europe"_qs});
    // We-Mo wraps past Sunday, leaving out Tuesday alone: SM-WTFS.
    addRecordsRow("range wrapping the week", u"B25"_qs,
                  u"3985;1400-1600;We-Mo;D;SRG;E;CEu;k;1;;"_qs,
                  {u"SRG | 3985 | 14:00-16:00 | SM-WTFS | "_qs + b25 +
                   u" | en | SRG (D, site k) | Central Europe"_qs});
    addRecordsRow("list of days", u"B25"_qs, u"11580;1500-1600;Tu,Fr;USA;WRMI;E;NAm;o;1;;"_qs,
                  {u"WRMI | 11580 | 15:00-16:00 | --T--F- | "_qs + b25 +
                   u" | en | WRMI (USA, site o) | North America"_qs});
    addRecordsRow("day names run together", u"B25"_qs,
                  u"9955;0100-0200;SaSu;USA;WRMI;E;SAs;o;1;;"_qs,
                  {u"WRMI | 9955 | 01:00-02:00 | S-----S | "_qs + b25 +
                   u" | en | WRMI (USA, site o) | South Asia"_qs});
    addRecordsRow(
        "range and list together", u"B25"_qs, u"9955;0100-0200;Mo-We,Sa;USA;WRMI;E;;o;1;;"_qs,
        {u"WRMI | 9955 | 01:00-02:00 | -MTW--S | "_qs + b25 + u" | en | WRMI (USA, site o) | "_qs});
    // Digit 1 is Monday and 7 Sunday, so 1247 gives Monday, Tuesday, Thursday and Sunday; the
    // description lists days from Sunday: SMT-T--.
    addRecordsRow("digits, 1 for Monday, 7 for Sunday", u"B25"_qs,
                  u"5850;0300-0400;1247;USA;WRMI;E;NAm;o;1;;"_qs,
                  {u"WRMI | 5850 | 03:00-04:00 | SMT-T-- | "_qs + b25 +
                   u" | en | WRMI (USA, site o) | North America"_qs});
    // With persistence 6 the start and stop fields set the validity: "1512" is 2025-12-15 and
    // "1001" 2026-01-10, the year chosen by the month since the winter season spans the new year;
    // the bracketed mark is ignored.
    addRecordsRow(
        "persistence 6 across the new year, last-heard mark", u"B25"_qs,
        u"3955;2000-2100;;G;Xmas Radio;E;WEu;w;6;1512;1001[0125]"_qs,
        {u"Xmas Radio | 3955 | 20:00-21:00 | SMTWTFS | 2025-12-15..2026-01-10 | en | Xmas Radio (G, site w) | West Europe"_qs});
    // An empty start field falls back to the season's first day.
    addRecordsRow(
        "persistence 6, mark glued to the stop date; start open", u"B25"_qs,
        u"3955;2000-2100;;G;Xmas Radio;E;WEu;w;6;;3112[1225]"_qs,
        {u"Xmas Radio | 3955 | 20:00-21:00 | SMTWTFS | 2025-10-26..2025-12-31 | en | Xmas Radio (G, site w) | West Europe"_qs});
    // In the summer season A26, "0105" and "3108" both fall in 2026.
    addRecordsRow(
        "persistence 6 in a summer season", u"A26"_qs,
        u"3955;2000-2100;;G;Summer Radio;E;WEu;w;6;0105;3108[0622]"_qs,
        {u"Summer Radio | 3955 | 20:00-21:00 | SMTWTFS | 2026-05-01..2026-08-31 | en | Summer Radio (G, site w) | West Europe"_qs});
    // Start and stop fields count only with persistence 6; with persistence 1 the season's bounds
    // stand.
    addRecordsRow("dates without persistence 6 are ignored", u"B25"_qs,
                  u"3955;2000-2100;;G;Xmas Radio;E;WEu;w;1;1512;1001"_qs,
                  {u"Xmas Radio | 3955 | 20:00-21:00 | SMTWTFS | "_qs + b25 +
                   u" | en | Xmas Radio (G, site w) | West Europe"_qs});
    addRecordsRow("persistence 4 (winter only) kept in winter", u"B25"_qs,
                  u"9650;1200-1300;;KRE;Voice of Korea;F;Eu;k;4;;"_qs,
                  {u"Voice of Korea | 9650 | 12:00-13:00 | SMTWTFS | "_qs + b25 +
                   u" | fr | Voice of Korea (KRE, site k) | Europe"_qs});
    // With both E and F the record is French; the target text is cut, here to 32 characters.
    addRecordsRow("F and E: French", u"B25"_qs, u"7205;1900-2000;;CHN;CRI;E,F;Car;;1;;"_qs,
                  {u"CRI | 7205 | 19:00-20:00 | SMTWTFS | "_qs + b25 +
                   u" | fr | CRI (CHN) | Caribbean, Gulf of Mexico, Flori"_qs});
    addRecordsRow(
        "A,F: French", u"A26"_qs, u"7205;1900-2000;;ALG;R.Algerie;A,F;NAf;;1;;"_qs,
        {u"R.Algerie | 7205 | 19:00-20:00 | SMTWTFS | 2026-03-29..2026-10-25 | fr | R.Algerie (ALG) | North Africa"_qs});
    // With English alone chosen, the S,E row is kept as English; the target code CME appears as
    // written.
    addRecordsRow(
        "S,E: English, only English chosen", u"B25"_qs, u"9955;0100-0200;;USA;WRMI;S,E;CME;;1;;"_qs,
        {u"WRMI | 9955 | 01:00-02:00 | SMTWTFS | "_qs + b25 + u" | en | WRMI (USA) | CME"_qs},
        u"en"_qs);
    // 6070.5 is rounded half to even, to 6070.
    addRecordsRow(
        "frequency rounded half to even", u"B25"_qs, u"6070.5;0600-0700;;CAN;CFRX;E;USA;;1;;"_qs,
        {u"CFRX | 6070 | 06:00-07:00 | SMTWTFS | "_qs + b25 + u" | en | CFRX (CAN) | USA"_qs});
    // 9579.58 rounds to 9580.
    addRecordsRow("long frequency fraction", u"B25"_qs, u"9579.58;0600-0700;;G;GBZ;E;NAO;an;1;;"_qs,
                  {u"GBZ | 9580 | 06:00-07:00 | SMTWTFS | "_qs + b25 +
                   u" | en | GBZ (G, site an) | North Atlantic Ocean"_qs});
    // The station field is cut to 52 characters, ending in a blank that describe() trims after
    // "Belém", and the programme text to 50, ending mid-word in "Belé"; the accented letters
    // survive the Latin-1 reading.
    addRecordsRow(
        "station cut to 52, Latin-1 letters kept", u"B25"_qs,
        u"690;0000-0100;;B;Rádio Clube do Pará, the voice of the Amazon, Belém PA;F;LAm;be;1;;"_qs,
        {u"Rádio Clube do Pará, the voice of the Amazon, Belém | 690 | 00:00-01:00 | SMTWTFS | "_qs +
         b25 + u" | fr | Rádio Clube do Pará, the voice of the Amazon, Belé | Latin America"_qs});
}

void TestImport::records()
{
    QFETCH(QString, season);
    QFETCH(QString, languages);
    QFETCH(QString, row);
    QFETCH(QStringList, records);

    // The summary must agree with the described records: one row read and imported, none skipped,
    // and one record per described line, two for a row crossing midnight.
    const EibiImport import = importRow(row, season, languages);
    QCOMPARE(describe(import.records()), records);
    const ImportSummary summary = import.summary();
    QCOMPARE(summary.rowsRead, 1);
    QCOMPARE(summary.rowsImported, 1);
    QCOMPARE(summary.records, int(records.size()));
    QCOMPARE(summary.rowsSkipped(), 0);
}

// Rows that give no record: the reason they are counted under.
void TestImport::skipped_data()
{
    QTest::addColumn<QString>("season");
    QTest::addColumn<QString>("languages");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("malformed"); // what the report says, for malformed rows

    const QString b25 = u"B25"_qs;
    const QString both = u"fr,en"_qs;
    // The last argument, the malformed report's text, stays empty for rows skipped for any other
    // reason.
    const auto row = [&](const char* name, const QString& season, const QString& languages,
                         const QString& text, const QString& reason, const QString& why = {}) {
        QTest::newRow(name) << season << languages << text << reason << why;
    };
    row("other language", b25, both, u"6000;1000-1100;;CUB;RHC;S;CAm;b;1;;"_qs,
        eibi::reason::OtherLanguage);
    // Codes are split on commas, so FS as a whole is not F.
    row("FS is Farsi, not French", b25, both, u"7400;1100-1200;;IRN;VOIRI;FS;ME;p;1;;"_qs,
        eibi::reason::OtherLanguage);
    row("no language", b25, both, u"16.3;0000-2400;;IND;VTX1;;SAs;v;1;;"_qs,
        eibi::reason::OtherLanguage);
    // -CW is no language code, so the row counts under other language.
    row("mode marker, no language", b25, both, u"17.2;0800-0900;;S;SAQ;-CW;Glo;gr;1;;"_qs,
        eibi::reason::OtherLanguage);
    // A language present but not chosen is counted under a reason of its own, apart from other
    // languages.
    row("French not chosen", b25, u"en"_qs, u"5995;0600-0700;;F;RFI;F;WAf;i;1;;"_qs,
        eibi::reason::LanguageNotChosen);
    row("English not chosen", b25, u"fr"_qs, u"9410;0600-0700;;G;BBC;E;Eu;;1;;"_qs,
        eibi::reason::LanguageNotChosen);
    row("persistence 8", b25, both, u"7325;0500-0600;;B;R.Aparecida;F;SAm;ap;8;;"_qs,
        eibi::reason::Inactive);
    row("persistence 5 in winter", b25, both, u"9420;1800-1900;;GRC;VOG;E;Eu;a;5;;"_qs,
        eibi::reason::SummerOnly);
    // A persistence of 95 is counted like 5 in this winter season.
    row("utility 95 in winter", b25, both, u"9420;1800-1900;;GRC;VOG;E;Eu;a;95;;"_qs,
        eibi::reason::SummerOnly);
    row("persistence 4 in summer", u"A26"_qs, both, u"9650;1200-1300;;KRE;VOK;F;Eu;k;4;;"_qs,
        eibi::reason::WinterOnly);
    // 30000.6 lies above 30000 kHz.
    row("above 30000 kHz", b25, both, u"30000.6;0600-0700;;USA;Test;E;NAm;x;1;;"_qs,
        eibi::reason::AboveRange);
    // Each irregular days form is counted under a reason of its own, built from the form's text.
    row("days irr", b25, both, u"4930;0400-0500;irr;AFS;CA;E;SAf;j;1;;"_qs,
        eibi::reason::daysForm(u"irr"));
    row("days 1.Sa", b25, both, u"4930;0400-0500;1.Sa;AFS;CA;E;SAf;j;1;;"_qs,
        eibi::reason::daysForm(u"1.Sa"));
    row("days 15Sep", b25, both, u"4930;0400-0500;15Sep;AFS;CA;E;SAf;j;1;;"_qs,
        eibi::reason::daysForm(u"15Sep"));
    // The digit 0 names no day, so 105 is irregular rather than Monday and Friday.
    row("days with a digit 0", b25, both, u"4930;0400-0500;105;AFS;CA;E;SAf;j;1;;"_qs,
        eibi::reason::daysForm(u"105"));
    row("days, unfinished range", b25, both, u"4930;0400-0500;Mo-;AFS;CA;E;SAf;j;1;;"_qs,
        eibi::reason::daysForm(u"Mo-"));
    row("days, unknown name", b25, both, u"4930;0400-0500;Mo,Xy;AFS;CA;E;SAf;j;1;;"_qs,
        eibi::reason::daysForm(u"Mo,Xy"));
    // A row with other than eleven fields is malformed, and the report names the count found.
    row("too few fields", b25, both, u"6095;0800-0900;;D;Short;E;Eu"_qs, eibi::reason::Malformed,
        u"7 fields instead of 11"_qs);
    row("too many fields", b25, both, u"6095;0800-0900;;D;A;B;E;Eu;;1;;;x"_qs,
        eibi::reason::Malformed, u"13 fields instead of 11"_qs);
    row("letter O in a time", b25, both, u"5995;06O0-0700;;F;RFI;F;WAf;i;1;;"_qs,
        eibi::reason::Malformed, u"time \"06O0-0700\" is not HHMM-HHMM"_qs);
    row("hour 25", b25, both, u"5995;2500-0100;;F;RFI;F;WAf;i;1;;"_qs, eibi::reason::Malformed,
        u"time \"2500-0100\" is not HHMM-HHMM"_qs);
    // 2400 is accepted as an end but refused as a start.
    row("start at 2400", b25, both, u"5995;2400-0100;;F;RFI;F;WAf;i;1;;"_qs,
        eibi::reason::Malformed, u"time \"2400-0100\" is not HHMM-HHMM"_qs);
    row("frequency no number", b25, both, u"abc;0600-0700;;F;RFI;F;WAf;i;1;;"_qs,
        eibi::reason::Malformed, u"frequency \"abc\" is no number of kHz"_qs);
    row("unknown persistence", b25, both, u"5995;0600-0700;;F;RFI;F;WAf;i;7x;;"_qs,
        eibi::reason::Malformed, u"persistence \"7x\" is unknown"_qs);
    row("30 February", b25, both, u"7780;1600-1700;;USA;WRMI;E;Eu;o;6;3002;3103"_qs,
        eibi::reason::Malformed, u"start date \"3002\" is not DDMM"_qs);
    // February of a winter season falls in 2026, no leap year, so 2902 is no date.
    row("29 February of 2026", b25, both, u"7780;1600-1700;;USA;WRMI;E;Eu;o;6;0102;2902"_qs,
        eibi::reason::Malformed, u"stop date \"2902\" is not DDMM"_qs);
    row("stop date of five digits", b25, both, u"7780;1600-1700;;USA;WRMI;E;Eu;o;6;0102;29021"_qs,
        eibi::reason::Malformed, u"stop date \"29021\" is not DDMM"_qs);
    // 2903 gives 2026-03-29 and 3112 gives 2025-12-31, which is earlier: the row is refused, not
    // reversed.
    row("stop before start", b25, both, u"7780;1600-1700;;USA;WRMI;E;Eu;o;6;2903;3112"_qs,
        eibi::reason::Malformed, u"stop date before start date"_qs);
    // A control character in any field (ESC, a tab, the C1 U+009B, NUL) skips the row under a
    // reason of its own, not as malformed.
    row("escape sequence in the station", b25, both,
        u"6070;0600-0700;;CAN;CF\x1b[2JRX;E;ENA;t;1;;"_qs, eibi::reason::ControlCharacter);
    row("tab inside the site", b25, both, u"6070;0600-0700;;CAN;CFRX;E;ENA;t\tx;1;;"_qs,
        eibi::reason::ControlCharacter);
    row("C1 control in the target", b25, both, u"6070;0600-0700;;CAN;CFRX;E;E\u009bNA;t;1;;"_qs,
        eibi::reason::ControlCharacter);
    // QStringLiteral takes its length from the literal, so the embedded NUL stays in the string.
    row("NUL in the country", b25, both, QStringLiteral("6070;0600-0700;;C\0N;CFRX;E;ENA;t;1;;"),
        eibi::reason::ControlCharacter);
}

void TestImport::skipped()
{
    QFETCH(QString, season);
    QFETCH(QString, languages);
    QFETCH(QString, row);
    QFETCH(QString, reason);
    QFETCH(QString, malformed);

    const EibiImport import = importRow(row, season, languages);
    QCOMPARE(describe(import.records()), QStringList());
    const ImportSummary summary = import.summary();
    QCOMPARE(summary.rowsRead, 1);
    QCOMPARE(summary.rowsImported, 0);
    QCOMPARE(summary.skippedFor(reason), 1);
    QCOMPARE(summary.rowsSkipped(), 1);
    QCOMPARE(summary.malformedRows, malformed.isEmpty() ? 0 : 1);
    if (!malformed.isEmpty()) {
        QCOMPARE(summary.firstMalformed.size(), std::size_t(1));
        QCOMPARE(summary.firstMalformed.front().lineNo, 2);
        QCOMPARE(summary.firstMalformed.front().reason, malformed);
        QCOMPARE(summary.firstMalformed.front().text, row);
    }
}

// The excerpt as a whole file: its figures, the one write, and a second import
// that adds nothing.
void TestImport::excerpt()
{
    // The excerpt's 21 rows: 10 imported, giving 11 records since one crosses midnight, and 11
    // skipped, 2+1+1+1+1+1+1+3 by reason; 10 + 11 = 21.
    QTemporaryDir folder;
    const ImportRun first =
        eibi::importFile(dataPath(u"excerpt-b25.csv"_qs), folder.path(), options(u"B25"_qs), false);
    QCOMPARE(failureOf(first), FailureKind());
    const ImportSummary& s = *first;
    QCOMPARE(s.rowsRead, 21);
    QCOMPARE(s.rowsImported, 10);
    QCOMPARE(s.records, 11);
    QCOMPARE(s.skippedFor(eibi::reason::OtherLanguage), 2);
    QCOMPARE(s.skippedFor(eibi::reason::Inactive), 1);
    QCOMPARE(s.skippedFor(eibi::reason::SummerOnly), 1);
    QCOMPARE(s.skippedFor(eibi::reason::AboveRange), 1);
    QCOMPARE(s.skippedFor(eibi::reason::daysForm(u"irr")), 1);
    QCOMPARE(s.skippedFor(eibi::reason::daysForm(u"1.Sa")), 1);
    QCOMPARE(s.skippedFor(eibi::reason::EarlierRow), 1);
    QCOMPARE(s.skippedFor(eibi::reason::Malformed), 3);
    QCOMPARE(s.rowsSkipped(), 11);
    QCOMPARE(s.malformedRows, 3);
    QCOMPARE(s.firstMalformed.at(0).lineNo, 19);
    QCOMPARE(s.firstMalformed.at(1).lineNo, 21);
    QCOMPARE(s.firstMalformed.at(2).lineNo, 22);
    const QStringList text = s.lines();
    QVERIFY2(text.contains(u"Records written: 11, from 10 rows"_qs), qPrintable(text.join(u'\n')));
    // A malformed row's report line gives its line number, the reason and the row itself.
    QVERIFY2(text.contains(
                 u"  line 21: 7 fields instead of 11: 6095;0800-0900;;D;Missing fields;E;Eu"_qs),
             qPrintable(text.join(u'\n')));

    const std::vector<store::ScheduleRecord> written = testing::readDataFile(folder.path());
    QCOMPARE(written.size(), std::size_t(11));
    QCOMPARE(
        describe(written.front()),
        u"RFI | 5995 | 06:00-07:00 | SMTWTFS | 2025-10-26..2026-03-29 | fr | RFI (F, site i) | West Africa"_qs);

    // The bytes are kept to show that the second import writes nothing.
    const QByteArray before = testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs));
    const ImportRun second =
        eibi::importFile(dataPath(u"excerpt-b25.csv"_qs), folder.path(), options(u"B25"_qs), false);
    QCOMPARE(failureOf(second), FailureKind());
    QCOMPARE(second->records, 0);
    QCOMPARE(second->rowsImported, 0);
    // On the second import each imported row finds its record in the data file, and so does the
    // duplicate of one of them, 10 + 1 = 11; with the 10 other skips all 21 rows are skipped.
    QCOMPARE(second->skippedFor(eibi::reason::InDataFile), 11);
    QCOMPARE(second->rowsSkipped(), 21);
    QCOMPARE(testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs)), before);
}

// LF line ends, and no line end after the last row, read as CRLF.
void TestImport::lineEnds()
{
    // chop(1) removes the final "\n", leaving the last row without a line end; the size check
    // shows the replacement took place.
    const QByteArray crlf = fileBytes(dataPath(u"excerpt-b25.csv"_qs));
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    lf.chop(1);
    QVERIFY(lf.size() < crlf.size());
    EibiImport fromCrlf(options(u"B25"_qs));
    EibiImport fromLf(options(u"B25"_qs));
    QVERIFY(fromCrlf.read(crlf));
    QVERIFY(fromLf.read(lf));
    QCOMPARE(describe(fromLf.records()), describe(fromCrlf.records()));
    QCOMPARE(fromLf.summary().rowsSkipped(), fromCrlf.summary().rowsSkipped());
}

void TestImport::dryRun()
{
    QTemporaryDir folder;
    const ImportRun onEmpty =
        eibi::importFile(dataPath(u"excerpt-b25.csv"_qs), folder.path(), options(u"B25"_qs), true);
    QCOMPARE(failureOf(onEmpty), FailureKind());
    QCOMPARE(onEmpty->records, 11);
    // A dry run reports the records it would write but leaves the folder without a data file.
    QVERIFY(onEmpty->dryRun);
    QVERIFY(onEmpty->lines().contains(
        u"Records to write: 11, from 10 rows (dry run: nothing written)"_qs));
    QVERIFY(!QFile::exists(folder.filePath(u"Kelvo.Dat"_qs)));

    // Against a data file holding one of its records under the earlier
    // importer's programme text: that row counts as there, its text to renew.
    const store::ScheduleRecord rfi =
        testing::makeRecord(u"RFI"_qs, 0, QDate(2025, 10, 26), QDate(2026, 3, 29), testing::AllDays,
                            5995, u"06:00"_qs, u"07:00"_qs, u"F, site i"_qs, u"West Africa"_qs);
    testing::writeDataFile(folder.path(), {rfi});
    const QByteArray before = testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs));
    const ImportRun onOne =
        eibi::importFile(dataPath(u"excerpt-b25.csv"_qs), folder.path(), options(u"B25"_qs), true);
    // 11 less the one already present gives 10; the record's text is counted as renewed even in a
    // dry run, while the file's bytes stay the same.
    QCOMPARE(onOne->records, 10);
    QCOMPARE(onOne->skippedFor(eibi::reason::InDataFile), 1);
    QCOMPARE(onOne->programmesRenewed, 1);
    QCOMPARE(testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs)), before);
}

void TestImport::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content");

    // Six contents that are no schedule: empty, other column names, ten columns, twelve, commas
    // for semicolons, and binary bytes.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other columns")
        << QByteArray("Freq;Start;End;Station\r\n6070;0600;0700;CFRX\r\n");
    QTest::newRow("a column missing")
        << QByteArray("kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;"
                      "Remarks:135;P:35;Start:60\r\n6070;0000-2400;;CAN;CFRX;E;ENA;t;1;\r\n");
    QTest::newRow("a column too many") << Header + "Extra\r\n";
    QTest::newRow("commas") << QByteArray(Header).replace(';', ',') + "\r\n";
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff", 4);
}

// A file that is not an EiBi schedule: refused, the data file untouched.
void TestImport::refusedFiles()
{
    QFETCH(QByteArray, content);

    QTemporaryDir folder;
    // The kept record is written first, so its bytes can be compared afterwards.
    const QByteArray before = writeKeptRecord(folder.path());
    const QString csv = folder.filePath(u"sked-b25.csv"_qs);
    writeFile(csv, content);

    const ImportRun run = eibi::importFile(csv, folder.path(), options(u"B25"_qs), false);
    // A refusal is of kind Input; its message calls for an EiBi schedule file and lists the
    // expected column names without their numbers.
    QCOMPARE(failureOf(run), FailureKind(base::ErrorKind::Input));
    QVERIFY2(run.error().message.contains(u"EiBi schedule file"), qPrintable(run.error().message));
    QVERIFY2(run.error().message.contains(
                 u"kHz;Time(UTC);Days;ITU;Station;Lng;Target;Remarks;P;Start;Stop"),
             qPrintable(run.error().message));
    QCOMPARE(testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs)), before);

    // Nor is a missing data file created.
    QTemporaryDir empty;
    QCOMPARE(failureOf(eibi::importFile(csv, empty.path(), options(u"B25"_qs), false)),
             FailureKind(base::ErrorKind::Input));
    // Without a data file beforehand, a refused import leaves the folder empty: no data file and
    // no other file either.
    QVERIFY(QDir(empty.path()).isEmpty());
}

void TestImport::lockedFolder()
{
    QTemporaryDir folder;
    // This lock stands for another program holding the folder for writing.
    store::WriterLock program(folder.path());
    QVERIFY(program.tryLock());
    const ImportRun run =
        eibi::importFile(dataPath(u"excerpt-b25.csv"_qs), folder.path(), options(u"B25"_qs), false);
    // A writing import fails as Busy and creates no data file.
    QCOMPARE(failureOf(run), FailureKind(base::ErrorKind::Busy));
    QVERIFY(!QFile::exists(folder.filePath(u"Kelvo.Dat"_qs)));
    // A dry run writes nothing and needs no lock.
    QCOMPARE(failureOf(eibi::importFile(dataPath(u"excerpt-b25.csv"_qs), folder.path(),
                                        options(u"B25"_qs), true)),
             FailureKind());
    program.unlock();
    // Once the lock is released the same import succeeds.
    QCOMPARE(failureOf(eibi::importFile(dataPath(u"excerpt-b25.csv"_qs), folder.path(),
                                        options(u"B25"_qs), false)),
             FailureKind());
}

// Files that would take unbounded memory stop the reading with an error, before
// the data file is touched.
void TestImport::limits_data()
{
    // An empty path means the content is written to a file and read from there; otherwise the path
    // itself is read, as /dev/zero is.
    QTest::addColumn<QString>("path"); // empty: a file of `content`
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("fileBytes"); // the limit on the file's size
    QTest::addColumn<QString>("message");

    const qint64 normal = eibi::MaxScheduleFileBytes;
    const QByteArray excerpt = fileBytes(dataPath(u"excerpt-b25.csv"_qs));
    // /dev/zero has no line ends, so reading stops on its first line once that passes 4096 bytes,
    // instead of going on without end.
    QTest::newRow("/dev/zero") << u"/dev/zero"_qs << QByteArray() << normal
                               << u"line 1 is longer than 4096 bytes"_qs;
    QTest::newRow("a file without line ends") << QString() << QByteArray(300 * 1000, 'x') << normal
                                              << u"line 1 is longer than 4096 bytes"_qs;
    QTest::newRow("a long line after good rows")
        << QString() << excerpt + QByteArray(100 * 1000, ';') + "\r\n"
        << normal << u"line 23 is longer than 4096 bytes"_qs;
    // The size limit lowered to 1000 bytes, less than the excerpt, refuses the file by its size.
    QTest::newRow("a file above the limit")
        << QString() << excerpt << qint64(1000) << u"larger than 1000 bytes"_qs;
}

void TestImport::limits()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, content);
    QFETCH(qint64, fileBytes);
    QFETCH(QString, message);

    QTemporaryDir folder;
    const QByteArray before = writeKeptRecord(folder.path());
    if (path.isEmpty()) {
        // QFETCH declares path as a local variable, so it can be set here.
        path = folder.filePath(u"sked-b25.csv"_qs);
        writeFile(path, content);
    }
    eibi::ImportOptions limited = options(u"B25"_qs);
    // Only the file size limit changes from row to row.
    limited.limits.fileBytes = fileBytes;
    const ImportRun run = eibi::importFile(path, folder.path(), limited, false);
    QCOMPARE(failureOf(run), FailureKind(base::ErrorKind::Input));
    QVERIFY2(run.error().message.contains(message), qPrintable(run.error().message));
    // The kept record's bytes are unchanged: the error comes before any write.
    QCOMPARE(testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs)), before);

    // Read from memory (no size to look at first), the file keeps no record.
    if (!content.isEmpty()) {
        EibiImport fromMemory(limited);
        const store::Result<> read = fromMemory.read(content);
        QVERIFY(!read);
        QVERIFY2(read.message().contains(message), qPrintable(read.message()));
        QCOMPARE(fromMemory.records().size(), std::size_t(0));
        QCOMPARE(fromMemory.summary().records, 0);
    }
}

// A malformed row is quoted on one line: its control characters escaped, cut.
void TestImport::malformedRowsQuotedSafely()
{
    // 300 'r' characters make the row longer than a quote may be.
    const QString longRemark(300, u'r');
    const EibiImport import =
        importRow(u"6\x1b]0;title\x07;0600-0700;;CAN;CFRX;E;ENA;"_qs + longRemark + u";1;;"_qs,
                  u"B25"_qs, u"fr,en"_qs);
    const ImportSummary summary = import.summary();
    QCOMPARE(summary.malformedRows, 1);
    const eibi::MalformedRow& row = summary.firstMalformed.front();
    // The reason quotes the frequency field with its ESC written as \x1b.
    QCOMPARE(row.reason, u"frequency \"6\\x1b]0\" is no number of kHz"_qs);
    QVERIFY2(row.text.startsWith(u"6\\x1b]0;title\\x07;0600-0700;"), qPrintable(row.text));
    QVERIFY2(row.text.endsWith(u"rrr..."), qPrintable(row.text));
    // The quote is cut to QuotedLength characters and "..." added, so its length is QuotedLength +
    // 3.
    QCOMPARE(row.text.size(), query::QuotedLength + 3);
    // Every report line is free of control characters, not only the quoted row.
    for (const QString& line : summary.lines())
        QVERIFY2(!query::hasControlCharacter(line), qPrintable(line));
}

// The real B25 file into a data file: its figures against a reading of its own,
// the broadcasts on the air at a few moments, and a second import adding nothing.
void TestImport::realFile()
{
    const QString path = dataPath(u"sked-b25.csv"_qs);
    // The expected figures come from countRealFile, a reading that does not use the importer.
    const Expected expected = countRealFile(fileBytes(path));
    // The file holds 10060 data rows; a different file fails here, before any figure is compared.
    QCOMPARE(expected.rowsRead, 10060);

    QTemporaryDir folder;
    const ImportRun run = eibi::importFile(path, folder.path(), options(u"B25"_qs), false);
    QCOMPARE(failureOf(run), FailureKind());
    const ImportSummary& s = *run;
    QCOMPARE(s.season, u"B25"_qs);
    QCOMPARE(s.rowsRead, expected.rowsRead);
    // countRealFile counts malformed rows among those of neither language, so the two importer
    // counts are added.
    QCOMPARE(s.skippedFor(eibi::reason::OtherLanguage) + s.malformedRows, expected.neither);
    QCOMPARE(s.skippedFor(eibi::reason::Inactive), expected.inactive);
    QCOMPARE(s.skippedFor(eibi::reason::SummerOnly), expected.summerOnly);
    QCOMPARE(s.skippedFor(eibi::reason::Utility), expected.utility);
    QCOMPARE(s.skippedFor(eibi::reason::UtilityName), expected.utilityName);
    // The name check must have met at least one row, or its agreement would show nothing.
    QVERIFY(expected.utilityName > 0);
    for (const auto& [form, rows] : expected.irregular)
        QCOMPARE(s.skippedFor(eibi::reason::daysForm(form)), rows);
    QCOMPARE(s.skippedFor(eibi::reason::EarlierRow), expected.duplicates);
    QCOMPARE(s.rowsImported, expected.imported);
    QCOMPARE(s.records, expected.records);
    // Each row read is either imported or skipped, under one reason only.
    QCOMPARE(s.rowsSkipped() + s.rowsImported, s.rowsRead);

    const std::vector<store::ScheduleRecord> records = testing::readDataFile(folder.path());
    QCOMPARE(int(records.size()), expected.records);
    checkHourLinesNameStations(folder.path());

    // On the air, as the main window asks: the same (station, frequency) pairs.
    const std::vector<std::pair<QDate, int>> moments{
        {QDate(2025, 10, 26), 0 * 60 + 30}, {QDate(2025, 12, 25), 20 * 60 + 30},
        {QDate(2026, 1, 3), 5 * 60 + 10},   {QDate(2026, 3, 29), 23 * 60 + 15},
        {QDate(2026, 3, 30), 0 * 60 + 20},  {QDate(2026, 2, 16), 14 * 60}};
    for (const auto& [day, minute] : moments) {
        // Multisets keep repeats: one station on one frequency from two rows counts twice on both
        // sides.
        std::multiset<QString> fromCsv;
        for (const Broadcast& b : expected.broadcasts) {
            if (onAir(b, day, minute))
                fromCsv.insert(b.station + u'/' + QString::number(b.freq));
        }
        std::multiset<QString> fromFile;
        // The query takes the time of day in seconds, minute * 60.
        const query::OnAirQuery query = query::OnAirQuery::make(0, day, minute * 60);
        for (const store::ScheduleRecord& record : records) {
            if (query::isOnAir(record, query))
                fromFile.insert(trimmedEnd(store::fullText(record.Station)) + u'/' +
                                QString::number(record.Freq));
        }
        QStringList onlyFile, onlyCsv;
        // Both multisets are sorted, as set_difference needs; the differences only feed the
        // failure message.
        std::set_difference(fromFile.begin(), fromFile.end(), fromCsv.begin(), fromCsv.end(),
                            std::back_inserter(onlyFile));
        std::set_difference(fromCsv.begin(), fromCsv.end(), fromFile.begin(), fromFile.end(),
                            std::back_inserter(onlyCsv));
        QVERIFY2(fromFile == fromCsv,
                 qPrintable(QStringLiteral("%1 %2: only in the data file: %3; only in the CSV: %4")
                                .arg(day.toString(Qt::ISODate))
                                .arg(minute)
                                .arg(onlyFile.join(u", "), onlyCsv.join(u", "))));
        // An empty list on both sides would match without showing anything.
        QVERIFY(!fromFile.empty());
    }

    const ImportRun again = eibi::importFile(path, folder.path(), options(u"B25"_qs), false);
    QCOMPARE(again->records, 0);
    // Imported rows and their duplicates all find their record in the data file now, and the count
    // of records stays the same.
    QCOMPARE(again->skippedFor(eibi::reason::InDataFile), expected.imported + expected.duplicates);
    QCOMPARE(int(testing::readDataFile(folder.path()).size()), expected.records);

    // With the test's small site table: the same schedules, their texts renewed
    // in place, each line still naming its station; then nothing more to do.
    const ImportRun named =
        eibi::importFile(path, folder.path(), withSites(options(u"B25"_qs)), false);
    QCOMPARE(failureOf(named), FailureKind());
    QCOMPARE(named->records, 0);
    // The test table knows only some sites, so more than 100 texts are renewed but fewer than all
    // records.
    QVERIFY(named->programmesRenewed > 100);
    QVERIFY(named->programmesRenewed < expected.records);
    const std::vector<store::ScheduleRecord> renamed = testing::readDataFile(folder.path());
    QCOMPARE(int(renamed.size()), expected.records);
    checkHourLinesNameStations(folder.path());
    QStringList programmes;
    for (const store::ScheduleRecord& record : renamed)
        programmes << trimmedEnd(store::fullText(record.ProgName));
    // Texts the test table's names produce, among them one naming a site abroad with its country
    // and one whose code the table lacks, left in codes form.
    for (const QString& expectedText :
         {u"China Radio Int. - Kashi"_qs, u"Radio France Int. - Issoudun"_qs,
          u"Radio Taiwan Int. - Issoudun (F)"_qs, u"Radio Taiwan Int. (BUL, site s)"_qs})
        QVERIFY2(programmes.contains(expectedText), qPrintable(expectedText));
    const ImportRun third =
        eibi::importFile(path, folder.path(), withSites(options(u"B25"_qs)), false);
    // A third import with the same table finds every text already renewed.
    QCOMPARE(third->records, 0);
    QCOMPARE(third->programmesRenewed, 0);
}

void TestImport::siteTable_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name"); // "" when the table does not know it

    const auto row = [](const char* why, const QString& country, const QString& code,
                        const QString& name) { QTest::newRow(why) << country << code << name; };
    // A site name is read up to the comma that follows it.
    row("coded site, name up to the comma", u"CHN"_qs, u"b"_qs, u"Beijing"_qs);
    row("second site on an indented line", u"CHN"_qs, u"ka"_qs, u"Kashi"_qs);
    row("site without coordinates", u"CHN"_qs, u"xx"_qs, u"Xinjiang east"_qs);
    row("site without coordinates, only site", u"MEX"_qs, u"mz"_qs, u"Mazatlan"_qs);
    // With no code asked, a country's only site is given even when it has a code.
    row("no code: the only site, though coded", u"MEX"_qs, QString(), u"Mazatlan"_qs);
    // With no code and several coded sites there is no answer.
    row("no code, several coded sites: none", u"CHN"_qs, QString(), QString());
    row("upper-case code", u"AUS"_qs, u"L"_qs, u"Lowlands"_qs);
    row("code with a digit, comma after the name", u"AUS"_qs, u"b2"_qs, u"Bay Hill"_qs);
    row("one-letter country", u"D"_qs, u"n"_qs, u"Nauen"_qs);
    row("comma inside the name", u"USA"_qs, u"o"_qs, u"Okeechobee"_qs);
    row("uncoded only site, '-' inside the coordinates", u"CYP"_qs, QString(), u"Zygi"_qs);
    // An uncoded only site answers only a request without a code.
    row("uncoded only site, a code asked: unknown", u"CYP"_qs, u"z"_qs, QString());
    row("except: the site of rows without a code", u"LTU"_qs, QString(), u"Sitkunai"_qs);
    row("except: the coded site after it", u"LTU"_qs, u"v"_qs, u"Viesintos"_qs);
    row("except: an unknown code", u"LTU"_qs, u"q"_qs, QString());
    row("unknown code", u"CHN"_qs, u"zz"_qs, QString());
    // Codes are compared case-sensitively: "B" does not find "b".
    row("codes are matched as written", u"CHN"_qs, u"B"_qs, QString());
    row("unknown country", u"IRL"_qs, u"mh"_qs, QString());
    // A country listed outside the site section gives no site.
    row("country of a later section", u"GRC"_qs, u"a"_qs, QString());
    row("a line of an earlier section is no site: F's only site", u"F"_qs, QString(),
        u"Issoudun"_qs);
    row("country in the site section", u"F"_qs, u"i"_qs, u"Issoudun"_qs);
}

void TestImport::siteTable()
{
    QFETCH(QString, country);
    QFETCH(QString, code);
    QFETCH(QString, name);

    const store::Result<eibi::SiteTable> table =
        eibi::SiteTable::readFile(dataPath(u"sites-test.txt"_qs));
    QVERIFY2(table.ok(), qPrintable(table ? QString() : table.message()));
    QCOMPARE(table->siteName(country, code).value_or(QString()), name);

    // The same table with LF line ends instead of CRLF, and the other way round.
    QByteArray bytes = fileBytes(dataPath(u"sites-test.txt"_qs));
    // The bytes are turned into the other line-end form, CRLF to LF when any CRLF is present and
    // LF to CRLF otherwise, and the same answer is expected.
    bytes = bytes.contains("\r\n") ? bytes.replace("\r\n", "\n") : bytes.replace("\n", "\r\n");
    const store::Result<eibi::SiteTable> other = eibi::SiteTable::read(bytes);
    QVERIFY(other.ok());
    QCOMPARE(other->siteName(country, code).value_or(QString()), name);
}

void TestImport::siteTableRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    // An empty file and a text without the site section both fail with "no section".
    QTest::newRow("empty") << QByteArray() << u"no section"_qs;
    QTest::newRow("a user guide") << QByteArray("Kelvoran\r\n\r\nWhat it does: ...\r\n")
                                  << u"no section"_qs;
    // The section heading is present but no site line follows it before "V) Next"; the "G: w-Wood"
    // line belongs to the next section and does not count.
    QTest::newRow("the section without sites")
        << QByteArray("IV) Transmitter-site codes\n\n  (none yet)\nV) Next\n   G: w-Wood\n")
        << u"lists no site"_qs;
}

void TestImport::siteTableRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const store::Result<eibi::SiteTable> table = eibi::SiteTable::read(content);
    QVERIFY(!table.ok());
    QVERIFY2(table.message().contains(message), qPrintable(table.message()));
}

void TestImport::programme_data()
{
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("itu");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("named");   // with the test's table
    QTest::addColumn<QString>("codes");   // without a table
    QTest::addColumn<QString>("earlier"); // the first importer's text

    const auto row = [](const char* why, const QString& station, const QString& itu,
                        const QString& site, const QString& named, const QString& codes,
                        const QString& earlier) {
        QTest::newRow(why) << station << itu << site << named << codes << earlier;
    };
    // Three texts per row: named with the test table, in codes without one, and the earlier
    // importer's text, which holds no station.
    row("own country's site", u"China Radio Int."_qs, u"CHN"_qs, u"ka"_qs,
        u"China Radio Int. - Kashi"_qs, u"China Radio Int. (CHN, site ka)"_qs, u"CHN, site ka"_qs);
    // "/TWN-p" names a site abroad, its country before the dash and its code after; the named form
    // adds the country in brackets.
    row("site abroad with a code", u"Radio France Int."_qs, u"F"_qs, u"/TWN-p"_qs,
        u"Radio France Int. - Paochung (TWN)"_qs, u"Radio France Int. (TWN, site p)"_qs,
        u"F, site /TWN-p"_qs);
    // "/CYP" has no code, so the only CYP site, Zygi, is used.
    row("site abroad without a code: its only site", u"BBC"_qs, u"G"_qs, u"/CYP"_qs,
        u"BBC - Zygi (CYP)"_qs, u"BBC (CYP)"_qs, u"G, site /CYP"_qs);
    row("no site code: the site before except:", u"Lithuanian R."_qs, u"LTU"_qs, QString(),
        u"Lithuanian R. - Sitkunai"_qs, u"Lithuanian R. (LTU)"_qs, u"LTU"_qs);
    row("no site code, no site in the table", u"Radio Vaticana"_qs, u"VTC"_qs, QString(),
        u"Radio Vaticana (VTC)"_qs, u"Radio Vaticana (VTC)"_qs, u"VTC"_qs);
    // A code the table lacks gives the codes form even with the table.
    row("unknown code", u"Radio France Int."_qs, u"F"_qs, u"/TWN-q"_qs,
        u"Radio France Int. (TWN, site q)"_qs, u"Radio France Int. (TWN, site q)"_qs,
        u"F, site /TWN-q"_qs);
    row("no country", u"Mystery Station"_qs, QString(), u"x"_qs, u"Mystery Station (site x)"_qs,
        u"Mystery Station (site x)"_qs, u"site x"_qs);
    // Texts are cut to 50 characters, so "Station" loses its last letter.
    row("cut to 50 characters", u"The Overcomer Ministry via Woofferton Relay Station"_qs, u"G"_qs,
        u"w"_qs, u"The Overcomer Ministry via Woofferton Relay Statio"_qs,
        u"The Overcomer Ministry via Woofferton Relay Statio"_qs, u"G, site w"_qs);
}

void TestImport::programme()
{
    QFETCH(QString, station);
    QFETCH(QString, itu);
    QFETCH(QString, site);
    QFETCH(QString, named);
    QFETCH(QString, codes);
    QFETCH(QString, earlier);

    const eibi::ImportOptions chosen = withSites(options(u"B25"_qs));
    // nullptr stands for no table, giving the codes form.
    QCOMPARE(eibi::programmeText(station, itu, site, chosen.sites.get()), named);
    QCOMPARE(eibi::programmeText(station, itu, site, nullptr), codes);
    // The forms of this row must include all three texts, so a record holding any one of them is
    // recognised as this row's.
    const QStringList forms = eibi::programmeForms(station, itu, site, chosen.sites.get());
    for (const QString& form : {named, codes, earlier})
        QVERIFY2(forms.contains(form), qPrintable(form));

    // Through a whole import: the record's programme text.
    const QString row = u"6070;0600-0700;;%1;%2;E;Eu;%3;1;;"_qs.arg(itu, station, site);
    EibiImport import(chosen);
    QVERIFY(import.read(Header + "\r\n" + row.toLatin1() + "\r\n"));
    QCOMPARE(import.records().size(), std::size_t(1));
    QCOMPARE(trimmedEnd(store::fullText(import.records().front().ProgName)), named);
}

void TestImport::utility_data()
{
    QTest::addColumn<QString>("khz");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("reason"); // empty: a broadcast, imported

    const QString band = eibi::reason::Utility;
    const QString name = eibi::reason::UtilityName;
    // The row name is built from frequency, station and outcome, which keeps each name unique.
    const auto row = [](const QString& khz, const QString& station, const QString& reason) {
        QTest::newRow(qPrintable(khz + u" kHz, "_qs + station +
                                 (reason.isEmpty() ? u": broadcast"_qs : u": utility"_qs)))
            << khz << station << reason;
    };
    const QString cross = u"CROSS Test Radio"_qs;
    // Rows test each band edge from both sides: 148.4 in, 148.5 out, 1606.4 out, 1606.5 in.
    row(u"16.3"_qs, cross, band);
    row(u"148.4"_qs, cross, band);
    row(u"148.5"_qs, cross, QString());
    row(u"1606.4"_qs, cross, QString());
    row(u"1606.5"_qs, cross, band);
    row(u"2300"_qs, cross, band);
    row(u"2300.1"_qs, cross, QString());
    row(u"4062.9"_qs, cross, QString());
    row(u"4063"_qs, cross, band);
    row(u"4438"_qs, cross, band);
    row(u"6199.9"_qs, cross, QString());
    // Both band and name mark this row; it is counted under the band reason.
    row(u"6765"_qs, u"Bangkok Meteo"_qs, band);
    row(u"6765.1"_qs, cross, QString());
    row(u"9040"_qs, cross, band);
    row(u"25210"_qs, cross, band);
    row(u"25210.1"_qs, cross, QString());
    // The name alone, in a broadcast band.
    row(u"7880"_qs, u"DWD Pinneberg RTTY"_qs, name);
    row(u"6030"_qs, u"FUG French Navy FSK"_qs, name);
    row(u"6990"_qs, u"E11 Polish Spy Numbers"_qs, name);
    row(u"7000"_qs, u"US coast  guard"_qs, name);
    // "Meteorology" and "Faxe" hold the words only inside longer words.
    row(u"9500"_qs, u"Meteorology Today"_qs, QString());
    row(u"9500"_qs, u"Radio Faxe"_qs, QString());
}

void TestImport::utility()
{
    QFETCH(QString, khz);
    QFETCH(QString, station);
    QFETCH(QString, reason);

    // Rounded, 4062.9 would be 4063, 9040 stays 9040: the file's own figure counts.
    const QString row = khz + u";0600-0700;;F;"_qs + station + u";F;Eu;g;1;;"_qs;
    const EibiImport byDefault = importRow(row, u"B25"_qs, u"fr,en"_qs);
    // By default a utility row gives no record and is counted under its reason.
    QCOMPARE(byDefault.records().size(), std::size_t(reason.isEmpty() ? 1 : 0));
    if (!reason.isEmpty())
        QCOMPARE(byDefault.summary().skippedFor(reason), 1);

    eibi::ImportOptions included = options(u"B25"_qs);
    // With includeUtilities the same row is imported whatever its band or name.
    included.includeUtilities = true;
    EibiImport asked(included);
    QVERIFY(asked.read(Header + "\r\n" + row.toLatin1() + "\r\n"));
    QCOMPARE(asked.records().size(), std::size_t(1));
}

void TestImport::ended_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QDate>("before");
    QTest::addColumn<QStringList>("kept"); // validity of the records kept

    // Persistence 6 from 15 to 31 December.
    const QString stopsNewYear = u"3955;2000-2100;;G;Xmas Radio;E;WEu;w;6;1512;3112"_qs;
    // The same dates, crossing midnight.
    const QString crossesNewYear = u"3955;2300-0100;;G;Xmas Radio;E;WEu;w;6;1512;3112"_qs;
    QTest::newRow("ends the day before") << stopsNewYear << QDate(2026, 1, 1) << QStringList();
    QTest::newRow("ends that day: kept")
        << stopsNewYear << QDate(2025, 12, 31) << QStringList{u"2025-12-15..2025-12-31"_qs};
    // The crossing row's evening part ends 2025-12-31 and is dropped; its morning part, one day
    // later from 2025-12-16 to 2026-01-01, is kept.
    QTest::newRow("after midnight, one day later: that part kept")
        << crossesNewYear << QDate(2026, 1, 1) << QStringList{u"2025-12-16..2026-01-01"_qs};
    QTest::newRow("season row, season not over")
        << u"9410;0600-0700;;G;BBC;E;Eu;w;1;;"_qs << QDate(2026, 3, 29)
        << QStringList{u"2025-10-26..2026-03-29"_qs};
}

void TestImport::ended()
{
    QFETCH(QString, row);
    QFETCH(QDate, before);
    QFETCH(QStringList, kept);

    eibi::ImportOptions chosen = options(u"B25"_qs);
    // Records whose validity ends before this day are dropped.
    chosen.endedBefore = before;
    EibiImport import(chosen);
    QVERIFY(import.read(Header + "\r\n" + row.toLatin1() + "\r\n"));
    QStringList validity;
    for (const store::ScheduleRecord& record : import.records())
        validity << dateOf(record.SDate) + u".."_qs + dateOf(record.EDate);
    QCOMPARE(validity, kept);
    // Ended counts rows, not records: the crossing row that keeps one part is not counted.
    QCOMPARE(import.summary().skippedFor(eibi::reason::Ended), kept.isEmpty() ? 1 : 0);
}

// A data file of the earlier importer catches up in one rewrite: texts
// renewed, utility schedules removed, nothing added twice.
void TestImport::renewal()
{
    QTemporaryDir folder;
    const QDate first(2025, 10, 26);
    const QDate last(2026, 3, 29);
    const auto record = [&](const QString& station, int freq, const QString& programme) {
        return testing::makeRecord(station, 1, first, last, testing::AllDays, freq, u"06:00"_qs,
                                   u"07:00"_qs, programme, u"Middle East"_qs);
    };
    // Nine records: five in forms the rows below recognise, two of utility rows, one with the
    // user's own text and one unrelated; each note says which.
    testing::writeDataFile(
        folder.path(),
        {record(u"China Radio Int."_qs, 7205, u"CHN, site b"_qs),     // 1: earlier form
         record(u"China Radio Int."_qs, 7205, u"CHN, site ka"_qs),    // 2: same, other site
         record(u"Radio Vaticana"_qs, 9645, u"VTC"_qs),               // 3: country alone
         record(u"Mystery"_qs, 6070, u"site x"_qs),                   // 4: site alone
         record(u"BBC"_qs, 9410, u"BBC (CYP)"_qs),                    // 5: codes form
         record(u"Stockholm Radio"_qs, 8431, u"S, site gr"_qs),       // 6: a utility row's
         record(u"China Radio Int."_qs, 7205, u"My own note"_qs),     // 7: the user's text
         record(u"Kept"_qs, 5000, u"Nothing to do with the file"_qs), // 8
         record(u"DWD Pinneberg RTTY"_qs, 7880, u"D"_qs)});           // 9: a utility by name
    // Eight rows: the first five match records 1 to 5, then a utility by band (8431 kHz lies in
    // 8100-9040), a new French row, and a utility by name.
    const QByteArray csv = Header + "\r\n"
                                    "7205;0600-0700;;CHN;China Radio Int.;E;ME;b;1;;\r\n"
                                    "7205;0600-0700;;CHN;China Radio Int.;E;ME;ka;1;;\r\n"
                                    "9645;0600-0700;;VTC;Radio Vaticana;E;ME;;1;;\r\n"
                                    "6070;0600-0700;;;Mystery;E;ME;x;1;;\r\n"
                                    "9410;0600-0700;;G;BBC;E;ME;/CYP;1;;\r\n"
                                    "8431;0600-0700;;S;Stockholm Radio;E;ME;gr;1;;\r\n"
                                    "5995;0600-0700;;F;Radio France Int.;F;ME;i;1;;\r\n"
                                    "7880;0600-0700;;D;DWD Pinneberg RTTY;E;ME;;1;;\r\n";
    const QString csvPath = folder.filePath(u"sked-b25.csv"_qs);
    writeFile(csvPath, csv);

    // Count the writes: one rewrite, no append.
    QStringList steps;
    // The hook sees each step of the store's writes; returning Continue lets every step go on, so
    // it only records them.
    const auto countSteps = std::make_shared<store::StepHook>([&steps](store::WriteStep step) {
        if (step == store::WriteStep::AppendWrite)
            steps << u"append"_qs;
        if (step == store::WriteStep::TempWrite)
            steps << u"rewrite"_qs;
        return store::StepAction::Continue;
    });
    store::WriterLock lock(folder.path());
    QVERIFY(lock.tryLock());
    store::ScheduleStore schedules(folder.path());
    QVERIFY(schedules.open());
    schedules.setWriteSeam(countSteps);
    // The import runs on the already open store, given the CSV bytes and path directly.
    const ImportRun run =
        eibi::importInto(schedules, csv, csvPath, withSites(options(u"B25"_qs)), false);
    QCOMPARE(failureOf(run), FailureKind());
    // Renewals, removals and the new record go in one rewrite through a temporary file, with no
    // separate append.
    QCOMPARE(steps, QStringList{u"rewrite"_qs});
    // Records 1 to 5 renewed; records 6 and 9 removed as utilities.
    QCOMPARE(run->programmesRenewed, 5);
    QCOMPARE(run->utilityRemoved, 2);
    QCOMPARE(run->records, 1); // only Radio France Int. is new
    // Five rows found in the data file, one utility of each kind and the new row: 5 + 1 + 1 + 1 =
    // 8.
    QCOMPARE(run->skippedFor(eibi::reason::InDataFile), 5);
    QCOMPARE(run->skippedFor(eibi::reason::Utility), 1);
    QCOMPARE(run->skippedFor(eibi::reason::UtilityName), 1);
    const QStringList text = run->lines();
    for (const QString& line :
         {u"programme texts renewed: 5"_qs, u"utility schedules removed: 2"_qs,
          u"  1  utility station (aeronautical or maritime band)"_qs})
        QVERIFY2(text.contains(line), qPrintable(text.join(u'\n')));
    QCOMPARE(run->toJson().value(u"programmesRenewed").toInt(), 5);
    QCOMPARE(run->toJson().value(u"utilityRemoved").toInt(), 2);

    QStringList programmes;
    for (const store::ScheduleRecord& r : testing::readDataFile(folder.path()))
        programmes << trimmedEnd(store::fullText(r.Station)) + u": "_qs +
                          trimmedEnd(store::fullText(r.ProgName));
    // Renewed records keep their places, removed ones leave no gap, the user's text and the
    // unrelated record stay, and the new record comes last.
    QCOMPARE(programmes, (QStringList{u"China Radio Int.: China Radio Int. - Beijing"_qs,
                                      u"China Radio Int.: China Radio Int. - Kashi"_qs,
                                      u"Radio Vaticana: Radio Vaticana (VTC)"_qs,
                                      u"Mystery: Mystery (site x)"_qs, u"BBC: BBC - Zygi (CYP)"_qs,
                                      u"China Radio Int.: My own note"_qs,
                                      u"Kept: Nothing to do with the file"_qs,
                                      u"Radio France Int.: Radio France Int. - Issoudun"_qs}));

    // A second update adds, renews and removes nothing, and writes nothing.
    steps.clear();
    const QByteArray before = testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs));
    const ImportRun second =
        eibi::importInto(schedules, csv, csvPath, withSites(options(u"B25"_qs)), false);
    QCOMPARE(second->records, 0);
    QCOMPARE(second->programmesRenewed, 0);
    QCOMPARE(second->utilityRemoved, 0);
    // No step at all: the file is not written, not even rewritten with the same bytes.
    QCOMPARE(steps, QStringList());
    QCOMPARE(testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs)), before);
    QVERIFY(!second->lines().join(u'\n').contains(u"renewed"_qs));

    // Without the table (a failed download): the names a table gave stay, and
    // nothing is added twice.
    const ImportRun codes = eibi::importInto(schedules, csv, csvPath, options(u"B25"_qs), false);
    QCOMPARE(codes->records, 0);
    QCOMPARE(codes->programmesRenewed, 0);
    // Without the table the texts a table gave are not turned back into codes; six rows are found
    // in the file, the eight less the two utilities.
    QCOMPARE(codes->skippedFor(eibi::reason::InDataFile), 6);
    QCOMPARE(testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs)), before);
}

// Where an import finds its site table, and the warning of one it cannot read.
void TestImport::siteTableFound()
{
    QTemporaryDir source;
    QTemporaryDir data;
    const QString csv = source.filePath(u"sked-b25.csv"_qs);
    const QByteArray row = "5995;0600-0700;;F;Radio France Int.;F;Eu;i;1;;\r\n";
    writeFile(csv, Header + "\r\n" + row);
    // Each call looks for a table, runs a dry import for the report's warnings, and imports the
    // row in memory for its programme text.
    const auto programmeOf = [&](const QString& named) {
        eibi::ImportOptions chosen = options(u"B25"_qs);
        eibi::findSiteTable(chosen, named, csv, data.path());
        const ImportRun run = eibi::importFile(csv, data.path(), chosen, true);
        if (!run)
            qFatal("import failed");
        EibiImport import(chosen);
        (void)import.read(Header + "\r\n" + row);
        return std::pair(trimmedEnd(store::fullText(import.records().front().ProgName)),
                         run->lines().filter(u"Warning: "_qs));
    };
    const QString named = u"Radio France Int. - Issoudun"_qs;
    const QString codes = u"Radio France Int. (F, site i)"_qs;

    // No table anywhere: codes, and no warning.
    QCOMPARE(programmeOf(QString()), std::pair(codes, QStringList()));
    // A read-me beside the file that is no code table (a user guide) is passed over.
    writeFile(source.filePath(u"README.TXT"_qs), "Kelvoran\r\nWhat it does\r\n");
    QCOMPARE(programmeOf(QString()), std::pair(codes, QStringList()));
    // The table kept in the data folder.
    writeFile(data.filePath(eibi::SiteTableFileName), fileBytes(dataPath(u"sites-test.txt"_qs)));
    // A table kept in the data folder is used when none is beside the schedule.
    QCOMPARE(programmeOf(QString()).first, named);
    // A table beside the file comes first.
    writeFile(source.filePath(u"README.TXT"_qs), "IV) Transmitter-site codes\r\n   F: i-Ici\r\n");
    // A table beside the schedule wins over the data folder's.
    QCOMPARE(programmeOf(QString()).first, u"Radio France Int. - Ici"_qs);
    // A table named, and one that cannot be read: one warning, the import goes on.
    QCOMPARE(programmeOf(dataPath(u"sites-test.txt"_qs)).first, named);
    // A named table that cannot be read gives one warning and no fallback: the text is codes,
    // though tables lie beside the schedule and in the data folder.
    const auto [text, warnings] = programmeOf(source.filePath(u"missing.txt"_qs));
    QCOMPARE(text, codes);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.front().contains(u"missing.txt"_qs), qPrintable(warnings.front()));
    writeFile(data.filePath(eibi::SiteTableFileName), "not a table");
    QFile::remove(source.filePath(u"README.TXT"_qs));
    // A data-folder table that cannot be read gives a warning, unlike a README beside the schedule
    // that is no table.
    QCOMPARE(programmeOf(QString()).second.size(), 1);
}

// A site name holding a control character is left out like a row's own
// field: the row shows the site's codes, and the warning counts the names.
void TestImport::siteNamesWithControlCharacters()
{
    // Beijing's name holds escape sequences and a NUL, Kashi's the byte 0x9b; the other two names
    // are plain.
    const QByteArray table = QByteArray("IV) Transmitter-site codes\r\n"
                                        "   F: i-Issoudun 46N56-01E54\r\n"
                                        "CHN: b-Bei\x1b]0;pwned\x07\x1b[2J") +
                             QByteArray(1, '\0') +
                             "jing 39N57-116E27\r\n"
                             "     ka-Ka\x9bshi 39N21-75E46\r\n"
                             "     xx-Xinjiang east\r\n";
    const store::Result<eibi::SiteTable> read = eibi::SiteTable::read(table);
    QVERIFY(read.ok());
    QCOMPARE(read->siteName(u"F", u"i"), std::optional(u"Issoudun"_qs));
    QCOMPARE(read->siteName(u"CHN", u"b"), std::nullopt);
    QCOMPARE(read->siteName(u"CHN", u"ka"), std::nullopt); // a C1 control (CSI)
    QCOMPARE(read->siteName(u"CHN", u"xx"), std::optional(u"Xinjiang east"_qs));
    // Refused names are counted, and the rest of the table stays usable.
    QCOMPARE(read->refusedNames(), 2);

    QTemporaryDir folder;
    const QString csv = folder.filePath(u"sked-b25.csv"_qs);
    writeFile(csv, Header + "\r\n6000;0600-0700;;CHN;China Radio Int.;E;Eu;b;1;;\r\n");
    writeFile(folder.filePath(u"README.TXT"_qs), table);
    eibi::ImportOptions chosen = options(u"B25"_qs);
    eibi::findSiteTable(chosen, QString(), csv, folder.path());
    QCOMPARE(
        chosen.warnings,
        QStringList{u"2 site names left out of the site table: they hold a control character"_qs});
    EibiImport import(chosen);
    // With b's name refused, the row shows the site in codes.
    QVERIFY(import.read(Header + "\r\n6000;0600-0700;;CHN;China Radio Int.;E;Eu;b;1;;\r\n").ok());
    QCOMPARE(trimmedEnd(store::fullText(import.records().front().ProgName)),
             u"China Radio Int. (CHN, site b)"_qs);
}

void TestImport::siteTablesThatAreNoFileAreRefusedAtOnce_data()
{
    QTest::addColumn<QString>("how"); // where the table is found
    QTest::newRow("named with --sites") << u"named"_qs;
    QTest::newRow("EiBi's beside the schedule file") << u"beside"_qs;
    QTest::newRow("the one kept in the data folder") << u"kept"_qs;
}

// A FIFO is never waited on, a device never read: the import goes on with
// the sites as codes (a FIFO would otherwise hold the writer lock for ever).
void TestImport::siteTablesThatAreNoFileAreRefusedAtOnce()
{
    QFETCH(QString, how);
    QTemporaryDir source;
    QTemporaryDir data;
    const QString csv = source.filePath(u"sked-b25.csv"_qs);
    writeFile(csv, Header + "\r\n5995;0600-0700;;F;Radio France Int.;F;Eu;i;1;;\r\n");
    // The FIFO takes the table's place in the way this data row finds a table.
    const QString fifo = how == u"named"    ? source.filePath(u"sites.txt"_qs)
                         : how == u"beside" ? source.filePath(u"README.TXT"_qs)
                                            : data.filePath(eibi::SiteTableFileName);
    MAKE_FIFO(fifo);
    eibi::ImportOptions chosen = options(u"B25"_qs);
    // Only for "named" is the table passed by name; the other two are found by the search.
    eibi::findSiteTable(chosen, how == u"named" ? fifo : QString(), csv, data.path());
    QVERIFY(!chosen.sites);
    if (how != u"beside") { // a read-me beside that is no table is passed over silently
        QCOMPARE(chosen.warnings.size(), 1);
        QVERIFY2(chosen.warnings.front().contains(u"not a regular file"_qs),
                 qPrintable(chosen.warnings.front()));
    }
    // A link to a device reads nothing from it.
    QFile::remove(fifo);
    // A link to /dev/zero in the same place must also be refused without being read.
    QVERIFY(QFile::link(u"/dev/zero"_qs, fifo));
    eibi::ImportOptions again = options(u"B25"_qs);
    eibi::findSiteTable(again, how == u"named" ? fifo : QString(), csv, data.path());
    QVERIFY(!again.sites);
}

void TestImport::commandLine()
{
    QTemporaryDir folder;
    const QString csv = folder.filePath(u"excerpt.csv"_qs);
    QFile::copy(dataPath(u"excerpt-b25.csv"_qs), csv);
    QTemporaryDir home;
    // Each run uses the temporary folder as data folder and a temporary home; a crash ends the
    // whole test program.
    const auto run = [&folder, &home](const QStringList& arguments) {
        const testing::CliResult result =
            testing::runCli(QStringList{u"--data-dir"_qs, folder.path()} + arguments, home.path());
        if (result.crashed)
            qFatal("kelvoran-cli did not finish");
        return std::tuple(result.exitCode, result.out, result.err);
    };

    // The name excerpt.csv names no season, so without --season the command refuses with exit code
    // 2.
    auto [code, out, err] = run({u"import"_qs, csv});
    QCOMPARE(code, 2);
    QVERIFY2(err.contains(u"names no season"), qPrintable(err));
    // C25 is no season and de no language that can be chosen; both exit 2 and no data file is
    // created.
    std::tie(code, out, err) = run({u"import"_qs, csv, u"--season"_qs, u"C25"_qs});
    QCOMPARE(code, 2);
    std::tie(code, out, err) =
        run({u"import"_qs, csv, u"--season=B25"_qs, u"--languages"_qs, u"de"_qs});
    QCOMPARE(code, 2);
    QVERIFY(!QFile::exists(folder.filePath(u"Kelvo.Dat"_qs)));

    // --json comes before the command, and the season may be given in lower case; English only,
    // and a dry run that writes nothing.
    std::tie(code, out, err) = run({u"--json"_qs, u"import"_qs, csv, u"--season"_qs, u"b25"_qs,
                                    u"--languages"_qs, u"en"_qs, u"--dry-run"_qs});
    QCOMPARE(code, 0);
    const QJsonObject summary = QJsonDocument::fromJson(out.toUtf8()).object();
    QCOMPARE(summary.value(u"dryRun").toBool(), true);
    QCOMPARE(summary.value(u"rowsRead").toInt(), 21);
    QCOMPARE(summary.value(u"records").toInt(), 8); // 11 less the three French rows
    QCOMPARE(summary.value(u"malformedRows").toInt(), 3);
    QCOMPARE(summary.value(u"firstMalformed").toArray().at(0).toObject().value(u"line").toInt(),
             19);
    QVERIFY(!QFile::exists(folder.filePath(u"Kelvo.Dat"_qs)));

    std::tie(code, out, err) = run({u"import"_qs, csv, u"--season"_qs, u"B25"_qs});
    QCOMPARE(code, 0);
    QVERIFY2(out.contains(u"Records written: 11, from 10 rows\n"), qPrintable(out));
    QCOMPARE(int(testing::readDataFile(folder.path()).size()), 11);

    store::WriterLock program(folder.path());
    QVERIFY(program.tryLock());
    std::tie(code, out, err) = run({u"import"_qs, csv, u"--season"_qs, u"B25"_qs});
    // With the writer lock held elsewhere the command exits 4 and says the folder is in use.
    QCOMPARE(code, 4);
    QVERIFY2(err.contains(u"in use"), qPrintable(err));
}

// The command line's --sites and --include-utilities.
void TestImport::commandLineSites()
{
    QTemporaryDir folder;
    QTemporaryDir home;
    const QString csv = folder.filePath(u"sked-b25.csv"_qs);
    writeFile(csv, Header + "\r\n"
                            "5995;0600-0700;;F;Radio France Int.;F;Eu;i;1;;\r\n"
                            "8431;0600-0700;;S;Stockholm Radio;E;Eu;gr;1;;\r\n");
    const auto run = [&](const QStringList& arguments) {
        const testing::CliResult result = testing::runCli(
            QStringList{u"--data-dir"_qs, folder.path(), u"import"_qs, csv} + arguments,
            home.path());
        if (result.crashed)
            qFatal("kelvoran-cli did not finish");
        return result;
    };
    // Radio France Int. is named from the table; Stockholm Radio at 8431 kHz is skipped as a
    // utility.
    testing::CliResult result = run({u"--sites"_qs, dataPath(u"sites-test.txt"_qs)});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains(u"Records written: 1, from 1 rows\n"), qPrintable(result.out));
    QVERIFY2(result.out.contains(u"  1  utility station (aeronautical or maritime band)\n"),
             qPrintable(result.out));
    QCOMPARE(trimmedEnd(store::fullText(testing::readDataFile(folder.path()).front().ProgName)),
             u"Radio France Int. - Issoudun"_qs);

    // A missing table only warns; with utilities included Stockholm Radio, now the one new record,
    // is written in codes form at the end of the file.
    result = run({u"--include-utilities"_qs, u"--sites"_qs, folder.filePath(u"none.txt"_qs)});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains(u"Records written: 1, from 1 rows\n"), qPrintable(result.out));
    QVERIFY2(result.out.contains(u"Warning: site table not used"), qPrintable(result.out));
    QCOMPARE(trimmedEnd(store::fullText(testing::readDataFile(folder.path()).back().ProgName)),
             u"Stockholm Radio (S, site gr)"_qs);
}

// An append that fails (here: past the largest file the process may write)
// exits 1, the data file as it was, with the store's reason.
void TestImport::commandLineWriteFailure()
{
    LINUX_ONLY("a file size limit (setrlimit)");
#ifdef Q_OS_UNIX
    QTemporaryDir folder;
    QTemporaryDir home;
    // The kept record sets the data file's size before the import.
    const QByteArray before = writeKeptRecord(folder.path());
    const testing::CliResult result = testing::runCli(
        {u"--data-dir"_qs, folder.path(), u"import"_qs, dataPath(u"excerpt-b25.csv"_qs),
         u"--season"_qs, u"B25"_qs},
        home.path(), u"fr_FR.UTF-8"_qs, [&before](QProcess& process) {
            // Room for the one record and a little more, not for the eleven new ones.
            const rlim_t largest = rlim_t(before.size()) + 100;
            process.setChildProcessModifier([largest] {
                std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
                const rlimit limit{largest, largest};
                // The same value for the soft and the hard limit.
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        });
    QVERIFY(!result.crashed);
    QCOMPARE(result.exitCode, 1);
    // Exit code 1 with the store's reason, ending "; nothing written"; the file still holds only
    // the kept record's bytes, so no part of the append remains.
    QVERIFY2(result.err.startsWith(u"kelvoran-cli: Cannot write the data file"),
             qPrintable(result.err));
    QVERIFY2(result.err.endsWith(u"; nothing written\n"), qPrintable(result.err));
    QCOMPARE(testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs)), before);
#endif
}

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
