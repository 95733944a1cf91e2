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
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "import/EibiImport.h"
#include "import/Season.h"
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
    return run ? FailureKind() : FailureKind(run.error().kind);
}

const QByteArray Header = "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;"
                          "Remarks:135;P:35;Start:60;Stop:60;";

QString dataPath(const QString& name)
{
    return QStringLiteral(IMPORT_DATA_DIR "/") + name;
}

QString trimmedEnd(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

QString dateOf(double value)
{
    const std::optional<QDate> date = store::ole::toDate(value);
    return date ? date->toString(Qt::ISODate) : QStringLiteral("no date");
}

// A record in one readable line: station | freq | start-end | days | from..until
// | language | programme | zone.
QString describe(const store::ScheduleRecord& record)
{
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
    if (!read)
        qFatal("header refused: %s", qPrintable(read.message()));
    return import;
}

// Writes a data file of one record into `folder`; gives its bytes.
QByteArray writeKeptRecord(const QString& folder)
{
    testing::writeDataFile(
        folder, {testing::makeRecord(u"Kept"_qs, 1, QDate(2025, 1, 1), QDate(2025, 12, 31),
                                     testing::AllDays, 6070, u"06:00"_qs, u"07:00"_qs)});
    return testing::readBytes(folder + QStringLiteral("/Kelvo.Dat"));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// ---- An independent reading of the real file, for its figures --------------

// Weekdays of a days field as a set of Qt day numbers (Monday 1 .. Sunday 7);
// nullopt for the irregular forms.
std::optional<std::set<int>> weekdays(const QString& days)
{
    static const QStringList names{u"Mo"_qs, u"Tu"_qs, u"We"_qs, u"Th"_qs,
                                   u"Fr"_qs, u"Sa"_qs, u"Su"_qs};
    std::set<int> result;
    if (days.isEmpty())
        return std::set<int>{1, 2, 3, 4, 5, 6, 7};
    static const QRegularExpression digits(u"^[1-7]+$"_qs);
    if (digits.match(days).hasMatch()) {
        for (const QChar c : days)
            result.insert(c.digitValue());
        return result;
    }
    for (const QString& part : days.split(u',')) {
        static const QRegularExpression range(u"^([A-Z][a-z])-([A-Z][a-z])$"_qs);
        static const QRegularExpression run(u"^([A-Z][a-z])+$"_qs);
        if (const QRegularExpressionMatch m = range.match(part); m.hasMatch()) {
            const int from = int(names.indexOf(m.captured(1))) + 1;
            const int to = int(names.indexOf(m.captured(2))) + 1;
            if (from == 0 || to == 0)
                return std::nullopt;
            for (int d = from;; d = d % 7 + 1) {
                result.insert(d);
                if (d == to)
                    break;
            }
        } else if (run.match(part).hasMatch()) {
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
    QString station;
    int freq = 0;
    int start = 0; // minutes
    int end = 0;   // minutes, 1440 for "2400"
    std::set<int> days;
    QDate from;
    QDate until;
};

struct Expected
{
    int rowsRead = 0;
    int neither = 0; // no "F" or "E" among the language codes
    int inactive = 0;
    int summerOnly = 0;
    std::map<QString, int> irregular;
    int duplicates = 0;
    int imported = 0;
    int records = 0;
    std::vector<Broadcast> broadcasts;
};

// Day and month of a "DDMM" field placed in season B25 (October 2025 to March 2026).
std::optional<QDate> b25Date(QString text, QDate fallback)
{
    text.remove(QRegularExpression(u"\\[\\d{4}\\]$"_qs));
    if (text.isEmpty())
        return fallback;
    const int day = text.left(2).toInt();
    const int month = text.mid(2).toInt();
    const QDate date(month >= 7 ? 2025 : 2026, month, day);
    return date.isValid() && text.size() == 4 ? std::optional<QDate>(date) : std::nullopt;
}

Expected countRealFile(const QByteArray& bytes)
{
    Expected expected;
    std::set<QString> seen;
    const QStringList lines = QString::fromLatin1(bytes).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = lines.at(i).split(u';');
        ++expected.rowsRead;
        const QStringList languages = f.at(5).split(u',');
        if (!languages.contains(u"F"_qs) && !languages.contains(u"E"_qs)) {
            ++expected.neither; // the real file's malformed rows are all among these
            continue;
        }
        const QString persistence = f.at(8);
        if (persistence == u"8") {
            ++expected.inactive;
            continue;
        }
        if (persistence == u"5") {
            ++expected.summerOnly;
            continue;
        }
        const std::optional<std::set<int>> days = weekdays(f.at(2));
        if (!days) {
            ++expected.irregular[f.at(2)];
            continue;
        }
        Broadcast b;
        b.station = f.at(4);
        b.freq = int(std::nearbyint(f.at(0).toDouble())); // halves to even
        b.start = f.at(1).left(2).toInt() * 60 + f.at(1).mid(2, 2).toInt();
        b.end = f.at(1).mid(5, 2).toInt() * 60 + f.at(1).mid(7, 2).toInt();
        b.days = *days;
        b.from = QDate(2025, 10, 26);
        b.until = QDate(2026, 3, 29);
        if (persistence == u"6") {
            b.from = *b25Date(f.at(9), b.from);
            b.until = *b25Date(f.at(10), b.until);
        }
        // What a record holds: every field but the persistence and dates of other rows.
        QStringList key = f;
        key[2] = QString::number(std::accumulate(days->begin(), days->end(), 0,
                                                 [](int a, int d) { return a | 1 << d; }));
        key[0] = QString::number(b.freq);
        key[5] = languages.contains(u"F"_qs) ? u"F"_qs : u"E"_qs;
        key[8] = QString();
        if (persistence != u"6")
            key[9] = key[10] = QString();
        if (!seen.insert(key.join(u';')).second) {
            ++expected.duplicates;
            continue;
        }
        ++expected.imported;
        expected.records += b.end < b.start ? 2 : 1;
        expected.broadcasts.push_back(b);
    }
    return expected;
}

// Is the broadcast on the air at `minute` UTC of `day`, by the CSV's own rules?
bool onAir(const Broadcast& b, QDate day, int minute)
{
    const auto runs = [&b](QDate d) {
        return d >= b.from && d <= b.until && b.days.count(d.dayOfWeek()) != 0;
    };
    if (b.end >= b.start)
        return runs(day) && minute >= b.start && minute < std::min(b.end, 1439);
    return (runs(day) && minute >= b.start && minute < 1439) ||
           (runs(day.addDays(-1)) && minute < b.end);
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
    void commandLine();
    void commandLineWriteFailure();

private:
    static void addRecordsRow(const char* name, const QString& season, const QString& row,
                              const QStringList& records, const QString& languages = u"fr,en"_qs)
    {
        QTest::newRow(name) << season << languages << row << records;
    }
};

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

    const QString b25 = u"2025-10-26..2026-03-29"_qs;
    addRecordsRow("daily; site; zone from the table", u"B25"_qs,
                  u"9410;0600-0700;;G;BBC;E;ME;/CYP;1;;"_qs,
                  {u"BBC | 9410 | 06:00-07:00 | SMTWTFS | "_qs + b25 +
                   u" | en | G, site /CYP | Middle East"_qs});
    addRecordsRow("2400 ends at 23:59", u"B25"_qs,
                  u"6070;0000-2400;;CAN;CFRX Toronto ON;E;ENA;t;1;;"_qs,
                  {u"CFRX Toronto ON | 6070 | 00:00-23:59 | SMTWTFS | "_qs + b25 +
                   u" | en | CAN, site t | Eastern North America"_qs});
    addRecordsRow(
        "across midnight on Saturday: Sunday morning, a day later", u"B25"_qs,
        u"9410;2200-0100;Sa;G;BBC;E;Eu;/CYP;1;;"_qs,
        {u"BBC | 9410 | 22:00-23:59 | ------S | "_qs + b25 + u" | en | G, site /CYP | Europe"_qs,
         u"BBC | 9410 | 00:00-01:00 | S------ | 2025-10-27..2026-03-30 | en | G, site /CYP | Europe"_qs});
    addRecordsRow(
        "across midnight Mo-Fr: Tuesday to Saturday", u"B25"_qs,
        u"6005;2330-0030;Mo-Fr;D;R. Ost;F;WEu;k;1;;"_qs,
        {u"R. Ost | 6005 | 23:30-23:59 | -MTWTF- | "_qs + b25 +
             u" | fr | D, site k | West Europe"_qs,
         u"R. Ost | 6005 | 00:00-00:30 | --TWTFS | 2025-10-27..2026-03-30 | fr | D, site k | West Europe"_qs});
    addRecordsRow("range wrapping the week", u"B25"_qs,
                  u"3985;1400-1600;We-Mo;D;SRG;E;CEu;k;1;;"_qs,
                  {u"SRG | 3985 | 14:00-16:00 | SM-WTFS | "_qs + b25 +
                   u" | en | D, site k | Central Europe"_qs});
    addRecordsRow("list of days", u"B25"_qs, u"11580;1500-1600;Tu,Fr;USA;WRMI;E;NAm;o;1;;"_qs,
                  {u"WRMI | 11580 | 15:00-16:00 | --T--F- | "_qs + b25 +
                   u" | en | USA, site o | North America"_qs});
    addRecordsRow("day names run together", u"B25"_qs,
                  u"9955;0100-0200;SaSu;USA;WRMI;E;SAs;o;1;;"_qs,
                  {u"WRMI | 9955 | 01:00-02:00 | S-----S | "_qs + b25 +
                   u" | en | USA, site o | South Asia"_qs});
    addRecordsRow(
        "range and list together", u"B25"_qs, u"9955;0100-0200;Mo-We,Sa;USA;WRMI;E;;o;1;;"_qs,
        {u"WRMI | 9955 | 01:00-02:00 | -MTW--S | "_qs + b25 + u" | en | USA, site o | "_qs});
    addRecordsRow("digits, 1 for Monday, 7 for Sunday", u"B25"_qs,
                  u"5850;0300-0400;1247;USA;WRMI;E;NAm;o;1;;"_qs,
                  {u"WRMI | 5850 | 03:00-04:00 | SMT-T-- | "_qs + b25 +
                   u" | en | USA, site o | North America"_qs});
    addRecordsRow(
        "persistence 6 across the new year, last-heard mark", u"B25"_qs,
        u"3955;2000-2100;;G;Xmas Radio;E;WEu;w;6;1512;1001[0125]"_qs,
        {u"Xmas Radio | 3955 | 20:00-21:00 | SMTWTFS | 2025-12-15..2026-01-10 | en | G, site w | West Europe"_qs});
    addRecordsRow(
        "persistence 6, mark glued to the stop date; start open", u"B25"_qs,
        u"3955;2000-2100;;G;Xmas Radio;E;WEu;w;6;;3112[1225]"_qs,
        {u"Xmas Radio | 3955 | 20:00-21:00 | SMTWTFS | 2025-10-26..2025-12-31 | en | G, site w | West Europe"_qs});
    addRecordsRow(
        "persistence 6 in a summer season", u"A26"_qs,
        u"3955;2000-2100;;G;Summer Radio;E;WEu;w;6;0105;3108[0622]"_qs,
        {u"Summer Radio | 3955 | 20:00-21:00 | SMTWTFS | 2026-05-01..2026-08-31 | en | G, site w | West Europe"_qs});
    addRecordsRow("dates without persistence 6 are ignored", u"B25"_qs,
                  u"3955;2000-2100;;G;Xmas Radio;E;WEu;w;1;1512;1001"_qs,
                  {u"Xmas Radio | 3955 | 20:00-21:00 | SMTWTFS | "_qs + b25 +
                   u" | en | G, site w | West Europe"_qs});
    addRecordsRow("persistence 4 (winter only) kept in winter", u"B25"_qs,
                  u"9650;1200-1300;;KRE;Voice of Korea;F;Eu;k;4;;"_qs,
                  {u"Voice of Korea | 9650 | 12:00-13:00 | SMTWTFS | "_qs + b25 +
                   u" | fr | KRE, site k | Europe"_qs});
    addRecordsRow("F and E: French", u"B25"_qs, u"7205;1900-2000;;CHN;CRI;E,F;Car;;1;;"_qs,
                  {u"CRI | 7205 | 19:00-20:00 | SMTWTFS | "_qs + b25 +
                   u" | fr | CHN | Caribbean, Gulf of Mexico, Flori"_qs});
    addRecordsRow(
        "A,F: French", u"A26"_qs, u"7205;1900-2000;;ALG;R.Algerie;A,F;NAf;;1;;"_qs,
        {u"R.Algerie | 7205 | 19:00-20:00 | SMTWTFS | 2026-03-29..2026-10-25 | fr | ALG | North Africa"_qs});
    addRecordsRow(
        "S,E: English, only English chosen", u"B25"_qs, u"9955;0100-0200;;USA;WRMI;S,E;CME;;1;;"_qs,
        {u"WRMI | 9955 | 01:00-02:00 | SMTWTFS | "_qs + b25 + u" | en | USA | CME"_qs}, u"en"_qs);
    addRecordsRow("frequency rounded half to even", u"B25"_qs,
                  u"6070.5;0600-0700;;CAN;CFRX;E;USA;;1;;"_qs,
                  {u"CFRX | 6070 | 06:00-07:00 | SMTWTFS | "_qs + b25 + u" | en | CAN | USA"_qs});
    addRecordsRow("long frequency fraction", u"B25"_qs, u"19.58;0600-0700;;G;GBZ;E;NAO;an;1;;"_qs,
                  {u"GBZ | 20 | 06:00-07:00 | SMTWTFS | "_qs + b25 +
                   u" | en | G, site an | North Atlantic Ocean"_qs});
    addRecordsRow(
        "station cut to 52, Latin-1 letters kept", u"B25"_qs,
        u"690;0000-0100;;B;Rádio Clube do Pará, the voice of the Amazon, Belém PA;F;LAm;be;1;;"_qs,
        {u"Rádio Clube do Pará, the voice of the Amazon, Belém | 690 | 00:00-01:00 | SMTWTFS | "_qs +
         b25 + u" | fr | B, site be | Latin America"_qs});
}

void TestImport::records()
{
    QFETCH(QString, season);
    QFETCH(QString, languages);
    QFETCH(QString, row);
    QFETCH(QStringList, records);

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
    const auto row = [&](const char* name, const QString& season, const QString& languages,
                         const QString& text, const QString& reason, const QString& why = {}) {
        QTest::newRow(name) << season << languages << text << reason << why;
    };
    row("other language", b25, both, u"6000;1000-1100;;CUB;RHC;S;CAm;b;1;;"_qs,
        eibi::reason::OtherLanguage);
    row("FS is Farsi, not French", b25, both, u"7400;1100-1200;;IRN;VOIRI;FS;ME;p;1;;"_qs,
        eibi::reason::OtherLanguage);
    row("no language", b25, both, u"16.3;0000-2400;;IND;VTX1;;SAs;v;1;;"_qs,
        eibi::reason::OtherLanguage);
    row("mode marker, no language", b25, both, u"17.2;0800-0900;;S;SAQ;-CW;Glo;gr;1;;"_qs,
        eibi::reason::OtherLanguage);
    row("French not chosen", b25, u"en"_qs, u"5995;0600-0700;;F;RFI;F;WAf;i;1;;"_qs,
        eibi::reason::LanguageNotChosen);
    row("English not chosen", b25, u"fr"_qs, u"9410;0600-0700;;G;BBC;E;Eu;;1;;"_qs,
        eibi::reason::LanguageNotChosen);
    row("persistence 8", b25, both, u"7325;0500-0600;;B;R.Aparecida;F;SAm;ap;8;;"_qs,
        eibi::reason::Inactive);
    row("persistence 5 in winter", b25, both, u"9420;1800-1900;;GRC;VOG;E;Eu;a;5;;"_qs,
        eibi::reason::SummerOnly);
    row("utility 95 in winter", b25, both, u"9420;1800-1900;;GRC;VOG;E;Eu;a;95;;"_qs,
        eibi::reason::SummerOnly);
    row("persistence 4 in summer", u"A26"_qs, both, u"9650;1200-1300;;KRE;VOK;F;Eu;k;4;;"_qs,
        eibi::reason::WinterOnly);
    row("above 30000 kHz", b25, both, u"30000.6;0600-0700;;USA;Test;E;NAm;x;1;;"_qs,
        eibi::reason::AboveRange);
    row("days irr", b25, both, u"4930;0400-0500;irr;AFS;CA;E;SAf;j;1;;"_qs,
        eibi::reason::daysForm(u"irr"));
    row("days 1.Sa", b25, both, u"4930;0400-0500;1.Sa;AFS;CA;E;SAf;j;1;;"_qs,
        eibi::reason::daysForm(u"1.Sa"));
    row("days 15Sep", b25, both, u"4930;0400-0500;15Sep;AFS;CA;E;SAf;j;1;;"_qs,
        eibi::reason::daysForm(u"15Sep"));
    row("days with a digit 0", b25, both, u"4930;0400-0500;105;AFS;CA;E;SAf;j;1;;"_qs,
        eibi::reason::daysForm(u"105"));
    row("days, unfinished range", b25, both, u"4930;0400-0500;Mo-;AFS;CA;E;SAf;j;1;;"_qs,
        eibi::reason::daysForm(u"Mo-"));
    row("days, unknown name", b25, both, u"4930;0400-0500;Mo,Xy;AFS;CA;E;SAf;j;1;;"_qs,
        eibi::reason::daysForm(u"Mo,Xy"));
    row("too few fields", b25, both, u"6095;0800-0900;;D;Short;E;Eu"_qs, eibi::reason::Malformed,
        u"7 fields instead of 11"_qs);
    row("too many fields", b25, both, u"6095;0800-0900;;D;A;B;E;Eu;;1;;;x"_qs,
        eibi::reason::Malformed, u"13 fields instead of 11"_qs);
    row("letter O in a time", b25, both, u"5995;06O0-0700;;F;RFI;F;WAf;i;1;;"_qs,
        eibi::reason::Malformed, u"time \"06O0-0700\" is not HHMM-HHMM"_qs);
    row("hour 25", b25, both, u"5995;2500-0100;;F;RFI;F;WAf;i;1;;"_qs, eibi::reason::Malformed,
        u"time \"2500-0100\" is not HHMM-HHMM"_qs);
    row("start at 2400", b25, both, u"5995;2400-0100;;F;RFI;F;WAf;i;1;;"_qs,
        eibi::reason::Malformed, u"time \"2400-0100\" is not HHMM-HHMM"_qs);
    row("frequency no number", b25, both, u"abc;0600-0700;;F;RFI;F;WAf;i;1;;"_qs,
        eibi::reason::Malformed, u"frequency \"abc\" is no number of kHz"_qs);
    row("unknown persistence", b25, both, u"5995;0600-0700;;F;RFI;F;WAf;i;7x;;"_qs,
        eibi::reason::Malformed, u"persistence \"7x\" is unknown"_qs);
    row("30 February", b25, both, u"7780;1600-1700;;USA;WRMI;E;Eu;o;6;3002;3103"_qs,
        eibi::reason::Malformed, u"start date \"3002\" is not DDMM"_qs);
    row("29 February of 2026", b25, both, u"7780;1600-1700;;USA;WRMI;E;Eu;o;6;0102;2902"_qs,
        eibi::reason::Malformed, u"stop date \"2902\" is not DDMM"_qs);
    row("stop date of five digits", b25, both, u"7780;1600-1700;;USA;WRMI;E;Eu;o;6;0102;29021"_qs,
        eibi::reason::Malformed, u"stop date \"29021\" is not DDMM"_qs);
    row("stop before start", b25, both, u"7780;1600-1700;;USA;WRMI;E;Eu;o;6;2903;3112"_qs,
        eibi::reason::Malformed, u"stop date before start date"_qs);
    row("escape sequence in the station", b25, both,
        u"6070;0600-0700;;CAN;CF\x1b[2JRX;E;ENA;t;1;;"_qs, eibi::reason::ControlCharacter);
    row("tab inside the site", b25, both, u"6070;0600-0700;;CAN;CFRX;E;ENA;t\tx;1;;"_qs,
        eibi::reason::ControlCharacter);
    row("C1 control in the target", b25, both, u"6070;0600-0700;;CAN;CFRX;E;E\u009bNA;t;1;;"_qs,
        eibi::reason::ControlCharacter);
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
    QVERIFY2(text.contains(
                 u"  line 21: 7 fields instead of 11: 6095;0800-0900;;D;Missing fields;E;Eu"_qs),
             qPrintable(text.join(u'\n')));

    const std::vector<store::ScheduleRecord> written = testing::readDataFile(folder.path());
    QCOMPARE(written.size(), std::size_t(11));
    QCOMPARE(
        describe(written.front()),
        u"RFI | 5995 | 06:00-07:00 | SMTWTFS | 2025-10-26..2026-03-29 | fr | F, site i | West Africa"_qs);

    const QByteArray before = testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs));
    const ImportRun second =
        eibi::importFile(dataPath(u"excerpt-b25.csv"_qs), folder.path(), options(u"B25"_qs), false);
    QCOMPARE(failureOf(second), FailureKind());
    QCOMPARE(second->records, 0);
    QCOMPARE(second->rowsImported, 0);
    QCOMPARE(second->skippedFor(eibi::reason::InDataFile), 11);
    QCOMPARE(second->rowsSkipped(), 21);
    QCOMPARE(testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs)), before);
}

