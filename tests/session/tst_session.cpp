// The application core without windows: the season update's order, the move
// to another folder, and read errors reaching every command that lists.

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "download/ScheduleUpdate.h"
#include "session/KeptFiles.h"
#include "session/Session.h"
#include "store/Clock.h"
#include "store/DataFolder.h"
#include "store/Regional.h"
#include "store/ScheduleStore.h"
#include "store/Settings.h"
#include "store/UtcSetting.h"
#include "store/WriteSeam.h"
#include "store/WriterLock.h"
#include "support/RigDaemon.h"
#include "support/TestSupport.h"

using namespace testing;

namespace {

const QByteArray Excerpt = readBytes(QStringLiteral(IMPORT_DATA_DIR "/excerpt-b25.csv"));
const QUrl Address(QStringLiteral("http://127.0.0.1/dx/sked-b25.csv"));
const QDateTime Now(QDate(2026, 1, 2), QTime(10, 42));

// A session over a folder of its own, with its own settings file.
struct CoreFixture
{
    explicit CoreFixture(const QString& folder) : session(store, lock, utc, &settings, folder)
    {
        session.setFolder(folder);
    }

    QTemporaryDir home;
    QString settingsFile = home.filePath(QStringLiteral("settings.ini"));
    store::QSettingsUtcSetting utc{settingsFile};
    store::UserSettings settings{settingsFile};
    store::ScheduleStore store{QString()};
    store::WriterLock lock;
    session::Session session;
};

eibi::ImportOptions seasonB25()
{
    return {*eibi::Season::fromName(u"B25")};
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What an update refuses leaves the kept file, the data file and the
    // settings as they were; its message names the address.
    void refusedUpdateChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::newRow("no EiBi file")
            << QByteArray("<html>Welcome</html>\n") << int(base::ErrorKind::NotEibi);
        QTest::newRow("no readable row")
            << Excerpt.left(Excerpt.indexOf('\n') + 1) + "garbage\nmore garbage\n"
            << int(base::ErrorKind::Input);
        QTest::newRow("the header alone")
            << Excerpt.left(Excerpt.indexOf('\n') + 1) << int(base::ErrorKind::Input);
        QTest::newRow("a row longer than 4096 bytes") << Excerpt + QByteArray(5000, 'x') + "\n"
                                                      << int(base::ErrorKind::Input);
    }
    void refusedUpdateChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QTemporaryDir data;
        CoreFixture core(data.path());
        writeDataFile(data.path(), numberedRecords(3));
        const QString kept = data.filePath(QStringLiteral("sked-b25.csv"));
        QVERIFY(session::keepFile(kept, "the last good season\n"));
        const QByteArray dataBefore = readBytes(store::findDataFile(data.path()));

