// Damaged or unusual data folders: every command of kelvoran-cli and the
// store's start-up open answer clearly, and change no file they were not
// asked to change.

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

#include "support/CliProcess.h"
#include "support/RigDaemon.h"
#include "store/ScheduleStore.h"
#include "support/TestSupport.h"

using store::ScheduleRecord;
using store::ScheduleStore;
using testing::changedNames;
using testing::CliResult;
using testing::snapshot;

namespace {

enum class Folder
{
    Missing,        // no data file
    Empty,          // a file of 0 bytes
    Short,          // 171 bytes: no whole record
    Fragment,       // three records and a trailing piece
    RandomBytes,    // four records' worth of noise and a piece
    OddValues,      // NaN, infinities, huge and tiny dates, undefined bytes
    DirectoryNamed, // a folder named "Kelvo.Dat"
    CaseTwins,      // "Kelvo.Dat" and "KELVO.DAT"
    CaseOnly,       // "KELVO.DAT" and "kelvo.dat", no exact name
    LeftoverTemp,   // a whole data file and a "~KV.tmp" of an interrupted deletion
};

ScheduleRecord sample(int n)
{
    return testing::makeRecord(QStringLiteral("Radio Alpha"), quint8(n % 2), QDate(2026, 1, 1),
                               QDate(2026, 12, 31), testing::AllDays, qint16(6000 + n),
                               QStringLiteral("10:00"), QStringLiteral("11:00"),
                               QStringLiteral("Programme %1").arg(n), QStringLiteral("Europe"));
}

QByteArray recordBytes(const std::vector<ScheduleRecord>& records)
{
    return testing::fileBytes(records);
}

// Records whose numbers are no dates or times and whose texts hold every byte.
QByteArray oddValueBytes()
{
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          1e300,
                          -1e300,
                          std::numeric_limits<double>::denorm_min(),
                          -0.0,
                          2958466.0, // 1 January 10000
                          -657435.0, // 1 January 100
                          -657436.0,
                          0.99999999999,
                          9.2233720368547758e18};
    std::vector<ScheduleRecord> records;
    for (std::size_t i = 0; i < std::size(odd); ++i) {
        ScheduleRecord record = sample(int(i));
        record.STime = odd[i];
        record.ETime = odd[(i + 1) % std::size(odd)];
        record.SDate = odd[(i + 2) % std::size(odd)];
        record.EDate = odd[(i + 3) % std::size(odd)];
        record.Days = quint8(i * 37);
        record.Langue = quint8(i * 23);
        record.Freq = qint16(i % 2 ? -32768 : 32767);
        for (std::size_t b = 0; b < record.Station.size(); ++b)
            record.Station[b] = char(0x80 + (i * 52 + b) % 128);
        for (std::size_t b = 0; b < record.ProgName.size(); ++b)
            record.ProgName[b] = char((i * 52 + b) % 32); // control bytes
        records.push_back(record);
    }
    return recordBytes(records);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Makes the folder of a case; the modification times are set in the past so
// that a rewrite of the same bytes still shows.
void makeFolder(const QString& path, Folder kind)
{
    const QDir dir(path);
    const QString data = dir.filePath(ScheduleStore::DataFileName);
    const QByteArray three = recordBytes({sample(1), sample(2), sample(3)});
    switch (kind) {
    case Folder::Missing:
        break;
    case Folder::Empty:
        writeFile(data, {});
        break;
    case Folder::Short:
        writeFile(data, three.left(ScheduleRecord::Size - 1));
        break;
    case Folder::Fragment:
        writeFile(data, three + three.left(50));
        break;
    case Folder::RandomBytes: {
        QByteArray noise(4 * ScheduleRecord::Size + 33, '\0');
        QRandomGenerator random(171);
        for (char& c : noise)
            c = char(random.bounded(256));
        writeFile(data, noise);
        break;
    }
    case Folder::OddValues:
        writeFile(data, oddValueBytes());
        break;
    case Folder::DirectoryNamed:
        dir.mkdir(ScheduleStore::DataFileName);
        break;
    case Folder::CaseTwins:
        writeFile(data, three);
        writeFile(dir.filePath(QStringLiteral("KELVO.DAT")), recordBytes({sample(9)}));
        break;
    case Folder::CaseOnly:
        writeFile(dir.filePath(QStringLiteral("KELVO.DAT")), three);
        writeFile(dir.filePath(QStringLiteral("kelvo.dat")), recordBytes({sample(9)}));
        break;
    case Folder::LeftoverTemp:
        writeFile(data, three);
        writeFile(dir.filePath(ScheduleStore::TempFileName), three.left(200));
        break;
    }
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& info : entries) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime::currentDateTime().addDays(-3),
                             QFileDevice::FileModificationTime);
    }
}