// LF line ends, and no line end after the last row, read as CRLF.
void TestImport::lineEnds()
{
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
    QVERIFY(onEmpty->dryRun);
    QVERIFY(onEmpty->lines().contains(
        u"Records to write: 11, from 10 rows (dry run: nothing written)"_qs));
    QVERIFY(!QFile::exists(folder.filePath(u"Kelvo.Dat"_qs)));

    // Against a data file holding one of its records: that row counts as there.
    const store::ScheduleRecord rfi =
        testing::makeRecord(u"RFI"_qs, 0, QDate(2025, 10, 26), QDate(2026, 3, 29), testing::AllDays,
                            5995, u"06:00"_qs, u"07:00"_qs, u"F, site i"_qs, u"West Africa"_qs);
    testing::writeDataFile(folder.path(), {rfi});
    const QByteArray before = testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs));
    const ImportRun onOne =
        eibi::importFile(dataPath(u"excerpt-b25.csv"_qs), folder.path(), options(u"B25"_qs), true);
    QCOMPARE(onOne->records, 10);
    QCOMPARE(onOne->skippedFor(eibi::reason::InDataFile), 1);
    QCOMPARE(testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs)), before);
}

void TestImport::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content");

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
    const QByteArray before = writeKeptRecord(folder.path());
    const QString csv = folder.filePath(u"sked-b25.csv"_qs);
    writeFile(csv, content);

    const ImportRun run = eibi::importFile(csv, folder.path(), options(u"B25"_qs), false);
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
    QVERIFY(QDir(empty.path()).isEmpty());
}

