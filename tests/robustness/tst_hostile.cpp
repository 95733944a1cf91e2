// Hostile texts typed into the boxes of the add window and given to the
// command line: each is refused clearly, writing nothing, or read as the
// table in README.md ("What the boxes and the command line accept") says.

#include <optional>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "support/CliProcess.h"
#include "EditHelpers.h"
#include "store/OleDate.h"
#include "store/TextForms.h"
#include "ui/edit/AddRecord.h"

using namespace testing;
using Reading = std::optional<QString>; // nullopt: refused

// Registering std::optional<QString> as a metatype lets the QTest columns below hold a reading and
// lets QFETCH read it back.
Q_DECLARE_METATYPE(Reading)

namespace {

// A default-built optional holds no value, so it compares equal to any reading that the tables
// mark as refused.
const Reading Refused;

// The fields as the command line names them and as `dump --json` shows them.
enum class Field
{
    Freq,
    Start,
    End,
    From,
    Until,
    Station,
    Programme,
    Zone,
};

// The three names of one field: its command-line option, its key in a `dump --json` record, and
// the object name used to find its widget in the add window.
struct FieldNames
{
    const char* option;
    const char* dumpKey;
    const char* box; // the add window's box
};

// Each enumerator has its own case; the trailing return gives three null pointers for a value
// outside the enum.
FieldNames namesOf(Field field)
{
    switch (field) {
    case Field::Freq:
        return {"--freq", "freq", "F(0)"};
    case Field::Start:
        return {"--start", "start", "D(0)"};
    case Field::End:
        return {"--end", "end", "A(0)"};
    case Field::From:
        return {"--from", "from", "StartD"};
    case Field::Until:
        return {"--until", "until", "EndD"};
    case Field::Station:
        return {"--station", "station", "StationName"};
    case Field::Programme:
        return {"--programme", "programme", "P(0)"};
    case Field::Zone:
        return {"--zone", "zone", "Z(0)"};
    }
    return {};
}

// A text and how each kind of field reads it. `inBox` is the reading in the
// add window where it differs (a box's length cuts what is typed).
struct Hostile
{
    // `name` labels the QTest row and `text` is what is typed or passed.
    const char* name;
    QString text;
    // Readings by the command line for a frequency, for a start or end time, and for a from or
    // until date.
    Reading number, time, date;
    // An outer nullopt means "same as the command-line reading"; an inner nullopt (Refused) means
    // the box refuses. For example, "01032026" reads as 1032 in the frequency box, so its
    // numberInBox is set.
    std::optional<Reading> numberInBox = std::nullopt, timeInBox = std::nullopt;
    // Overrides the frequency reading of `update` only; `add` keeps `number`.
    std::optional<Reading> numberInUpdate = std::nullopt;
};

QString repeated(char16_t c, int n)
{
    return QString(n, QChar(c));
}

// Numbers, times and dates under a French locale (decimal comma, day first).
std::vector<Hostile> valueTexts()
{
    // Positional order is name, text, number, time, date, then the box and update overrides.
    // Fractions round half to even: 964,5 gives 964 and 965,5 gives 966. Two-digit years split at
    // the century: 26 gives 2026 and 30 gives 1930.
    return {
        {"blanks only", u"   "_qs, Refused, Refused, Refused},
        {"blanks around", u" 9650 "_qs, u"9650"_qs, Refused, Refused},
        {"plus sign", u"+9650"_qs, u"9650"_qs, Refused, Refused},
        {"minus zero", u"-0"_qs, u"0"_qs, Refused, Refused},
        {"negative", u"-15"_qs, u"-15"_qs, Refused, Refused},
        {"fraction half to even, down", u"964,5"_qs, u"964"_qs, Refused, Refused},
        {"fraction half to even, up", u"965,5"_qs, u"966"_qs, Refused, Refused},
        {"fraction with a point", u"964.5"_qs, Refused, Refused, Refused},
        {"NaN", u"NaN"_qs, Refused, Refused, Refused},
        {"inf", u"inf"_qs, Refused, Refused, Refused},
        {"exponent", u"1e5"_qs, Refused, Refused, Refused},
        {"hexadecimal", u"0x10"_qs, Refused, Refused, Refused},
        // The update window takes any 16-bit frequency, as `update` does.
        {"above 30000", u"30001"_qs, Refused, Refused, Refused, std::nullopt, std::nullopt,
         u"30001"_qs},
        {"far too large", u"99999999999999999999"_qs, Refused, Refused, Refused},
        {"leading zeros", u"000000000000009650"_qs, u"9650"_qs, Refused, Refused, u"0"_qs},
        {"marker", u"12#4"_qs, Refused, Refused, Refused},
        {"other digits", u"\u0669\u0666\u0665\u0660"_qs, Refused, Refused, Refused},
        {"00:60", u"00:60"_qs, Refused, Refused, Refused},
        {"24:00", u"24:00"_qs, Refused, Refused, Refused},
        {"23:59", u"23:59"_qs, Refused, u"23:59:00"_qs, Refused},
        {"one-digit hour, blanks", u" 7:05"_qs, Refused, u"07:05:00"_qs, Refused},
        {"seconds", u"07:05:30"_qs, Refused, u"07:05:30"_qs, Refused, std::nullopt, u"07:05:00"_qs},
        {"one-digit minute", u"1:5"_qs, Refused, Refused, Refused},
        {"29/02/2027", u"29/02/2027"_qs, Refused, Refused, Refused},
        {"31/04/2026", u"31/04/2026"_qs, Refused, Refused, Refused},
        {"29/02/2028", u"29/02/2028"_qs, Refused, Refused, u"2028-02-29"_qs},
        {"two-digit year 26", u"01/01/26"_qs, Refused, Refused, u"2026-01-01"_qs},
        {"two-digit year 30", u"01/01/30"_qs, Refused, Refused, u"1930-01-01"_qs},
        {"eight digits", u"01032026"_qs, Refused, Refused, u"2026-03-01"_qs, u"1032"_qs},
        {"year first", u"2026-03-01"_qs, Refused, Refused, u"2026-03-01"_qs},
        {"dots", u"1.3.2026"_qs, Refused, Refused, u"2026-03-01"_qs},
        {"mixed separators", u"01/03-2026"_qs, Refused, Refused, Refused},
        {"three-digit year", u"01/03/026"_qs, Refused, Refused, Refused},
        {"year 99", u"01/01/0099"_qs, Refused, Refused, Refused},
        {"year 9999", u"31/12/9999"_qs, Refused, Refused, u"9999-12-31"_qs},
    };
}

// Readings by the command line for the station, programme and zone fields; the two optionals
// override programme and zone in the add window, as in Hostile.
struct TextCase
{
    const char* name;
    QString text;
    Reading station, programme, zone;
    std::optional<Reading> programmeInBox = std::nullopt, zoneInBox = std::nullopt;
    bool keyboard = true; // false: no one key gives it (the test tool splits a surrogate pair)
};

std::vector<TextCase> textTexts()
{
    // A 300-letter text: the command line keeps 52 letters for the station but refuses programme
    // and zone, while the boxes cut programme to 50 and zone to 30.
    const QString a300 = repeated(u'A', 300);
    // Characters outside the stored character set come back as one '?' each (the emoji's surrogate
    // pair gives a single '?'). Trailing blanks are dropped and leading ones kept, so " x " reads
    // " x" and "  " reads "".
    return {
        {"blanks only", u"  "_qs, u""_qs, u""_qs, u""_qs},
        {"blanks around", u" x "_qs, u" x"_qs, u" x"_qs, u" x"_qs},
        {"Cyrillic", u"Радио"_qs, u"?????"_qs, u"?????"_qs, u"?????"_qs},
        {"Japanese", u"日本"_qs, u"??"_qs, u"??"_qs, u"??"_qs},
        {"emoji", u"a😀b"_qs, u"a?b"_qs, u"a?b"_qs, u"a?b"_qs, std::nullopt, std::nullopt, false},
        {"euro and accents", u"€ été"_qs, u"€ été"_qs, u"€ été"_qs, u"€ été"_qs},
        {"very long", a300, repeated(u'A', 52), Refused, Refused, repeated(u'A', 50),
         repeated(u'A', 30)},
    };
}

// A valid add, as options; the field under test is replaced.
QStringList addOptions(Field replaced, const QString& text)
{
    // Options come in the order of `valid`, each as option then value; only the field under test
    // gets `text`.
    QStringList options;
    const std::pair<Field, QString> valid[] = {
        {Field::Station, u"Radio Nova"_qs}, {Field::From, u"01/03/2026"_qs},
        {Field::Until, u"31/10/2026"_qs},   {Field::Freq, u"9650"_qs},
        {Field::Start, u"10:00"_qs},        {Field::End, u"11:00"_qs},
        {Field::Programme, u"Prog"_qs},     {Field::Zone, u"Zone"_qs},
    };
    // Each option is followed by its value: the hostile text for the replaced field, the valid
    // value otherwise.
    for (const auto& [field, value] : valid)
        options << QString::fromLatin1(namesOf(field).option) << (field == replaced ? text : value);
    // Every add also asks for English with --lang en.
    return options << u"--lang"_qs << u"en"_qs;
}

// A field of a record as `dump --json` shows it.
QString shown(const QJsonValue& value)
{
    // A number in the dump becomes its integer text, so 9650 compares with the reading "9650";
    // anything else is taken as a string.
    return value.isDouble() ? QString::number(value.toInt()) : value.toString();
}

// A field of a record read from the file, in the same form.
QString shown(const store::ScheduleRecord& record, Field field)
{
    // Converts the stored OLE time to seconds of the day, then to milliseconds for QTime, so 10:00
    // prints "10:00:00"; an unreadable value prints as "00:00:00".
    const auto time = [](double value) {
        return QTime::fromMSecsSinceStartOfDay(store::ole::secondsOfDay(value).value_or(0) * 1000)
            .toString(u"HH:mm:ss");
    };
    // An unreadable date falls back to an invalid QDate, which formats as an empty text.
    const auto date = [](double value) {
        return store::ole::toDate(value).value_or(QDate()).toString(u"yyyy-MM-dd");
    };
    // Only trailing blanks are cut, so a leading blank such as the one in " x " survives and
    // matches the dump's form.
    const auto text = [](QString full) {
        while (full.endsWith(u' '))
            full.chop(1);
        return full;
    };
    switch (field) {
    case Field::Freq:
        return QString::number(record.Freq);
    case Field::Start:
        return time(record.STime);
    case Field::End:
        return time(record.ETime);
    case Field::From:
        return date(record.SDate);
    case Field::Until:
        return date(record.EDate);
    case Field::Station:
        return text(store::fullText(record.Station));
    case Field::Programme:
        return text(store::fullText(record.ProgName));
    case Field::Zone:
        return text(store::fullText(record.Zone));
    }
    return {};
}

// Every field with every text of its kind, as rows (field, text, reading).
void addRows(bool inBox)
{
    // Four columns: the field, the typed text, the add reading, and the update reading.
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Reading>("reading");
    QTest::addColumn<Reading>("updateReading"); // by `update`, where it differs
    // Each value text gives five rows. Start and End share the time reading, and From and Until
    // share the date reading. A row is named like "--freq: plus sign".
    for (const Hostile& h : valueTexts()) {
        // The box override applies only when building rows for the window; otherwise the
        // command-line reading is used.
        const Reading number = inBox && h.numberInBox ? *h.numberInBox : h.number;
        const Reading time = inBox && h.timeInBox ? *h.timeInBox : h.time;
        const std::pair<Field, Reading> fields[] = {{Field::Freq, number},
                                                    {Field::Start, time},
                                                    {Field::End, time},
                                                    {Field::From, h.date},
                                                    {Field::Until, h.date}};
        // Only the frequency takes numberInUpdate; for "above 30000" the add is refused while
        // `update` stores 30001.
        for (const auto& [field, reading] : fields)
            QTest::addRow("%s: %s", namesOf(field).option, h.name)
                << field << h.text << reading
                << (field == Field::Freq && h.numberInUpdate ? *h.numberInUpdate : reading);
    }
    // Each text case gives three rows; texts no single key can give are left out of the window's
    // rows.
    for (const TextCase& t : textTexts()) {
        if (inBox && !t.keyboard)
            continue;
        const Reading programme = inBox && t.programmeInBox ? *t.programmeInBox : t.programme;
        const Reading zone = inBox && t.zoneInBox ? *t.zoneInBox : t.zone;
        const std::pair<Field, Reading> fields[] = {
            {Field::Station, t.station}, {Field::Programme, programme}, {Field::Zone, zone}};
        for (const auto& [field, reading] : fields)
            QTest::addRow("%s: %s", namesOf(field).option, t.name)
                << field << t.text << reading << reading;
    }
}

} // namespace

