/*
 * Tests ScheduleStore on a data file in a fresh temporary folder: creating it, scanning, reading
 * with its end-of-file flag, appending, writing in place and deleting, plus the query helpers
 * appendRecord and recordsDeletedByLines. Most cases write a known file with
 * testing::writeDataFile from numbered records, whose Freq is 1000 plus their number. They then
 * open a store on the folder, act through it, and read the file back to compare numbers. The size
 * checks show that each record takes 172 bytes. The current record number and the end-of-file flag
 * are shared state that many calls move, and the cases check it after each call.
 */
#include <QtTest>

#include "query/EntryChecks.h"
#include "query/LineDeletion.h"
#include "store/Regional.h"
#include "store/ScheduleStore.h"
#include "store/TextForms.h"
#include "support/TestSupport.h"

using store::ScheduleRecord;
using store::ScheduleStore;

namespace {

using testing::numbered;
using testing::numberedRecords;

// Maps each record to its number through Freq - 1000, so a list compares with the numbers the
// records were made from.
QList<int> freqs(const std::vector<ScheduleRecord>& records)
{
    QList<int> result;
    for (const auto& record : records)
        result.append(record.Freq - 1000);
    return result;
}

} // namespace

// The data file and its record operations.
class TestStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void missingFileIsCreatedEmpty();
    void scanVisitsEveryRecordInOrder();
    void trailingFragmentIsNoRecordAndIsOverwritten();
    void readRecordSetsAndClearsEndOfFile();
    void appendRecordConvertsFirst();
    void appendRecordsIsOneWrite();
    void writeRecordInPlace();
    void deleteRecord_data();
    void deleteRecord();
    void deletedByLines_data();
    void deletedByLines();
    void nameMatchedIgnoringCase();
    void readOnlyModeNeverWrites();
    void leftoverTempIsRemovedAtOpen();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Where the tests write the data file and look for it; nameMatchedIgnoringCase shows the store
    // also finds it under another case.
    QString dataPath() const { return m_dir->filePath(QStringLiteral("Kelvo.Dat")); }
};

// Runs before each case, so every case starts with an empty folder.
void TestStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestStore::missingFileIsCreatedEmpty()
{
    ScheduleStore store(m_dir->path());
    // Opening read-write creates the missing file.
    QVERIFY(store.open());
    QVERIFY(QFileInfo::exists(dataPath()));
    int examined = 0;
    QVERIFY(store.scanRecords([&](const ScheduleRecord&) { ++examined; }));
    QCOMPARE(examined, 0);
    // On an empty file, current record 1 and the end-of-file flag both mark the end; the next free
    // number is also 1.
    QCOMPARE(store.currentRecordNo(), 1);
    QVERIFY(store.endOfFile());
    QCOMPARE(store.nextRecordNo(), 1);
    QVERIFY(store.appendRecords({numbered(1)}));
    // A single record makes the file 172 bytes long, which is the record size the other size
    // checks use.
    QCOMPARE(QFileInfo(dataPath()).size(), 172);
    QCOMPARE(store.currentRecordNo(), 1);
}

void TestStore::scanVisitsEveryRecordInOrder()
{
    testing::writeDataFile(m_dir->path(), numberedRecords(3));
    ScheduleStore store(m_dir->path());
    QVERIFY(store.open());
    QList<int> seen;
    QList<int> numbers;
    // Inside the callback the store's current number and record follow the record being visited.
    QVERIFY(store.scanRecords([&](const ScheduleRecord& record) {
        seen.append(record.Freq - 1000);
        numbers.append(store.currentRecordNo());
        QCOMPARE(store.currentRecord().Freq, record.Freq);
    }));
    QCOMPARE(seen, (QList<int>{1, 2, 3}));
    QCOMPARE(numbers, (QList<int>{1, 2, 3}));
    // After the scan the current number is one past the last record, here 3 + 1 = 4.
    QCOMPARE(store.currentRecordNo(), 4);
    QCOMPARE(store.nextRecordNo(), 4);
    QCOMPARE(store.currentRecordNo(), 4); // untouched by nextRecordNo
}

