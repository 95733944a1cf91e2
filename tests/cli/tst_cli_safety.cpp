// The command line's writes against another writer, odd files, other users,
// a full disk and a restrictive umask, each run as a separate process. Cases
// that need another user run the one command as "nobody" and need root; the
// full disk is a small tmpfs in a private mount namespace (unshare).

#include <QtGlobal>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <memory>

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "store/ScheduleStore.h"
#include "store/WriterLock.h"
#include "support/CliProcess.h"

using namespace testing;

namespace {

using Records = std::vector<store::ScheduleRecord>;

store::ScheduleRecord scheduled(int freq)
{
    return makeRecord(u"S"_qs, 0, QDate(2026, 1, 1), QDate(2026, 12, 31), AllDays,
                      static_cast<qint16>(freq), u"06:00"_qs, u"07:00"_qs);
}

const Records ThreeRecords{scheduled(1001), scheduled(1002), scheduled(1003)};

const QStringList AddOne{u"add"_qs,        u"--station"_qs, u"New"_qs,        u"--lang"_qs,
                         u"en"_qs,         u"--from"_qs,    u"2026-01-01"_qs, u"--until"_qs,
                         u"2026-12-31"_qs, u"--freq"_qs,    u"9410"_qs,       u"--start"_qs,
                         u"06:00"_qs,      u"--end"_qs,     u"07:00"_qs};

#ifdef Q_OS_UNIX
// Runs `program` with `arguments` (a wrapper around kelvoran-cli) in the
// environment the other command-line tests give it, with `changes` on top.
CliResult runWrapped(const QString& program, const QStringList& arguments, const QString& home,
                     const QProcessEnvironment& changes = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    environment.insert(changes);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return cliResult(process, process.waitForFinished(30000));
}

bool canRunAsNobody()
{
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(u"runuser"_qs).isEmpty();
}

void setMode(const QString& path, mode_t mode)
{
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

// kelvoran-cli, and what it reads as it runs, copied into a temporary folder
// that the user nobody can enter and run as nobody. The build folder may lie
// inside a folder that only its owner may enter (a home folder of mode 0700),
// where nobody could not run the built program itself. What it reads is the
// leak sanitizer's suppressions file, which a sanitizer build names in
// LSAN_OPTIONS.
class NobodysCopy
{
public:
    // Makes the copy; false (with `problem`) when it could not be made.
    bool make(QString* problem)
    {
        if (!m_folder.isValid()) {
            *problem = u"no temporary folder: "_qs + m_folder.errorString();
            return false;
        }
        // A temporary folder is its owner's alone until opened up.
        if (::chmod(QFile::encodeName(m_folder.path()).constData(), 0755) != 0) {
            *problem = u"cannot open up "_qs + m_folder.path();
            return false;
        }
        if (!copy(QStringLiteral(KELVORAN_CLI_PATH), program(), problem))
            return false;
        // suppressions=PATH among the colon-separated options: a copy of PATH.
        QStringList options = qEnvironmentVariable("LSAN_OPTIONS").split(u':', Qt::SkipEmptyParts);
        for (QString& option : options) {
            static const QString Key = u"suppressions="_qs;
            if (!option.startsWith(Key))
                continue;
            const QString copied = m_folder.filePath(u"lsan.supp"_qs);
            if (!copy(option.mid(Key.size()), copied, problem))
                return false;
            option = Key + copied;
        }
        if (!options.isEmpty())
            m_changes.insert(u"LSAN_OPTIONS"_qs, options.join(u':'));
        return true;
    }

    QString program() const { return m_folder.filePath(u"kelvoran-cli"_qs); }

    // The copy run as nobody with `arguments`, its settings in `home`.
    CliResult run(const QStringList& arguments, const QString& home) const
    {
        return runWrapped(QStringLiteral("runuser"),
                          QStringList{u"-u"_qs, u"nobody"_qs, u"--"_qs, program()} + arguments,
                          home, m_changes);
    }

private:
    // `from` copied to `to`, readable and runnable by everyone.
    static bool copy(const QString& from, const QString& to, QString* problem)
    {
        QFile source(from);
        if (!source.copy(to) || ::chmod(QFile::encodeName(to).constData(), 0755) != 0) {
            *problem =
                QStringLiteral("cannot copy %1 to %2: %3").arg(from, to, source.errorString());
            return false;
        }
        return true;
    }

    QTemporaryDir m_folder;
    QProcessEnvironment m_changes;
};

constexpr uid_t Nobody = 65534;
#endif

} // namespace

class TestCliSafety : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_home;
#ifdef Q_OS_UNIX
    std::unique_ptr<NobodysCopy> m_nobody; // null where no command can run as nobody
#endif

