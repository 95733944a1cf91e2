#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "store/TextForms.h"
#include "support/CliProcess.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

using namespace testing;

namespace {

const QString ExcerptPath = QStringLiteral(IMPORT_DATA_DIR "/excerpt-b25.csv");

store::ScheduleRecord until(const QString& station, QDate last)
{
    return makeRecord(station, 0, QDate(2020, 1, 1), last, AllDays, 6055, QStringLiteral("08:00"),
                      QStringLiteral("09:00"));
}

} // namespace

class TestCliUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QTemporaryDir m_data;
    LocalHttpServer m_server;

    CliResult run(const QStringList& arguments)
    {
        return runCli(QStringList{QStringLiteral("--data-dir"), m_data.path()} + arguments,
                      m_home.path());
    }
    QString source() const { return m_server.address(QStringLiteral("/dx/")); }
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
        QDir(m_data.path()).removeRecursively();
        QDir().mkpath(m_data.path());
        QFile::remove(m_home.filePath(QStringLiteral("config/Kelvoran/Kelvoran.conf")));
        m_server.serve("/dx/sked-b25.csv", {200, readBytes(ExcerptPath)});
    }

    void updateDownloadsAndImports()
    {
        const CliResult result = run({QStringLiteral("update"), QStringLiteral("--season"),
                                      QStringLiteral("B25"), QStringLiteral("--source"), source()});
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = result.lines();
        QCOMPARE(lines.value(0), QStringLiteral("Downloaded %1sked-b25.csv (%2 bytes)")
                                     .arg(source())
                                     .arg(readBytes(ExcerptPath).size()));
        QCOMPARE(lines.value(1), QStringLiteral("Season B25: 2025-10-26 to 2026-03-29"));
        QCOMPARE(lines.value(3), QStringLiteral("Records written: 11, from 10 rows"));
        QCOMPARE(readDataFile(m_data.path()).size(), 11u);
        QCOMPARE(readBytes(m_data.filePath(QStringLiteral("sked-b25.csv"))),
                 readBytes(ExcerptPath));
        QCOMPARE(setting(QStringLiteral("Schedules/Season")), QStringLiteral("B25"));
        QVERIFY(QDateTime::fromString(setting(QStringLiteral("Schedules/Updated")), Qt::ISODate)
                    .isValid());

        // Again: nothing new, and the languages are chosen as for import.
        const CliResult again =
            run({QStringLiteral("--json"), QStringLiteral("update"), QStringLiteral("--season"),
                 QStringLiteral("B25"), QStringLiteral("--source"), source(),
                 QStringLiteral("--languages"), QStringLiteral("fr")});
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(again.json().value(QStringLiteral("records")).toInt(), 0);
        QCOMPARE(readDataFile(m_data.path()).size(), 11u);
    }

    // EiBi's code tables come with the season: kept as eibi-readme.txt, they
    // name the sites; --sites names another table; a failed table download is
    // one warning and the update goes on.
    void updateKeepsTheSiteTable()
    {
        const QString tablePath = QStringLiteral(IMPORT_DATA_DIR "/sites-test.txt");
        m_server.serve("/dx/README.TXT", {200, readBytes(tablePath)});
        const QStringList update{QStringLiteral("update"), QStringLiteral("--season"),
                                 QStringLiteral("B25"), QStringLiteral("--source"), source()};
        const CliResult result = run(update);
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(!result.out.contains(QStringLiteral("Warning")), qPrintable(result.out));
        QCOMPARE(readBytes(m_data.filePath(QStringLiteral("eibi-readme.txt"))),
                 readBytes(tablePath));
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
        file.write("IV) Transmitter-site codes\n   F: i-Ici\n");
        file.close();
        m_server.serve("/dx/README.TXT", {404});
        const CliResult named = run(update + QStringList{QStringLiteral("--sites"), otherTable});
        QCOMPARE(named.exitCode, 0);
        QVERIFY2(named.out.contains(QStringLiteral("programme texts renewed: 1\n")),
                 qPrintable(named.out));
        QVERIFY2(named.out.contains(QStringLiteral("\nWarning: Downloading %1README.TXT failed: "
                                                   "there is no such file\n")
                                        .arg(source())),
                 qPrintable(named.out));
        QVERIFY(programmes().contains(QStringLiteral("RFI - Ici")));
        QCOMPARE(readDataFile(m_data.path()).size(), 11u);
        // The kept table stays as it was.
        QCOMPARE(readBytes(m_data.filePath(QStringLiteral("eibi-readme.txt"))),
                 readBytes(tablePath));
    }

    void dryRunWritesNothing()
    {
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
        QVERIFY(removing.lines().last().contains(QStringLiteral("schedules to remove")));
        if (QDate::currentDate() > QDate(2026, 3, 30)) {
            QVERIFY2(removing.lines().contains(QStringLiteral(
                         "Records to write: 0, from 0 rows (dry run: nothing written)")),
                     qPrintable(removing.out));
            QVERIFY2(removing.lines().contains(QStringLiteral("  11  ended before today")),
                     qPrintable(removing.out));
        }
        QCOMPARE(changedNames(before, snapshot(m_data.path())), QStringList());
        QCOMPARE(setting(QStringLiteral("Schedules/Season")), QString());
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // %1: the source
        QTest::newRow("not published")
            << QStringList{QStringLiteral("--season"), QStringLiteral("B26")} << 5
            << "kelvoran-cli: The schedule for season B26 is not published yet at "
               "%1sked-b26.csv; nothing written";
        QTest::newRow("no season") << QStringList{QStringLiteral("--season"), QStringLiteral("C1")}
                                   << 2 << "--season: \"C1\" is no season";
        QTest::newRow("no language")
            << QStringList{QStringLiteral("--languages"), QStringLiteral("de")} << 2
            << "--languages: \"de\" is neither fr nor en";
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Snapshot before = snapshot(m_data.path());
        const CliResult result =
            run(QStringList{QStringLiteral("update"), QStringLiteral("--source"), source()} +
                arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message.arg(source())), qPrintable(result.err));
        QCOMPARE(changedNames(before, snapshot(m_data.path())), QStringList());
    }

    void removeExpired()
    {
        writeDataFile(m_data.path(), {until(QStringLiteral("Ended"), QDate(2025, 12, 31)),
                                      until(QStringLiteral("Ends on the day"), QDate(2026, 1, 1)),
                                      until(QStringLiteral("Ended too"), QDate(2025, 6, 1))});
        const CliResult result = run({QStringLiteral("remove-expired"), QStringLiteral("--before"),
                                      QStringLiteral("2026-01-01")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.lines(),
                 QStringList{QStringLiteral("2 schedules removed (ended before 2026-01-01)")});
        const std::vector<store::ScheduleRecord> left = readDataFile(m_data.path());
        QCOMPARE(left.size(), 1u);
        QCOMPARE(QByteArray(left[0].Station.data(), 15), QByteArray("Ends on the day"));

        const CliResult again = run({QStringLiteral("--json"), QStringLiteral("remove-expired"),
                                     QStringLiteral("--before"), QStringLiteral("2026-01-01")});
        QCOMPARE(again.json().value(QStringLiteral("removed")).toInt(), 0);
        QCOMPARE(run({QStringLiteral("remove-expired"), QStringLiteral("--before"),
                      QStringLiteral("31/12/2025")})
                     .exitCode,
                 2);
    }
};

QTEST_GUILESS_MAIN(TestCliUpdate)
#include "tst_cli_update.moc"
