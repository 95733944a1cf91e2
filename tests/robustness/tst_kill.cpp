// Real processes killed with SIGKILL in the middle of their writes: after each
// kill the data file, opened as the program opens it at start-up, holds the
// records of the last reported state or of the one after it (for an append of
// several records: the old records and a prefix of the new ones), never a
// lost, doubled or torn record, and no temporary file is left behind.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <random>

#include "KillScript.h"
#include "store/ScheduleStore.h"

using killtest::Records;
using killtest::Script;

namespace {

// Under Wine a process takes a tenth of a second to start: fewer kills there.
// The kills go on past KillsWanted until InsideWanted of them have landed
// inside a write (the file then shows a state the child had not reported, or
// the debris of a write), but stop at MostKills: a count, never a clock, so
// that a slow or busy machine only takes longer.
#ifdef Q_OS_WIN
constexpr int KillsWanted = 60;
constexpr int InsideWanted = 10;
#else
constexpr int KillsWanted = 300;
constexpr int InsideWanted = 100;
#endif
constexpr int MostKills = 10 * KillsWanted;

// What the last complete line of the child's output says.
struct ChildReport
{
    bool ready = false;
    qint64 done = 0;
    qint64 count = -1;
    quint64 fingerprint = 0;
    QString failure;
};

ChildReport readReport(const QByteArray& output)
{
    ChildReport report;
    const qsizetype complete = output.lastIndexOf('\n');
    const QList<QByteArray> lines = output.left(complete + 1).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.split(' ');
        if (words.first() == "ready") {
            report.ready = true;
        } else if (words.first() == "done" && words.size() == 4) {
            report.done = words[1].toLongLong();
            report.count = words[2].toLongLong();
            report.fingerprint = words[3].toULongLong();
        } else if (words.first() == "fail") {
            report.failure = QString::fromUtf8(line);
        }
    }
    return report;
}

// The records the store sees through its start-up open.
Records openedRecords(const QString& folder, QString* problem)
{
    store::ScheduleStore schedules(folder);
    const store::Result<> opened = schedules.open(store::ScheduleStore::Mode::ReadWrite);
    if (!opened) {
        *problem = opened.message();
        return {};
    }
    Records records;
    if (const store::Result<> read = schedules.scanRecords(
            [&](const store::ScheduleRecord& record) { records.push_back(record); });
        !read)
        *problem = read.message();
    return records;
}

} // namespace

class TestKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWritesKeepEveryRecord();
};

void TestKill::killedWritesKeepEveryRecord()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    const QString dataPath = QDir(folder).filePath(store::ScheduleStore::DataFileName);
    const QString tempPath = QDir(folder).filePath(store::ScheduleStore::TempFileName);

    Records current; // what the data file holds, as checked after the last kill
    std::mt19937 random(20260311);
    int kills = 0;
    qint64 operations = 0;
    int sawBefore = 0;   // the file held the last reported state
    int sawAfter = 0;    // the file held the state after the next operation
    int sawPrefix = 0;   // an append of several records cut after some of them
    int sawTemp = 0;     // a "~KV.tmp" was left when the child died
    int sawFragment = 0; // a trailing piece shorter than a record
    int inside = 0;      // kills inside a write: a state not reported, or debris
    QElapsedTimer timer;
    timer.start();

    for (quint32 seed = 1; kills < MostKills && (kills < KillsWanted || inside < InsideWanted);
         ++seed) {
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QStringLiteral(KELVORAN_KILL_CHILD_PATH), {folder, QString::number(seed)});
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
        // Wait for "ready": the kill should land among the writes, not the start.
        QByteArray output;
        while (!output.contains('\n')) {
            QVERIFY2(child.waitForReadyRead(10000), "the child did not get ready");
            output += child.readAllStandardOutput();
        }
        QThread::usleep(std::uniform_int_distribution<unsigned>(0, 15000)(random));
        child.kill(); // SIGKILL; TerminateProcess on Windows
        QVERIFY(child.waitForFinished(10000));
        ++kills;
        output += child.readAllStandardOutput();
        const ChildReport report = readReport(output);
        QVERIFY2(report.failure.isEmpty(), qPrintable(report.failure));
        QVERIFY(report.ready);
        operations += report.done;

        // The states the child went through, from the state it started with.
        Script script(seed, current);
        for (qint64 i = 0; i < report.done; ++i)
            script.apply(script.next());
        const Records reported = script.records();
        if (report.done > 0) {
            QCOMPARE(qint64(reported.size()), report.count);
            QCOMPARE(killtest::fingerprint(reported), report.fingerprint);
        }
        const killtest::Operation pending = script.next();

        const bool tempLeft = QFileInfo::exists(tempPath);
        if (tempLeft)
            ++sawTemp;
        const bool fragment = QFileInfo(dataPath).size() % store::ScheduleRecord::Size != 0;
        if (fragment)
            ++sawFragment;

        QString problem;
        const Records found = openedRecords(folder, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(!QFileInfo::exists(tempPath), "the start-up open left \"~KV.tmp\"");

        bool matched = found == reported;
        if (matched)
            ++sawBefore;
        const bool append = pending.kind == killtest::Operation::Kind::AppendOne ||
                            pending.kind == killtest::Operation::Kind::AppendMany;
        if (!matched && !append && found == Script::applied(reported, pending, 0)) {
            matched = true;
            ++sawAfter;
        }
        for (std::size_t n = 1; append && !matched && n <= pending.records.size(); ++n) {
            matched = found == Script::applied(reported, pending, n);
            if (matched)
                ++(n == pending.records.size() ? sawAfter : sawPrefix);
        }
        QVERIFY2(matched, qPrintable(QStringLiteral("kill %1 (seed %2, %3 operations reported): "
                                                    "the data file holds %4 records, neither the "
                                                    "%5 before nor those after the next operation")
                                         .arg(kills)
                                         .arg(seed)
                                         .arg(report.done)
                                         .arg(found.size())
                                         .arg(reported.size())));
        if (found != reported || tempLeft || fragment)
            ++inside;
        current = found;
    }

    qInfo().noquote() << QStringLiteral(
                             "kills: %1, operations completed: %2, state found: before %3, after "
                             "%4, part of a multi-record append %5; \"~KV.tmp\" left %6 times, "
                             "trailing fragment %7 times; %8 kills landed inside a write; %9 ms")
                             .arg(kills)
                             .arg(operations)
                             .arg(sawBefore)
                             .arg(sawAfter)
                             .arg(sawPrefix)
                             .arg(sawTemp)
                             .arg(sawFragment)
                             .arg(inside)
                             .arg(timer.elapsed());
    QVERIFY2(inside >= InsideWanted,
             qPrintable(QStringLiteral("only %1 of %2 kills landed inside a write, %3 wanted")
                            .arg(inside)
                            .arg(kills)
                            .arg(InsideWanted)));
}

QTEST_GUILESS_MAIN(TestKill)
#include "tst_kill.moc"
