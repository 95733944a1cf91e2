// The command line's writes: add, update and delete, run as a separate process
// on data files made here, against the same checks and bytes as the windows.

#include <algorithm>
#include <array>
#include <memory>

#include <QComboBox>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "store/Cp1252.h"
#include "store/WriterLock.h"
#include "support/CliProcess.h"
#include "ui/EditHelpers.h"
#include "ui/edit/AddRecord.h"

using namespace testing;

namespace {

using Result = testing::CliResult;

// Six records in file order, three for station S and three for T, on frequencies 1001 to 1006.
// Record numbers on the command line start at 1, so "2" means SixRecords[1]. The double blank in
// "Two  words" lets updateKeepsEveryFieldNotGiven see that an update leaves an untouched programme
// as it was.
const Records SixRecords{
    scheduled(u"S"_qs, 1001, u"06:00"_qs, u"07:00"_qs, u"One"_qs),
    scheduled(u"S"_qs, 1002, u"06:00"_qs, u"07:00"_qs, u"Two  words"_qs),
    scheduled(u"S"_qs, 1003, u"06:00"_qs, u"07:00"_qs, u"Three"_qs),
    scheduled(u"T"_qs, 1004, u"06:00"_qs, u"07:00"_qs, u"Four"_qs),
    scheduled(u"T"_qs, 1005, u"06:00"_qs, u"07:00"_qs, u"Five"_qs),
    scheduled(u"T"_qs, 1006, u"06:00"_qs, u"07:00"_qs, u"Six"_qs),
};

} // namespace

// Runs the command-line program as a child process on a fresh data folder for each test, then
// compares the file it leaves, byte for byte or record by record, with what the test expects.
class TestCliWrite : public QObject
{
    Q_OBJECT

private:
    // Folder passed as --data-dir. It holds no data file until a test writes one, so an add can
    // start from an empty store.
    std::unique_ptr<QTemporaryDir> m_data;
    // Passed to the child as its home path. Like m_data, it is replaced before every test.
    std::unique_ptr<QTemporaryDir> m_home;

    // Runs kelvoran-cli on the data folder under a British locale.
    Result run(const QStringList& arguments) const
    {
        // Every command gets --data-dir in front, so no test can touch a folder other than its
        // own. The fixed locale keeps date reading the same as in the add window, which the byte
        // comparison depends on.
        const Result result =
            testing::runCli(QStringList{u"--data-dir"_qs, m_data->path()} + arguments,
                            m_home->path(), QStringLiteral("en_GB.UTF-8"));
        // A crashed child has no usable exit code. qFatal aborts the whole test run instead of
        // letting later checks compare nonsense.
        if (result.crashed)
            qFatal("kelvoran-cli did not finish");
        return result;
    }