// The whole records of the file the store would use ("" when it is none).
qint64 wholeRecords(const QString& folder)
{
    const QFileInfo info(ScheduleStore(folder).dataFilePath());
    return info.isFile() ? info.size() / ScheduleRecord::Size : 0;
}

void addFolderRows(const std::function<void(const char*, Folder)>& add)
{
    add("missing", Folder::Missing);
    add("empty", Folder::Empty);
    add("171 bytes", Folder::Short);
    add("trailing fragment", Folder::Fragment);
    add("random bytes", Folder::RandomBytes);
    add("NaN, infinities, huge dates, undefined bytes", Folder::OddValues);
    add("directory named Kelvo.Dat", Folder::DirectoryNamed);
    add("Kelvo.Dat and KELVO.DAT", Folder::CaseTwins);
    add("KELVO.DAT and kelvo.dat", Folder::CaseOnly);
    add("leftover ~KV.tmp", Folder::LeftoverTemp);
}

} // namespace

class TestDamaged : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void startUpOpen_data();
    void startUpOpen();
    void readOnlyOpen_data();
    void readOnlyOpen();
    void commands_data();
    void commands();
    void writesRefusedByTheFileSystem_data();
    void writesRefusedByTheFileSystem();

private:
    QTemporaryDir m_home;  // the child's settings
    QTemporaryDir m_input; // the schedule file to import
    QString m_eibiFile;
};

void TestDamaged::initTestCase()
{
    QVERIFY(m_home.isValid() && m_input.isValid());
    m_eibiFile = m_input.filePath(QStringLiteral("sked-b25.csv"));
    writeFile(m_eibiFile,
              "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;"
              "Start:60;Stop:60;\n"
              "5995;0600-0700;;F;RFI;F;WAf;i;1;;\n"
              "9410;2200-0100;Sa;G;BBC;E;ME;/CYP;1;;\n");
}

void TestDamaged::startUpOpen_data()
{
    QTest::addColumn<Folder>("kind");
    addFolderRows([](const char* name, Folder kind) { QTest::newRow(name) << kind; });
}

// The program's start-up open: the data file whole or a message naming it;
// only a missing data file is created and only a leftover "~KV.tmp" removed.
void TestDamaged::startUpOpen()
{
    QFETCH(Folder, kind);
    QTemporaryDir dir;
    makeFolder(dir.path(), kind);
    const auto before = snapshot(dir.path());
    const qint64 records = wholeRecords(dir.path());

    ScheduleStore schedules(dir.path());
    const store::Result<> opened = schedules.open(ScheduleStore::Mode::ReadWrite);
    QStringList allowed;
    if (kind == Folder::DirectoryNamed) {
        QVERIFY(!opened);
        QVERIFY2(opened.message().contains(QStringLiteral("Kelvo.Dat")) &&
                     opened.message().contains(QStringLiteral("folder")),
                 qPrintable(opened.message()));
    } else {
        QVERIFY2(opened, qPrintable(opened.message()));
        QCOMPARE(schedules.recordCount(), records);
        qint32 seen = 0;
        QVERIFY(schedules.scanRecords([&](const ScheduleRecord&) { ++seen; }));
        QCOMPARE(seen, records);
        if (kind == Folder::Missing)
            allowed << ScheduleStore::DataFileName;
        if (kind == Folder::LeftoverTemp)
            allowed << ScheduleStore::TempFileName;
    }
    schedules.close();
    QCOMPARE(changedNames(before, snapshot(dir.path())), allowed);
    QVERIFY(!QFileInfo::exists(dir.filePath(ScheduleStore::TempFileName)));
}

