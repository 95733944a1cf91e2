// kelvoran-cli favourite, favourites and export, run as a separate process on
// a data folder of the test's own.

#include <memory>

#include <QtGlobal>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "store/WriterLock.h"
#include "support/CliProcess.h"
#include "support/TestSupport.h"

namespace {

// Drives the command-line program as a separate process against a data folder and a home folder
// made fresh for each test function, checking how it keeps the favourites file, lists favourite
// broadcasts at a chosen date and time, and exports schedules in several formats. Before each
// test, init writes the five-record fixture into the data folder. The cli() helper adds
// --data-dir, the home folder and a fixed locale to every run. Each test then compares exit codes,
// standard output and error, and the bytes, modes and names left on disk. Several tests snapshot
// folders before and after a run to show that a refused or failed command leaves every entry as it
// was.
constexpr quint8 Monday = store::dayBit(2);
constexpr quint8 Tuesday = store::dayBit(3);

// The station list of the fixture. Radio France Int. has an evening broadcast
// on weekdays and one split at midnight by the importer (23:00-23:59, then
// 00:00-01:00 the day after); Voice of Test broadcasts on Mondays only.
std::vector<store::ScheduleRecord> fixture()
{
    // The span runs from Thursday 1 January to Saturday 28 March 2026, so 2026-01-12, the date
    // most tests pass, is a Monday inside it.
    const QDate from(2026, 1, 1);
    const QDate until(2026, 3, 28);
    // The third record is the after-midnight half of the 23:00 broadcast, so its dates are one day
    // later. The listing tests expect it to show only while it is on the air, never as a start of
    // its own.
    return {
        testing::makeRecord(QStringLiteral("Radio France Int."), 0, from, until, store::AllDays,
                            9790, QStringLiteral("20:00"), QStringLiteral("21:00"),
                            QStringLiteral("FRA"), QStringLiteral("W Africa")),
        testing::makeRecord(QStringLiteral("Radio France Int."), 0, from, until, store::AllDays,
                            7205, QStringLiteral("23:00"), QStringLiteral("23:59"),
                            QStringLiteral("FRA"), QStringLiteral("E Africa")),
        testing::makeRecord(QStringLiteral("Radio France Int."), 0, from.addDays(1),
                            until.addDays(1), store::AllDays, 7205, QStringLiteral("00:00"),
                            QStringLiteral("01:00"), QStringLiteral("FRA"),
                            QStringLiteral("E Africa")),
        testing::makeRecord(QStringLiteral("Voice of Test"), 1, from, until, Monday, 6000,
                            QStringLiteral("06:00"), QStringLiteral("07:00"), QStringLiteral("USA"),
                            QStringLiteral("Europe")),
        testing::makeRecord(QStringLiteral("Tuesday Radio"), 1, from, until, Tuesday, 5000,
                            QStringLiteral("12:00"), QStringLiteral("13:00")),
    };
}

} // namespace

// The helpers below work on the two folders that init creates, so they can only be used from a
// test function, after init has run.
class TestCliFavourites : public QObject
{
    Q_OBJECT

private:
#ifdef Q_OS_UNIX
    // Gives the permission bits of a path, or -1 when stat fails. Tests compare the result with
    // plain octal modes such as 0640.
    static int modeOf(const QString& path)
    {
        struct stat info
        {
        };
        // The 07777 mask drops the file-type bits from st_mode and keeps the permission, setuid,
        // setgid and sticky bits, so a regular file made with 0640 yields exactly 0640.
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777)
                                                                       : -1;
    }
