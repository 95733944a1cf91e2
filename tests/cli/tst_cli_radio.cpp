// kelvoran-cli tune and radio, run as a separate process against Hamlib's
// dummy receiver and a fake daemon served by this test's event loop.

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include "support/CliProcess.h"
#include "support/RigDaemon.h"
#include "support/TestSupport.h"

using testing::CliResult;
using testing::FakeRig;
using testing::RigDaemon;

class TestCliRadio : public QObject
{
    Q_OBJECT

private:
    RigDaemon m_daemon;
    QTemporaryDir m_data;
    QTemporaryDir m_home;

    CliResult run(const QStringList& arguments) const
    {
        const CliResult result = testing::runCliServing(
            QStringList{QStringLiteral("--data-dir"), m_data.path()} + arguments, m_home.path());
        if (result.crashed)
            qFatal("kelvoran-cli did not finish");
        return result;
    }

    QString radioOption() const { return m_daemon.endpoint().text(); }

private Q_SLOTS:
    void initTestCase()
    {
        if (!RigDaemon::installed())
            QSKIP("rigctld is missing (scripts/install-deps.sh installs libhamlib-utils)");
        QVERIFY2(m_daemon.start(), "rigctld did not start");
        // On every day of every year, so that "today" holds it whenever the test runs.
        testing::writeDataFile(
            m_data.path(), {testing::makeRecord(QStringLiteral("Radio Alpha"), 1, QDate(2000, 1, 1),
                                                QDate(2099, 12, 31), testing::AllDays, 9410,
                                                QStringLiteral("07:00"), QStringLiteral("09:00"),
                                                QStringLiteral("Morning news"))});
    }

    void init() { QCOMPARE(m_daemon.ask("M FM 0").value(0), QStringLiteral("RPRT 0")); }

    void tune_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("hz");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("out");
        QTest::newRow("AM") << QStringList{QStringLiteral("9410")} << "9410000"
                            << "AM"
                            << "The radio is on 9410 kHz.\n";
        QTest::newRow("--no-mode")
            << QStringList{QStringLiteral("6070"), QStringLiteral("--no-mode")} << "6070000"
            << "FM"
            << "The radio is on 6070 kHz.\n";
        QTest::newRow("a fraction, in the locale's form")
            << QStringList{QStringLiteral("15770,5")} << "15770500"
            << "AM"
            << "The radio is on 15770.5 kHz.\n";
    }
    void tune()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, hz);
        QFETCH(QString, mode);
        QFETCH(QString, out);
        const CliResult result =
            run(QStringList{QStringLiteral("tune"), QStringLiteral("--radio"), radioOption()} +
                arguments);
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, out);
        QCOMPARE(m_daemon.frequency(), hz);
        QCOMPARE(m_daemon.mode(), mode);
    }

    void tuneJson()
    {
        const CliResult result =
            run({QStringLiteral("--json"), QStringLiteral("tune"), QStringLiteral("9410"),
                 QStringLiteral("--radio"), radioOption()});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.json().value(QStringLiteral("hz")).toInteger(), 9410000);
        QCOMPARE(result.json().value(QStringLiteral("khz")).toDouble(), 9410.0);
    }

    void radio()
    {
        QCOMPARE(m_daemon.ask("F 9410000").value(0), QStringLiteral("RPRT 0"));
        const CliResult text =
            run({QStringLiteral("radio"), QStringLiteral("--radio"), radioOption()});
        QCOMPARE(text.exitCode, 0);
        const QStringList lines = text.out.split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("Frequency: 9410 kHz"));
        QVERIFY2(lines.value(1).startsWith(QStringLiteral("Mode: FM (passband ")),
                 qPrintable(text.out));
        QCOMPARE(lines.value(2), QString());
        QVERIFY2(lines.value(3).contains(QStringLiteral("Radio Alpha")), qPrintable(text.out));

        const CliResult json = run({QStringLiteral("radio"), QStringLiteral("--radio"),
                                    radioOption(), QStringLiteral("--json")});
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(json.json().value(QStringLiteral("hz")).toInteger(), 9410000);
        QCOMPARE(json.json().value(QStringLiteral("mode")).toString(), QStringLiteral("FM"));
        QVERIFY(json.json().value(QStringLiteral("passband")).toInteger() > 0);
        const QJsonArray found = json.json().value(QStringLiteral("lines")).toArray();
        QCOMPARE(found.size(), 1);
        QVERIFY(found.at(0).toString().startsWith(lines.value(3))); // with its trailing blanks

        // The dummy's 145 MHz is on no schedule.
        QCOMPARE(m_daemon.ask("F 145000000").value(0), QStringLiteral("RPRT 0"));
        const CliResult none = run({QStringLiteral("--json"), QStringLiteral("radio"),
                                    QStringLiteral("--radio"), radioOption()});
        QCOMPARE(none.json().value(QStringLiteral("lines")).toArray().size(), 0);
    }

    // Exit code 6 with the radio's error; 2 for what the command cannot read.
    void errors_data()
    {
        QTest::addColumn<QString>("server"); // "none", "refusing" or "" (the dummy)
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err"); // %1: the address
        QTest::newRow("tune, no daemon")
            << "none" << QStringList{QStringLiteral("tune"), QStringLiteral("9410")} << 6
            << "no radio at %1 (connection refused)\n";
        QTest::newRow("radio, no daemon") << "none" << QStringList{QStringLiteral("radio")} << 6
                                          << "no radio at %1 (connection refused)\n";
        QTest::newRow("frequency refused")
            << "refusing" << QStringList{QStringLiteral("tune"), QStringLiteral("9410")} << 6
            << "the radio refused 9410 kHz (RPRT -9)\n";
        QTest::newRow("no frequency")
            << "" << QStringList{QStringLiteral("tune"), QStringLiteral("abc")} << 2
            << "kelvoran-cli: KHZ: \"abc\" is no frequency in kHz\n";
        QTest::newRow("no port") << "" << QStringList{QStringLiteral("radio")} << 2
                                 << "kelvoran-cli: option --radio: \"localhost\" is not HOST:PORT "
                                    "with a port 1..65535\n";
    }
    void errors()
    {
        QFETCH(QString, server);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        FakeRig fake;
        fake.replies.insert("F", "RPRT -9\n");
        radio::Endpoint endpoint = server == u"refusing" ? fake.endpoint() : m_daemon.endpoint();
        if (server == u"none")
            endpoint.port = testing::freePort();
        const QString option = server.isEmpty() && exitCode == 2 && arguments.first() == u"radio"
                                   ? QStringLiteral("localhost")
                                   : endpoint.text();
        const CliResult result = run(arguments + QStringList{QStringLiteral("--radio"), option});
        QCOMPARE(result.err, err.contains(u"%1") ? err.arg(endpoint.text()) : err);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.out, QString());
    }
};

QTEST_GUILESS_MAIN(TestCliRadio)
#include "tst_cli_radio.moc"