void TestDamaged::readOnlyOpen_data()
{
    startUpOpen_data();
}

// Opened read-only, as the read commands open it, no folder changes at all.
void TestDamaged::readOnlyOpen()
{
    QFETCH(Folder, kind);
    QTemporaryDir dir;
    makeFolder(dir.path(), kind);
    const auto before = snapshot(dir.path());
    ScheduleStore schedules(dir.path());
    const store::Result<> opened = schedules.open(ScheduleStore::Mode::ReadOnly);
    QCOMPARE(opened.ok(), kind != Folder::DirectoryNamed);
    if (opened) {
        qint32 seen = 0;
        QVERIFY(schedules.scanRecords([&](const ScheduleRecord&) { ++seen; }));
        QCOMPARE(seen, wholeRecords(dir.path()));
        QVERIFY(schedules.readRecord(seen + 1).value()); // past the end, the fragment included
    }
    schedules.close();
    QCOMPARE(changedNames(before, snapshot(dir.path())), QStringList());
}

void TestDamaged::commands_data()
{
    QTest::addColumn<Folder>("kind");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("writes");

    const std::vector<std::pair<QStringList, bool>> commands = {
        {{"on-air", "--time", "10:30", "--date", "2026-03-11", "--lang", "all"}, false},
        {{"--json", "on-air", "--time", "10:30", "--date", "2026-03-11"}, false},
        {{"freq", "6001", "--date", "2026-03-11"}, false},
        {{"stations"}, false},
        {{"hours", "Radio Alpha"}, false},
        {{"hour", "10", "--date", "2026-03-11"}, false},
        {{"list", "Radio Alpha"}, false},
        {{"dump"}, false},
        {{"--json", "dump"}, false},
        {{"import", "--dry-run", "INPUT"}, false},
        {{"favourites", "--date", "2026-03-11", "--time", "10:30"}, false},
        {{"--json", "favourites", "--date", "2026-03-11", "--time", "10:30"}, false},
        {{"export", "ical"}, false},
        {{"export", "csv"}, false},
        {{"radio", "--radio", "RADIO"}, false},
        {{"add", "--station", "Radio Beta", "--lang", "en", "--from", "01/01/2026", "--until",
          "31/12/2026", "--freq", "7000", "--start", "10:00", "--end", "11:00"},
         true},
        {{"update", "1", "--freq", "7100"}, true},
        {{"delete", "1", "2"}, true},
        {{"import", "INPUT"}, true},
    };
    addFolderRows([&](const char* name, Folder kind) {
        for (const auto& [arguments, writes] : commands)
            QTest::addRow("%s: %s", name, qPrintable(arguments.join(u' ')))
                << kind << arguments << writes;
    });
}