    QString dataFile() const
    {
        return m_data->filePath(u"Kelvo.Dat"_qs);
    }

    CliResult run(const QStringList& arguments, const QString& folder = QString(),
                  const std::function<void(QProcess&)>& prepare = {}) const
    {
        return runCli(QStringList{u"--data-dir"_qs, folder.isEmpty() ? m_data->path() : folder} +
                          arguments,
                      m_home->path(), QStringLiteral("C.UTF-8"), prepare);
    }

private Q_SLOTS:
    void initTestCase()
    {
#ifdef Q_OS_UNIX
        if (!canRunAsNobody())
            return;
        m_nobody = std::make_unique<NobodysCopy>();
        QString problem;
        QVERIFY2(m_nobody->make(&problem), qPrintable(problem));
#endif
    }

    void init()
    {
        m_data = std::make_unique<QTemporaryDir>();
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid() && m_home->isValid());
        writeDataFile(m_data->path(), ThreeRecords);
    }

    // With the program open on the folder, no spelling of it lets a write in.
    void programsLockHoldsForEverySpelling_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("trailing separator") << u"slash"_qs;
        QTest::newRow("link to the folder") << u"link"_qs;
    }
    void programsLockHoldsForEverySpelling()
    {
        QFETCH(QString, spelling);
        store::WriterLock program(m_data->path());
        QVERIFY(program.tryLock());
        QTemporaryDir other;
        const QString link = other.filePath(u"link"_qs);
        MAKE_LINK(m_data->path(), link);
        const QByteArray before = readBytes(dataFile());

        const CliResult result =
            run({u"delete"_qs, u"1"_qs}, spelling == u"link" ? link : m_data->path() + u'/');
        QCOMPARE(result.exitCode, 4);
        QVERIFY2(result.err.contains(u"in use by a running Kelvoran"), qPrintable(result.err));
        QCOMPARE(readBytes(dataFile()), before);
    }

    // "~KV.lock" as a second name of the data file or of another file: the
    // lock never truncates nor writes that file, and the add goes through.
    void lockFileWithAnotherName_data()
    {
        QTest::addColumn<bool>("toDataFile");
        QTest::newRow("hard link to Kelvo.Dat") << true;
        QTest::newRow("hard link to another file") << false;
    }
    void lockFileWithAnotherName()
    {
        QFETCH(bool, toDataFile);
        const QString other = m_data->filePath(u"notes.txt"_qs);
        const QByteArray otherBytes = "a file the user can write\n";
        QFile otherFile(other);
        QVERIFY(otherFile.open(QIODevice::WriteOnly));
        otherFile.write(otherBytes);
        otherFile.close();
        const QString lock = m_data->filePath(store::WriterLock::LockFileName);
        const QString target = toDataFile ? dataFile() : other;
#ifdef Q_OS_WIN
        QVERIFY(::CreateHardLinkW(reinterpret_cast<const wchar_t*>(lock.utf16()),
                                  reinterpret_cast<const wchar_t*>(target.utf16()), nullptr));
#else
        QVERIFY(::link(QFile::encodeName(target).constData(),
                       QFile::encodeName(lock).constData()) == 0);
#endif

        const CliResult result = run(AddOne);
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);
        const Records records = readDataFile(m_data->path());
        QCOMPARE(records.size(), ThreeRecords.size() + 1);
        QCOMPARE(fileBytes(Records(records.begin(), records.begin() + 3)), fileBytes(ThreeRecords));
        QCOMPARE(readBytes(other), otherBytes);
        QVERIFY(!QFileInfo::exists(lock)); // the fresh lock went with the command
    }

    // A held lock names the program that holds it: the program as
    // "Kelvoran", the command line as "kelvoran-cli".
    void busyNamesTheHolder_data()
    {
        QTest::addColumn<QByteArray>("program"); // as the holder wrote it; empty: our own text
        QTest::addColumn<QString>("named");
        QTest::newRow("the program") << QByteArray() << u"a running Kelvoran (process"_qs;
        QTest::newRow("the command line")
            << QByteArray("kelvoran-cli") << u"a running kelvoran-cli (process"_qs;
        QTest::newRow("an earlier version, no name")
            << QByteArray("-") << u"a running Kelvoran (process"_qs;
    }
    void busyNamesTheHolder()
    {
        QFETCH(QByteArray, program);
        QFETCH(QString, named);
        store::WriterLock held(m_data->path());
        QVERIFY(held.tryLock());
        QFile lock(held.lockFilePath());
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QList<QByteArray> lines = lock.readAll().split('\n');
        QCOMPARE(lines.size(), 4);                     // pid, host, program and the end
        QCOMPARE(lines.at(2), QByteArray("Kelvoran")); // a test program is no kelvoran-cli
        if (!program.isEmpty()) {
            lines[2] = program == "-" ? QByteArray() : program;
            QVERIFY(lock.resize(0));
            QVERIFY(lock.seek(0));
            lock.write(lines.join('\n'));
            QVERIFY(lock.flush());
        }
        const CliResult busy = run({u"delete"_qs, u"1"_qs});
        QCOMPARE(busy.exitCode, 4);
        QVERIFY2(busy.err.contains(named), qPrintable(busy.err));
    }

    void lockThatCannotBeMadeIsNoBusyProgram()
    {
        LINUX_ONLY("/sys/kernel");
#ifdef Q_OS_UNIX
        if (!QFileInfo(u"/sys/kernel"_qs).isDir())
            QSKIP("no /sys/kernel here");
        const CliResult result = run(AddOne, u"/sys/kernel"_qs);
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.startsWith(u"kelvoran-cli: Cannot create the lock file "
                                       u"/sys/kernel/~KV.lock: "),
                 qPrintable(result.err));
