// The rigctld client against Hamlib's dummy receiver, and against a fake
// daemon for the refusals, the extra lines and the silence.

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "radio/RigClient.h"
#include "support/RigDaemon.h"

using radio::RigClient;
using radio::RigReply;
using testing::FakeRig;
using testing::RigDaemon;

namespace {

// Short waits where a silent daemon is waited out, so that it costs a
// fraction of a second; ample ones wherever an answer is expected, which
// rigctld and the fake give at once but a busy machine may keep waiting.
constexpr radio::Timeouts Short{.connectMs = 500, .replyMs = 300};
constexpr radio::Timeouts Ample{.connectMs = 5000, .replyMs = 5000};

RigReply tune(const radio::Endpoint& endpoint, qint64 hz, bool setAm,
              radio::Timeouts timeouts = Ample)
{
    return radio::waitFor(endpoint, timeouts, [&](RigClient& c) { c.tune(hz, setAm); });
}

RigReply readState(const radio::Endpoint& endpoint, radio::Timeouts timeouts = Ample)
{
    return radio::waitFor(endpoint, timeouts, [](RigClient& c) { c.readState(); });
}

} // namespace

class TestRigClient : public QObject
{
    Q_OBJECT

private:
    RigDaemon m_daemon;

private Q_SLOTS:
    // The real daemon for the cases that need it; the others use a fake one.
    void initTestCase()
    {
        if (RigDaemon::installed())
            QVERIFY2(m_daemon.start(), "rigctld did not start");
    }

    void tunesTheDaemon_data()
    {
        QTest::addColumn<qint64>("hz");
        QTest::addColumn<bool>("setAm");
        QTest::addColumn<QString>("mode");
        QTest::newRow("9410 kHz in AM") << qint64{9410000} << true << "AM";
        QTest::newRow("mode left as it is") << qint64{6070000} << false << "FM";
        QTest::newRow("a fraction of a kHz") << qint64{15770500} << true << "AM";
    }
    void tunesTheDaemon()
    {
        QFETCH(qint64, hz);
        QFETCH(bool, setAm);
        QFETCH(QString, mode);
        SKIP_WITHOUT_RIGCTLD("tuning Hamlib's dummy receiver");
        QCOMPARE(m_daemon.ask("M FM 0").value(0), QStringLiteral("RPRT 0"));

        const RigReply reply = tune(m_daemon.endpoint(), hz, setAm);
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        QCOMPARE(reply.hz, hz); // read back with "f"
        QCOMPARE(m_daemon.frequency(), QString::number(hz));
        QCOMPARE(m_daemon.mode(), mode);

        const RigReply state = readState(m_daemon.endpoint());
        QVERIFY2(state.ok(), qPrintable(state.error));
        QCOMPARE(state.hz, hz);
        QCOMPARE(state.mode, mode);
        QVERIFY(state.passband > 0);
    }

    // Requests wait their turn on one connection; each ends with one signal.
    void queuedRequestsEachFinish()
    {
        SKIP_WITHOUT_RIGCTLD("queued requests on one connection to Hamlib's dummy receiver");
        RigClient client(m_daemon.endpoint(), Ample);
        QSignalSpy finished(&client, &RigClient::finished);
        client.tune(7300000, true);
        client.readFrequency();
        client.tune(11700000, false);
        client.readState();
        QCOMPARE(finished.count(), 0); // nothing comes back inside the calls
        QTRY_COMPARE(finished.count(), 4);
        const QList<qint64> frequencies{7300000, 7300000, 11700000, 11700000};
        for (int i = 0; i < 4; ++i) {
            const auto reply = finished.at(i).at(0).value<RigReply>();
            QVERIFY2(reply.ok(), qPrintable(reply.error));
            QCOMPARE(reply.hz, frequencies.at(i));
        }
        QVERIFY(!client.busy());
    }