class TestHostile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // m_home serves as the home folder for every command-line run, so it must exist before any
    // test.
    void initTestCase() { QVERIFY(m_home.isValid()); }

    void commandLineWrites_data();
    void commandLineWrites();
    void commandLineReads_data();
    void commandLineReads();
    void addWindowBoxes_data();
    void addWindowBoxes();

private:
    // Puts --data-dir and the folder before the command's own arguments and hands m_home's path to
    // runCli.
    testing::CliResult cli(const QString& folder, const QStringList& arguments) const
    {
        return testing::runCli(QStringList{u"--data-dir"_qs, folder} + arguments, m_home.path());
    }

    // One temporary folder for the whole test object, removed when the object is destroyed.
    QTemporaryDir m_home;
};

void TestHostile::commandLineWrites_data()
{
    // The shared rows with command-line readings, followed by texts a box cannot receive.
    addRows(false);
    // Texts that only the command line can give.
    QTest::newRow("--freq: empty") << Field::Freq << QString() << Refused << Refused;
    QTest::newRow("--start: empty") << Field::Start << QString() << Refused << Refused;
    QTest::newRow("--from: empty") << Field::From << QString() << Refused << Refused;
    QTest::newRow("--station: empty") << Field::Station << QString() << Refused << Refused;
    // An empty programme is accepted and stored empty, unlike the other empty fields here.
    QTest::newRow("--programme: empty")
        << Field::Programme << QString() << Reading(u""_qs) << Reading(u""_qs);
    // A tab, a line end and a control character are refused on the command line, while the window
    // drops a control character (see addWindowBoxes_data).
    QTest::newRow("--station: tab") << Field::Station << u"Radio\tNova"_qs << Refused << Refused;
    QTest::newRow("--programme: line end") << Field::Programme << u"a\nb"_qs << Refused << Refused;
    QTest::newRow("--zone: NUL-like control")
        << Field::Zone << u"a\u0001b"_qs << Refused << Refused;
}

