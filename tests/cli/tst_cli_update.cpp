
/*
 * Runs the command-line program as a child process to check its update command, its refusals and
 * the remove-expired command from outside. Each run gets a temporary home folder for its settings
 * and a temporary data folder passed with --data-dir, and a local HTTP server answers for the
 * season file under a /dx/ address. init empties the data folder, deletes the settings file and
 * serves the excerpt again before every test, so no test sees another's records or settings.
 * Results are judged by exit code, the lines on standard output and standard error, the records
 * read back from the data file, a snapshot of the data folder and the saved settings.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "store/TextForms.h"
#include "support/CliProcess.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

using namespace testing;

namespace {

// The season excerpt that is served and copied into local sources; every test that imports it
// expects 11 records from its 10 rows.
const QString ExcerptPath = QStringLiteral(IMPORT_DATA_DIR "/excerpt-b25.csv");

// Builds a record for the station whose last day is last, with every other field fixed, so that
// removeExpired's records differ only in station and end date.
store::ScheduleRecord until(const QString& station, QDate last)
{
    return makeRecord(station, 0, QDate(2020, 1, 1), last, AllDays, 6055, QStringLiteral("08:00"),
                      QStringLiteral("09:00"));
}

} // namespace

// The three members are shared by every test: both temporary folders live as long as the test
// object, so init has to reset them rather than rely on new ones.
class TestCliUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // The folder passed with --data-dir on every run made through run(); the data file and the
    // kept downloads land here.
    QTemporaryDir m_data;
    // Serves files under /dx/; tests may replace a reply, for example downloadLeavesTheFolderFree,
    // which is why init serves the season file again.
    LocalHttpServer m_server;

    // Puts --data-dir before the caller's arguments, so every command writes into m_data, and
    // hands m_home over as the home folder so settings land there.
    CliResult run(const QStringList& arguments)
    {
        return runCli(QStringList{QStringLiteral("--data-dir"), m_data.path()} + arguments,
                      m_home.path());
    }
    // The served folder's address; file names are appended directly, as in "%1sked-b25.csv", so it
    // ends with a slash.
    QString source() const { return m_server.address(QStringLiteral("/dx/")); }
    // Reads a key from the settings file the program writes in the temporary home; a missing file
    // or key gives an empty string, which the tests take to mean nothing was recorded.
    QString setting(const QString& key) const
    {
        return QSettings(m_home.filePath(QStringLiteral("config/Kelvoran/Kelvoran.conf")),
                         QSettings::IniFormat)
            .value(key)
            .toString();
    }

private Q_SLOTS:
    void init()
    {
        // Removing and recreating the folder gives each test an empty data folder, which the
        // record counts and snapshot comparisons rely on.
        QDir(m_data.path()).removeRecursively();
        QDir().mkpath(m_data.path());
        // Without this, a season saved by an earlier test would make the empty Schedules/Season
        // checks fail.
        QFile::remove(m_home.filePath(QStringLiteral("config/Kelvoran/Kelvoran.conf")));
        // Restores the plain 200 reply with the excerpt's bytes, whatever an earlier test served
        // at this path.
        m_server.serve("/dx/sked-b25.csv", {200, readBytes(ExcerptPath)});
    }

    void updateDownloadsAndImports()
    {
        const CliResult result = run({QStringLiteral("update"), QStringLiteral("--season"),
                                      QStringLiteral("B25"), QStringLiteral("--source"), source()});
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = result.lines();
        // The first output line names the full downloaded address and the size of the excerpt in
        // bytes.
        QCOMPARE(lines.value(0), QStringLiteral("Downloaded %1sked-b25.csv (%2 bytes)")
                                     .arg(source())
                                     .arg(readBytes(ExcerptPath).size()));
        QCOMPARE(lines.value(1), QStringLiteral("Season B25: 2025-10-26 to 2026-03-29"));
        // The fourth line reports 11 records from 10 rows, matching the count read back from the
        // data file below.
        QCOMPARE(lines.value(3), QStringLiteral("Records written: 11, from 10 rows"));
        QCOMPARE(readDataFile(m_data.path()).size(), 11u);
        // The downloaded season file is kept in the data folder byte for byte.
        QCOMPARE(readBytes(m_data.filePath(QStringLiteral("sked-b25.csv"))),
                 readBytes(ExcerptPath));
        // A good update records the season and a timestamp that must parse as an ISO date and
        // time.
        QCOMPARE(setting(QStringLiteral("Schedules/Season")), QStringLiteral("B25"));
        QVERIFY(QDateTime::fromString(setting(QStringLiteral("Schedules/Updated")), Qt::ISODate)
                    .isValid());

        // Again: nothing new, and the languages are chosen as for import.
        const CliResult again =
            run({QStringLiteral("--json"), QStringLiteral("update"), QStringLiteral("--season"),
                 QStringLiteral("B25"), QStringLiteral("--source"), source(),
                 QStringLiteral("--languages"), QStringLiteral("fr")});
        QCOMPARE(again.exitCode, 0);
        // The second run reports 0 new records and the file still holds 11, so repeating an update
        // adds no duplicates.
        QCOMPARE(again.json().value(QStringLiteral("records")).toInt(), 0);
        QCOMPARE(readDataFile(m_data.path()).size(), 11u);
    }

    // A failure after a good import: the records stay, the failure is told
    // on one line naming what could not be written, and the exit code is 1.
    void aFailureAfterAGoodImportExitsWithOne_data()
    {
        QTest::addColumn<QString>("blocked"); // made a folder (data folder) or a file (home)
        QTest::addColumn<QString>("named");   // what the message names
        // A folder created under the season file's name keeps the download from being kept as a
        // file.
        QTest::newRow("the season file cannot be kept")
            << u"data:sked-b25.csv"_qs << u"sked-b25.csv"_qs;
        QTest::newRow("the site table cannot be kept")
            << u"data:eibi-readme.txt"_qs << u"eibi-readme.txt"_qs;
        // A plain file where the settings folder should be keeps the settings from being saved.
        QTest::newRow("the settings cannot be saved")
            << u"home:config/Kelvoran"_qs << u"the settings cannot be saved"_qs;
    }
    void aFailureAfterAGoodImportExitsWithOne()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, named);
        // README.TXT is served so the update also keeps a site table, which the second row blocks.
        m_server.serve("/dx/README.TXT",
                       {200, readBytes(QStringLiteral(IMPORT_DATA_DIR "/sites-test.txt"))});
        // The path after the colon, e.g. "data:sked-b25.csv" gives "sked-b25.csv".
        const QString place = blocked.section(u':', 1);
        if (blocked.startsWith(u"data:")) {
            QVERIFY(QDir(m_data.path()).mkdir(place));
        } else {
            // init deletes only the settings file, so a settings folder left by an earlier run is
            // removed first; otherwise a file could not be created at its path.
            QDir(m_home.filePath(place)).removeRecursively();
            // Creates the parent folder ("config") so the blocking empty file can be written.
            QVERIFY(QDir().mkpath(QFileInfo(m_home.filePath(place)).path()));
            QFile file(m_home.filePath(place));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
        }
        // Removes the blocking file when the test leaves, even through a failed check, so later
        // tests can save settings again; data-folder blockers need no cleanup because init wipes
        // that folder.
        const auto restore = qScopeGuard([&] {
            if (blocked.startsWith(u"home:"))
                QFile::remove(m_home.filePath(place));
        });

        const CliResult result = run({QStringLiteral("update"), QStringLiteral("--season"),
                                      QStringLiteral("B25"), QStringLiteral("--source"), source()});
        QCOMPARE(result.exitCode, 1);
        // Standard error must be one line with the program's prefix that names what could not be
        // kept.
        QVERIFY2(result.err.startsWith(u"kelvoran-cli: "_qs) && result.err.count(u'\n') == 1 &&
                     result.err.contains(named),
                 qPrintable(result.err));
        // The 11 records written before the failure stay in the data file.
        QCOMPARE(readDataFile(m_data.path()).size(), 11u);
        // The season is recorded only when the rest was kept.
        QCOMPARE(setting(QStringLiteral("Schedules/Season")), QString());
    }

    // EiBi's code tables come with the season: kept as eibi-readme.txt, they
    // name the sites; --sites names another table; a failed table download is
    // one warning and the update goes on.
    void updateKeepsTheSiteTable()
    {
        const QString tablePath = QStringLiteral(IMPORT_DATA_DIR "/sites-test.txt");
        // With the table served, the update should keep it and use its site names.
        m_server.serve("/dx/README.TXT", {200, readBytes(tablePath)});
        const QStringList update{QStringLiteral("update"), QStringLiteral("--season"),
                                 QStringLiteral("B25"), QStringLiteral("--source"), source()};
        const CliResult result = run(update);
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(!result.out.contains(QStringLiteral("Warning")), qPrintable(result.out));
        QCOMPARE(readBytes(m_data.filePath(QStringLiteral("eibi-readme.txt"))),
                 readBytes(tablePath));
        // Reads the data file anew on each call, so after the second run it shows the names from
        // the other table; each entry is the part of ProgName returned by cutAtDoubleSpace.
        const auto programmes = [this] {
            QStringList texts;
            for (const store::ScheduleRecord& record : readDataFile(m_data.path()))
                texts << store::cutAtDoubleSpace(record.ProgName);
            return texts;
        };
        QVERIFY2(programmes().contains(QStringLiteral("RFI - Issoudun")),
                 qPrintable(programmes().join(u'|')));

        // Another table named: its names, in the same records.
        QTemporaryDir other;
        const QString otherTable = other.filePath(QStringLiteral("sites.txt"));
        QFile file(otherTable);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A one-entry table whose code F names the site "Ici", used below as "RFI - Ici".
        file.write("IV) Transmitter-site codes\n   F: i-Ici\n");
        file.close();
        // The table download now fails with 404, while --sites supplies the table by path.
        m_server.serve("/dx/README.TXT", {404});
        const CliResult named = run(update + QStringList{QStringLiteral("--sites"), otherTable});
        QCOMPARE(named.exitCode, 0);
        // One record's programme text is renewed from the named table.
        QVERIFY2(named.out.contains(QStringLiteral("programme texts renewed: 1\n")),
                 qPrintable(named.out));
        // The failed table download is a warning line on standard output; the exit code stays 0.
        QVERIFY2(named.out.contains(QStringLiteral("\nWarning: Downloading %1README.TXT failed: "
                                                   "there is no such file\n")
                                        .arg(source())),
                 qPrintable(named.out));
        QVERIFY(programmes().contains(QStringLiteral("RFI - Ici")));
        // Renewing programme texts rewrites records but adds none.
        QCOMPARE(readDataFile(m_data.path()).size(), 11u);
        // The kept table stays as it was.
        QCOMPARE(readBytes(m_data.filePath(QStringLiteral("eibi-readme.txt"))),
                 readBytes(tablePath));
    }

    // A local source (a folder, or its file:// address) is used as a server
    // is: the code tables beside the season file name the sites and are kept;
    // without them the update goes on with one warning.
    void localSourceKeepsTheSiteTable_data()
    {
        QTest::addColumn<bool>("fileAddress");
        QTest::addColumn<bool>("withTable");
        QTest::newRow("folder") << false << true;
        QTest::newRow("file:// address") << true << true;
        QTest::newRow("folder without README.TXT") << false << false;
    }
    void localSourceKeepsTheSiteTable()
    {
        QFETCH(bool, fileAddress);
        QFETCH(bool, withTable);
        const QString tablePath = QStringLiteral(IMPORT_DATA_DIR "/sites-test.txt");
        QTemporaryDir folder;
        // The file is copied under the name the update derives from season B25.
        QVERIFY(QFile::copy(ExcerptPath, folder.filePath(QStringLiteral("sked-b25.csv"))));
        if (withTable)
            QVERIFY(QFile::copy(tablePath, folder.filePath(QStringLiteral("README.TXT"))));
        const QString source =
            fileAddress ? QUrl::fromLocalFile(folder.path()).toString() : folder.path();
        const CliResult result = run({QStringLiteral("update"), QStringLiteral("--season"),
                                      QStringLiteral("B25"), QStringLiteral("--source"), source});
        QCOMPARE(result.exitCode, 0);
        // Standard error stays empty even without the table: the missing-table warning goes to
        // standard output.
        QCOMPARE(result.err, QString());
        QCOMPARE(readDataFile(m_data.path()).size(), 11u);
        QStringList programmes;
        for (const store::ScheduleRecord& record : readDataFile(m_data.path()))
            programmes << store::cutAtDoubleSpace(record.ProgName);
        const QString table = m_data.filePath(QStringLiteral("eibi-readme.txt"));
        if (withTable) {
            QVERIFY2(!result.out.contains(QStringLiteral("Warning")), qPrintable(result.out));
            QCOMPARE(readBytes(table), readBytes(tablePath));
            QVERIFY2(programmes.contains(QStringLiteral("RFI - Issoudun")),
                     qPrintable(programmes.join(u'|')));
        } else {
            // The warning names the missing README.TXT by the display form of its file URL.
            const QUrl missing = QUrl::fromLocalFile(folder.filePath(QStringLiteral("README.TXT")));
            QVERIFY2(result.out.contains(QStringLiteral("\nWarning: Downloading %1 failed: there "
                                                        "is no such file; sites are shown as "
                                                        "codes\n")
                                             .arg(missing.toDisplayString())),
                     qPrintable(result.out));
            // Without a table nothing is kept as eibi-readme.txt, and sites stay as codes.
            QVERIFY(!QFile::exists(table));
            QVERIFY2(!programmes.contains(QStringLiteral("RFI - Issoudun")),
                     qPrintable(programmes.join(u'|')));
        }
    }

    void dryRunWritesNothing()
    {
        // Snapshot of the data folder, compared at the end to show the dry runs changed no file.
        const Snapshot before = snapshot(m_data.path());
        const QStringList dryRun{QStringLiteral("update"),
                                 QStringLiteral("--season"),
                                 QStringLiteral("B25"),
                                 QStringLiteral("--source"),
                                 source(),
                                 QStringLiteral("--dry-run")};
        const CliResult result = run(dryRun);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.lines().contains(
            QStringLiteral("Records to write: 11, from 10 rows (dry run: nothing written)")));
        // With --remove-expired, what ended before today is not written back:
        // B25 ended on 29 March 2026 (its rows after midnight a day later).
        const CliResult removing = run(dryRun + QStringList{QStringLiteral("--remove-expired")});
        QCOMPARE(removing.exitCode, 0);
        // The removal summary is the last line of the dry run's output.
        QVERIFY(removing.lines().last().contains(QStringLiteral("schedules to remove")));
        // Only after 30 March 2026 have all 11 records ended; before that only the exit code and
        // the summary line are checked.
        if (QDate::currentDate() > QDate(2026, 3, 30)) {
            QVERIFY2(removing.lines().contains(QStringLiteral(
                         "Records to write: 0, from 0 rows (dry run: nothing written)")),
                     qPrintable(removing.out));
            QVERIFY2(removing.lines().contains(QStringLiteral("  11  ended before today")),
                     qPrintable(removing.out));
        }
        QCOMPARE(changedNames(before, snapshot(m_data.path())), QStringList());
        // A dry run records no season in the settings.
        QCOMPARE(setting(QStringLiteral("Schedules/Season")), QString());
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // %1: the source
        // Rows whose message has no trailing newline are matched as a part of standard error, with
        // %1 replaced by the source.
        QTest::newRow("not published")
            << QStringList{QStringLiteral("--season"), QStringLiteral("B99")} << 5
            << "kelvoran-cli: The schedule for season B99 is not published yet at "
               "%1sked-b99.csv; nothing written";
        // A long-begun season with no file reports the server's 404 answer instead of "not
        // published yet".
        QTest::newRow("missing in a season long begun")
            << QStringList{QStringLiteral("--season"), QStringLiteral("A20")} << 5
            << "kelvoran-cli: No schedule file at %1sked-a20.csv (the server answered 404 Not "
               "Found); nothing written";
        // This message ends with a newline, so the rows using it must match the whole of standard
        // error.
        const QString noSeason =
            u"kelvoran-cli: --season must be A or B followed by two digits, such as B26\n"_qs;
        QTest::newRow("no season")
            << QStringList{QStringLiteral("--season"), QStringLiteral("C1")} << 2 << noSeason;
        QTest::newRow("a number for the season, no record number")
            << QStringList{QStringLiteral("--season"), QStringLiteral("25")} << 2 << noSeason;
        // The --season=value form is refused with the same message.
        QTest::newRow("--season=25") << QStringList{QStringLiteral("--season=25")} << 2 << noSeason;
        const QString noSource =
            u"kelvoran-cli: --source must be an http or https address or a folder: "_qs;
        // With an empty source the message ends right after the colon.
        QTest::newRow("empty source")
            << QStringList{QStringLiteral("--source"), QString()} << 2 << noSource + u'\n';
        QTest::newRow("a bare word for the source")
            << QStringList{QStringLiteral("--source"), QStringLiteral("eibispace")} << 2
            << noSource + u"eibispace\n"_qs;
        // A port above 65535 is refused as a bad argument with exit 2, before any download.
        QTest::newRow("a port above 65535")
            << QStringList{QStringLiteral("--source"), QStringLiteral("http://127.0.0.1:99999/")}
            << 2 << noSource + u"http://127.0.0.1:99999/\n"_qs;
        QTest::newRow("no language")
            << QStringList{QStringLiteral("--languages"), QStringLiteral("de")} << 2
            << "--languages: \"de\" is neither fr nor en";
    }
    // Each row runs update with its arguments and expects its exit code, its message, exactly one
    // line on standard error and no change in the data folder.
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Snapshot before = snapshot(m_data.path());
        // A --source of the row comes last and counts; the server's is given first.
        const bool ownSource = arguments.contains(u"--source"_qs);
        const CliResult result =
            run(QStringList{QStringLiteral("update")} +
                (ownSource ? QStringList{} : QStringList{QStringLiteral("--source"), source()}) +
                arguments);
        QCOMPARE(result.exitCode, exitCode);
        // A message ending in a newline is the whole expected standard error; any other is a part
        // that must appear.
        if (message.endsWith(u'\n'))
            QCOMPARE(result.err, message); // the whole of standard error
        else
            QVERIFY2(result.err.contains(message.arg(source())), qPrintable(result.err));
        // Every failure, whatever its exit code, is told in exactly one line.
        QCOMPARE(result.err.count(u'\n'), 1);
        QCOMPARE(changedNames(before, snapshot(m_data.path())), QStringList());
    }

    // While the download runs, the data folder is free: another command writes.
    void downloadLeavesTheFolderFree()
    {
        // The season file is served again with a fourth field set to true; the later check that
        // the update is still running relies on this reply not finishing before the add does.
        m_server.serve("/dx/sked-b25.csv", {200, readBytes(ExcerptPath), {}, true});
        // The request count before the start, so the wait below ends only once the update's own
        // request has reached the server.
        const int before = m_server.requests();
        QProcess update;
        startCli(update,
                 {QStringLiteral("--data-dir"), m_data.path(), QStringLiteral("update"),
                  QStringLiteral("--season"), QStringLiteral("B25"), QStringLiteral("--source"),
                  source()},
                 m_home.path(), QStringLiteral("fr_FR.UTF-8"));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests() > before, 10000);
        // Runs another writing command while the update's download is under way.
        const CliResult add = run(
            {QStringLiteral("add"), QStringLiteral("--station"), QStringLiteral("Meanwhile"),
             QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--from"),
             QStringLiteral("01/01/2026"), QStringLiteral("--until"), QStringLiteral("31/12/2026"),
             QStringLiteral("--freq"), QStringLiteral("6055"), QStringLiteral("--start"),
             QStringLiteral("08:00"), QStringLiteral("--end"), QStringLiteral("09:00")});
        // Proves the add completed during the download, not after it.
        QVERIFY2(update.state() == QProcess::Running, "the download ended before the add");
        // The update is killed so it never imports; the data file then holds only the add's
        // record.
        update.kill();
        update.waitForFinished();
        QCOMPARE(add.exitCode, 0);
        QCOMPARE(readDataFile(m_data.path()).size(), 1u);
    }

    // A local source: a file over the size cap, a FIFO or a folder is refused
    // at once in one line on standard error, exit 5, nothing written.
    void localSourceRefusedInOneLine_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // %1: the file's path
        QTest::newRow("65 MB") << "large"
                               << "%1 is larger than 64 MB: no schedule file is that large";
        QTest::newRow("FIFO") << "fifo"
                              << "%1 is not a regular file (a pipe, a device or a socket)";
        QTest::newRow("folder") << "folder"
                                << "%1 is a folder, not a schedule file";
    }
    void localSourceRefusedInOneLine()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir source;
        // Named as the season file so the update tries to read this path from the folder source.
        const QString path = source.filePath(QStringLiteral("sked-b25.csv"));
        if (kind == u"large") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(readBytes(ExcerptPath));
            // 65 MiB, above the 64 MB limit in the expected reason.
            QVERIFY(file.resize(65 * 1024 * 1024)); // sparse: no disk space taken
        } else if (kind == u"fifo") {
            MAKE_FIFO(path);
        } else {
            // A folder under the season file's name gives the third refusal.
            QVERIFY(QDir().mkdir(path));
        }
        const Snapshot before = snapshot(m_data.path());
        const CliResult result =
            run({QStringLiteral("update"), QStringLiteral("--season"), QStringLiteral("B25"),
                 QStringLiteral("--source"), source.path()});
        const QUrl address = QUrl::fromLocalFile(path);
        // The whole of standard error is one line: the path as a file URL, then the reason with
        // the path in native separators.
        QCOMPARE(result.err,
                 QStringLiteral("kelvoran-cli: Downloading %1 failed: %2; nothing "
                                "written\n")
                     .arg(address.toString(), reason.arg(QDir::toNativeSeparators(path))));
        // Exit 5 as for a failed download, with nothing written in the data folder.
        QCOMPARE(result.exitCode, 5);
        QCOMPARE(changedNames(before, snapshot(m_data.path())), QStringList());
    }

    // An installed program's data folder: "~" is the home folder, a relative
    // folder lies in it, "$HOME" is no variable; before any set-up a read gives
    // an empty list and a dry run makes nothing.
    void installedProgramsDataFolder_data()
    {
        QTest::addColumn<QString>("folderSetting"); // empty: none
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("made"); // the folder in the home folder made; empty: none
        const QStringList add{u"add"_qs,        u"--station"_qs, u"New"_qs,        u"--lang"_qs,
                              u"en"_qs,         u"--from"_qs,    u"2026-01-01"_qs, u"--until"_qs,
                              u"2026-12-31"_qs, u"--freq"_qs,    u"9410"_qs,       u"--start"_qs,
                              u"06:00"_qs,      u"--end"_qs,     u"07:00"_qs};
        QTest::newRow("read before any set-up")
            << QString() << QStringList{u"stations"_qs} << 0 << QString();
        QTest::newRow("import --dry-run")
            << QString()
            << QStringList{u"import"_qs, QFileInfo(ExcerptPath).absoluteFilePath(), u"--dry-run"_qs}
            << 0
            << QString();
        QTest::newRow("update --dry-run")
            << QString() << QStringList{u"update"_qs, u"--season"_qs, u"B25"_qs, u"--dry-run"_qs}
            << 0 << QString();
        QTest::newRow("update --dry-run, the download failing")
            << QString() << QStringList{u"update"_qs, u"--season"_qs, u"A20"_qs, u"--dry-run"_qs}
            << 5 << QString();
        // With no folder setting the default folder name is used inside the home folder.
        QTest::newRow("add: the default folder") << QString() << add << 0 << u"Kelvoran"_qs;
        QTest::newRow("add: ~/kdata") << u"~/kdata"_qs << add << 0 << u"kdata"_qs;
        // "~" alone is the home folder itself, so the data file lands directly in it (made ".").
        QTest::newRow("add: ~") << u"~"_qs << add << 0 << u"."_qs;
        QTest::newRow("add: kdata, relative") << u"kdata"_qs << add << 0 << u"kdata"_qs;
        // "$HOME" is taken literally, so a folder named "$HOME" with "kdata" inside is made in the
        // home folder.
        QTest::newRow("add: $HOME/kdata, no variable")
            << u"$HOME/kdata"_qs << add << 0 << u"$HOME/kdata"_qs;
    }
    void installedProgramsDataFolder()
    {
        QFETCH(QString, folderSetting);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, made);
        if (!made.isEmpty() || arguments.first() == u"stations")
            LINUX_ONLY("a home folder of the test's own (Windows takes it from the user's profile)");
        // The layout an installation makes: bin/ and share/kelvoran/ beside it.
        QTemporaryDir prefix;
        QTemporaryDir home;
        QVERIFY(QDir(prefix.path()).mkpath(u"share/kelvoran"_qs));
        QVERIFY(QDir(prefix.path()).mkpath(u"bin"_qs));
        // The program runs as a copy inside the temporary prefix and without --data-dir, so its
        // data folder comes from the setting or the default.
        const QString program = prefix.filePath(u"bin/kelvoran-cli"_qs);
        QVERIFY(QFile::copy(QStringLiteral(KELVORAN_CLI_PATH), program));
        if (!folderSetting.isEmpty()) {
            // Written where XDG_CONFIG_HOME below points, so the program reads this setting.
            QSettings settings(home.filePath(u"config/Kelvoran/Kelvoran.conf"_qs),
                               QSettings::IniFormat);
            settings.setValue(u"Install/Folder"_qs, folderSetting);
        }
        // Home folder contents before the run; rows that make nothing must leave it unchanged.
        const QStringList before =
            QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // HOME and XDG_CONFIG_HOME point into the temporary home, with a fixed locale and UTC time
        // zone so the outcome does not depend on the machine.
        environment.insert(u"HOME"_qs, home.path());
        environment.insert(u"XDG_CONFIG_HOME"_qs, home.filePath(u"config"_qs));
        environment.insert(u"LC_ALL"_qs, u"C.UTF-8"_qs);
        environment.insert(u"TZ"_qs, u"UTC"_qs);
        process.setProcessEnvironment(environment);
        // Another current folder than the home folder: a relative folder must
        // not land in it.
        QTemporaryDir current;
        process.setWorkingDirectory(current.path());
        // Only update takes a source.
        process.start(program, arguments.first() == u"update"
                                   ? arguments + QStringList{u"--source"_qs, source()}
                                   : arguments);
        // cliResult is given whether the process finished within 30 seconds.
        const CliResult result = cliResult(process, process.waitForFinished(30000));
        QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
        // A read before any set-up gives empty output.
        if (arguments.first() == u"stations")
            QCOMPARE(result.out, QString());
        const QStringList after =
            QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (made.isEmpty()) {
            QCOMPARE(after, before);
        } else {
            // The data file must exist inside the folder made; for "~" that folder is the home
            // folder itself.
            QVERIFY2(QFileInfo(QDir(home.path()).filePath(made + u"/Kelvo.Dat"_qs)).isFile(),
                     qPrintable(after.join(u' ')));
            // "~" must be expanded, never made as a folder of that name.
            QVERIFY(!QFileInfo::exists(home.filePath(u"~"_qs)));
        }
    }

    void removeExpired()
    {
        // Three records ending on 2025-12-31, 2026-01-01 and 2025-06-01.
        writeDataFile(m_data.path(), {until(QStringLiteral("Ended"), QDate(2025, 12, 31)),
                                      until(QStringLiteral("Ends on the day"), QDate(2026, 1, 1)),
                                      until(QStringLiteral("Ended too"), QDate(2025, 6, 1))});
        // --before 2026-01-01 removes only records that ended strictly before that day: the two
        // from 2025 go, the one ending on 2026-01-01 stays.
        const CliResult result = run({QStringLiteral("remove-expired"), QStringLiteral("--before"),
                                      QStringLiteral("2026-01-01")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.lines(),
                 QStringList{QStringLiteral("2 schedules removed (ended before 2026-01-01)")});
        const std::vector<store::ScheduleRecord> left = readDataFile(m_data.path());
        QCOMPARE(left.size(), 1u);
        // Compares the first 15 bytes of Station, the length of "Ends on the day".
        QCOMPARE(QByteArray(left[0].Station.data(), 15), QByteArray("Ends on the day"));

        const CliResult again = run({QStringLiteral("--json"), QStringLiteral("remove-expired"),
                                     QStringLiteral("--before"), QStringLiteral("2026-01-01")});
        // A repeated run finds nothing left to remove.
        QCOMPARE(again.json().value(QStringLiteral("removed")).toInt(), 0);
        // A date in day/month/year form is refused with exit 2.
        QCOMPARE(run({QStringLiteral("remove-expired"), QStringLiteral("--before"),
                      QStringLiteral("31/12/2025")})
                     .exitCode,
                 2);
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestCliUpdate)
#include "tst_cli_update.moc"