    // Raw bytes of the data file, so a refused write can be shown to leave every byte as it was.
    QByteArray dataBytes() const { return readBytes(m_data->filePath(u"Kelvo.Dat"_qs)); }
    Records records() const { return readDataFile(m_data->path()); }

private Q_SLOTS:
    // Qt Test calls init before each test function. Replacing the unique_ptrs deletes the previous
    // temporary folders and their contents, so no test sees another test's data.
    void init()
    {
        m_data = std::make_unique<QTemporaryDir>();
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid() && m_home->isValid());
    }

    // The add window and the command line must produce the same record from the same input. The
    // non-ASCII é and € check that both paths encode text the same way into the file.
    void addWritesTheSameBytesAsTheAddWindow()
    {
        // The add window, under the same locale, on an empty file.
        SearchFixture fixture(Records{});
        QWidget opener;
        QPointer<ui::AddRecord> window = new ui::AddRecord(fixture.services, &opener);
        QVERIFY(showActive(window));
        auto* station = child<QComboBox>(window, u"StationName"_qs);
        station->setFocus(Qt::MouseFocusReason);
        typeText(station, u"Radio Nova é"_qs);
        typeAndLeave(window, u"StartD"_qs, u"1/3/26"_qs);
        typeAndLeave(window, u"EndD"_qs, u"31102026"_qs);
        child<QComboBox>(window, u"Langue"_qs)->setCurrentIndex(1);
        // These two clicks toggle the Sunday and Saturday boxes. The test expects the days that
        // result to equal the command line's "-MTWTF-", otherwise the final byte comparison fails.
        for (const char* day : {"ChkDimanche", "ChkSamedi"})
            clickButton(window, QLatin1String(day));
        typeAndLeave(window, u"F(0)"_qs, u"9650"_qs);
        typeAndLeave(window, u"D(0)"_qs, u"6:30"_qs);
        typeAndLeave(window, u"A(0)"_qs, u"07:00"_qs);
        typeAndLeave(window, u"P(0)"_qs, u"Nouvelles €"_qs);
        typeAndLeave(window, u"Z(0)"_qs, u"Europe"_qs);
        clickButton(window, u"Command2"_qs);
        window->close();
        settle();
        // Read only after close and settle, so the save triggered by Command2 has reached disk.
        // Exactly one record's size proves the window wrote a single record into the empty file.
        const QByteArray fromWindow = readBytes(fixture.store.dataFilePath());
        QCOMPARE(fromWindow.size(), store::ScheduleRecord::Size);

        const Result result = run(
            {u"add"_qs,     u"--station"_qs, u"Radio Nova é"_qs, u"--lang"_qs,      u"en"_qs,
             u"--from"_qs,  u"1/3/26"_qs,    u"--until"_qs,      u"31102026"_qs,    u"--days"_qs,
             u"-MTWTF-"_qs, u"--freq"_qs,    u"9650"_qs,         u"--start"_qs,     u"6:30"_qs,
             u"--end"_qs,   u"07:00"_qs,     u"--programme"_qs,  u"Nouvelles €"_qs, u"--zone"_qs,
             u"Europe"_qs});
        // The command line writes into m_data, which has no file yet, so it also starts from
        // empty. Its file must match the window's bytes exactly.
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(dataBytes(), fromWindow);
    }

    // Each row breaks one option of a valid add. Example: "--freq 30001" replaces the good 9650.
    // Options missing from the baseline, such as --days and --programme, are appended as a new
    // pair.
    void refusedInputNamesTheFieldAndWritesNothing_data()
    {
        QTest::addColumn<QStringList>("changes"); // option, value pairs replacing the good ones
        QTest::addColumn<QString>("named");
        const auto row = [](const char* name, QStringList changes, const QString& named) {
            QTest::newRow(name) << changes << named;
        };
        // 30001 is the first value above the limit named in the row.
        row("frequency above 30000", {u"--freq"_qs, u"30001"_qs}, u"--freq"_qs);
        row("frequency not a number", {u"--freq"_qs, u"abc"_qs}, u"--freq"_qs);
        row("time without colon", {u"--start"_qs, u"1230"_qs}, u"--start"_qs);
        row("hour 25", {u"--end"_qs, u"25:00"_qs}, u"--end"_qs);
        // A default QString is passed as an empty argument, not as a missing one, so the date
        // value itself is what gets refused.
        row("empty date", {u"--from"_qs, QString()}, u"--from"_qs);
        row("31 February", {u"--until"_qs, u"31/02/2026"_qs}, u"--until"_qs);
        row("unknown language", {u"--lang"_qs, u"de"_qs}, u"--lang"_qs);
        row("bad days", {u"--days"_qs, u"SMXWTFS"_qs}, u"--days"_qs);
        row("no day", {u"--days"_qs, u"-------"_qs}, u"--days"_qs);
        row("empty station", {u"--station"_qs, QString()}, u"--station"_qs);
        // A programme of 51 characters, which must be refused.
        row("programme too long", {u"--programme"_qs, QString(51, u'p')}, u"--programme"_qs);
        row("# in a time", {u"--start"_qs, u"0#:30"_qs}, u"--start"_qs);
    }

    void refusedInputNamesTheFieldAndWritesNothing()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, named);
        // One existing record makes "writes nothing" meaningful: the file must keep its exact
        // bytes, not merely stay absent.
        writeDataFile(m_data->path(), {SixRecords[0]});
        const QByteArray before = dataBytes();
        QStringList arguments{u"--station"_qs, u"S"_qs,          u"--lang"_qs,  u"fr"_qs,
                              u"--from"_qs,    u"01/03/2026"_qs, u"--until"_qs, u"2026-10-31"_qs,
                              u"--freq"_qs,    u"9650"_qs,       u"--start"_qs, u"06:30"_qs,
                              u"--end"_qs,     u"07:00"_qs};
        // Walks the changes as option/value pairs. The i + 1 bound never reads past a trailing
        // option that has no value.
        for (qsizetype i = 0; i + 1 < changes.size(); i += 2) {
            const qsizetype at = arguments.indexOf(changes[i]);
            if (at < 0)
                arguments << changes[i] << changes[i + 1];
            else
                arguments[at + 1] = changes[i + 1];
        }
        const Result result = run(QStringList{u"add"_qs} + arguments);
        // Refused input exits with 2 and writes exactly one line to stderr, and that line must
        // name the offending option.
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.err.count(u'\n'), 1);
        QVERIFY2(result.err.contains(named), qPrintable(result.err));
        QCOMPARE(dataBytes(), before);
    }

    void updateKeepsEveryFieldNotGiven()
    {
        writeDataFile(m_data->path(), SixRecords);
        // Record 2 gets a new frequency and days. Lowercase day letters are accepted. Every field
        // not given must stay as it was.
        const Result result =
            run({u"update"_qs, u"2"_qs, u"--freq"_qs, u"15400"_qs, u"--days"_qs, u"-mtwtf-"_qs});
        QCOMPARE(result.exitCode, 0);
        Records expected = SixRecords;
        expected[1].Freq = 15400;
        // 124 is binary 1111100: five bits set, one for each of the five letters given.
        expected[1].Days = 124;
        QCOMPARE(records(), expected); // the programme keeps its two blanks
    }

    void updateRefusesWithoutWriting_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // 7 is beyond the six records. 40000 exceeds 16 bits (maximum 65535). Each row must be
        // refused without changing the file.
        QTest::newRow("no such record") << QStringList{u"7"_qs, u"--freq"_qs, u"1"_qs};
        QTest::newRow("not a number") << QStringList{u"two"_qs};
        QTest::newRow("frequency beyond 16 bits")
            << QStringList{u"2"_qs, u"--freq"_qs, u"40000"_qs};
        QTest::newRow("# in a date") << QStringList{u"2"_qs, u"--from"_qs, u"#"_qs};
    }

    // Same refusal rule as for add: exit code 2, a single stderr line, and unchanged bytes.
    void updateRefusesWithoutWriting()
    {
        QFETCH(QStringList, arguments);
        writeDataFile(m_data->path(), SixRecords);
        const QByteArray before = dataBytes();
        const Result result = run(QStringList{u"update"_qs} + arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.err.count(u'\n'), 1);
        QCOMPARE(dataBytes(), before);
    }

    // Both orders must delete the same records. The numbers count positions as they were before
    // the command, so removing 2 first does not shift 5 onto the old 6.
    void deleteTakesNumbersAsBeforeTheCommand_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("2 5") << QStringList{u"2"_qs, u"5"_qs};
        QTest::newRow("5 2") << QStringList{u"5"_qs, u"2"_qs};
    }

    void deleteTakesNumbersAsBeforeTheCommand()
    {
        QFETCH(QStringList, numbers);
        writeDataFile(m_data->path(), SixRecords);
        const Result result = run(QStringList{u"delete"_qs} + numbers);
        QCOMPARE(result.exitCode, 0);
        // Deleting records 2 and 5 leaves records 1, 3, 4 and 6, which are indexes 0, 2, 3 and 5.
        QCOMPARE(records(), (Records{SixRecords[0], SixRecords[2], SixRecords[3], SixRecords[5]}));
    }

    void deleteOfAMissingRecordDeletesNothing()
    {
        writeDataFile(m_data->path(), SixRecords);
        const QByteArray before = dataBytes();
        // Record 2 exists but 7 does not. The whole command is refused, so record 2 survives too.
        const Result result = run({u"delete"_qs, u"2"_qs, u"7"_qs});
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(dataBytes(), before);
    }

    void writesRefuseWhileTheProgramHoldsTheFolder()
    {
        writeDataFile(m_data->path(), SixRecords);
        const QByteArray before = dataBytes();
        // The test takes the folder's writer lock itself, standing in for the running program.
        store::WriterLock program(m_data->path());
        QVERIFY(program.tryLock());
        const QList<QStringList> writes{
            {u"delete"_qs, u"1"_qs},
            {u"update"_qs, u"1"_qs, u"--freq"_qs, u"1"_qs},
            {u"add"_qs, u"--station"_qs, u"S"_qs, u"--lang"_qs, u"fr"_qs, u"--from"_qs,
             u"01/03/2026"_qs, u"--until"_qs, u"31/10/2026"_qs, u"--freq"_qs, u"9650"_qs,
             u"--start"_qs, u"06:30"_qs, u"--end"_qs, u"07:00"_qs},
        };
        for (const QStringList& write : writes) {
            const Result result = run(write);
            // Exit code 4 with "in use" in the message is the busy answer, distinct from 2 for bad
            // input.
            QCOMPARE(result.exitCode, 4);
            QVERIFY2(result.err.contains(u"in use"), qPrintable(result.err));
        }
        QCOMPARE(dataBytes(), before);
        program.unlock();
        // Once the lock is released, the same delete succeeds. This shows the earlier refusals
        // came from the lock and not from the arguments.
        QCOMPARE(run(writes.front()).exitCode, 0);
    }

    // Two command lines adding at once: each add lands whole or is refused as
    // busy (and is tried again), and no record is lost or torn.
    void twoWritersAtOnceLoseNothing()
    {
        // Number of successful adds each writer must reach.
        constexpr int PerWriter = 8;
        struct Writer
        {
            QString station;
            QProcess process;
            // Counts successful adds. It also sets the next frequency, 6000 + added, so a writer's
            // n-th successful add carries 6000 + n. A busy retry reuses the same frequency because
            // added did not change.
            int added = 0;
            int refused = 0;
            // stderr of any exit code other than 0 or 4. Once set, that writer stops.
            QString failure;
        };
        std::array<Writer, 2> writers;
        writers[0].station = u"Alpha"_qs;
        writers[1].station = u"Bravo"_qs;
        const auto startAdd = [this](Writer& writer) {
            startCli(writer.process,
                     {u"--data-dir"_qs, m_data->path(), u"add"_qs, u"--station"_qs, writer.station,
                      u"--lang"_qs, u"en"_qs, u"--from"_qs, u"01/03/2026"_qs, u"--until"_qs,
                      u"31/10/2026"_qs, u"--freq"_qs, QString::number(6000 + writer.added),
                      u"--start"_qs, u"06:30"_qs, u"--end"_qs, u"07:00"_qs},
                     m_home->path(), QStringLiteral("en_GB.UTF-8"));
        };
        for (Writer& writer : writers) {
            // Runs on each exit. Busy answers (4) are retried at once, success moves to the next
            // frequency, and anything else ends the writer. The handler captures writer by
            // reference, which holds because writers outlives the wait below.
            connect(&writer.process, &QProcess::finished, this, [&writer, startAdd](int exitCode) {
                if (exitCode == 0)
                    ++writer.added;
                else if (exitCode == 4)
                    ++writer.refused;
                else
                    writer.failure = QString::fromUtf8(writer.process.readAllStandardError());
                if (writer.added < PerWriter && writer.failure.isEmpty())
                    startAdd(writer);
            });
            startAdd(writer);
        }
        // Done when each writer has either reached PerWriter adds or failed.
        const auto finished = [&writers] {
            return std::all_of(writers.begin(), writers.end(), [](const Writer& writer) {
                return writer.added == PerWriter || !writer.failure.isEmpty();
            });
        };
        // Polls while running the event loop, so finished signals keep arriving and restarting
        // children, for up to 120 s.
        QTRY_VERIFY_WITH_TIMEOUT(finished(), 120000);
        for (const Writer& writer : writers)
            QVERIFY2(writer.failure.isEmpty(), qPrintable(writer.failure));

        QMap<QString, QList<int>> freqsByStation;
        for (const store::ScheduleRecord& record : records())
            freqsByStation[QString::fromLatin1(record.Station.data(), 5)].append(record.Freq);
        // Each station's frequencies must appear in order 6000 to 6007: none lost, duplicated or
        // reordered within a writer.
        const QList<int> expected{6000, 6001, 6002, 6003, 6004, 6005, 6006, 6007};
        QCOMPARE(freqsByStation.value(u"Alpha"_qs), expected);
        QCOMPARE(freqsByStation.value(u"Bravo"_qs), expected);
        // Exactly 16 whole records in the file: no partial record was left by overlapping writes.
        QCOMPARE(dataBytes().size(), 2 * PerWriter * store::ScheduleRecord::Size);
    }
};

QTEST_MAIN(TestCliWrite)
#include "tst_cli_write.moc"