void TestStore::trailingFragmentIsNoRecordAndIsOverwritten()
{
    // Three records are 3 × 172 = 516 bytes, and 100 bytes that form no whole record follow them,
    // for 616 in all.
    QByteArray bytes = testing::fileBytes(numberedRecords(3)) + QByteArray(100, 'x');
    QFile file(dataPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QCOMPARE(bytes.size(), 616);

    ScheduleStore store(m_dir->path());
    QVERIFY(store.open());
    QCOMPARE(store.recordCount(), 3);
    QVERIFY(store.readRecord(4).value()); // the fragment reads as the end
    QCOMPARE(store.nextRecordNo(), 4);
    // The append starts at byte 516 over the fragment, so the file ends at 516 + 172 = 688 and
    // holds four whole records.
    QVERIFY(store.appendRecords({numbered(4)}));
    QCOMPARE(store.currentRecordNo(), 4);
    QCOMPARE(QFileInfo(dataPath()).size(), 688);
    QCOMPARE(freqs(testing::readDataFile(m_dir->path())), (QList<int>{1, 2, 3, 4}));
}

void TestStore::readRecordSetsAndClearsEndOfFile()
{
    testing::writeDataFile(m_dir->path(), numberedRecords(2));
    ScheduleStore store(m_dir->path());
    QVERIFY(store.open());
    // The value is true at the end of the file, so false means record 2 was read.
    QVERIFY(!store.readRecord(2).value());
    QCOMPARE(store.currentRecord().Freq, qint16(1002));
    QVERIFY(store.readRecord(3).value());
    QVERIFY(store.endOfFile());
    QCOMPARE(store.currentRecord().Freq, qint16(1002)); // a failed read leaves the buffer
    // Record 0 also reads as the end, and a good read of record 1 clears the flag again.
    QVERIFY(store.readRecord(0).value());
    QVERIFY(!store.readRecord(1).value());
    QVERIFY(!store.endOfFile());
}

void TestStore::appendRecordConvertsFirst()
{
    testing::writeDataFile(m_dir->path(), numberedRecords(2));
    ScheduleStore store(m_dir->path());
    QVERIFY(store.open());
    const store::Regional french(QLocale(QLocale::French, QLocale::France));
    query::ScheduleTexts texts{QStringLiteral("RFI"),
                               0,
                               QStringLiteral("01/03/2026"),
                               QStringLiteral("31/03/2026"),
                               124,
                               QStringLiteral("15400"),
                               QStringLiteral("06:30"),
                               QStringLiteral("07:00"),
                               QStringLiteral("Journal"),
                               QStringLiteral("Afrique")};
    // The texts are converted with French settings, so days are written day first, and the result
    // is appended as record 3.
    QVERIFY(query::appendRecord(store, texts, french));
    QCOMPARE(store.currentRecordNo(), 3);
    QCOMPARE(store.recordCount(), 3);
    const QByteArray bytes = testing::readBytes(dataPath());
    // Two bytes at offset 86 within the third record, that is bytes 430 and 431 of the file, must
    // hold exactly these values.
    QCOMPARE(bytes.mid(2 * 172 + 86, 2), QByteArray::fromHex("283c"));

    // Every text that does not convert leaves the file as it was.
    const QByteArray before = testing::readBytes(dataPath());
    // Each pass breaks one field through a member pointer; the file staying byte for byte the same
    // shows that conversion is finished before any write.
    for (auto broken :
         {&query::ScheduleTexts::firstDay, &query::ScheduleTexts::lastDay,
          &query::ScheduleTexts::freq, &query::ScheduleTexts::start, &query::ScheduleTexts::end}) {
        query::ScheduleTexts bad = texts;
        bad.*broken = QStringLiteral("#####");
        QVERIFY(!query::appendRecord(store, bad, french));
        QCOMPARE(testing::readBytes(dataPath()), before);
    }
}

void TestStore::appendRecordsIsOneWrite()
{
    ScheduleStore store(m_dir->path());
    QVERIFY(store.open());
    int appendWrites = 0;
    store.setWriteSeam(std::make_shared<store::StepHook>([&](store::WriteStep step) {
        // The bool adds as 0 or 1, so only write steps of the AppendWrite kind are counted.
        appendWrites += step == store::WriteStep::AppendWrite;
        return store::StepAction::Continue;
    }));
    QVERIFY(store.appendRecords(numberedRecords(10)));
    // Ten records go out in a single write, and the current record is the last one, number 10.
    QCOMPARE(appendWrites, 1);
    QCOMPARE(store.currentRecordNo(), 10);
    QCOMPARE(store.currentRecord().Freq, qint16(1010));
    QCOMPARE(freqs(testing::readDataFile(m_dir->path())).size(), 10);
}

void TestStore::writeRecordInPlace()
{
    testing::writeDataFile(m_dir->path(), numberedRecords(3));
    ScheduleStore store(m_dir->path());
    QVERIFY(store.open());
    QVERIFY(!store.readRecord(2).value());
    store.currentRecord().Freq = 1099;
    QVERIFY(store.writeRecord(2));
    QCOMPARE(freqs(testing::readDataFile(m_dir->path())), (QList<int>{1, 99, 3}));
    store.currentRecord().Freq = 1004;
    // With 3 records, number 4 (count + 1) appends; 6 lies beyond that and is refused.
    QVERIFY(store.writeRecord(4)); // count + 1: a new last record
    QVERIFY(!store.writeRecord(6));
    QCOMPARE(freqs(testing::readDataFile(m_dir->path())), (QList<int>{1, 99, 3, 4}));
}

void TestStore::deleteRecord_data()
{
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QList<int>>("left");
    QTest::newRow("record 2 of 5") << 2 << QList<int>{1, 3, 4, 5};
    QTest::newRow("first") << 1 << QList<int>{2, 3, 4, 5};
    QTest::newRow("last") << 5 << QList<int>{1, 2, 3, 4};
    // Numbers 0, 6 and 40000 name no record: the file is left as it was, yet the call still
    // succeeds.
    QTest::newRow("beyond the end") << 6 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("zero") << 0 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("above 32767") << 40000 << QList<int>{1, 2, 3, 4, 5};
}

void TestStore::deleteRecord()
{
    QFETCH(int, deleted);
    QFETCH(QList<int>, left);
    testing::writeDataFile(m_dir->path(), numberedRecords(5));
    ScheduleStore store(m_dir->path());
    QVERIFY(store.open());
    // The current number stays at 3 even when a record before it is deleted.
    store.setCurrentRecordNo(3);
    QVERIFY(store.deleteRecord(deleted));
    QCOMPARE(store.currentRecordNo(), 3);
    QCOMPARE(freqs(testing::readDataFile(m_dir->path())), left);
    // The temporary file used for the rewrite is gone afterwards.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("~KV.tmp"))));
    // Appending works after the rewrite, so the store has reopened the new file.
    QVERIFY(store.appendRecords({numbered(9)})); // the file is open again
    QCOMPARE(store.recordCount(), left.size() + 1);
}

void TestStore::deletedByLines_data()
{
    // Lines are positions counted again after each deletion; records are the numbers in the
    // original file. For {2, 5} of 5, once 2 is gone there are four lines, so 5 lands on the last
    // one, which is original record 5.
    QTest::addColumn<std::vector<qint32>>("lines");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::set<qint32>>("records");
    QTest::newRow("4 then 2") << std::vector<qint32>{4, 2} << 5 << std::set<qint32>{2, 4};
    QTest::newRow("2 then 4") << std::vector<qint32>{2, 4} << 5 << std::set<qint32>{2, 4};
    QTest::newRow("2 then 5: the 5 is lowered to 4")
        << std::vector<qint32>{2, 5} << 5 << std::set<qint32>{2, 5};
    QTest::newRow("all of three") << std::vector<qint32>{3, 1, 2} << 3 << std::set<qint32>{1, 2, 3};
    QTest::newRow("beyond the end") << std::vector<qint32>{7, 1} << 5 << std::set<qint32>{1};
    QTest::newRow("above 32767") << std::vector<qint32>{40000, 1} << 40001
                                 << std::set<qint32>{1, 40000};
}

void TestStore::deletedByLines()
{
    QFETCH(std::vector<qint32>, lines);
    QFETCH(int, count);
    QFETCH(std::set<qint32>, records);
    QCOMPARE(query::recordsDeletedByLines(lines, count), records);
    // 40001 records are too many to write, so only the set is checked for that row.
    if (count > 10)
        return;
    // The one rewrite gives what deleting one by one with renumbering gives.
    testing::writeDataFile(m_dir->path(), numberedRecords(count));
    ScheduleStore store(m_dir->path());
    QVERIFY(store.open());
    std::vector<qint32> numbers = lines;
    // Deletes line by line, lowering each later line that lies above the one just deleted; for {2,
    // 5}, 5 becomes 4, and deleting 4 of the remaining four removes original record 5.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        QVERIFY(store.deleteRecord(numbers[i]));
        for (std::size_t j = i + 1; j < numbers.size(); ++j)
            numbers[j] -= numbers[j] > numbers[i] ? 1 : 0;
    }
    const auto oneByOne = testing::readDataFile(m_dir->path());
    // The original file is written again and the same store reopened, so the single deleteRecords
    // call starts from the same records.
    testing::writeDataFile(m_dir->path(), numberedRecords(count));
    QVERIFY(store.open());
    QVERIFY(store.deleteRecords(records));
    QCOMPARE(freqs(testing::readDataFile(m_dir->path())), freqs(oneByOne));
}