void TestImport::lockedFolder()
{
    QTemporaryDir folder;
    store::WriterLock program(folder.path());
    QVERIFY(program.tryLock());
    const ImportRun run =
        eibi::importFile(dataPath(u"excerpt-b25.csv"_qs), folder.path(), options(u"B25"_qs), false);
    QCOMPARE(failureOf(run), FailureKind(base::ErrorKind::Busy));
    QVERIFY(!QFile::exists(folder.filePath(u"Kelvo.Dat"_qs)));
    // A dry run writes nothing and needs no lock.
    QCOMPARE(failureOf(eibi::importFile(dataPath(u"excerpt-b25.csv"_qs), folder.path(),
                                        options(u"B25"_qs), true)),
             FailureKind());
    program.unlock();
    QCOMPARE(failureOf(eibi::importFile(dataPath(u"excerpt-b25.csv"_qs), folder.path(),
                                        options(u"B25"_qs), false)),
             FailureKind());
}

// Files that would take unbounded memory stop the reading with an error, before
// the data file is touched.
void TestImport::limits_data()
{
    QTest::addColumn<QString>("path"); // empty: a file of `content`
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("fileBytes"); // the limit on the file's size
    QTest::addColumn<QString>("message");

    const qint64 normal = eibi::MaxScheduleFileBytes;
    const QByteArray excerpt = fileBytes(dataPath(u"excerpt-b25.csv"_qs));
    QTest::newRow("/dev/zero") << u"/dev/zero"_qs << QByteArray() << normal
                               << u"line 1 is longer than 4096 bytes"_qs;
    QTest::newRow("a file without line ends") << QString() << QByteArray(300 * 1000, 'x') << normal
                                              << u"line 1 is longer than 4096 bytes"_qs;
    QTest::newRow("a long line after good rows")
        << QString() << excerpt + QByteArray(100 * 1000, ';') + "\r\n"
        << normal << u"line 23 is longer than 4096 bytes"_qs;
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
        path = folder.filePath(u"sked-b25.csv"_qs);
        writeFile(path, content);
    }
    eibi::ImportOptions limited = options(u"B25"_qs);
    limited.limits.fileBytes = fileBytes;
    const ImportRun run = eibi::importFile(path, folder.path(), limited, false);
    QCOMPARE(failureOf(run), FailureKind(base::ErrorKind::Input));
    QVERIFY2(run.error().message.contains(message), qPrintable(run.error().message));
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
    const QString longRemark(300, u'r');
    const EibiImport import =
        importRow(u"6\x1b]0;title\x07;0600-0700;;CAN;CFRX;E;ENA;"_qs + longRemark + u";1;;"_qs,
                  u"B25"_qs, u"fr,en"_qs);
    const ImportSummary summary = import.summary();
    QCOMPARE(summary.malformedRows, 1);
    const eibi::MalformedRow& row = summary.firstMalformed.front();
    QCOMPARE(row.reason, u"frequency \"6\\x1b]0\" is no number of kHz"_qs);
    QVERIFY2(row.text.startsWith(u"6\\x1b]0;title\\x07;0600-0700;"), qPrintable(row.text));
    QVERIFY2(row.text.endsWith(u"rrr..."), qPrintable(row.text));
    QCOMPARE(row.text.size(), query::QuotedLength + 3);
    for (const QString& line : summary.lines())
        QVERIFY2(!query::hasControlCharacter(line), qPrintable(line));
}

