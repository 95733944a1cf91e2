// The store against other writers and odd files: the writer lock however the
// folder is spelled, stale and planted locks, a planted temporary file, a data
// file replaced behind the store's back, its attributes and links, files that
// are no regular files, and the record-number limit.

#include <chrono>
#include <thread>

#include <QtGlobal>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <QElapsedTimer>
#include <QProcess>
#include <QSysInfo>
#include <QtTest>

#include "store/ScheduleStore.h"
#include "store/SmallFile.h"
#include "store/WriterLock.h"
#include "support/TestSupport.h"

using store::ScheduleRecord;
using store::ScheduleStore;
using store::WriterLock;

namespace {

using testing::numbered;
using testing::numberedRecords;

// Reads the folder's data file back and maps each record to the number it was made from, since
// numbered(n) gives Freq 1000 + n; for example 1002 becomes 2.
QList<int> freqs(const QString& folder)
{
    QList<int> result;
    for (const ScheduleRecord& record : testing::readDataFile(folder))
        result.append(record.Freq - 1000);
    return result;
}

// Truncates the file or creates it, then writes the bytes; the file is closed when the QFile goes
// out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A process id that no process has: a child that has ended and been reaped.
qint64 deadProcess()
{
#ifdef Q_OS_UNIX
    // The child leaves at once through _exit, so it runs no exit handlers and no teardown of the
    // state it copied from the test process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
#else
    // This program again, listing its cases: it ends at once.
    QProcess child;
    // QtTest's -functions option only lists the test functions, so the child ends without running
    // any case.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
    // If the child never started, 0 is returned instead of an id.
    const qint64 id = child.waitForStarted() ? child.processId() : 0;
    child.waitForFinished();
    return id;
#endif
}

} // namespace

// Each case gets a new empty temporary folder from init and plants files, links or locks in it
// before it works through WriterLock, ScheduleStore or the small-file writer.
class TestSafety : public QObject
{
    Q_OBJECT

private:
    // Replaced in init before every case, which also lets the previous case's folder be removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString folder() const { return m_dir->path(); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // ---- The writer lock ---------------------------------------------------

    void lockHoldsHoweverTheFolderIsSpelled_data()
    {
        // Each spelling is a pattern: %1 is the folder, and %2 is its last name, so "%1/../%2"
        // climbs out and comes back to the same folder.
        QTest::addColumn<QString>("spelling");
        QTest::newRow("trailing separator") << QStringLiteral("%1/");
        QTest::newRow("dot") << QStringLiteral("%1/.");
        QTest::newRow("parent and back") << QStringLiteral("%1/../%2");
        // A symbolic link in another temporary folder that points at the folder.
        QTest::newRow("link to the folder") << QStringLiteral("link");
    }
    void lockHoldsHoweverTheFolderIsSpelled()
    {
        QFETCH(QString, spelling);
        testing::writeDataFile(folder(), numberedRecords(1));
        WriterLock program(folder());
        // This lock plays the running program; it must already hold the lock before the second
        // spelling tries.
        QVERIFY(program.tryLock());
        QTemporaryDir other;
        MAKE_LINK(folder(), other.filePath(QStringLiteral("link")));
        const QString spelled = spelling == u"link"
                                    ? other.filePath(QStringLiteral("link"))
                                    : spelling.arg(folder(), QFileInfo(folder()).fileName());

        // A second lock made from another spelling of the same folder must see the first one as
        // busy, which shows that every spelling leads to one lock file.
        WriterLock second(spelled);
        const store::Result<> refused = second.tryLock();
        QVERIFY(!refused);
        QVERIFY2(refused.busy(), qPrintable(refused.message()));
        // Whatever the spelling, the lock file path comes out as the plain path inside the folder.
        QCOMPARE(second.lockFilePath(), path(WriterLock::LockFileName));
        // After the first holder lets go, the same refused object can take the lock, so a refusal
        // leaves it usable.
        program.unlock();
        QVERIFY(second.tryLock());
    }