// `add` and `update` read a text alike: refused with one line naming the
// option and nothing written, or stored as the table says.
void TestHostile::commandLineWrites()
{
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(Reading, reading);
    QFETCH(Reading, updateReading);
    const QString option = QString::fromLatin1(namesOf(field).option);
    // A fresh folder for each row, so rows cannot see each other's records.
    QTemporaryDir dir;
    // One valid record first: the one that `update 1` changes.
    QCOMPARE(cli(dir.path(), QStringList{u"add"_qs} + addOptions(Field::Zone, u"Zone"_qs)).exitCode,
             0);
    // The data file's name inside the folder, read as raw bytes before and after each command.
    const QString dataPath = dir.filePath(u"Kelvo.Dat"_qs);

    // `add` runs first and `update` second; an accepted add appends a record, so `update 1` still
    // targets the seeded first record.
    for (const QString& command : {u"add"_qs, u"update"_qs}) {
        // Taken per command, so a refused update is compared against the file as the preceding add
        // left it.
        const QByteArray before = readBytes(dataPath);
        // `update` passes only the option under test; `add` needs every field, so the valid set is
        // sent with one value replaced.
        const QStringList arguments = command == u"add"
                                          ? QStringList{command} + addOptions(field, text)
                                          : QStringList{command, u"1"_qs, option, text};
        const testing::CliResult result = cli(dir.path(), arguments);
        QVERIFY(!result.crashed);
        const Reading expected = command == u"add" ? reading : updateReading;
        // Refused means exit code 2 and a single stderr line of the form "kelvoran-cli: option --x
        // ...; nothing written", with the data file byte for byte unchanged.
        if (!expected) {
            QVERIFY2(result.exitCode == 2, qPrintable(command + u": "_qs + result.err));
            QVERIFY2(result.err.startsWith(u"kelvoran-cli: option "_qs + option) &&
                         result.err.endsWith(u"; nothing written\n"_qs) &&
                         result.err.count(u'\n') == 1,
                     qPrintable(result.err));
            QCOMPARE(readBytes(dataPath), before);
            continue;
        }
        QVERIFY2(result.exitCode == 0, qPrintable(command + u": "_qs + result.err));
        const QJsonArray records =
            QJsonDocument::fromJson(cli(dir.path(), {u"--json"_qs, u"dump"_qs}).out.toUtf8())
                .object()
                .value(u"records")
                .toArray();
        // An add appends at the end of the dump; `update 1` changes the first record.
        const QJsonObject written =
            (command == u"add" ? records.last() : records.first()).toObject();
        QCOMPARE(shown(written.value(QLatin1String(namesOf(field).dumpKey))), *expected);
    }
}