    void errors_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error"); // %1 stands for the fake's address
        QTest::addColumn<int>("code");
        QTest::newRow("the frequency refused") << QByteArray("F") << QByteArray("RPRT -9\n")
                                               << "the radio refused 9410 kHz (RPRT -9)" << -9;
        QTest::newRow("the mode refused") << QByteArray("M") << QByteArray("RPRT -1\n")
                                          << "the radio refused the AM mode (RPRT -1)" << -1;
        QTest::newRow("the read-back refused")
            << QByteArray("f") << QByteArray("RPRT -11\n")
            << "the radio did not give its frequency (RPRT -11)" << -11;
        QTest::newRow("no number for a frequency") << QByteArray("f") << QByteArray("VFOA\n")
                                                   << "the radio gave no frequency (\"VFOA\")" << 0;
        QTest::newRow("silence") << QByteArray("M") << QByteArray()
                                 << "the radio at %1 did not answer within 0.3 s" << 0;
        // A frequency is a finite number of 1 Hz to 1e12 Hz.
        const QString noFrequency = u"the radio gave no frequency (\"%1\")"_qs;
        for (const char* reply : {"nan", "-nan", "inf", "0", "0.4", "-9410000", "1e13"}) {
            QTest::addRow("frequency %s", reply)
                << QByteArray("f") << QByteArray(reply) + '\n'
                << noFrequency.arg(QString::fromLatin1(reply)) << 0;
        }
        // The radio's text never reaches a terminal or a window raw.
        QTest::newRow("an escape sequence retitling the terminal")
            << QByteArray("f") << QByteArray("\x1b]0;owned\x07\n")
            << noFrequency.arg(u"\\x1b]0;owned\\x07"_qs) << 0;
        QTest::newRow("NUL bytes") << QByteArray("f") << QByteArray("9410\0\0\n", 7)
                                   << noFrequency.arg(u"9410\\x00\\x00"_qs) << 0;
        QTest::newRow("a line of 5000 bytes") << QByteArray("f") << QByteArray(5000, '9') + '\n'
                                              << "the radio's reply is too long" << 0;
        QTest::newRow("5000 bytes and no line end")
            << QByteArray("f") << QByteArray(5000, '9') << "the radio's reply is too long" << 0;
        // A set command succeeds on "RPRT 0" only; "RPRT -n" is the radio's error n.
        QTest::newRow("RPRT x") << QByteArray("F") << QByteArray("RPRT x\n")
                                << "the radio answered \"RPRT x\"" << 0;
        QTest::newRow("RPRT 7") << QByteArray("F") << QByteArray("RPRT 7\n")
                                << "the radio answered \"RPRT 7\"" << 0;
        QTest::newRow("RPRT beyond an int") << QByteArray("M") << QByteArray("RPRT -99999999999\n")
                                            << "the radio answered \"RPRT -99999999999\"" << 0;
        QTest::newRow("RPRT -0") << QByteArray("M") << QByteArray("RPRT -0\n")
                                 << "the radio answered \"RPRT -0\"" << 0;
        QTest::newRow("RPRT with an escape") << QByteArray("F") << QByteArray("RPRT \x1b[2J\n")
                                             << "the radio answered \"RPRT \\x1b[2J\"" << 0;
    }
    void errors()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        QFETCH(int, code);
        // Nothing besides the reply: no warning of Qt's ("device not open").
        QTest::failOnWarning(QRegularExpression(u".*"_qs));
        FakeRig fake;
        fake.otherwise = "RPRT 0\n";
        fake.replies.insert("f", "9410000\n");
        fake.replies.insert(command, answer);

        const RigReply reply =
            tune(fake.endpoint(), 9410000, true, answer.isEmpty() ? Short : Ample);
        QCOMPARE(reply.error, error.contains(u"%1") ? error.arg(fake.endpoint().text()) : error);
        QCOMPARE(reply.code, code);
    }

    // The mode is shown as the radio gave it, its control characters escaped.
    void hostileModeIsEscaped()
    {
        FakeRig fake;
        fake.replies.insert("f", "9410000\n");
        fake.replies.insert("m", QByteArray("A\x1b]0;x\x07M\0\n6000\n", 15));
        const RigReply reply = readState(fake.endpoint());
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        QCOMPARE(reply.mode, u"A\\x1b]0;x\\x07M\\x00"_qs);
        QCOMPARE(reply.passband, 6000);
    }

    // After a refusal the next request runs on the same connection; after
    // silence on a fresh one.
    void nextRequestAfterAnError()
    {
        FakeRig fake;
        fake.otherwise = "RPRT 0\n";
        fake.replies.insert("f", "9410000\n");
        fake.replies.insert("F", "RPRT -9\n");
        RigClient client(fake.endpoint(), Ample);
        client.tune(9410000, false);
        QCOMPARE(radio::waitForReply(client).code, -9);
        client.readFrequency();
        const RigReply reply = radio::waitForReply(client);
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        QCOMPARE(reply.hz, 9410000);
    }

    // A connection dropped before any answer is opened once more; a second
    // drop is an error. A connection that has answered is not opened again.
    void droppedConnection_data()
    {
        QTest::addColumn<int>("drops");
        QTest::addColumn<QString>("error"); // %1 stands for the fake's address
        QTest::newRow("dropped once") << 1 << "";
        QTest::newRow("dropped twice") << 2 << "the radio at %1 closed the connection";
    }
    void droppedConnection()
    {
        QFETCH(int, drops);
        QFETCH(QString, error);
        FakeRig fake;
        fake.otherwise = "RPRT 0\n";
        fake.replies.insert("f", "9410000\n");
        fake.dropConnections = drops;
        const RigReply reply = tune(fake.endpoint(), 9410000, true);
        QCOMPARE(reply.error, error.arg(fake.endpoint().text()));
        const QList<QByteArray> sent =
            error.isEmpty() ? QList<QByteArray>{"F 9410000", "M AM 0", "f"} : QList<QByteArray>{};
        QCOMPARE(fake.received, sent);
    }

    // Lines some daemons add: the long form, a "RPRT 0" after a value, a
    // greeting before the answer.
    void extraLinesAreTolerated()
    {
        FakeRig fake;
        fake.replies.insert("F", "Set frequency\nRPRT 0\n");
        fake.replies.insert("M", "RPRT 0\n");
        fake.replies.insert("f", "Frequency: 9410000\nRPRT 0\n");
        fake.replies.insert("m", "Mode: AM\nPassband: 6000\nRPRT 0\n");
        RigClient client(fake.endpoint(), Ample);
        client.tune(9410000, true);
        client.readState();
        client.readState();
        const RigReply reply = radio::waitForReply(client);
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        QCOMPARE(reply.hz, 9410000);
        QCOMPARE(reply.mode, QStringLiteral("AM"));
        QCOMPARE(reply.passband, 6000);
        QCOMPARE(fake.received,
                 (QList<QByteArray>{"F 9410000", "M AM 0", "f", "f", "m", "f", "m"}));
    }

    void noDaemon()
    {
        const radio::Endpoint nobody{.host = QStringLiteral("localhost"),
                                     .port = testing::freePort()};
        const RigReply reply = readState(nobody);
        QCOMPARE(reply.error,
                 QStringLiteral("no radio at localhost:%1 (connection refused)").arg(nobody.port));
    }

    // The daemon killed between two requests: the next request ends with an
    // error naming the radio, and the one after it too (nothing hangs).
    void daemonKilledMidSession()
    {
        SKIP_WITHOUT_RIGCTLD("a real daemon killed between two requests");
        RigDaemon daemon;
        QVERIFY(daemon.start());
        RigClient client(daemon.endpoint(), Ample);
        client.readFrequency();
        QVERIFY(radio::waitForReply(client).ok());
        daemon.kill();
        client.tune(9410000, true);
        const RigReply lost = radio::waitForReply(client);
        QVERIFY(!lost.ok());
        QVERIFY2(lost.error.contains(daemon.endpoint().text()), qPrintable(lost.error));
        client.readFrequency();
        QCOMPARE(
            radio::waitForReply(client).error,
            QStringLiteral("no radio at %1 (connection refused)").arg(daemon.endpoint().text()));
        QVERIFY(!client.busy());
    }

    void endpoints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host"); // empty: refused
        QTest::addColumn<int>("port");
        QTest::newRow("name") << "localhost:4532"
                              << "localhost" << 4532;
        QTest::newRow("IPv4") << "127.0.0.1:7356"
                              << "127.0.0.1" << 7356;
        QTest::newRow("IPv6 in brackets") << "[::1]:4532"
                                          << "::1" << 4532;
        QTest::newRow("no port") << "localhost"
                                 << "" << 0;
        QTest::newRow("port 0") << "localhost:0"
                                << "" << 0;
        QTest::newRow("port too large") << "localhost:65536"
                                        << "" << 0;
        QTest::newRow("no host") << ":4532"
                                 << "" << 0;
        QTest::newRow("port not a number") << "localhost:radio"
                                           << "" << 0;
    }
    void endpoints()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        const std::optional<radio::Endpoint> endpoint = radio::Endpoint::parse(text);
        QCOMPARE(endpoint.has_value(), !host.isEmpty());
        if (endpoint) {
            QCOMPARE(endpoint->host, host);
            QCOMPARE(endpoint->port, port);
            QCOMPARE(endpoint->text(), text);
        }
    }

    void khzTexts()
    {
        QCOMPARE(radio::khzText(9410000), QStringLiteral("9410 kHz"));
        QCOMPARE(radio::khzText(9410500), QStringLiteral("9410.5 kHz"));
        QCOMPARE(radio::khzText(145000000), QStringLiteral("145000 kHz"));
        QCOMPARE(radio::khzText(1), QStringLiteral("0.001 kHz"));
    }
};

QTEST_GUILESS_MAIN(TestRigClient)
#include "tst_rigclient.moc"