// The real B25 file into a data file: its figures against a reading of its own,
// the broadcasts on the air at a few moments, and a second import adding nothing.
void TestImport::realFile()
{
    const QString path = dataPath(u"sked-b25.csv"_qs);
    const Expected expected = countRealFile(fileBytes(path));
    QCOMPARE(expected.rowsRead, 10060);

    QTemporaryDir folder;
    const ImportRun run = eibi::importFile(path, folder.path(), options(u"B25"_qs), false);
    QCOMPARE(failureOf(run), FailureKind());
    const ImportSummary& s = *run;
    QCOMPARE(s.season, u"B25"_qs);
    QCOMPARE(s.rowsRead, expected.rowsRead);
    QCOMPARE(s.skippedFor(eibi::reason::OtherLanguage) + s.malformedRows, expected.neither);
    QCOMPARE(s.skippedFor(eibi::reason::Inactive), expected.inactive);
    QCOMPARE(s.skippedFor(eibi::reason::SummerOnly), expected.summerOnly);
    for (const auto& [form, rows] : expected.irregular)
        QCOMPARE(s.skippedFor(eibi::reason::daysForm(form)), rows);
    QCOMPARE(s.skippedFor(eibi::reason::EarlierRow), expected.duplicates);
    QCOMPARE(s.rowsImported, expected.imported);
    QCOMPARE(s.records, expected.records);
    QCOMPARE(s.rowsSkipped() + s.rowsImported, s.rowsRead);

    const std::vector<store::ScheduleRecord> records = testing::readDataFile(folder.path());
    QCOMPARE(int(records.size()), expected.records);

    // On the air, as the main window asks: the same (station, frequency) pairs.
    const std::vector<std::pair<QDate, int>> moments{
        {QDate(2025, 10, 26), 0 * 60 + 30}, {QDate(2025, 12, 25), 20 * 60 + 30},
        {QDate(2026, 1, 3), 5 * 60 + 10},   {QDate(2026, 3, 29), 23 * 60 + 15},
        {QDate(2026, 3, 30), 0 * 60 + 20},  {QDate(2026, 2, 16), 14 * 60}};
    for (const auto& [day, minute] : moments) {
        std::multiset<QString> fromCsv;
        for (const Broadcast& b : expected.broadcasts) {
            if (onAir(b, day, minute))
                fromCsv.insert(b.station + u'/' + QString::number(b.freq));
        }
        std::multiset<QString> fromFile;
        const query::OnAirQuery query = query::OnAirQuery::make(0, day, minute * 60);
        for (const store::ScheduleRecord& record : records) {
            if (query::isOnAir(record, query))
                fromFile.insert(trimmedEnd(store::fullText(record.Station)) + u'/' +
                                QString::number(record.Freq));
        }
        QStringList onlyFile, onlyCsv;
        std::set_difference(fromFile.begin(), fromFile.end(), fromCsv.begin(), fromCsv.end(),
                            std::back_inserter(onlyFile));
        std::set_difference(fromCsv.begin(), fromCsv.end(), fromFile.begin(), fromFile.end(),
                            std::back_inserter(onlyCsv));
        QVERIFY2(fromFile == fromCsv,
                 qPrintable(QStringLiteral("%1 %2: only in the data file: %3; only in the CSV: %4")
                                .arg(day.toString(Qt::ISODate))
                                .arg(minute)
                                .arg(onlyFile.join(u", "), onlyCsv.join(u", "))));
        QVERIFY(!fromFile.empty());
    }

    const ImportRun again = eibi::importFile(path, folder.path(), options(u"B25"_qs), false);
    QCOMPARE(again->records, 0);
    QCOMPARE(again->skippedFor(eibi::reason::InDataFile), expected.imported + expected.duplicates);
    QCOMPARE(int(testing::readDataFile(folder.path()).size()), expected.records);
}