void TestHostile::commandLineReads_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("firstLine"); // checked when not empty
    // A row whose firstLine is empty has its stdout left unchecked.
    const auto row = [](const char* name, QStringList arguments, int exitCode,
                        const QString& firstLine = QString()) {
        QTest::newRow(name) << arguments << exitCode << firstLine;
    };
    // %1 receives the time as HH:mm, which is how the on-air heading shows it.
    const QString heading = u"List of stations broadcasting on 2026-03-11 at %1 UTC"_qs;
    const QStringList onAir{u"on-air"_qs, u"--date"_qs, u"2026-03-11"_qs, u"--time"_qs};
    // Blanks around the time are dropped and a one-digit hour is padded: " 7:05 " reads as 07:05.
    row("on-air --time blanks around", onAir + QStringList{u" 7:05 "_qs}, 0, heading.arg("07:05"));
    // Seconds are dropped rather than refused: 23:59:59 lists as 23:59.
    row("on-air --time seconds dropped", onAir + QStringList{u"23:59:59"_qs}, 0,
        heading.arg("23:59"));
    // Each refused time, the empty argument included, must end with exit code 2.
    for (const char* refused : {"", "00:60", "24:00", "NaN", "-1:00", "1e5"})
        row(qPrintable(u"on-air --time "_qs + QLatin1String(refused)),
            onAir + QStringList{QLatin1String(refused)}, 2);
    const QStringList date{u"on-air"_qs, u"--time"_qs, u"10:00"_qs, u"--date"_qs};
    row("on-air --date blanks around", date + QStringList{u" 2026-03-11 "_qs}, 0,
        heading.arg("10:00"));
    // Only a real year-first date is read: day-first forms, two-digit years and impossible days
    // such as 2027-02-29 or 2026-04-31 are refused.
    for (const char* refused :
         {"", "29/02/2027", "2027-02-29", "2026-04-31", "11/03/2026", "26-03-11", "NaN", "-0"})
        row(qPrintable(u"on-air --date "_qs + QLatin1String(refused)),
            date + QStringList{QLatin1String(refused)}, 2);

    // The frequency search compares the exact number: a fraction or a number
    // beyond the field's range is read and lists nothing.
    for (const char* accepted : {" 9650 ", "+9650", "-0", "9650,5", "99999999999999999999"})
        row(qPrintable(u"freq "_qs + QLatin1String(accepted)),
            {u"freq"_qs, u"--"_qs, QLatin1String(accepted)}, 0);
    // Unlike the accepted "9650,5", a decimal point, an exponent, hexadecimal and a space inside
    // the number are refused.
    for (const char* refused : {"", "9650.5", "NaN", "inf", "1e5", "0x10", "12 000"})
        row(qPrintable(u"freq "_qs + QLatin1String(refused)),
            {u"freq"_qs, u"--"_qs, QLatin1String(refused)}, 2);
    // The hour argument must be a whole number from 0 to 23; signs and blanks around it are
    // allowed, while "7,0" is still refused.
    for (const char* accepted : {"7", " 07 ", "+7", "-0", "23"})
        row(qPrintable(u"hour "_qs + QLatin1String(accepted)),
            {u"hour"_qs, u"--"_qs, QLatin1String(accepted)}, 0);
    for (const char* refused : {"", "24", "-1", "7,5", "7,0", "NaN", "1e1"})
        row(qPrintable(u"hour "_qs + QLatin1String(refused)),
            {u"hour"_qs, u"--"_qs, QLatin1String(refused)}, 2);
    // A 5000-letter station name and control characters in an argument are read, and exit 0.
    row("list: very long station", {u"list"_qs, repeated(u'A', 5000)}, 0);
    row("hours: control characters", {u"hours"_qs, u"a\tb\u0001"_qs}, 0);
}

