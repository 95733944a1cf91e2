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

// Runs kelvoran-cli as a child process through run(), always against the data folder m_data, which
// holds one record for Radio Alpha on 9410 kHz. The tune and radio cases need the real rigctld in
// m_daemon and skip without it; the errors cases talk to a FakeRig or to a port where nothing
// listens.
class TestCliRadio : public QObject
{
    Q_OBJECT

private:
    // Started in initTestCase only when RigDaemon::installed() is true; the cases that use it skip
    // through SKIP_WITHOUT_RIGCTLD otherwise.
    RigDaemon m_daemon;
    QTemporaryDir m_data;
    // Given to every run as the child's home folder, so the child reads no settings from the real
    // home.
    QTemporaryDir m_home;

    CliResult run(const QStringList& arguments) const
    {
        // Every call puts --data-dir first, so each case's own arguments (including a leading
        // --json) follow it.
        const CliResult result = testing::runCliServing(
            QStringList{QStringLiteral("--data-dir"), m_data.path()} + arguments, m_home.path());
        // qFatal ends the whole test binary, because no later comparison means anything once the
        // child did not finish.
        if (result.crashed)
            qFatal("kelvoran-cli did not finish");
        return result;
    }

    // The daemon's address in the HOST:PORT form that --radio accepts.
    QString radioOption() const { return m_daemon.endpoint().text(); }

private Q_SLOTS:
    // The real daemon for the cases that need it; the others use a fake one
    // or none.
    void initTestCase()
    {
        if (RigDaemon::installed())
            QVERIFY2(m_daemon.start(), "rigctld did not start");
        // On every day of every year, so that "today" holds it whenever the test runs.
        testing::writeDataFile(
            m_data.path(), {testing::makeRecord(QStringLiteral("Radio Alpha"), 1, QDate(2000, 1, 1),
                                                QDate(2099, 12, 31), testing::AllDays, 9410,
                                                QStringLiteral("07:00"), QStringLiteral("09:00"),
                                                QStringLiteral("Morning news"))});
    }

    void init()
    {
        // Puts the daemon back in FM before each case. The --no-mode row relies on this to prove
        // the mode was left alone, and radio() relies on it to expect "Mode: FM".
        if (RigDaemon::installed())
            QCOMPARE(m_daemon.ask("M FM 0").value(0), QStringLiteral("RPRT 0"));
    }