void TestStore::nameMatchedIgnoringCase()
{
    QFile lower(m_dir->filePath(QStringLiteral("kelvo.dat")));
    QVERIFY(lower.open(QIODevice::WriteOnly));
    lower.write(testing::fileBytes(numberedRecords(2)));
    lower.close();
    ScheduleStore store(m_dir->path());
    // The store takes the existing lower-case name as its data file path.
    QCOMPARE(QFileInfo(store.dataFilePath()).fileName(), QStringLiteral("kelvo.dat"));
    QVERIFY(store.open());
    QCOMPARE(store.recordCount(), 2);
    QVERIFY(store.deleteRecord(1)); // the rewrite keeps the file's own name
    // The rewrite leaves only the lower-case file, so no second file with another case appears.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("kelvo.dat")});
}

void TestStore::readOnlyModeNeverWrites()
{
    ScheduleStore store(m_dir->path());
    QVERIFY(store.open(ScheduleStore::Mode::ReadOnly));
    QCOMPARE(store.recordCount(), 0);
    // Read-only mode does not create the missing file, and it refuses an append.
    QVERIFY(!QFileInfo::exists(dataPath()));
    QVERIFY(!store.appendRecords({numbered(1)}));
    QVERIFY(!QFileInfo::exists(dataPath()));

    testing::writeDataFile(m_dir->path(), numberedRecords(3));
    QVERIFY(store.open(ScheduleStore::Mode::ReadOnly));
    // With the file present the delete is still refused, and all three records stay.
    QVERIFY(!store.deleteRecord(1));
    QCOMPARE(store.recordCount(), 3);
}

void TestStore::leftoverTempIsRemovedAtOpen()
{
    testing::writeDataFile(m_dir->path(), numberedRecords(3));
    QFile temp(m_dir->filePath(QStringLiteral("~KV.tmp")));
    QVERIFY(temp.open(QIODevice::WriteOnly));
    temp.write("leftover");
    temp.close();
    ScheduleStore store(m_dir->path());
    QVERIFY(store.open());
    // Opening removes a temporary file left in the folder and keeps the data file's three records.
    QVERIFY(!temp.exists());
    QCOMPARE(store.recordCount(), 3);
}

// No application object is created, since these cases start no process.
QTEST_APPLESS_MAIN(TestStore)
#include "tst_store.moc"