// The read commands: a refusal is one line naming the argument; a reading
// shows in what is listed. They never write.
void TestHostile::commandLineReads()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, firstLine);
    QTemporaryDir dir;
    // One record in the folder gives the listing commands something to search.
    writeDataFile(dir.path(), {scheduled(u"Radio Nova"_qs, 9650, u"06:00"_qs, u"08:00"_qs)});
    const QByteArray before = readBytes(dir.filePath(u"Kelvo.Dat"_qs));
    const testing::CliResult result = cli(dir.path(), arguments);
    QVERIFY(!result.crashed);
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
    // A refusal is one stderr line with the program prefix; a success writes nothing at all to
    // stderr.
    if (exitCode != 0)
        QVERIFY2(result.err.startsWith(u"kelvoran-cli: "_qs) && result.err.count(u'\n') == 1,
                 qPrintable(result.err));
    else
        QCOMPARE(result.err, QString());
    if (!firstLine.isEmpty())
        QCOMPARE(result.out.section(u'\n', 0, 0), firstLine);
    // The data file must be untouched whatever the outcome.
    QCOMPARE(readBytes(dir.filePath(u"Kelvo.Dat"_qs)), before);
}

void TestHostile::addWindowBoxes_data()
{
    // The shared rows with the window's readings; rows that only a command line can give are left
    // out.
    addRows(true);
    // What only a person at the window can do.
    QTest::newRow("F(0): empty, the row is not complete")
        << Field::Freq << QString() << Refused << Refused;
    // An empty start date is refused with the general error message, not the incomplete-row
    // message.
    QTest::newRow("StartD: empty") << Field::From << QString() << Refused << Refused;
    QTest::newRow("P(0): control character not taken")
        << Field::Programme << u"a\u0001b"_qs << Reading(u"ab"_qs) << Reading(u"ab"_qs);
}

