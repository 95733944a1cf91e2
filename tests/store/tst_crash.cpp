#include <QtTest>

#include "store/ScheduleStore.h"
#include "support/TestSupport.h"

using store::ScheduleRecord;
using store::ScheduleStore;
using store::StepAction;
using store::WriteStep;

namespace {

ScheduleRecord numbered(int n)
{
    return testing::makeRecord(QStringLiteral("Station %1").arg(n), 1, QDate(2026, 1, 1),
                               QDate(2026, 12, 31), testing::AllDays, qint16(n),
                               QStringLiteral("10:00"), QStringLiteral("11:00"));
}

QList<int> numbersIn(const std::vector<ScheduleRecord>& records)
{
    QList<int> numbers;
    for (const auto& record : records)
        numbers.append(record.Freq);
    return numbers;
}

enum class Operation
{
    AppendOne,
    AppendThree,
    WriteInPlace,
    DeleteTwo,
};

} // namespace

// Every write stopped at each of its steps, by a crash or by a failure, leaves
// the data file holding the records before or the records after, never fewer.
class TestCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stoppedWriteKeepsEveryRecord_data();
    void stoppedWriteKeepsEveryRecord();
    void seamIsAskedAtEachStepInOrder();
};

void TestCrash::stoppedWriteKeepsEveryRecord_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<WriteStep>("at");
    QTest::addColumn<StepAction>("action");
    const std::pair<Operation, const char*> operations[] = {
        {Operation::AppendOne, "append one"},
        {Operation::AppendThree, "append three"},
        {Operation::WriteInPlace, "write in place"},
        {Operation::DeleteTwo, "delete two"},
    };
    const std::pair<WriteStep, const char*> steps[] = {
        {WriteStep::AppendWrite, "append write"},
        {WriteStep::AppendFlush, "append flush"},
        {WriteStep::TempWrite, "temp write"},
        {WriteStep::TempFlush, "temp flush"},
        {WriteStep::Rename, "rename"},
        {WriteStep::FolderFlush, "folder flush"},
    };
    const std::pair<StepAction, const char*> actions[] = {
        {StepAction::Crash, "crash"},
        {StepAction::CrashHalfway, "crash halfway"},
        {StepAction::Fail, "fail"},
    };
    for (const auto& [operation, operationName] : operations) {
        for (const auto& [at, stepName] : steps) {
            for (const auto& [action, actionName] : actions) {
                QTest::addRow("%s, %s at %s", operationName, actionName, stepName)
                    << operation << at << action;
            }
        }
    }
}

void TestCrash::stoppedWriteKeepsEveryRecord()
{
    QFETCH(Operation, operation);
    QFETCH(WriteStep, at);
    QFETCH(StepAction, action);

    QTemporaryDir dir;
    std::vector<ScheduleRecord> before;
    for (int n = 1; n <= 6; ++n)
        before.push_back(numbered(n));
    testing::writeDataFile(dir.path(), before);

    std::vector<ScheduleRecord> after = before;
    bool reached = false;
    {
        ScheduleStore store(dir.path());
        QVERIFY(store.open());
        store.setWriteSeam(std::make_shared<store::StepHook>([&](WriteStep step) {
            if (step != at)
                return StepAction::Continue;
            reached = true;
            return action;
        }));
        store::Result<> outcome = store::Result<>::success();
        switch (operation) {
        case Operation::AppendOne:
            after.push_back(numbered(7));
            outcome = store.appendRecords({numbered(7)});
            break;
        case Operation::AppendThree:
            after.insert(after.end(), {numbered(7), numbered(8), numbered(9)});
            outcome = store.appendRecords({numbered(7), numbered(8), numbered(9)});
            break;
        case Operation::WriteInPlace:
            after[2] = numbered(33);
            store.currentRecord() = numbered(33);
            outcome = store.writeRecord(3);
            break;
        case Operation::DeleteTwo:
            after.erase(after.begin() + 4);
            after.erase(after.begin() + 1);
            outcome = store.deleteRecords({2, 5});
            break;
        }
        QCOMPARE(outcome.ok(),
                 !reached || (action == StepAction::Fail && at == WriteStep::FolderFlush));
        // The store object is dropped here as a dead process would drop it.
    }

    // The next start: the program's own opening of the data folder.
    ScheduleStore next(dir.path());
    QVERIFY(next.open());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("~KV.tmp"))));
    const QList<int> found = numbersIn(testing::readDataFile(dir.path()));
    // A failure anywhere before the data file is replaced is reported and
    // leaves the records as they were; after it, the deletion has happened.
    if (action == StepAction::Fail && at == WriteStep::FolderFlush) {
        QCOMPARE(found, numbersIn(after));
        return;
    }
    if (action == StepAction::Fail && reached) {
        QCOMPARE(found, numbersIn(before));
        return;
    }
    const bool isBefore = found == numbersIn(before);
    const bool isAfter = found == numbersIn(after);
    // A crash in a write of several new records may keep some of them whole.
    const bool isPrefix = operation == Operation::AppendThree &&
                          found.size() >= static_cast<int>(before.size()) &&
                          numbersIn(after).mid(0, found.size()) == found;
    QVERIFY2(isBefore || isAfter || isPrefix, qPrintable(QStringLiteral("records found: %1")
                                                             .arg(QStringList([&] {
                                                                      QStringList s;
                                                                      for (int n : found)
                                                                          s << QString::number(n);
                                                                      return s;
                                                                  }())
                                                                      .join(','))));
    if (!reached)
        QVERIFY(isAfter);
    // Whatever the crash left, the next append lands right after the whole records.
    QVERIFY(next.appendRecords({numbered(50)}));
    QCOMPARE(numbersIn(testing::readDataFile(dir.path())).last(), 50);
}

// The seam handed in is asked once at each step of each write, in the order
// the steps happen, and before the block of a scan.
void TestCrash::seamIsAskedAtEachStepInOrder()
{
    class Recording : public store::WriteSeam
    {
    public:
        StepAction at(WriteStep step) override
        {
            steps.append(step);
            return StepAction::Continue;
        }
        QList<WriteStep> steps;
    };

    QTemporaryDir dir;
    testing::writeDataFile(dir.path(), {numbered(1), numbered(2)});
    ScheduleStore store(dir.path());
    QVERIFY(store.open());
    const auto seam = std::make_shared<Recording>();
    store.setWriteSeam(seam);

    QVERIFY(store.appendRecords({numbered(3)}));
    QCOMPARE(seam->steps, (QList<WriteStep>{WriteStep::AppendWrite, WriteStep::AppendFlush}));
    seam->steps.clear();
    QVERIFY(store.deleteRecord(1));
    QCOMPARE(seam->steps, (QList<WriteStep>{WriteStep::TempWrite, WriteStep::TempFlush,
                                            WriteStep::Rename, WriteStep::FolderFlush}));
    seam->steps.clear();
    QVERIFY(store.scanRecords([](const ScheduleRecord&) {}));
    QCOMPARE(seam->steps, QList<WriteStep>{WriteStep::ScanRead});
}

QTEST_APPLESS_MAIN(TestCrash)
#include "tst_crash.moc"