void TestImport::commandLine()
{
    QTemporaryDir folder;
    const QString csv = folder.filePath(u"excerpt.csv"_qs);
    QFile::copy(dataPath(u"excerpt-b25.csv"_qs), csv);
    QTemporaryDir home;
    const auto run = [&folder, &home](const QStringList& arguments) {
        const testing::CliResult result =
            testing::runCli(QStringList{u"--data-dir"_qs, folder.path()} + arguments, home.path());
        if (result.crashed)
            qFatal("kelvoran-cli did not finish");
        return std::tuple(result.exitCode, result.out, result.err);
    };

    auto [code, out, err] = run({u"import"_qs, csv});
    QCOMPARE(code, 2);
    QVERIFY2(err.contains(u"names no season"), qPrintable(err));
    std::tie(code, out, err) = run({u"import"_qs, csv, u"--season"_qs, u"C25"_qs});
    QCOMPARE(code, 2);
    std::tie(code, out, err) =
        run({u"import"_qs, csv, u"--season=B25"_qs, u"--languages"_qs, u"de"_qs});
    QCOMPARE(code, 2);
    QVERIFY(!QFile::exists(folder.filePath(u"Kelvo.Dat"_qs)));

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
    QCOMPARE(code, 4);
    QVERIFY2(err.contains(u"in use"), qPrintable(err));
}

// An append that fails (here: past the largest file the process may write)
// exits 1, the data file as it was, with the store's reason.
void TestImport::commandLineWriteFailure()
{
    QTemporaryDir folder;
    QTemporaryDir home;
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
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        });
    QVERIFY(!result.crashed);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.startsWith(u"kelvoran-cli: Cannot write the data file"),
             qPrintable(result.err));
    QVERIFY2(result.err.endsWith(u"; nothing written\n"), qPrintable(result.err));
    QCOMPARE(testing::readBytes(folder.filePath(u"Kelvo.Dat"_qs)), before);
}

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