void TestDamaged::commands()
{
    QFETCH(Folder, kind);
    QFETCH(QStringList, arguments);
    QFETCH(bool, writes);
    QTemporaryDir dir;
    makeFolder(dir.path(), kind);
    const auto before = snapshot(dir.path());
    const QString dataName = QFileInfo(ScheduleStore(dir.path()).dataFilePath()).fileName();
    const QByteArray dataBefore = testing::readBytes(dir.filePath(dataName));
    const qint64 records = wholeRecords(dir.path());

    arguments.replaceInStrings(QStringLiteral("INPUT"), m_eibiFile);
    // A radio that answers every read, for "radio"; it answers from the event
    // loop, which runs while the command does.
    testing::FakeRig fake;
    fake.replies.insert("f", "6001000\n");
    fake.replies.insert("m", "AM\n6000\n");
    arguments.replaceInStrings(QStringLiteral("RADIO"), fake.endpoint().text());
    const CliResult result =
        testing::runCliServing(QStringList{"--data-dir", dir.path()} + arguments, m_home.path());
    QVERIFY2(!result.crashed, qPrintable(result.err));

    // A clear answer: success and nothing on stderr, or one line naming the problem.
    const QString command = arguments.first() == u"--json" ? arguments[1] : arguments.first();
    int expected = 0;
    if (kind == Folder::DirectoryNamed)
        expected = 3;
    else if ((command == u"update" && records < 1) || (command == u"delete" && records < 2))
        expected = 2;
    QVERIFY2(
        result.exitCode == expected,
        qPrintable(QStringLiteral("exit %1, stderr: %2").arg(result.exitCode).arg(result.err)));
    if (expected == 0 && command == u"export") {
        // An export names what it left out, one line a reason.
        const QStringList notes = result.err.split(u'\n', Qt::SkipEmptyParts);
        for (const QString& note : notes)
            QVERIFY2(note.startsWith(QStringLiteral("kelvoran-cli: ")) &&
                         note.contains(QStringLiteral(" left out: ")),
                     qPrintable(result.err));
    } else if (expected == 0) {
        QCOMPARE(result.err, QString());
    } else {
        QVERIFY2(result.err.startsWith(QStringLiteral("kelvoran-cli: ")) &&
                     result.err.count(u'\n') == 1,
                 qPrintable(result.err));
        if (kind == Folder::DirectoryNamed)
            QVERIFY2(result.err.contains(QStringLiteral("folder")), qPrintable(result.err));
    }

    // Only a write that succeeded changes anything, and only the data file it
    // uses (and a leftover "~KV.tmp", which every write removes first).
    QStringList changed = changedNames(before, snapshot(dir.path()));
    if (writes && expected == 0) {
        changed.removeAll(dataName);
        if (kind == Folder::LeftoverTemp)
            QVERIFY(changed.removeAll(ScheduleStore::TempFileName) == 1);
        // Whole records stay whole: a new record goes over a trailing piece,
        // never after it, and an update or a deletion (both rewrite the file)
        // keeps only whole records.
        const QByteArray dataAfter = testing::readBytes(dir.filePath(dataName));
        if (command == u"update")
            QCOMPARE(dataAfter.size(), records * ScheduleRecord::Size);
        if (command == u"add") {
            QCOMPARE(dataAfter.size(), (records + 1) * ScheduleRecord::Size);
            QCOMPARE(dataAfter.left(records * ScheduleRecord::Size),
                     dataBefore.left(records * ScheduleRecord::Size));
        }
        if (command == u"delete")
            QCOMPARE(dataAfter.size(), (records - 2) * ScheduleRecord::Size);
    }
    // A refused update or deletion, also in a folder without a data file, makes no file.
    QCOMPARE(changed, QStringList());
}

void TestDamaged::writesRefusedByTheFileSystem_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("append one") << 0;
    QTest::newRow("append several") << 1;
    QTest::newRow("write in place") << 2;
    QTest::newRow("delete") << 3;
}

// A data file that cannot be written (read-only, or a full disk): every write
// is refused with a message, and the file and the store's view stay as they were.
void TestDamaged::writesRefusedByTheFileSystem()
{
    QFETCH(int, operation);
    QTemporaryDir dir;
    makeFolder(dir.path(), Folder::Fragment);
    const auto before = snapshot(dir.path());
    ScheduleStore schedules(dir.path());
    QVERIFY(schedules.open());
    schedules.setWriteSeam(std::make_shared<store::StepHook>([](store::WriteStep step) {
        // every write fails; reading back what the file holds does not
        return step == store::WriteStep::RecordRead ? store::StepAction::Continue
                                                    : store::StepAction::Fail;
    }));

    store::Result<> outcome = store::Result<>::success();
    switch (operation) {
    case 0:
        schedules.currentRecord() = sample(7);
        outcome = schedules.writeRecord(schedules.recordCount() + 1);
        break;
    case 1:
        outcome = schedules.appendRecords({sample(7), sample(8)});
        break;
    case 2:
        schedules.currentRecord() = sample(7);
        outcome = schedules.writeRecord(2);
        break;
    case 3:
        outcome = schedules.deleteRecords({1, 3});
        break;
    }
    QVERIFY(!outcome);
    QVERIFY(!outcome.message().isEmpty());
    QCOMPARE(schedules.recordCount(), 3);
    QVERIFY(!schedules.readRecord(2).value());
    QCOMPARE(schedules.currentRecord(), sample(2));
    schedules.close();
    QCOMPARE(changedNames(before, snapshot(dir.path())), QStringList());
}

QTEST_GUILESS_MAIN(TestDamaged)
#include "tst_damaged.moc"