#endif
    }

    // umask 0277 would give a new file no write permission for its owner: the
    // rewritten file keeps the old one's, and the exit code tells the truth.
    void restrictiveUmaskDeleteSucceeds()
    {
        LINUX_ONLY("the umask");
#ifdef Q_OS_UNIX
        setMode(dataFile(), 0644);
        const CliResult result = run({u"delete"_qs, u"2"_qs}, QString(), [](QProcess& process) {
            process.setChildProcessModifier([] { ::umask(0277); });
        });
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(readDataFile(m_data->path()).size(), 2u);
        QCOMPARE(QFileInfo(dataFile()).permissions() & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
#endif
    }

    void dataFileThatIsAFifoIsRefusedAtOnce_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("stations") << QStringList{u"stations"_qs};
        QTest::newRow("dump") << QStringList{u"dump"_qs};
        QTest::newRow("add") << AddOne;
    }
    void dataFileThatIsAFifoIsRefusedAtOnce()
    {
        QFETCH(QStringList, command);
        QVERIFY(QFile::remove(dataFile()));
        MAKE_FIFO(dataFile());
        QElapsedTimer clock;
        clock.start();
        const CliResult result = run(command);
        QVERIFY(!result.crashed);
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.contains(u"not a regular file"), qPrintable(result.err));
    }

    // A folder the user cannot read is a failure, not an empty list.
    void unreadableFolderExits3()
    {
        LINUX_ONLY("another user (runuser)");
#ifdef Q_OS_UNIX
        if (!m_nobody)
            QSKIP("needs root and runuser to run a command as another user");
        setMode(m_data->path(), 0700); // root's alone
        setMode(m_home->path(), 0777);
        const CliResult result =
            m_nobody->run({u"--data-dir"_qs, m_data->path(), u"stations"_qs}, m_home->path());
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.contains(u"Cannot read the data folder"), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
#endif
    }

    // A lock file that another user left (or planted) in one's own folder,
    // held by no process, does not block one's writes.
    void anotherUsersStaleLockIsTakenOver()
    {
        LINUX_ONLY("another user (runuser)");
#ifdef Q_OS_UNIX
        if (!m_nobody)
            QSKIP("needs root and runuser to run a command as another user");
        setMode(m_home->path(), 0777);
        const QByteArray folder = QFile::encodeName(m_data->path());
        QVERIFY(::chown(folder.constData(), Nobody, static_cast<gid_t>(-1)) == 0);
        QVERIFY(::chown(QFile::encodeName(dataFile()).constData(), Nobody,
                        static_cast<gid_t>(-1)) == 0);
        const QString lock = m_data->filePath(store::WriterLock::LockFileName);
        QFile planted(lock);
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write("1\nelsewhere-or-not\n"); // unreadable for nobody: mode 0600, root's
        planted.close();
        setMode(lock, 0600);

        const CliResult result =
            m_nobody->run(QStringList{u"--data-dir"_qs, m_data->path()} + AddOne, m_home->path());
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(readDataFile(m_data->path()).size(), 4u);
#endif
    }

    // A write that fails for want of space names the reason and leaves the
    // data file as it was.
    void fullDiskSaysSo()
    {
        LINUX_ONLY("a small file system in a mount namespace (unshare)");
#ifdef Q_OS_UNIX
        if (QStandardPaths::findExecutable(u"unshare"_qs).isEmpty())
            QSKIP("no unshare");
        // 23 records fill 3,956 bytes of one 4 KB page; the lock file the
        // command makes takes the other page of an 8 KB file system, so the
        // 24th record finds no room.
        QTemporaryDir staging;
        Records full;
        for (int i = 0; i < 23; ++i)
            full.push_back(ThreeRecords[0]);
        writeDataFile(staging.path(), full);
        QTemporaryDir mountPoint;
        const CliResult probe = runWrapped(u"unshare"_qs, {u"-rm"_qs, u"true"_qs}, m_home->path());
        if (probe.exitCode != 0)
            QSKIP("no private mount namespace here");
        // In the namespace: the small file system, the files, the command;
        // exit 99 when the data file changed.
        const QString script =
            u"mount -t tmpfs -o size=8k tmpfs \"$0\" && cp -a \"$1\"/. \"$0\"/ && "
            u"\"$2\" --data-dir \"$0\" add --station New --lang en --from 2026-01-01 "
            u"--until 2026-12-31 --freq 9410 --start 06:00 --end 07:00; code=$?; "
            u"cmp -s \"$0\"/Kelvo.Dat \"$1\"/Kelvo.Dat || code=99; exit $code"_qs;
        const QStringList arguments{u"-rm"_qs,
                                    u"sh"_qs,
                                    u"-c"_qs,
                                    script,
                                    mountPoint.path(),
                                    staging.path(),
                                    QStringLiteral(KELVORAN_CLI_PATH)};
        const CliResult result = runWrapped(u"unshare"_qs, arguments, m_home->path());
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(u"No space left on device"), qPrintable(result.err));
#endif
    }
};

QTEST_GUILESS_MAIN(TestCliSafety)
#include "tst_cli_safety.moc"
