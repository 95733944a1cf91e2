#pragma once

// Hamlib's rigctld with its dummy receiver (model 1) on a free local port, and
// a fake rigctld that answers as told or never; both on 127.0.0.1 only.

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "radio/RigClient.h"

namespace testing {

// A port nobody listens on right now.
inline quint16 freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port");
    return server.serverPort();
}

class RigDaemon
{
public:
    RigDaemon() = default;
    RigDaemon(const RigDaemon&) = delete;
    RigDaemon& operator=(const RigDaemon&) = delete;
    ~RigDaemon() { kill(); }

    static bool installed() { return !QStandardPaths::findExecutable(program()).isEmpty(); }

    // Starts the dummy receiver (at 145 MHz, FM) and waits until it accepts
    // connections. False when it did not come up.
    bool start()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = freePort();
            m_process.start(program(), {QStringLiteral("-m"), QStringLiteral("1"),
                                        QStringLiteral("-T"), QStringLiteral("127.0.0.1"),
                                        QStringLiteral("-t"), QString::number(m_port)});
            if (!m_process.waitForStarted(3000))
                return false;
            for (int wait = 0; wait < 50; ++wait) {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, m_port);
                if (probe.waitForConnected(200))
                    return true;
                if (m_process.state() != QProcess::Running)
                    break;
                QTest::qWait(50);
            }
            kill();
        }
        return false;
    }

    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    quint16 port() const { return m_port; }
    radio::Endpoint endpoint() const
    {
        return {.host = QStringLiteral("127.0.0.1"), .port = m_port};
    }

    // Sends `command` from outside, as another program would, and gives the
    // first `lines` lines of the answer.
    QStringList ask(const QByteArray& command, int lines = 1) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        QStringList answer;
        if (!socket.waitForConnected(2000))
            return answer;
        socket.write(command + '\n');
        while (answer.size() < lines) {
            if (!socket.canReadLine() && !socket.waitForReadyRead(2000))
                break;
            while (socket.canReadLine() && answer.size() < lines)
                answer.append(QString::fromLatin1(socket.readLine()).trimmed());
        }
        return answer;
    }
    QString frequency() const { return ask("f").value(0); }
    QString mode() const { return ask("m", 2).value(0); }

private:
    static QString program() { return QStringLiteral("rigctld"); }

    QProcess m_process;
    quint16 m_port = 0;
};

// A fake rigctld: answers each command line with its entry in `replies`
// (by the command's first word), else with `otherwise`; an empty answer is
// never sent, so that the client waits.
class FakeRig : public QObject
{
public:
    FakeRig()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("the fake radio cannot listen");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    while (socket->canReadLine()) {
                        const QByteArray line = socket->readLine().trimmed();
                        received.append(line);
                        const QByteArray answer =
                            replies.value(line.split(' ').value(0), otherwise);
                        if (!answer.isEmpty())
                            socket->write(answer);
                    }
                });
            }
        });
    }

    radio::Endpoint endpoint() const
    {
        return {.host = QStringLiteral("127.0.0.1"), .port = m_server.serverPort()};
    }

    QHash<QByteArray, QByteArray> replies;
    QByteArray otherwise;
    QList<QByteArray> received;

private:
    QTcpServer m_server;
};

} // namespace testing