    // A data file that is a link: the lock is in the folder of its target.
    void lockLiesBesideTheLinkedFile()
    {
        QTemporaryDir target;
        testing::writeDataFile(target.path(), numberedRecords(1));
        MAKE_LINK(target.filePath(ScheduleStore::DataFileName), path(ScheduleStore::DataFileName));
        WriterLock throughLink(folder());
        QVERIFY(throughLink.tryLock());
        // Locking the target folder directly is refused, because the lock taken through the link
        // lives there already.
        QVERIFY(!WriterLock(target.path()).tryLock());
        QCOMPARE(throughLink.lockFilePath(), target.filePath(WriterLock::LockFileName));
    }

    void staleAndPlantedLocks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("takenOver");
        // For each row but the last, the planted entry must be replaced by a fresh lock, because
        // none of them names a live process on this computer.
        QTest::newRow("empty file") << QStringLiteral("empty") << true;
        QTest::newRow("no process id") << QStringLiteral("garbage") << true;
        QTest::newRow("process gone, this computer") << QStringLiteral("dead") << true;
        QTest::newRow("link to a file elsewhere") << QStringLiteral("link") << true;
        QTest::newRow("dangling link") << QStringLiteral("dangling") << true;
        QTest::newRow("FIFO") << QStringLiteral("fifo") << true;
        // The lock file holds a process id line and a host name line; an id from another computer
        // cannot be looked up here, so that lock stays busy.
        QTest::newRow("another computer") << QStringLiteral("host") << false;
    }
    void staleAndPlantedLocks()
    {
        QFETCH(QString, kind);
        QFETCH(bool, takenOver);
        const QString lockPath = path(WriterLock::LockFileName);
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("precious"));
        // A file with known contents that a lock written through a planted link would overwrite.
        writeFile(outside, "keep me");
        if (kind == u"empty")
            writeFile(lockPath, {});
        else if (kind == u"garbage")
            writeFile(lockPath, "not a lock\n\n");
        else if (kind == u"dead")
            writeFile(lockPath, QByteArray::number(deadProcess()) + '\n' +
                                    QSysInfo::machineHostName().toUtf8() + '\n');
        else if (kind == u"link")
            MAKE_LINK(outside, lockPath);
        else if (kind == u"dangling")
            MAKE_LINK(elsewhere.filePath(QStringLiteral("made")), lockPath);
        else if (kind == u"fifo")
            MAKE_FIFO(lockPath);
        else if (kind == u"host")
            writeFile(lockPath, "4242\nshared-folder-host\n");

        WriterLock lock(folder());
        QElapsedTimer clock;
        clock.start();
        const store::Result<> taken = lock.tryLock();
        // Opening a FIFO for reading blocks until a writer appears, so a lock that opened the
        // planted FIFO that way would hang here.
        QVERIFY(clock.elapsed() < 5000); // nothing waits on a planted file
        QCOMPARE(taken.ok(), takenOver);
        if (!takenOver) {
            QVERIFY(taken.busy());
            QVERIFY2(taken.message().contains(u"shared-folder-host") &&
                         taken.message().contains(u"4242"),
                     qPrintable(taken.message()));
            return;
        }
        // After the takeover the lock path is a regular file and no link, so the planted entry was
        // replaced rather than followed.
        QVERIFY(QFileInfo(lockPath).isFile() && !QFileInfo(lockPath).isSymLink());
        QCOMPARE(testing::readBytes(outside), QByteArray("keep me"));
        // The target of the dangling link must not have been created by writing through it.
        QVERIFY(!QFileInfo::exists(elsewhere.filePath(QStringLiteral("made"))));
        lock.unlock();
        // Unlocking removes the lock file it made.
        QVERIFY(!QFileInfo::exists(lockPath));
    }

    void lockThatCannotBeMadeSaysWhy()
    {
        // A folder that takes no new file, not even from root.
        LINUX_ONLY("/sys/kernel");
        // Skipped where the folder does not exist, since its refusal is what is being checked.
        if (!QFileInfo(QStringLiteral("/sys/kernel")).isDir())
            QSKIP("no /sys/kernel here");
        WriterLock lock(QStringLiteral("/sys/kernel"));
        const store::Result<> refused = lock.tryLock();
        QVERIFY(!refused);
        // The failure is an error, not another holder, so busy must be false.
        QVERIFY(!refused.busy());
        // The reason of the creation ("Permission denied", or "Read-only file
        // system" where /sys is mounted so), never that of the read-only open
        // tried after it.
        QVERIFY2(
            refused.message().startsWith(u"Cannot create the lock file /sys/kernel/~KV.lock: "),
            qPrintable(refused.message()));
        QVERIFY2(!refused.message().endsWith(u"No such file or directory"),
                 qPrintable(refused.message()));
    }

    // A small file written through a link to a FIFO (standing for a link to
    // /dev/null, which root could otherwise replace): refused, nothing moved.
    void aSmallFileWriteNeverReplacesAFifoOrADevice()
    {
        MAKE_FIFO(path(QStringLiteral("fifo")));
        const QString linked = path(QStringLiteral("Reminded.txt"));
        MAKE_LINK(path(QStringLiteral("fifo")), linked);
        // The whole-file write goes through a temporary path next to the link, which would then be
        // renamed over it.
        const store::Result<> written =
            store::replaceWholeFile(linked, "x\n", store::uniqueTempPath(linked));
        QVERIFY(!written);
        // The refusal is reported as an input error.
        QCOMPARE(written.kind(), store::ErrorKind::Input);
        // The link must still be a link and the FIFO still a FIFO: nothing was renamed over either
        // of them.
        QVERIFY(QFileInfo(linked).isSymLink());
        QVERIFY(QFileInfo::exists(path(QStringLiteral("fifo"))) &&
                !QFileInfo(path(QStringLiteral("fifo"))).isFile());
        // Exactly the two planted entries remain, so no temporary file was left behind; the list
        // is sorted by name ignoring case, which puts "fifo" first.
        QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                          QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("fifo"), QStringLiteral("Reminded.txt")}));
    }

    void aLockBeingTakenIsWaitedFor_data()
    {
        QTest::addColumn<bool>("givenUp");
        QTest::newRow("the other writer goes on and gives it up") << true;
        QTest::newRow("the other writer stays") << false;
    }
    void aLockBeingTakenIsWaitedFor()
    {
        LINUX_ONLY("another writer holding the lock through flock()");
#ifdef Q_OS_UNIX
        QFETCH(bool, givenUp);
        // Another writer has made the lock file and locked it, and has not
        // written its name yet: no program is running there yet.
        const int other = ::open(QFile::encodeName(path(WriterLock::LockFileName)).constData(),
                                 O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(other >= 0);
        // The other writer holds an exclusive flock on a lock file that is still empty, so no
        // process id can be read from it.
        QVERIFY(::flock(other, LOCK_EX) == 0);
        std::thread writer;
        if (givenUp)
            writer = std::thread([other] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                ::close(other);
            });
        WriterLock lock(folder());
        const store::Result<> taken = lock.tryLock();
        // In the row where the writer stays, the descriptor is closed only after tryLock has given
        // up, so the refusal is seen while the lock is still held.
        if (givenUp)
            writer.join();
        else
            ::close(other);
        // In the row where the writer stays, the refusal must be busy and must say that the lock
        // is being taken, not that it is stale.
        QCOMPARE(taken.ok(), givenUp);
        if (!givenUp) {
            QVERIFY(taken.busy());
            QVERIFY2(taken.message().contains(u"is being taken by another program"),
                     qPrintable(taken.message()));
        }
#endif
    }

    // ---- Writes ------------------------------------------------------------

    void replacedDataFileIsNeverWrittenInto_data()
    {
        QTest::addColumn<bool>("append");
        QTest::newRow("append") << true;
        QTest::newRow("delete") << false;
    }
    void replacedDataFileIsNeverWrittenInto()
    {
        LINUX_ONLY(
            "a data file replaced while the store has it open (Windows refuses that replace)");
        QFETCH(bool, append);
        testing::writeDataFile(folder(), numberedRecords(3));
        ScheduleStore store(folder());
        QVERIFY(store.open());
        // Another writer replaces the file (a delete through another spelling).
        QTemporaryDir staging;
        testing::writeDataFile(staging.path(), numberedRecords(2));
        // rename swaps the directory entry in one step, while the store's open handle still refers
        // to the old three-record file.
        QVERIFY(std::rename(QFile::encodeName(staging.filePath(ScheduleStore::DataFileName)),
                            QFile::encodeName(path(ScheduleStore::DataFileName))) == 0);

        // Both an append and a delete must notice the swap and refuse instead of writing to the
        // old file or overwriting the new one.
        const store::Result<> written =
            append ? store.appendRecords({numbered(9)}) : store.deleteRecord(1);
        QVERIFY(!written);
        QVERIFY2(written.message().contains(u"replaced"), qPrintable(written.message()));
        // The new two-record file is untouched by the refused write.
        QCOMPARE(freqs(folder()), (QList<int>{1, 2}));
        // Read again: the next write goes to the file that is there now.
        QCOMPARE(store.recordCount(), 2);
        QVERIFY(store.appendRecords({numbered(9)}));
        QCOMPARE(freqs(folder()), (QList<int>{1, 2, 9}));
    }

    void plantedTemporaryFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("deletes");
        // Links are replaced and the delete succeeds; a FIFO or a folder at the temporary path
        // makes creation fail, and the delete is refused.
        QTest::newRow("link to a file elsewhere") << QStringLiteral("link") << true;
        QTest::newRow("dangling link") << QStringLiteral("dangling") << true;
        QTest::newRow("FIFO") << QStringLiteral("fifo") << false;
        QTest::newRow("folder") << QStringLiteral("folder") << false;
    }
    void plantedTemporaryFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, deletes);
        testing::writeDataFile(folder(), numberedRecords(3));
        ScheduleStore store(folder());
        QVERIFY(store.open());
        // The fixed temporary name that deleteRecord rewrites the data file through.
        const QString temp = path(ScheduleStore::TempFileName);
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("precious"));
        writeFile(outside, "keep me");
        if (kind == u"link")
            MAKE_LINK(outside, temp);
        else if (kind == u"dangling")
            MAKE_LINK(elsewhere.filePath(QStringLiteral("made")), temp);
        else if (kind == u"fifo")
            MAKE_FIFO(temp);
        else
            QVERIFY(QDir().mkdir(temp));

        QElapsedTimer clock;
        clock.start();
        const store::Result<> deleted = store.deleteRecord(2);
        // A FIFO opened for writing blocks until a reader appears; the limit shows the planted
        // FIFO was not opened that way.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(deleted.ok(), deletes);
        const QList<int> expected = deletes ? QList<int>{1, 3} : QList<int>{1, 2, 3};
        // A refused delete leaves all three records; a successful one leaves records 1 and 3.
        QCOMPARE(freqs(folder()), expected);
        if (!deletes)
            QVERIFY2(deleted.message().startsWith(u"Cannot create the temporary file"),
                     qPrintable(deleted.message()));
        const QFileInfo data(path(ScheduleStore::DataFileName));
        // Whatever was planted, the data file is still a regular file and no link.
        QVERIFY(data.isFile() && !data.isSymLink());
        QCOMPARE(testing::readBytes(outside), QByteArray("keep me"));
        QVERIFY(!QFileInfo::exists(elsewhere.filePath(QStringLiteral("made"))));
    }

    void rewriteKeepsPermissionsAndOwner_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0640") << 0640;
        QTest::newRow("0664") << 0664;
    }
    void rewriteKeepsPermissionsAndOwner()
    {
        QFETCH(int, mode);
#ifdef Q_OS_WIN
        Q_UNUSED(mode);
        LINUX_ONLY("permission bits and owners (a new file takes its folder's rights)");
#else
        testing::writeDataFile(folder(), numberedRecords(3));
        const QByteArray data = QFile::encodeName(path(ScheduleStore::DataFileName));
        // Each row sets its own permission bits before the store opens the file.
        QVERIFY(::chmod(data.constData(), static_cast<mode_t>(mode)) == 0);
        // Only root can give the file to another user (nobody and its group):
        // a rewrite that kept no owner would leave root's new file in its place.
        const bool root = ::geteuid() == 0;
        // Without a "nobody" entry, fixed fallback ids are used for both the owner and the group.
        const passwd* nobody = root ? ::getpwnam("nobody") : nullptr;
        const uid_t owner = nobody ? nobody->pw_uid : 65534;
        const gid_t group = nobody ? nobody->pw_gid : 65534;
        if (root)
            QVERIFY(::chown(data.constData(), owner, group) == 0);
        ScheduleStore store(folder());
        QVERIFY(store.open());
        // Two rewrites: deleting record 2 leaves records 1 and 3, and writing numbered(7) as
        // record 1 turns that into 7 and 3.
        QVERIFY(store.deleteRecord(2));
        store.currentRecord() = numbered(7);
        QVERIFY(store.writeRecord(1));

        struct stat info
        {
        };
        QVERIFY(::stat(data.constData(), &info) == 0);
        // The mask keeps the permission, setuid, setgid and sticky bits, so any change to them
        // would also fail the check.
        QCOMPARE(static_cast<int>(info.st_mode & 07777), mode);
        QCOMPARE(freqs(folder()), (QList<int>{7, 3}));
        // Without root, the owner could only be this process's own, so comparing it would prove
        // nothing.
        if (!root)
            QSKIP("the owner is checked only as root: another user cannot give the file away, "
                  "so the file's owner could only be this process's own");
        QCOMPARE(info.st_uid, owner);
        QCOMPARE(info.st_gid, group);
#endif
    }

    void linkedDataFileIsRewrittenAtItsTarget()
    {
        QTemporaryDir target;
        testing::writeDataFile(target.path(), numberedRecords(3));
        const QString link = path(ScheduleStore::DataFileName);
        MAKE_LINK(target.filePath(ScheduleStore::DataFileName), link);
        ScheduleStore store(folder());
        QVERIFY(store.open());
        // Deleting a record rewrites the file through a temporary file and a rename.
        QVERIFY(store.deleteRecord(1));
        // The link in the store's folder must survive the rewrite.
        QVERIFY(QFileInfo(link).isSymLink());
        // The rewritten records land in the target, where record 1 is gone.
        QCOMPARE(freqs(target.path()), (QList<int>{2, 3}));
        // No temporary file is left in the link's folder.
        QVERIFY(!QFileInfo::exists(path(ScheduleStore::TempFileName)));
    }

    // ---- Files that are no data files ---------------------------------------

    void dataFileThatIsNoRegularFileIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("mode");
        // Three kinds in two open modes make six rows; the mode is stored as an int in the data
        // column and cast back when the store is opened.
        for (const auto& [name, mode] : {std::pair{"read-only", ScheduleStore::Mode::ReadOnly},
                                         std::pair{"read-write", ScheduleStore::Mode::ReadWrite}}) {
            QTest::addRow("FIFO, %s", name) << QStringLiteral("fifo") << static_cast<int>(mode);
            QTest::addRow("link to a device, %s", name)
                << QStringLiteral("device") << static_cast<int>(mode);
            QTest::addRow("dangling link, %s", name)
                << QStringLiteral("dangling") << static_cast<int>(mode);
        }
    }
    void dataFileThatIsNoRegularFileIsRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(int, mode);
        const QString data = path(ScheduleStore::DataFileName);
        if (kind == u"fifo")
            MAKE_FIFO(data);
        else if (kind == u"device")
            MAKE_LINK(QStringLiteral("/dev/null"), data);
        else
            MAKE_LINK(path(QStringLiteral("gone")), data);
        ScheduleStore store(folder());
        QElapsedTimer clock;
        clock.start();
        // The open must fail quickly in either mode; a FIFO opened for reading would otherwise
        // block waiting for a writer.
        const store::Result<> opened = store.open(static_cast<ScheduleStore::Mode>(mode));
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!opened);
        QVERIFY2(opened.message().startsWith(QStringLiteral("Cannot open the data file ") + data),
                 qPrintable(opened.message()));
        // Read-write mode creates a missing data file, as tst_store shows, yet the target of the
        // dangling link must not be created.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("gone"))));
    }

    // ---- Record numbers -----------------------------------------------------

    void recordNumbersStopAtTheirLimit()
    {
        ScheduleStore store(folder());
        QVERIFY(store.open());
        // Only the record count the store believes in is set; the file itself is still empty.
        store.setCountedRecords(ScheduleStore::MaxRecords - 1);
        QVERIFY(store.appendRecords({numbered(1)}));
        // The record appended at count MaxRecords - 1 gets the largest qint32, so MaxRecords is
        // that largest value.
        QCOMPARE(store.currentRecordNo(), std::numeric_limits<qint32>::max());

        // At MaxRecords no further record number exists, so the append is refused before any byte
        // is written.
        store.setCountedRecords(ScheduleStore::MaxRecords);
        const store::Result<> refused = store.appendRecords({numbered(2)});
        QVERIFY(!refused);
        QVERIFY2(refused.message().contains(u"Nothing was written"), qPrintable(refused.message()));
        store.setCountedRecords(ScheduleStore::MaxRecords - 1);
        // One record would still fit, but two would pass the limit, so the whole batch is refused.
        QVERIFY(!store.appendRecords({numbered(3), numbered(4)})); // two do not fit either
        // Only the record from the first append is in the file; the larger counts existed only in
        // the store.
        QCOMPARE(freqs(folder()), (QList<int>{1}));
    }

    void scanReportsItsReadError()
    {
        testing::writeDataFile(folder(), numberedRecords(3));
        ScheduleStore store(folder());
        QVERIFY(store.open(ScheduleStore::Mode::ReadOnly));
        // The hook fails the scan's read and lets every other step go on.
        store.setWriteSeam(std::make_shared<store::StepHook>([](store::WriteStep step) {
            return step == store::WriteStep::ScanRead ? store::StepAction::Fail
                                                      : store::StepAction::Continue;
        }));
        int seen = 0;
        const store::Result<> scanned =
            store.scanRecords([&seen](const ScheduleRecord&) { ++seen; });
        QVERIFY(!scanned);
        // The callback never ran, so a failed read hands out no records.
        QCOMPARE(seen, 0);
        store.setWriteSeam(nullptr);
        // With the hook removed, the same store scans again, so the failure left nothing broken
        // behind.
        QVERIFY(store.scanRecords([](const ScheduleRecord&) {}));
    }

    void recordReadReportsItsReadError()
    {
        testing::writeDataFile(folder(), numberedRecords(3));
        ScheduleStore store(folder());
        QVERIFY(store.open(ScheduleStore::Mode::ReadOnly));
        // readRecord's bool is true when no record was read because the end was reached, as in
        // tst_store.
        store.setWriteSeam(std::make_shared<store::StepHook>([](store::WriteStep step) {
            return step == store::WriteStep::RecordRead ? store::StepAction::Fail
                                                        : store::StepAction::Continue;
        }));
        const store::Result<bool> failed = store.readRecord(2);
        QVERIFY(!failed);
        // The failed read sets the end-of-file flag as well as reporting the error.
        QVERIFY(store.endOfFile()); // nothing read: the end-of-file flag is set
        QVERIFY(failed.message().contains(u"Cannot read the data file"));
        // Record 4 lies past the three records, so it is answered as the end without a read, and
        // the failing hook is never reached.
        const store::Result<bool> pastEnd = store.readRecord(4); // no read, no error
        QVERIFY(pastEnd && *pastEnd);
        store.setWriteSeam(nullptr);
        const store::Result<bool> read = store.readRecord(2);
        QVERIFY(read && !*read);
        // After the hook is removed, record 2 reads normally and fills the current record.
        QCOMPARE(store.currentRecord().Freq, numbered(2).Freq);
    }
};

// A QCoreApplication is created, which deadProcess needs for applicationFilePath.
QTEST_GUILESS_MAIN(TestSafety)
#include "tst_safety.moc"