// The add window: the text typed into one box, the box left with Tab, then
// "Save". A refusal writes nothing; a reading is what the new record holds.
void TestHostile::addWindowBoxes()
{
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(Reading, reading);
    // The fixture starts with one record, so an accepted save leaves two.
    SearchFixture fixture({scheduled(u"Radio Zeta"_qs, 6090, u"06:00"_qs, u"07:00"_qs)});
    // A French locale, so boxes read dates day first and numbers with a decimal comma, as the
    // value table assumes.
    fixture.regional = store::Regional(QLocale(QLocale::French, QLocale::France));
    QWidget opener;
    // The window is parented to `opener` and is destroyed with it at the end of the function.
    QPointer<ui::AddRecord> window = new ui::AddRecord(fixture.services, &opener);
    QVERIFY(showActive(window));

    // A complete, valid form first.
    auto* station = child<QComboBox>(window, u"StationName"_qs);
    // The station combo box is filled first and on its own, then left with Tab.
    station->setFocus(Qt::MouseFocusReason);
    typeText(station, field == Field::Station ? text : u"Radio Nova"_qs);
    QTest::keyClick(station, Qt::Key_Tab);
    const std::pair<Field, QString> valid[] = {
        {Field::From, u"01/03/2026"_qs}, {Field::Until, u"31/10/2026"_qs},
        {Field::Freq, u"9650"_qs},       {Field::Start, u"10:00"_qs},
        {Field::End, u"11:00"_qs},       {Field::Programme, u"Prog"_qs},
        {Field::Zone, u"Zone"_qs},
    };
    // A text holding U+0001 skips the normal typing path for its box and is typed after the loop.
    const bool control = text.contains(u'\u0001');
    for (const auto& [box, value] : valid) {
        if (box == field && control)
            continue;
        // Each box is found by its object name, typed into, then left, as the function's comment
        // describes.
        typeAndLeave(window, QLatin1String(namesOf(box).box), box == field ? text : value);
    }
    if (control) { // a key that gives a control character, among letters
        auto* box = child<QLineEdit>(window, QLatin1String(namesOf(field).box));
        box->setFocus(Qt::MouseFocusReason);
        const QStringList pieces = text.split(u'\u0001');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, u"\u0001"_qs,
                                    Qt::NoModifier);
            typeText(box, pieces[i]);
        }
        // Leaving the box with Tab, as in the other boxes, before saving.
        QTest::keyClick(box, Qt::Key_Tab);
    }
    child<QComboBox>(window, u"Langue"_qs)->setCurrentIndex(1);

    // The file's bytes before the save, to prove that a refusal writes nothing.
    const QByteArray before = readBytes(fixture.store.dataFilePath());
    // The button whose object name is Command2 is the save step.
    clickButton(window, u"Command2"_qs);
    const std::vector<store::ScheduleRecord> records = readDataFile(fixture.dir.path());
    if (!reading) {
        QCOMPARE(readBytes(fixture.store.dataFilePath()), before);
        // Refused with the window's one message, or (an incomplete first row)
        // told that nothing was added.
        const bool incompleteRow = text.isEmpty() && field != Field::From;
        // Exactly one message must be shown for a refusal.
        QCOMPARE(fixture.prompt.shown.size(), std::size_t(1));
        QCOMPARE(fixture.prompt.shown.back().text,
                 incompleteRow ? u"Aucun programme n'a été ajouté."_qs : ErrorText);
    } else {
        // The seeded record plus the new one; the new record is the last.
        QCOMPARE(records.size(), std::size_t(2));
        QCOMPARE(shown(records.back(), field), *reading);
    }
    window->close();
    settle();
}

// QTEST_MAIN provides the application object that the window tests need.
QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