        const store::Result<session::SeasonImport> run =
            core.session.importSeason(Address, bytes, seasonB25(), false, Now);
        QVERIFY(!run);
        QCOMPARE(int(run.kind()), kind);
        QVERIFY2(run.message().contains(Address.toDisplayString()), qPrintable(run.message()));
        QCOMPARE(readBytes(kept), QByteArray("the last good season\n"));
        QCOMPARE(readBytes(store::findDataFile(data.path())), dataBefore);
        QCOMPARE(eibi::updateLine(core.settings), QString());
        QVERIFY(!core.lock.isLocked()); // given back after the refusal
    }

    // The file is kept only after its import, and the update recorded last.
    void updateKeepsTheFileAfterItsImport()
    {
        QTemporaryDir data;
        CoreFixture core(data.path());
        QSignalSpy changed(&core.session, &session::Session::dataChanged);
        const store::Result<session::SeasonImport> run =
            core.session.importSeason(Address, Excerpt, seasonB25(), false, Now);
        QVERIFY2(run, qPrintable(run.message()));
        QVERIFY(!run->afterwards);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(readBytes(data.filePath(QStringLiteral("sked-b25.csv"))), Excerpt);
        QCOMPARE(core.store.recordCount(), run->summary.records);
        QCOMPARE(eibi::updateLine(core.settings),
                 QStringLiteral("Schedules: EiBi B25, updated 2026-01-02 10:42"));
        QVERIFY(!core.lock.isLocked());

        // A file that cannot be kept is told; the records stay.
        QVERIFY(QFile::remove(data.filePath(QStringLiteral("sked-b25.csv"))));
        QVERIFY(QDir(data.path()).mkdir(QStringLiteral("sked-b25.csv")));
        const store::Result<session::SeasonImport> again = core.session.importSeason(
            Address, Excerpt + "9999;0000-0100;;USA;New Station;E;NAm;;;;\n", seasonB25(), false,
            Now);
        QVERIFY(again);
        QVERIFY(again->afterwards);
        QCOMPARE(core.store.recordCount(), run->summary.records + again->summary.records);
    }

    // A write that fails during the import: its error, and nothing kept or
    // recorded; the data file as it was, the lock given back.
    void aWriteFailureDuringTheImportKeepsNothing()
    {
        QTemporaryDir data;
        writeDataFile(data.path(), numberedRecords(2));
        const QString dataFile = store::findDataFile(data.path());
        const QByteArray before = readBytes(dataFile);
        CoreFixture core(data.path());
        core.store.setWriteSeam(std::make_shared<store::StepHook>([](store::WriteStep step) {
            return step == store::WriteStep::AppendWrite ? store::StepAction::Fail
                                                         : store::StepAction::Continue;
        }));
        const eibi::TableDownload table{
            readBytes(QStringLiteral(IMPORT_DATA_DIR "/sites-test.txt")), QString()};
        const store::Result<session::SeasonImport> run =
            core.session.importSeason(Address, Excerpt, seasonB25(), false, Now, table);
        QVERIFY(!run);
        QVERIFY2(run.message().contains(u"Kelvo.Dat"_qs), qPrintable(run.message()));
        QCOMPARE(readBytes(dataFile), before);
        QVERIFY(!QFile::exists(data.filePath(u"sked-b25.csv"_qs)));
        QVERIFY(!QFile::exists(data.filePath(u"eibi-readme.txt"_qs)));
        QCOMPARE(eibi::updateLine(core.settings), QString());
        QVERIFY(!core.lock.isLocked());
    }

    // The lock is taken only to write: a download runs without it.
    void updateTakesTheLockOnlyToImport()
    {
        QTemporaryDir data;
        CoreFixture core(data.path());
        store::WriterLock other(data.path());
        QVERIFY(other.tryLock()); // another writer, while the download would run
        const store::Result<session::SeasonImport> run =
            core.session.importSeason(Address, Excerpt, seasonB25(), false, Now);
        QVERIFY(run.busy());
        QVERIFY(!QFile::exists(data.filePath(QStringLiteral("sked-b25.csv"))));
        other.unlock();
        QVERIFY(core.session.importSeason(Address, Excerpt, seasonB25(), false, Now));
    }

    // A running program moves to the folder a set-up chose: its schedules and
    // kept files come along where the new folder has none, and the new
    // folder's lock replaces the old one's.
    void runningProgramMovesToAnotherFolder()
    {
        QTemporaryDir oldFolder;
        QTemporaryDir parent;
        const QString newFolder = parent.filePath(QStringLiteral("Kelvoran"));
        writeDataFile(oldFolder.path(), numberedRecords(4));
        QVERIFY(session::keepFile(oldFolder.filePath(QStringLiteral("Favourites.txt")), "A\n"));
        QVERIFY(session::keepFile(oldFolder.filePath(QStringLiteral("sked-b25.csv")), Excerpt));
        CoreFixture core(oldFolder.path());
        QVERIFY(core.session.hold(oldFolder.path()));
        QSignalSpy moved(&core.session, &session::Session::folderChanged);

        QVERIFY(core.session.moveTo(newFolder));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(core.session.folder(), newFolder);
        QCOMPARE(core.store.recordCount(), 4);
        QCOMPARE(readBytes(QDir(newFolder).filePath(QStringLiteral("Favourites.txt"))),
                 QByteArray("A\n"));
        QCOMPARE(readBytes(QDir(newFolder).filePath(QStringLiteral("sked-b25.csv"))), Excerpt);
        QVERIFY(session::Session::checkFree(newFolder).busy());
        QVERIFY(session::Session::checkFree(oldFolder.path()));

        // A folder that holds its own data file keeps it.
        QTemporaryDir own;
        writeDataFile(own.path(), numberedRecords(2));
        QVERIFY(core.session.moveTo(own.path()));
        QCOMPARE(core.store.recordCount(), 2);

        // A folder that another program holds: nothing moves.
        QTemporaryDir held;
        store::WriterLock other(held.path());
        QVERIFY(other.tryLock());
        const store::Result<> refused = core.session.moveTo(held.path());
        QVERIFY(refused.busy());
        QCOMPARE(core.session.folder(), own.path());
        QCOMPARE(core.store.recordCount(), 2);
        QVERIFY(core.session.checkFree(own.path()).busy()); // still held by this program
        QCOMPARE(moved.count(), 2);
    }

    // Every file the core keeps moves byte for byte, the data file included;
    // a folder with its own data file and kept files keeps them and takes
    // only what it lacks.
    void aMoveCopiesTheKeptFilesByteForByte()
    {
        QTemporaryDir oldFolder;
        QTemporaryDir parent;
        writeDataFile(oldFolder.path(), numberedRecords(4));
        // Bytes that a text-mode copy or a re-encoding would change.
        const QByteArray readme("EiBi codes\r\nFRA\tFrance\r\n\xe9\x00\xff\n");
        const std::vector<std::pair<QString, QByteArray>> kept{
            {QStringLiteral("Favourites.txt"), "A\nB\n"},
            {QStringLiteral("eibi-readme.txt"), readme},
            {QStringLiteral("sked-b25.csv"), Excerpt},
        };
        for (const auto& [name, bytes] : kept)
            QVERIFY(session::keepFile(oldFolder.filePath(name), bytes));
        CoreFixture core(oldFolder.path());
        QVERIFY(core.session.hold(oldFolder.path()));

        const QString fresh = parent.filePath(QStringLiteral("fresh"));
        QVERIFY(core.session.moveTo(fresh));
        // ... and the lock this program now holds there.
        QCOMPARE(QDir(fresh).entryList(QDir::Files, QDir::Name),
                 (QStringList{u"Favourites.txt"_qs, u"Kelvo.Dat"_qs, u"eibi-readme.txt"_qs,
                              u"sked-b25.csv"_qs, u"~KV.lock"_qs}));
        QCOMPARE(readBytes(QDir(fresh).filePath(u"Kelvo.Dat"_qs)), fileBytes(numberedRecords(4)));
        for (const auto& [name, bytes] : kept)
            QVERIFY2(readBytes(QDir(fresh).filePath(name)) == bytes, qPrintable(name));

        // A folder with a data file, favourites and a code table of its own.
        QTemporaryDir own;
        writeDataFile(own.path(), numberedRecords(2));
        QVERIFY(session::keepFile(own.filePath(u"Favourites.txt"_qs), "Own\n"));
        QVERIFY(session::keepFile(own.filePath(u"eibi-readme.txt"_qs), "own codes\n"));
        QVERIFY(core.session.moveTo(own.path()));
        QCOMPARE(readBytes(own.filePath(u"Kelvo.Dat"_qs)), fileBytes(numberedRecords(2)));
        QCOMPARE(readBytes(own.filePath(u"Favourites.txt"_qs)), QByteArray("Own\n"));
        QCOMPARE(readBytes(own.filePath(u"eibi-readme.txt"_qs)), QByteArray("own codes\n"));
        QCOMPARE(readBytes(own.filePath(u"sked-b25.csv"_qs)), Excerpt);
        QCOMPARE(core.store.recordCount(), 2);
    }

    // A move that fails leaves this program where it was: its folder, its
    // lock, its open data file, and the new folder as it found it.
    void aFailedMoveStaysInTheOldFolder_data()
    {
        QTest::addColumn<QString>("prepare"); // what the new folder is
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder that cannot be made: its parent is a file")
            << u"parent is a file"_qs << u"Cannot create the folder"_qs;
        QTest::newRow("a data file that cannot be opened: the kept files are taken back")
            << u"data file is a folder"_qs << u"Kelvo.Dat"_qs;
    }
    void aFailedMoveStaysInTheOldFolder()
    {
        QFETCH(QString, prepare);
        QFETCH(QString, message);
        QTemporaryDir oldFolder;
        QTemporaryDir parent;
        writeDataFile(oldFolder.path(), numberedRecords(4));
        QVERIFY(session::keepFile(oldFolder.filePath(u"Favourites.txt"_qs), "A\n"));
        QVERIFY(session::keepFile(oldFolder.filePath(u"eibi-readme.txt"_qs), "codes\n"));
        QString target = parent.filePath(u"new"_qs);
        if (prepare == u"parent is a file") {
            QVERIFY(session::keepFile(target, "a file"));
            target = QDir(target).filePath(u"Kelvoran"_qs);
        } else {
            QVERIFY(QDir(target).mkpath(u"Kelvo.Dat"_qs));
        }
        const auto before = QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const auto inside = QDir(parent.filePath(u"new"_qs))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        CoreFixture core(oldFolder.path());
        QVERIFY(core.session.hold(oldFolder.path()));
        QSignalSpy moved(&core.session, &session::Session::folderChanged);

        const store::Result<> failed = core.session.moveTo(target);
        QVERIFY(!failed);
        QVERIFY2(failed.message().contains(message), qPrintable(failed.message()));
        QCOMPARE(moved.count(), 0);
        QCOMPARE(core.session.folder(), oldFolder.path());
        QCOMPARE(core.store.recordCount(), 4);
        QVERIFY(core.session.checkFree(oldFolder.path()).busy()); // still held
        QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(QDir(parent.filePath(u"new"_qs))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 inside);
        // The program goes on writing into its own folder.
        QVERIFY(core.session.add({numbered(5)}));
        QCOMPARE(readDataFile(oldFolder.path()).size(), 5u);
    }

    // A move whose copy fails half-way leaves the new folder as it found it,
    // so that a later move copies everything afresh; a copy keeps the data
    // file's permission bits.
    void aFailedMoveLeavesTheNewFolderAsItWas()
    {
        QTemporaryDir oldFolder;
        QTemporaryDir newFolder;
        writeDataFile(oldFolder.path(), numberedRecords(4));
        const QString dataFile = oldFolder.filePath(QStringLiteral("Kelvo.Dat"));
        QVERIFY(QFile::setPermissions(dataFile,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(session::keepFile(oldFolder.filePath(QStringLiteral("Favourites.txt")), "A\n"));
        // A kept file that cannot be read: its read fails after the data file
        // and the favourites were copied.
        const QString unreadable = oldFolder.filePath(QStringLiteral("sked-b25.csv"));
        MAKE_LINK(QStringLiteral("/proc/self/mem"), unreadable);
        CoreFixture core(oldFolder.path());
        QVERIFY(core.session.hold(oldFolder.path()));

        const store::Result<> failed = core.session.moveTo(newFolder.path());
        QVERIFY(!failed);
        QVERIFY2(failed.message().contains(u"sked-b25.csv"), qPrintable(failed.message()));
        QCOMPARE(core.session.folder(), oldFolder.path());
        QCOMPARE(
            QDir(newFolder.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList());

        // Once the file can be read, the move copies the data file as it is now.
        QVERIFY(QFile::remove(unreadable));
        QVERIFY(core.session.add({numbered(5)}));
        QVERIFY(core.session.moveTo(newFolder.path()));
        QCOMPARE(core.store.recordCount(), 5);
        const QString copied = newFolder.filePath(QStringLiteral("Kelvo.Dat"));
        const QFileDevice::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        QCOMPARE(QFile::permissions(copied) & ~user,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }

    // A command that lists fails with exit code 3, and prints nothing, when
    // its scan cannot read the whole file.
    void readErrorFailsEveryReadCommand_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::newRow("on-air") << QStringList{u"on-air"_qs, u"--time"_qs, u"07:00"_qs};
        QTest::newRow("freq") << QStringList{u"freq"_qs, u"6055"_qs};
        QTest::newRow("stations") << QStringList{u"stations"_qs};
        QTest::newRow("hours") << QStringList{u"hours"_qs, u"Station 1"_qs};
        QTest::newRow("hour") << QStringList{u"hour"_qs, u"8"_qs};
        QTest::newRow("list") << QStringList{u"list"_qs, u"Station 1"_qs};
        QTest::newRow("dump") << QStringList{u"dump"_qs};
        QTest::newRow("favourites") << QStringList{u"favourites"_qs, u"--date"_qs, u"2026-03-11"_qs,
                                                   u"--time"_qs, u"08:30"_qs};
        QTest::newRow("export") << QStringList{u"export"_qs, u"csv"_qs};
        QTest::newRow("export of the favourites")
            << QStringList{u"export"_qs, u"ical"_qs, u"--favourites"_qs};
        QTest::newRow("radio") << QStringList{u"radio"_qs, u"--radio"_qs, u"RADIO"_qs};
    }
    void readErrorFailsEveryReadCommand()
    {
        QFETCH(QStringList, words);
        QTemporaryDir data;
        writeDataFile(data.path(), numberedRecords(3));
        QFile favourites(data.filePath(u"Favourites.txt"_qs));
        QVERIFY(favourites.open(QIODevice::WriteOnly));
        favourites.write("Station 1\n");
        favourites.close();
        // A radio that answers every read, for "radio".
        FakeRig fake;
        fake.replies.insert("f", "6055000\n");
        fake.replies.insert("m", "AM\n6000\n");
        words.replaceInStrings(u"RADIO"_qs, fake.endpoint().text());
        CoreFixture core(data.path());
        core.store.setWriteSeam(std::make_shared<store::StepHook>([](store::WriteStep step) {
            return step == store::WriteStep::ScanRead ? store::StepAction::Fail
                                                      : store::StepAction::Continue;
        }));
        QString outText;
        QString errText;
        QTextStream out(&outText);
        QTextStream err(&errText);
        const store::FixedClock clock(QDate(2026, 3, 11), QTime(10, 30), QTime(9, 30));
        const store::Regional regional(QLocale::c());
        cli::CliContext context{core.session, false, out, err, clock, regional, core.utc};
        const cli::Command* command = cli::findCommand(words.takeFirst());
        QVERIFY(command);
        cli::Arguments arguments(words);
        QCOMPARE(command->run(context, arguments), int(cli::ExitDataFile));
        out.flush();
        err.flush();
        if (command->name != u"dump") // dump writes record by record, before the failure
            QCOMPARE(outText, QString());
        QVERIFY2(errText.startsWith(u"kelvoran-cli: "), qPrintable(errText));
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