    // hz is what the daemon reports after the tune, that is kHz times 1000: 9410 gives 9410000.
    // "15770,5" uses a comma as the decimal mark and gives 15770500.
    void tune_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("hz");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("out");
        QTest::newRow("AM") << QStringList{QStringLiteral("9410")} << "9410000"
                            << "AM"
                            << "The radio is on 9410 kHz.\n";
        // With --no-mode the FM set in init survives, where the other rows switch the radio to AM.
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
        // Comes after the QFETCH lines so that each data row is skipped on its own.
        SKIP_WITHOUT_RIGCTLD("tuning Hamlib's dummy receiver");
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
        SKIP_WITHOUT_RIGCTLD("tuning Hamlib's dummy receiver");
        const CliResult result =
            run({QStringLiteral("--json"), QStringLiteral("tune"), QStringLiteral("9410"),
                 QStringLiteral("--radio"), radioOption()});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.json().value(QStringLiteral("hz")).toInteger(), 9410000);
        QCOMPARE(result.json().value(QStringLiteral("khz")).toDouble(), 9410.0);
    }

    void radio()
    {
        SKIP_WITHOUT_RIGCTLD("reading Hamlib's dummy receiver");
        // Sets the dummy straight to 9410000 Hz, the frequency of the record written in
        // initTestCase, so the schedule lookup finds it.
        QCOMPARE(m_daemon.ask("F 9410000").value(0), QStringLiteral("RPRT 0"));
        const CliResult text =
            run({QStringLiteral("radio"), QStringLiteral("--radio"), radioOption()});
        QCOMPARE(text.exitCode, 0);
        // Expected layout: frequency, mode with passband, a blank line, then the matching schedule
        // line.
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

    // Exit code 6 with the radio's error, 2 for what the command cannot read;
    // either way exactly one line on standard error. No daemon is needed: a
    // fake one answers, or none listens.
    void errors_data()
    {
        QTest::addColumn<QByteArray>("command"); // the fake answers it with `answer`
        QTest::addColumn<QByteArray>("answer");  // empty: nobody listens
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err"); // %1: the address
        const QStringList tune{u"tune"_qs, u"9410"_qs};
        QTest::newRow("tune, no daemon")
            << QByteArray() << QByteArray() << tune << 6 << "no radio at %1 (connection refused)\n";
        QTest::newRow("radio, no daemon")
            << QByteArray() << QByteArray() << QStringList{u"radio"_qs} << 6
            << "no radio at %1 (connection refused)\n";
        // "F" is the set-frequency command. Its refusal code appears in the message, and the
        // frequency is shown in kHz.
        QTest::newRow("frequency refused") << QByteArray("F") << QByteArray("RPRT -9\n") << tune
                                           << 6 << "the radio refused 9410 kHz (RPRT -9)\n";
        // "f" reads the frequency back. A reply that is not a number, such as "VFOA" or "nan", is
        // quoted in the error.
        QTest::newRow("no frequency read back") << QByteArray("f") << QByteArray("VFOA\n") << tune
                                                << 6 << "the radio gave no frequency (\"VFOA\")\n";
        QTest::newRow("radio, no frequency")
            << QByteArray("f") << QByteArray("VFOA\n") << QStringList{u"radio"_qs} << 6
            << "the radio gave no frequency (\"VFOA\")\n";
        QTest::newRow("nan read back") << QByteArray("f") << QByteArray("nan\n") << tune << 6
                                       << "the radio gave no frequency (\"nan\")\n";
        QTest::newRow("RPRT 7 for the mode") << QByteArray("M") << QByteArray("RPRT 7\n") << tune
                                             << 6 << "the radio answered \"RPRT 7\"\n";
        // The mode reply holds an escape sequence and a BEL. The command still succeeds, and the
        // checks at the end of errors() make sure the control bytes come out as escaped text.
        QTest::newRow("radio, a mode that retitles the terminal")
            << QByteArray("m") << QByteArray("\x1b]0;owned\x07\n2400\n") << QStringList{u"radio"_qs}
            << 0 << QString();
        QTest::newRow("no frequency")
            << QByteArray() << QByteArray() << QStringList{u"tune"_qs, u"abc"_qs} << 2
            << "kelvoran-cli: KHZ: \"abc\" is no frequency in kHz\n";
        // 0,0004 kHz is 0.4 Hz, which rounds to 0 Hz and is refused like text that is not a
        // number.
        QTest::newRow("rounds to 0 Hz")
            << QByteArray() << QByteArray() << QStringList{u"tune"_qs, u"0,0004"_qs} << 2
            << "kelvoran-cli: KHZ: \"0,0004\" is no frequency in kHz\n";
        // This row's address is swapped for a bare "localhost" in errors(), matched by its data
        // tag.
        QTest::newRow("no port") << QByteArray() << QByteArray() << QStringList{u"radio"_qs} << 2
                                 << "kelvoran-cli: option --radio: \"localhost\" is not HOST:PORT "
                                    "with a port 1..65535\n";
    }
    void errors()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        FakeRig fake;
        // Any command without an entry below gets "RPRT 0". "f" and "m" get a sane frequency and
        // mode with a 6000 Hz passband, so each row breaks just one answer.
        fake.otherwise = "RPRT 0\n";
        fake.replies.insert("f", "9410000\n");
        fake.replies.insert("m", "AM\n6000\n");
        if (!command.isEmpty())
            fake.replies.insert(command, answer);
        radio::Endpoint endpoint = fake.endpoint();
        // An empty command moves the endpoint to a port from testing::freePort, so the connection
        // is refused as the no-daemon rows expect.
        if (command.isEmpty())
            endpoint.port = testing::freePort();
        const QString option = QTest::currentDataTag() == QByteArray("no port")
                                   ? QStringLiteral("localhost")
                                   : endpoint.text();
        const CliResult result = run(arguments + QStringList{QStringLiteral("--radio"), option});
        // %1 becomes the endpoint actually used, including the port replaced above.
        QCOMPARE(result.err, err.contains(u"%1") ? err.arg(endpoint.text()) : err);
        QCOMPARE(result.exitCode, exitCode);
        // A failing command writes nothing on standard output.
        if (exitCode != 0) {
            QCOMPARE(result.out, QString());
        } else {
            // The ESC and BEL bytes appear as the literal text \x1b and \x07, and no raw ESC byte
            // reaches the terminal.
            QVERIFY2(result.out.contains(u"Mode: \\x1b]0;owned\\x07 (passband 2400 Hz)\n"_qs),
                     qPrintable(result.out));
            QVERIFY(!result.out.contains(QChar(0x1b)));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliRadio)
#include "tst_cli_radio.moc"
