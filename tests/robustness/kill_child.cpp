// The child of the kill test: performs the operations of one seed on the data
// file of a folder, forever, and after each finished one writes a line
// "done N COUNT FINGERPRINT" to its standard output. Started with a folder and
// a seed; it writes "ready COUNT" once the file is open.

#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "KillScript.h"
#include "store/ScheduleStore.h"

namespace {

// One line, straight to the pipe: nothing is left in a buffer when the parent
// kills us.
void report(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString& message)
{
    report("fail " + message.toUtf8());
    std::exit(1);
}

store::Result<> perform(store::ScheduleStore& schedules, const killtest::Operation& op)
{
    using Kind = killtest::Operation::Kind;
    switch (op.kind) {
    case Kind::AppendOne:
        schedules.currentRecord() = op.records.front();
        return schedules.writeRecord(schedules.recordCount() + 1);
    case Kind::AppendMany:
        return schedules.appendRecords(op.records);
    case Kind::Update:
        schedules.currentRecord() = op.records.front();
        return schedules.writeRecord(op.recordNo);
    case Kind::Delete:
        return schedules.deleteRecords(op.doomed);
    }
    return store::failure(QStringLiteral("unknown operation"));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        fail(QStringLiteral("usage: kill_child FOLDER SEED"));
    store::ScheduleStore schedules(QString::fromLocal8Bit(argv[1]));
    if (const store::Result<> opened = schedules.open(store::ScheduleStore::Mode::ReadWrite);
        !opened)
        fail(opened.message());
    killtest::Records start;
    if (const store::Result<> read = schedules.scanRecords(
            [&](const store::ScheduleRecord& record) { start.push_back(record); });
        !read)
        fail(read.message());
    killtest::Script script(static_cast<quint32>(std::strtoul(argv[2], nullptr, 10)),
                            std::move(start));
    report("ready " + QByteArray::number(static_cast<qulonglong>(script.records().size())));

    for (qint64 done = 1;; ++done) {
        const killtest::Operation op = script.next();
        if (const store::Result<> outcome = perform(schedules, op); !outcome)
            fail(outcome.message());
        script.apply(op);
        report("done " + QByteArray::number(done) + ' ' +
               QByteArray::number(static_cast<qulonglong>(script.records().size())) + ' ' +
               QByteArray::number(killtest::fingerprint(script.records())));
    }
}