#endif
    // Every run gets --data-dir first, the test's home folder and the en_GB.UTF-8 locale, so no
    // run reads the real user's data or settings.
    testing::CliResult cli(const QStringList& arguments)
    {
        return testing::runCli(QStringList{QStringLiteral("--data-dir"), m_data->path()} +
                                   arguments,
                               m_home->path(), QStringLiteral("en_GB.UTF-8"));
    }
    // The favourites file lives in the data folder, beside Kelvo.Dat and the lock file.
    QString favouritesPath() const { return m_data->filePath(QStringLiteral("Favourites.txt")); }
    QByteArray favouritesBytes() const { return testing::readBytes(favouritesPath()); }
    // Replaces the favourites file with the given bytes so a test can start from a known list
    // without going through the CLI.
    void writeFavourites(const QByteArray& bytes)
    {
        QFile file(favouritesPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Recreated in each init, so each test function, and each data row, starts from new folders;
    // the previous QTemporaryDir removes its folder when it is replaced.
    std::unique_ptr<QTemporaryDir> m_data;
    // The home folder handed to the CLI. Settings tests write config/Kelvoran/Kelvoran.conf under
    // it, and export tests place their output files here so that entry lists can be checked.
    std::unique_ptr<QTemporaryDir> m_home;

private Q_SLOTS:
    // Qt Test calls this before every test function and before each data row, so state never leaks
    // between rows.
    void init()
    {
        m_data = std::make_unique<QTemporaryDir>();
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid() && m_home->isValid());
        testing::writeDataFile(m_data->path(), fixture());
    }

    // Adds, re-adds, refuses and removes favourites, checking the exact file bytes after each
    // step.
    void markingAndUnmarking()
    {
        QCOMPARE(cli({QStringLiteral("favourite"), QStringLiteral("add"),
                      QStringLiteral("Voice of Test")})
                     .exitCode,
                 0);
        // Trailing blanks are ignored, as the station search ignores them.
        QCOMPARE(cli({QStringLiteral("favourite"), QStringLiteral("add"),
                      QStringLiteral("Radio France Int.   ")})
                     .exitCode,
                 0);
        // Voice of Test was added first, yet the file lists Radio France Int. first. Each name
        // ends in a newline, and the trailing blanks of the second name are gone.
        QCOMPARE(favouritesBytes(), QByteArray("Radio France Int.\nVoice of Test\n"));
        // Already there: nothing changes, not even the file's time (set back
        // first, so that any write would show).
        const QDateTime written(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
        {
            // The file must be open to set its time. The block closes it before the CLI runs, so
            // the old time is on disk when the CLI looks.
            QFile file(favouritesPath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        }
        QCOMPARE(cli({QStringLiteral("favourite"), QStringLiteral("add"),
                      QStringLiteral("Voice of Test")})
                     .exitCode,
                 0);
        QCOMPARE(favouritesBytes(), QByteArray("Radio France Int.\nVoice of Test\n"));
        // An unchanged modification time shows the duplicate add did not rewrite the file, even
        // with identical bytes.
        QCOMPARE(QFileInfo(favouritesPath()).lastModified(), written);

        // An unknown station, or another case: refused, nothing written; a
        // name in another case or the start of names is answered with them.
        const std::pair<QString, QString> refusals[] = {
            {QStringLiteral("Radio Nowhere"), QStringLiteral("no station named Radio Nowhere")},
            {QStringLiteral("voice of test"),
             QStringLiteral("no station named voice of test; did you mean \"Voice of Test\"?")},
            {QStringLiteral("radio"),
             QStringLiteral("no station named radio; did you mean \"Radio France Int.\"?")},
            {QStringLiteral("V"), QStringLiteral("no station named V; did you mean \"Voice of "
                                                 "Test\"?")},
        };
        // Each refusal exits with 2 and prints one exact line after the program-name prefix. The
        // "radio" case suggests only Radio France Int.: Tuesday Radio contains the word but does
        // not start with it.
        for (const auto& [name, message] : refusals) {
            const testing::CliResult refused =
                cli({QStringLiteral("favourite"), QStringLiteral("add"), name});
            QCOMPARE(refused.exitCode, 2);
            QCOMPARE(refused.err, QStringLiteral("kelvoran-cli: %1\n").arg(message));
        }
        // After all four refusals the file still holds the same two names.
        QCOMPARE(favouritesBytes(), QByteArray("Radio France Int.\nVoice of Test\n"));

        QCOMPARE(cli({QStringLiteral("favourite"), QStringLiteral("remove"),
                      QStringLiteral("Voice of Test")})
                     .exitCode,
                 0);
        QCOMPARE(favouritesBytes(), QByteArray("Radio France Int.\n"));
        // rename is no favourite action, so it fails as a usage error with exit code 2.
        QCOMPARE(cli({QStringLiteral("favourite"), QStringLiteral("rename"), QStringLiteral("X")})
                     .exitCode,
                 2);
        // No temporary file is left.
        QCOMPARE(QDir(m_data->path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("Favourites.txt"), QStringLiteral("Kelvo.Dat")}));
    }

    // A name absent from the data file stays in the favourites list, in file order, and can still
    // be removed. Here --json comes before the command, while listingAtAMoment puts it after.
    void aStationThatLeftStaysAndCanBeRemoved()
    {
        writeFavourites("Gone Radio\nVoice of Test\n");
        const testing::CliResult listed =
            cli({QStringLiteral("--json"), QStringLiteral("favourites"), QStringLiteral("--date"),
                 QStringLiteral("2026-01-12"), QStringLiteral("--time"), QStringLiteral("05:00")});
        QCOMPARE(listed.exitCode, 0);
        // Gone Radio has no broadcasts at all, yet it is still listed among the favourites.
        QCOMPARE(listed.json().value(QStringLiteral("favourites")).toArray().toVariantList(),
                 (QVariantList{QStringLiteral("Gone Radio"), QStringLiteral("Voice of Test")}));
        QCOMPARE(cli({QStringLiteral("favourite"), QStringLiteral("remove"),
                      QStringLiteral("Gone Radio")})
                     .exitCode,
                 0);
        // Removing it leaves just the remaining name, newline included.
        QCOMPARE(favouritesBytes(), QByteArray("Voice of Test\n"));
    }

    // Holds the writer lock as another running instance would, and expects the CLI to refuse the
    // change.
    void refusedWhileTheProgramRuns()
    {
        // The lock is taken on the same data folder the CLI is pointed at.
        store::WriterLock lock(m_data->path());
        QVERIFY(lock.tryLock().ok());
        const testing::CliResult busy = cli(
            {QStringLiteral("favourite"), QStringLiteral("add"), QStringLiteral("Voice of Test")});
        // Exit code 4 marks a busy data folder. No favourites file is created, not even an empty
        // one.
        QCOMPARE(busy.exitCode, 4);
        QVERIFY(!QFile::exists(favouritesPath()));
    }

    // Three moments on Monday 2026-01-12, each with the broadcasts expected in start order and the
    // one favourite expected to have nothing within 24 hours.
    void listingAtAMoment_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QStringList>("expected"); // station freq start-UTC onNow startsIn
        QTest::addColumn<QString>("idle");
        // At 05:00, 06:00 is 60 minutes away, 20:00 is 900 and 23:00 is 1080. Tuesday Radio's
        // 12:00 the next day is 31 hours off, so it is idle. The 00:00 half on Tuesday, 1140
        // minutes away, is not listed because it continues the 23:00 broadcast.
        QTest::newRow("Monday 05:00: Voice of Test in 1 h, then the evening, then 23:00")
            << "2026-01-12"
            << "05:00"
            << QStringList{QStringLiteral("Voice of Test 6000 2026-01-12T06:00Z false 60"),
                           QStringLiteral("Radio France Int. 9790 2026-01-12T20:00Z false 900"),
                           QStringLiteral("Radio France Int. 7205 2026-01-12T23:00Z false 1080")}
            << "Tuesday Radio";
        // At 00:30 the after-midnight half began at 00:00, so it is on now with 0 minutes. Then
        // come 06:00 at 330, 20:00 at 1170 and 23:00 at 1350. Tuesday's 12:00 is 35.5 hours away.
        QTest::newRow("Monday 00:30: the 00:00 part is on; the next 00:00 is no start")
            << "2026-01-12"
            << "00:30"
            << QStringList{QStringLiteral("Radio France Int. 7205 2026-01-12T00:00Z true 0"),
                           QStringLiteral("Voice of Test 6000 2026-01-12T06:00Z false 330"),
                           QStringLiteral("Radio France Int. 9790 2026-01-12T20:00Z false 1170"),
                           QStringLiteral("Radio France Int. 7205 2026-01-12T23:00Z false 1350")}
            << "Tuesday Radio";
        // At 20:30 the 20:00-21:00 broadcast is on, and 23:00 is 150 minutes off. Tuesday Radio's
        // 12:00 is 15 h 30, that is 930 minutes, away. Voice of Test's next Monday lies outside
        // the window.
        QTest::newRow("Monday 20:30: on now; Voice of Test next in a week, out of 24 h")
            << "2026-01-12"
            << "20:30"
            << QStringList{QStringLiteral("Radio France Int. 9790 2026-01-12T20:00Z true 0"),
                           QStringLiteral("Radio France Int. 7205 2026-01-12T23:00Z false 150"),
                           QStringLiteral("Tuesday Radio 5000 2026-01-13T12:00Z false 930")}
            << "Voice of Test";
    }

    // The favourites are written out of name order, and the expected rows follow start time, so
    // the file's order must not decide the listing's.
    void listingAtAMoment()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QStringList, expected);
        QFETCH(QString, idle);
        writeFavourites("Voice of Test\nRadio France Int.\nTuesday Radio\n");
        // The JSON run, with --json placed after the command name.
        const testing::CliResult listed =
            cli({QStringLiteral("favourites"), QStringLiteral("--json"), QStringLiteral("--date"),
                 date, QStringLiteral("--time"), time});
        QCOMPARE(listed.exitCode, 0);
        QStringList broadcasts;
        for (const QJsonValue& value :
             listed.json().value(QStringLiteral("broadcasts")).toArray()) {
            const QJsonObject broadcast = value.toObject();
            // Each broadcast object must have exactly ten keys, so a key added or dropped fails
            // here even if the five checked values match.
            QCOMPARE(broadcast.keys().size(), 10);
            // Collapsing five fields into one string lets a whole row compare in one step and
            // keeps row order in the comparison.
            broadcasts.append(QStringLiteral("%1 %2 %3 %4 %5")
                                  .arg(broadcast.value(QStringLiteral("station")).toString())
                                  .arg(broadcast.value(QStringLiteral("frequencyKhz")).toInt())
                                  .arg(broadcast.value(QStringLiteral("startUtc")).toString())
                                  .arg(broadcast.value(QStringLiteral("onNow")).toBool()
                                           ? QStringLiteral("true")
                                           : QStringLiteral("false"))
                                  .arg(broadcast.value(QStringLiteral("startsInMinutes")).toInt()));
        }
        QCOMPARE(broadcasts, expected);

        // The text form: one line per broadcast, then the idle favourites.
        const testing::CliResult text = cli({QStringLiteral("favourites"), QStringLiteral("--date"),
                                             date, QStringLiteral("--time"), time});
        QCOMPARE(text.exitCode, 0);
        // The text form has one more line before the broadcasts and one idle line after them. For
        // the first row that makes 1 + 3 + 1 = 5 lines.
        QCOMPARE(text.lines().size(), 1 + expected.size() + 1);
        QCOMPARE(text.lines().last(), idle + QStringLiteral(": nothing in the next 24 hours"));
    }

    // Checks the local start and end times against a stored UTC offset, along with the programme
    // and zone fields.
    void localTimesFollowTheStoredOffset()
    {
        // One hour ahead of UTC: the offset to store is -1.
        QSettings settings(m_home->path() + QStringLiteral("/config/Kelvoran/Kelvoran.conf"),
                           QSettings::IniFormat);
        // Stored as a string in the INI file, under the home folder the CLI is given.
        settings.setValue(QStringLiteral("TimeSet/UTC"), QStringLiteral("-1"));
        // The settings must be on disk before the separate CLI process starts.
        settings.sync();
        writeFavourites("Radio France Int.\n");
        const testing::CliResult listed =
            cli({QStringLiteral("favourites"), QStringLiteral("--json"), QStringLiteral("--date"),
                 QStringLiteral("2026-01-12"), QStringLiteral("--time"), QStringLiteral("19:00")});
        // At 19:00 the first broadcast is the 20:00-21:00 UTC one, shown locally as 21:00-22:00.
        const QJsonObject first =
            listed.json().value(QStringLiteral("broadcasts")).toArray().first().toObject();
        QCOMPARE(first.value(QStringLiteral("startLocal")).toString(),
                 QStringLiteral("2026-01-12T21:00"));
        QCOMPARE(first.value(QStringLiteral("endLocal")).toString(),
                 QStringLiteral("2026-01-12T22:00"));
        QCOMPARE(first.value(QStringLiteral("programme")).toString(), QStringLiteral("FRA"));
        QCOMPARE(first.value(QStringLiteral("zone")).toString(), QStringLiteral("W Africa"));
        // The second is the 23:00-23:59 UTC half. Adding one hour to 23:59 gives 00:59 on
        // 2026-01-13, the half's own end, not the 01:00 end of the after-midnight record.
        const QJsonObject late =
            listed.json().value(QStringLiteral("broadcasts")).toArray().at(1).toObject();
        QCOMPARE(late.value(QStringLiteral("endLocal")).toString(),
                 QStringLiteral("2026-01-13T00:59"));
    }

    // The station column of the rows, sorted; the favourites are Radio
    // France Int. (French) and nothing else; Voice of Test (English) is on the
    // air on Mondays 06:00-07:00.
    void exportsChooseStations_data()
    {
        // Each row gives the export options and the expected station names of the CSV rows,
        // sorted.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("stations");
        const QString france = QStringLiteral("Radio France Int.");
        const QString voice = QStringLiteral("Voice of Test");
        const QString tuesday = QStringLiteral("Tuesday Radio");
        // 06:30 on Monday 2026-01-12 falls inside Voice of Test's 06:00-07:00 and outside every
        // Radio France Int. broadcast.
        const QStringList monday0630{QStringLiteral("--on-air"), QStringLiteral("--time"),
                                     QStringLiteral("06:30"), QStringLiteral("--date"),
                                     QStringLiteral("2026-01-12")};
        const QStringList monday2030{QStringLiteral("--on-air"), QStringLiteral("--time"),
                                     QStringLiteral("20:30"), QStringLiteral("--date"),
                                     QStringLiteral("2026-01-12")};
        const QString favourites = QStringLiteral("--favourites");
        const QString lang = QStringLiteral("--lang");
        // With no choice, every record is a row. Radio France Int. has three records, so it
        // appears three times.
        QTest::newRow("without a choice: all")
            << QStringList{} << QStringList{france, france, france, tuesday, voice};
        QTest::newRow("one station")
            << QStringList{QStringLiteral("--station"), voice} << QStringList{voice};
        QTest::newRow("two stations")
            << QStringList{QStringLiteral("--station"), voice,
                           QStringLiteral("--station=Tuesday Radio")}
            << QStringList{tuesday, voice};
        // --favourites and --station add up, giving the three Radio France Int. rows plus Tuesday
        // Radio.
        QTest::newRow("the favourites and a station: their union")
            << QStringList{favourites, QStringLiteral("--station"), tuesday}
            << QStringList{france, france, france, tuesday};
        // At 20:30 only the 20:00-21:00 record is on, so Radio France Int. appears once, not three
        // times.
        QTest::newRow("on the air at 20:30 on a Monday") << monday2030 << QStringList{france};
        QTest::newRow("on the air at 06:30 on a Monday, English")
            << monday0630 + QStringList{lang, QStringLiteral("en")} << QStringList{voice};
        QTest::newRow("on the air at 06:30 on a Monday, French: none")
            << monday0630 + QStringList{lang, QStringLiteral("fr")} << QStringList{};
        // Combined with --on-air, --favourites narrows instead of widening. The one favourite is
        // off the air at 06:30, so nothing is left.
        QTest::newRow("the favourites on the air at 06:30 on a Monday: none")
            << QStringList{favourites} + monday0630 << QStringList{};
        QTest::newRow("the favourites on the air at 20:30 on a Monday, French")
            << QStringList{favourites} + monday2030 + QStringList{lang, QStringLiteral("fr")}
            << QStringList{france};
        QTest::newRow("the favourites on the air at 20:30 on a Monday, English: none")
            << QStringList{favourites} + monday2030 + QStringList{lang, QStringLiteral("en")}
            << QStringList{};
    }

    void exportsChooseStations()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, stations);
        // Only Radio France Int. is a favourite in every row.
        writeFavourites("Radio France Int.\n");
        const testing::CliResult exported =
            cli(QStringList{QStringLiteral("export"), QStringLiteral("csv")} + options);
        QCOMPARE(exported.exitCode, 0);
        QCOMPARE(exported.err, QString());
        // Rows end in CR LF, so splitting on that pair gives one element per row.
        QStringList lines = exported.out.split(QStringLiteral("\r\n"));
        // The split leaves a last empty element because the output ends with CR LF.
        QCOMPARE(lines.takeLast(), QString()); // the last row ends in CR LF too
        // The first row is the header, which is checked and then dropped so only data rows are
        // counted.
        QVERIFY2(lines.value(0).startsWith(QStringLiteral("station,")), qPrintable(exported.out));
        lines.removeFirst();
        QStringList shown;
        // The station is the field before the first comma; no fixture name contains a comma.
        for (const QString& line : std::as_const(lines))
            shown.append(line.section(u',', 0, 0));
        // Sorting makes the comparison independent of the export's row order.
        shown.sort();
        QCOMPARE(shown, stations);
    }

    // Each format with the bytes its output must begin with.
    void exportsEveryFormatToAFile_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("ical") << "ical" << QByteArray("BEGIN:VCALENDAR\r\n");
        QTest::newRow("gqrx") << "gqrx" << QByteArray("# Tag name ; color\n");
        QTest::newRow("sdrpp") << "sdrpp" << QByteArray("{\n    \"bookmarks\"");
        QTest::newRow("kiwi") << "kiwi" << QByteArray("{\n    \"dx\"");
        QTest::newRow("csv") << "csv" << QByteArray("station,frequency_khz,");
    }

    void exportsEveryFormatToAFile()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, begins);
        // The output goes into the home folder so the entry list at the end can see it.
        const QString output = m_home->filePath(QStringLiteral("out.") + format);
        const testing::CliResult toFile =
            cli({QStringLiteral("export"), format, QStringLiteral("--output"), output});
        QCOMPARE(toFile.exitCode, 0);
        // With --output, nothing goes to standard output.
        QCOMPARE(toFile.out, QString());
        const QByteArray bytes = testing::readBytes(output);
        QVERIFY2(bytes.startsWith(begins), bytes.left(40).constData());
        // The same bytes on standard output.
        const testing::CliResult toOut = cli({QStringLiteral("export"), format});
        QCOMPARE(toOut.exitCode, 0);
        if (format != u"ical") // its DTSTAMP is the time of the export
            QCOMPARE(toOut.out.toUtf8(), bytes);
        // The home folder holds only the one output file: no temporary is left, and the run to
        // standard output wrote no file.
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("out.") + format});
    }

    // Each row gives arguments after "export" and the exit code expected for them.
    void exportRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("unknown format") << QStringList{QStringLiteral("vcal")} << 2;
        QTest::newRow("no format") << QStringList{} << 2;
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("csv"), QStringLiteral("--all")} << 2;
        // --time is accepted only together with --on-air.
        QTest::newRow("--time without --on-air")
            << QStringList{QStringLiteral("csv"), QStringLiteral("--time"), QStringLiteral("10:00")}
            << 2;
        // An hour of 25 is out of range, so the time is refused.
        QTest::newRow("--on-air with a wrong time")
            << QStringList{QStringLiteral("csv"), QStringLiteral("--on-air"),
                           QStringLiteral("--time"), QStringLiteral("25:00")}
            << 2;
        QTest::newRow("--output twice")
            << QStringList{QStringLiteral("csv"), QStringLiteral("--output"), QStringLiteral("a"),
                           QStringLiteral("--output"), QStringLiteral("b")}
            << 2;
    }

    // A refusal exits with the given code, prints nothing to standard output and exactly one line
    // to standard error.
    void exportRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const testing::CliResult refused = cli(QStringList{QStringLiteral("export")} + arguments);
        QCOMPARE(refused.exitCode, exitCode);
        QCOMPARE(refused.out, QString());
        QCOMPARE(refused.err.count(u'\n'), 1);
    }

    // Three targets that cannot be opened for writing: a path through a regular file, a path
    // through an absent folder, and an existing folder.
    void anOutputThatCannotBeWrittenLeavesNoFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("its folder is a file") << "plain-file/out.ics";
        QTest::newRow("its folder is missing") << "missing/out.ics";
        QTest::newRow("its name is a folder") << "a-folder";
    }

    // Creates the plain file and the empty folder that the rows point into or at.
    void anOutputThatCannotBeWrittenLeavesNoFile()
    {
        QFETCH(QString, target);
        QFile plain(m_home->filePath(QStringLiteral("plain-file")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("a-folder")));
        // The snapshot is taken after the setup, so only changes made by the CLI can show.
        const testing::Snapshot before = testing::snapshot(m_home->path());
        const testing::CliResult failed =
            cli({QStringLiteral("export"), QStringLiteral("ical"), QStringLiteral("--output"),
                 m_home->filePath(target)});
        // Exit code 7 is a failure to write, distinct from the usage refusals that give 2.
        QCOMPARE(failed.exitCode, 7);
        QCOMPARE(failed.out, QString());
        QCOMPARE(failed.err.count(u'\n'), 1);
        QVERIFY2(failed.err.startsWith(QStringLiteral("kelvoran-cli: Cannot write ")),
                 qPrintable(failed.err));
        // No entry in the home folder was added, removed or changed.
        QCOMPARE(testing::changedNames(before, testing::snapshot(m_home->path())), QStringList());
        // The folder named as the target stays empty, so no temporary or partial file was made
        // inside it.
        QCOMPARE(QDir(m_home->filePath(QStringLiteral("a-folder")))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }

    // DATA and HOME stand for the two test folders. An empty kept means there are no bytes to
    // compare, for entries that may not exist or cannot be read.
    void exportNeverReplacesWhatIsNoPlainFile_data()
    {
        // Where --output points, and the entry whose bytes must stay as they are.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("kept");
        QTest::newRow("the data file") << "DATA/Kelvo.Dat"
                                       << "DATA/Kelvo.Dat";
        // This spelling must be refused as well, even though it differs from the real name in case
        // and in its ./ part.
        QTest::newRow("the data file, spelt in another case through ./") << "DATA/./KELVO.DAT"
                                                                         << "DATA/Kelvo.Dat";
        QTest::newRow("a link to the data file") << "HOME/link.csv"
                                                 << "DATA/Kelvo.Dat";
        // hard.csv is a second hard link to the data file's contents, made below with link().
        QTest::newRow("a second name of the data file") << "HOME/hard.csv"
                                                        << "DATA/Kelvo.Dat";
        // The lock file's name is refused even though no lock is held in this test.
        QTest::newRow("the lock file's name") << "DATA/~KV.lock"
                                              << "";
        QTest::newRow("the favourites") << "DATA/Favourites.txt"
                                        << "DATA/Favourites.txt";
        QTest::newRow("the kept season file") << "DATA/sked-b25.csv"
                                              << "DATA/sked-b25.csv";
        QTest::newRow("the kept code table") << "DATA/eibi-readme.txt"
                                             << "DATA/eibi-readme.txt";
        QTest::newRow("a FIFO") << "HOME/special/fifo"
                                << "";
        QTest::newRow("a link to a FIFO") << "HOME/special/to-fifo"
                                          << "";
        QTest::newRow("a link to a character device") << "HOME/special/null"
                                                      << "";
    }

    // Sets up links, a FIFO and, where allowed, a device node, then expects the CSV export to
    // refuse each target with nothing changed anywhere.
    void exportNeverReplacesWhatIsNoPlainFile()
    {
        LINUX_ONLY("links, a FIFO and a device node as export targets");
#ifdef Q_OS_UNIX
        QFETCH(QString, target);
        QFETCH(QString, kept);
        // Maps a row's placeholder path to the real test folders.
        const auto place = [this](QString path) {
            return path.replace(QStringLiteral("DATA"), m_data->path())
                .replace(QStringLiteral("HOME"), m_home->path());
        };
        writeFavourites("Voice of Test\n");
        // The two kept files get known bytes, so any overwrite would show.
        for (const char* name : {"sked-b25.csv", "eibi-readme.txt"}) {
            QFile file(m_data->filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept\n");
        }
        const QString dataFile = m_data->filePath(QStringLiteral("Kelvo.Dat"));
        // link.csv is a symbolic link to the data file, and hard.csv below is a second name for
        // it.
        QVERIFY(QFile::link(dataFile, m_home->filePath(QStringLiteral("link.csv"))));
        QVERIFY(
            ::link(QFile::encodeName(dataFile).constData(),
                   QFile::encodeName(m_home->filePath(QStringLiteral("hard.csv"))).constData()) ==
            0);
        // Entries that a snapshot must not read (it would wait on the FIFO)
        // stand in a folder of their own.
        QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("special")));
        const QString fifo = m_home->filePath(QStringLiteral("special/fifo"));
        // The FIFO is made with mode 0600. Opening it to read would block until a writer appears.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QVERIFY(QFile::link(fifo, m_home->filePath(QStringLiteral("special/to-fifo"))));
        // A character device of the test's own (the null device's numbers),
        // never the system's /dev/null, which an export that failed to refuse
        // would replace when run as root.
        const QString device = m_home->filePath(QStringLiteral("special/device"));
        // mknod fails without root. Only the null row is then skipped; the other rows run, and the
        // special folder is expected to hold two entries instead of four.
        const bool haveDevice =
            ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        if (target.endsWith(u"special/null") && !haveDevice)
            QSKIP("no character device can be made here (mknod needs root)");
        if (haveDevice)
            QVERIFY(QFile::link(device, m_home->filePath(QStringLiteral("special/null"))));
        // The kept entry's bytes are read before the run so they can be compared after it.
        const QByteArray keptBytes =
            kept.isEmpty() ? QByteArray() : testing::readBytes(place(kept));
        const testing::Snapshot dataBefore = testing::snapshot(m_data->path());
        const testing::Snapshot homeBefore = testing::snapshot(m_home->path());

        const testing::CliResult refused = cli({QStringLiteral("export"), QStringLiteral("csv"),
                                                QStringLiteral("--output"), place(target)});
        // A target that is not a plain file is a refusal, exit 2, and the one error line says that
        // nothing was written.
        QCOMPARE(refused.exitCode, 2);
        QCOMPARE(refused.out, QString());
        QCOMPARE(refused.err.count(u'\n'), 1);
        QVERIFY2(refused.err.contains(QStringLiteral("nothing was written")),
                 qPrintable(refused.err));
        if (!kept.isEmpty())
            QCOMPARE(testing::readBytes(place(kept)), keptBytes);
        QCOMPARE(testing::changedNames(dataBefore, testing::snapshot(m_data->path())),
                 QStringList());
        QCOMPARE(testing::changedNames(homeBefore, testing::snapshot(m_home->path())),
                 QStringList());
        // The special folder still holds exactly the entries made above, listed in name order.
        QCOMPARE(
            QDir(m_home->filePath(QStringLiteral("special")))
                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
            (haveDevice ? QStringList{QStringLiteral("device"), QStringLiteral("fifo"),
                                      QStringLiteral("null"), QStringLiteral("to-fifo")}
                        : QStringList{QStringLiteral("fifo"), QStringLiteral("to-fifo")}));
        // The FIFO still exists and is still not a regular file, so the export did not replace it.
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
        if (haveDevice) {
            QVERIFY(!QFileInfo(device).isFile());
            // The link still points at the test's own device node.
            QCOMPARE(QFileInfo(m_home->filePath(QStringLiteral("special/null"))).symLinkTarget(),
                     device);
        }
        QVERIFY(QFileInfo(m_home->filePath(QStringLiteral("special/to-fifo"))).isSymLink());
#endif
    }

    // Checks file modes, writing through a symbolic link, and a file name near the system limit.
    void exportFileKeepsItsModeAndItsLink()
    {
        LINUX_ONLY("permission bits, the umask and symbolic links");
#ifdef Q_OS_UNIX
        // umask() can only be read by setting it, so it is set to 0 and restored at once.
        const mode_t umaskNow = ::umask(0);
        ::umask(umaskNow);
        // A new file: the umask's mode.
        const QString fresh = m_home->filePath(QStringLiteral("fresh.csv"));
        QCOMPARE(cli({QStringLiteral("export"), QStringLiteral("csv"), QStringLiteral("--output"),
                      fresh})
                     .exitCode,
                 0);
        // A new file takes 0666 less the umask, for example 0644 under a umask of 022.
        QCOMPARE(modeOf(fresh), 0666 & ~umaskNow);
        // An existing one keeps its own.
        QVERIFY(::chmod(QFile::encodeName(fresh).constData(), 0640) == 0);
        // Rewriting the existing file, now 0640, in another format.
        QCOMPARE(cli({QStringLiteral("export"), QStringLiteral("ical"), QStringLiteral("--output"),
                      fresh})
                     .exitCode,
                 0);
        QCOMPARE(modeOf(fresh), 0640);
        // The content is replaced by the calendar while the mode stays as it was.
        QVERIFY(testing::readBytes(fresh).startsWith("BEGIN:VCALENDAR"));
        // A link is written through: it stays a link, its target takes the export.
        const QString link = m_home->filePath(QStringLiteral("link.csv"));
        // link.csv is a symbolic link to the file just written.
        QVERIFY(QFile::link(fresh, link));
        QCOMPARE(
            cli({QStringLiteral("export"), QStringLiteral("csv"), QStringLiteral("--output"), link})
                .exitCode,
            0);
        // The link is still a link, not a regular file put in its place, and its target now holds
        // the CSV.
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(testing::readBytes(fresh).startsWith("station,"));
        // The longest file name the system takes is a name for the export too.
        const QString longest = m_home->filePath(QString(250, u'x') + QStringLiteral(".csv"));
        const testing::CliResult longName = cli(
            {QStringLiteral("export"), QStringLiteral("csv"), QStringLiteral("--output"), longest});
        // The error text is compared before the exit code, so a failure shows the CLI's message.
        QCOMPARE(longName.err, QString());
        QCOMPARE(longName.exitCode, 0);
        QVERIFY(testing::readBytes(longest).startsWith("station,"));
#endif
    }

    // Three kinds of bad favourites entry times three commands that read it give nine rows, each
    // named after its kind and its command.
    void aFavouritesFileThatIsNoPlainFileIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("command");
        const QStringList commands[] = {
            {QStringLiteral("favourites")},
            {QStringLiteral("export"), QStringLiteral("csv"), QStringLiteral("--favourites")},
            {QStringLiteral("favourite"), QStringLiteral("add"), QStringLiteral("Voice of Test")}};
        for (const char* kind : {"a FIFO", "a link to /dev/zero", "larger than 4 MB"}) {
            for (const QStringList& command : commands)
                QTest::addRow("%s: %s", kind, qPrintable(command.join(u' ')))
                    << QString::fromLatin1(kind) << command;
        }
    }

    void aFavouritesFileThatIsNoPlainFileIsRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, command);
        // Each kind replaces the favourites file before the command runs.
        if (kind == u"a FIFO") {
            MAKE_FIFO(favouritesPath());
        } else if (kind == u"a link to /dev/zero") {
            MAKE_LINK(QStringLiteral("/dev/zero"), favouritesPath());
        } else {
            QFile large(favouritesPath());
            QVERIFY(large.open(QIODevice::WriteOnly));
            // 4 MiB plus one byte is 4194305 bytes, one byte over the size the row's name gives.
            QVERIFY(large.resize(4 * 1024 * 1024 + 1)); // sparse: no disk space taken
        }
        // (No snapshot of the folder: reading the FIFO would wait.)
        const QByteArray data = testing::readBytes(m_data->filePath(QStringLiteral("Kelvo.Dat")));
        // The entry's kind is recorded before the run, to check afterwards that it was not
        // replaced.
        const QFileInfo entry(favouritesPath());
        const testing::CliResult refused = cli(command);
        // The run ends by itself, without a crash, with exit code 3 and one error line that names
        // the favourites file.
        QVERIFY(!refused.crashed);
        QCOMPARE(refused.exitCode, 3);
        QCOMPARE(refused.out, QString());
        QCOMPARE(refused.err.count(u'\n'), 1);
        QVERIFY2(refused.err.contains(QStringLiteral("Favourites.txt")), qPrintable(refused.err));
        // The data file's bytes are unchanged.
        QCOMPARE(testing::readBytes(m_data->filePath(QStringLiteral("Kelvo.Dat"))), data);
        const QFileInfo after(favouritesPath());
        // Whether the entry is a link or a regular file is the same before and after, so it was
        // not replaced.
        QCOMPARE(after.isSymLink(), entry.isSymLink());
        QCOMPARE(after.isFile(), entry.isFile());
        // Only the two expected names remain in the data folder, so no temporary is left beside
        // them.
        QCOMPARE(
            QDir(m_data->path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("Favourites.txt"), QStringLiteral("Kelvo.Dat")}));
    }

    // Eight command words, each followed by --help, plus one row with --help after other words.
    void everyCommandAnswersHelp_data()
    {
        QTest::addColumn<QStringList>("words");
        for (const char* name :
             {"export", "favourite", "favourites", "add", "on-air", "update", "delete", "tune"})
            QTest::newRow(name) << QStringList{QString::fromLatin1(name), QStringLiteral("--help")};
        // --help after a format is still answered as help.
        QTest::newRow("after other words") << QStringList{
            QStringLiteral("export"), QStringLiteral("csv"), QStringLiteral("--help")};
    }

    void everyCommandAnswersHelp()
    {
        QFETCH(QStringList, words);
        const testing::CliResult help = cli(words);
        QCOMPARE(help.exitCode, 0);
        QCOMPARE(help.err, QString());
        // The usage text begins with the shared options and then the first word given.
        QVERIFY2(
            help.out.startsWith(QStringLiteral("usage: kelvoran-cli [--data-dir DIR] [--json] %1 ")
                                    .arg(words.first())),
            qPrintable(help.out));
    }

    // An unknown --station name is refused before anything is exported.
    void anUnknownStationIsRefusedByTheExport()
    {
        const testing::CliResult refused =
            cli({QStringLiteral("export"), QStringLiteral("csv"), QStringLiteral("--station"),
                 QStringLiteral("Nope")});
        QCOMPARE(refused.exitCode, 2);
        QCOMPARE(refused.out, QString());
        // The message names the option, and no close name is suggested for "Nope".
        QCOMPARE(refused.err,
                 QStringLiteral("kelvoran-cli: option --station: no station named Nope\n"));
    }

    // The alarm follows the reminders' settings: the default 5 minutes
    // before, a changed time, none when reminders are off.
    void theCalendarRemindsOnlyWhenRemindersAreOn_data()
    {
        // Invalid QVariants mean the setting is left unset, so the CLI falls back to its defaults.
        QTest::addColumn<QVariant>("enabled");
        QTest::addColumn<QVariant>("minutes");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("reminders on by default, 5 minutes before")
            << QVariant() << QVariant() << QStringLiteral("TRIGGER:-PT5M");
        // 90 minutes is 1 h 30 min, written as PT1H30M.
        QTest::newRow("changed to 90 minutes before")
            << QVariant(true) << QVariant(90) << QStringLiteral("TRIGGER:-PT1H30M");
        // Reminders are off even though a time is set, so no alarm at all is expected.
        QTest::newRow("reminders off") << QVariant(false) << QVariant(90) << QString();
    }

    void theCalendarRemindsOnlyWhenRemindersAreOn()
    {
        QFETCH(QVariant, enabled);
        QFETCH(QVariant, minutes);
        QFETCH(QString, trigger);
        writeFavourites("Radio France Int.\n");
        {
            // The settings are written to disk when this object is destroyed at the end of the
            // block, before the CLI starts.
            QSettings settings(m_home->filePath(QStringLiteral("config/Kelvoran/Kelvoran.conf")),
                               QSettings::IniFormat);
            // Clears the whole group, so only the keys set below are present.
            settings.remove(QStringLiteral("Reminders"));
            if (enabled.isValid())
                settings.setValue(QStringLiteral("Reminders/Enabled"), enabled);
            if (minutes.isValid())
                settings.setValue(QStringLiteral("Reminders/Minutes"), minutes);
        }
        const testing::CliResult exported =
            cli({QStringLiteral("export"), QStringLiteral("ical"), QStringLiteral("--favourites")});
        QCOMPARE(exported.exitCode, 0);
        // Two events of the evening broadcast and of the split one: the part
        // after midnight is never reminded on its own.
        QCOMPARE(exported.out.count(QStringLiteral("BEGIN:VEVENT")), 3);
        // With reminders on, the 20:00 and 23:00 events each get one alarm, which makes 2. The
        // 00:00 half gets none.
        const qsizetype alarms = trigger.isEmpty() ? 0 : 2;
        QCOMPARE(exported.out.count(QStringLiteral("BEGIN:VALARM")), alarms);
        QCOMPARE(exported.out.count(QStringLiteral("TRIGGER:")), alarms);
        if (!trigger.isEmpty())
            QCOMPARE(exported.out.count(trigger + QStringLiteral("\r\n")), alarms);
    }

    // As the main window reads it: a schedule whose end is not after its
    // start is never on the air, so no list, reminder or export has it.
    void aScheduleEndingBeforeItStartsIsNeverOnTheAir()
    {
        const QDate from(2026, 1, 1);
        const QDate until(2026, 3, 28);
        // One record ends at 10:00 after starting at 11:00. The other starts and ends at 12:41, so
        // it has zero length.
        testing::writeDataFile(
            m_data->path(),
            {testing::makeRecord(QStringLiteral("Backwards Radio"), 1, from, until, store::AllDays,
                                 6000, QStringLiteral("11:00"), QStringLiteral("10:00")),
             testing::makeRecord(QStringLiteral("Backwards Radio"), 1, from, until, store::AllDays,
                                 6010, QStringLiteral("12:41"), QStringLiteral("12:41"))});
        writeFavourites("Backwards Radio\n");
        const testing::CliResult listed =
            cli({QStringLiteral("favourites"), QStringLiteral("--json"), QStringLiteral("--date"),
                 QStringLiteral("2026-01-12"), QStringLiteral("--time"), QStringLiteral("10:30")});
        QCOMPARE(listed.exitCode, 0);
        // 10:30 falls in the 11:00-to-10:00 span if it were read as wrapping past midnight, yet
        // nothing is listed.
        QCOMPARE(listed.json().value(QStringLiteral("broadcasts")).toArray().size(), 0);
        // Both formats leave the two records out, still exit with 0, and report both on standard
        // error.
        for (const char* format : {"ical", "gqrx"}) {
            const testing::CliResult exported =
                cli({QStringLiteral("export"), QString::fromLatin1(format),
                     QStringLiteral("--favourites")});
            QCOMPARE(exported.exitCode, 0);
            QVERIFY2(!exported.out.contains(QStringLiteral("Backwards")), format);
            QCOMPARE(exported.err,
                     QStringLiteral("kelvoran-cli: 2 schedules left out: they end when or before "
                                    "they start, so they are never on the air\n"));
        }
    }

    void icalLeavesOutSchedulesWithoutADay()
    {
        // 5 to 10 January 2026 runs from Monday to Saturday. Since Monday is dayBit(2), dayBit(1)
        // is the day before it, and that day never falls in the range.
        testing::writeDataFile(
            m_data->path(),
            {testing::makeRecord(QStringLiteral("Sunday Only"), 1, QDate(2026, 1, 5),
                                 QDate(2026, 1, 10), store::dayBit(1), 7300,
                                 QStringLiteral("10:00"), QStringLiteral("11:00"))});
        const testing::CliResult exported = cli({QStringLiteral("export"), QStringLiteral("ical")});
        QCOMPARE(exported.exitCode, 0);
        // Not a single event is written, because the only record is left out.
        QVERIFY(!exported.out.contains(QStringLiteral("BEGIN:VEVENT")));
        QCOMPARE(exported.err,
                 QStringLiteral("kelvoran-cli: 1 schedule left out: none of its weekdays lies "
                                "between its dates, so it is never on the air\n"));
    }
};

// Makes a main() with a core application, with no GUI, that runs every private slot in order.
QTEST_GUILESS_MAIN(TestCliFavourites)
#include "tst_cli_favourites.moc"
