#pragma once

// Hamlib's rigctld with its dummy receiver (model 1) on a free local port, and
// a fake rigctld that answers as told or never; both on 127.0.0.1 only.

#include <csignal>

#include <QtGlobal>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "radio/RigClient.h"

// A case that needs the real rigctld fails when it is not installed, saying
// what the case would show with it: the test set-up installs it, and a skip
// would pass for a success. Under Wine the test runner names the Linux
// rigctld (scripts/windows/wine-run.sh); a Windows test program started any
// other way has none and skips, saying so. The cases with a fake daemon run
// anyway.
#ifdef Q_OS_WIN
#define SKIP_WITHOUT_RIGCTLD_STEP QSKIP
#define SKIP_WITHOUT_RIGCTLD_WHERE                                                                 \
    "no rigctld named for this Windows run (scripts/windows/wine-run.sh names it): "
#else
#define SKIP_WITHOUT_RIGCTLD_STEP QFAIL
#define SKIP_WITHOUT_RIGCTLD_WHERE                                                                 \
    "rigctld is missing (scripts/install-deps.sh --with-tests installs libhamlib-utils): "
#endif
#define SKIP_WITHOUT_RIGCTLD(what)                                                                 \
    do {                                                                                           \
        if (!testing::RigDaemon::installed())                                                      \
            SKIP_WITHOUT_RIGCTLD_STEP(SKIP_WITHOUT_RIGCTLD_WHERE what);                            \
    } while (false)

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
    // The daemon dies with the test program, even when that crashes or is
    // killed: an orphan would keep its port and every file the test held open.
    // (Under Wine the test runner kills what is left.)
    RigDaemon()
    {
#ifdef Q_OS_LINUX
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    }
    RigDaemon(const RigDaemon&) = delete;
    RigDaemon& operator=(const RigDaemon&) = delete;
    ~RigDaemon()
    {
        kill();
    }

    static bool installed()
    {
#ifdef Q_OS_WIN
        return !qEnvironmentVariableIsEmpty("KELVORAN_RIGCTLD") &&
               !qEnvironmentVariableIsEmpty("KELVORAN_RIG_PIDS");
#else
        return !QStandardPaths::findExecutable(program()).isEmpty();
#endif
    }

    // Starts the dummy receiver (at 145 MHz, FM) and waits until it listens.
    // False when it did not come up. The port is free when chosen but may be
    // taken before rigctld binds it (by another test's daemon, say); that
    // rigctld then exits, and a connection to the port would reach the other
    // daemon: only a listening socket of this very process counts.
    bool start()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = freePort();
            if (!launch())
                return false;
            QDeadlineTimer deadline(10000);
            while (running() && !deadline.hasExpired()) {
                if (listens())
                    return true;
                QTest::qWait(20);
            }
            kill();
        }
        return false;
    }

    void kill()
    {
#ifdef Q_OS_WIN
        if (m_pid.isEmpty())
            return;
        QProcess::startDetached(unixProgram(QStringLiteral("/bin/kill")), {QStringLiteral("-9"), m_pid});
        QDeadlineTimer deadline(5000);
        while (running() && !deadline.hasExpired())
            QTest::qWait(20);
        QFile::remove(unixPath(pidFile()));
        m_pid.clear();
#else
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
#endif
    }

    quint16 port() const
    {
        return m_port;
    }
    radio::Endpoint endpoint() const
    {
        return {.host = QStringLiteral("127.0.0.1"), .port = m_port};
    }

    // Sends `command` from outside, as another program would, and gives the
    // first `lines` lines of the answer. rigctld (Hamlib 4.5) now and then
    // drops a connection that arrives just as another client leaves, before
    // reading a line; a connection that ends without the whole answer is
    // opened again (twice at most).
    QStringList ask(const QByteArray& command, int lines = 1) const
    {
        QStringList answer;
        for (int attempt = 0; attempt < 3; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            answer.clear();
            if (socket.waitForConnected(5000)) {
                socket.write(command + '\n');
                while (answer.size() < lines &&
                       (socket.canReadLine() || socket.waitForReadyRead(5000))) {
                    while (socket.canReadLine() && answer.size() < lines)
                        answer.append(QString::fromLatin1(socket.readLine()).trimmed());
                }
            }
            // Complete, or silent on an open connection: no second try.
            if (answer.size() == lines || socket.state() == QAbstractSocket::ConnectedState)
                break;
        }
        return answer;
    }
    QString frequency() const
    {
        return ask("f").value(0);
    }
    QString mode() const
    {
        return ask("m", 2).value(0);
    }

private:
    QStringList arguments() const
    {
        return {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"),
                QStringLiteral("127.0.0.1"), QStringLiteral("-t"), QString::number(m_port)};
    }

#ifdef Q_OS_WIN
    // Wine runs a Linux program asked for by its Z: path, but gives no handle
    // of it back: the shell that becomes rigctld writes its process number to
    // a file in the folder the test runner named, and the program's state is
    // read from /proc.
    static QString unixProgram(const QString& path)
    {
        return QStringLiteral("Z:") + QString(path).replace(u'/', u'\\');
    }
    static QString unixPath(const QString& path)
    {
        return QStringLiteral("Z:") + path;
    }
    QString pidFile() const
    {
        return qEnvironmentVariable("KELVORAN_RIG_PIDS") + QStringLiteral("/rigctld-%1.pid")
                                                               .arg(m_port);
    }

    bool launch()
    {
        const QString script = QStringLiteral("echo $$ >%1.new && mv %1.new %1 && exec %2 %3 "
                                              "</dev/null >/dev/null 2>&1")
                                   .arg(pidFile(), qEnvironmentVariable("KELVORAN_RIGCTLD"),
                                        arguments().join(u' '));
        if (!QProcess::startDetached(unixProgram(QStringLiteral("/bin/sh")),
                                     {QStringLiteral("-c"), script}))
            return false;
        QFile file(unixPath(pidFile()));
        QDeadlineTimer deadline(10000);
        while (!file.exists() && !deadline.hasExpired())
            QTest::qWait(20);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        m_pid = QString::fromLatin1(file.readAll().trimmed());
        return !m_pid.isEmpty();
    }

    // Alive and not yet reaped counts as running; a zombie does not.
    bool running() const
    {
        if (m_pid.isEmpty())
            return false;
        QFile stat(unixPath(QStringLiteral("/proc/%1/stat").arg(m_pid)));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(") ");
        return end >= 0 && line.mid(end + 2, 1) != "Z";
    }

    // This daemon answers on the port: a frequency, and it is still running
    // afterwards (a rigctld that could not bind the port exits at once).
    bool listens() const
    {
        if (ask("f").value(0).isEmpty())
            return false;
        QTest::qWait(200);
        return running();
    }

    QString m_pid;
#else
    static QString program()
    {
        return QStringLiteral("rigctld");
    }

    bool launch()
    {
        m_process.start(program(), arguments());
        return m_process.waitForStarted(10000);
    }

    bool running() const
    {
        return m_process.state() == QProcess::Running;
    }

    // Whether the started rigctld has a socket listening on 127.0.0.1:m_port:
    // one of its descriptors is a socket whose inode /proc/net/tcp lists in
    // the listening state (0A) at that address.
    bool listens() const
    {
        QFile table(QStringLiteral("/proc/net/tcp"));
        if (!table.open(QIODevice::ReadOnly))
            return false;
        const QByteArray local = QByteArray("0100007F:") +
                                 QByteArray::number(m_port, 16).toUpper().rightJustified(4, '0');
        QSet<QString> inodes;
        table.readLine(); // the heading
        while (!table.atEnd()) {
            const QList<QByteArray> fields = table.readLine().simplified().split(' ');
            if (fields.size() > 9 && fields.at(1) == local && fields.at(3) == "0A")
                inodes.insert(QStringLiteral("socket:[%1]").arg(QString::fromLatin1(fields.at(9))));
        }
        const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(m_process.processId()));
        for (const QFileInfo& descriptor : descriptors.entryInfoList(QDir::Files | QDir::System)) {
            if (inodes.contains(QFileInfo(descriptor.symLinkTarget()).fileName()))
                return true;
        }
        return false;
    }

    QProcess m_process;
#endif
    quint16 m_port = 0;
};

// A fake rigctld: answers each command line with its entry in `replies`
// (by the command's first word), else with `otherwise`; an empty answer is
// never sent, so that the client waits. The first `dropConnections`
// connections are closed at once, as rigctld now and then does.
class FakeRig : public QObject
{
public:
    FakeRig()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("the fake radio cannot listen");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                if (dropConnections > 0) {
                    --dropConnections;
                    socket->abort();
                    socket->deleteLater();
                    continue;
                }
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
    int dropConnections = 0;
    QList<QByteArray> received;

private:
    QTcpServer m_server;
};

} // namespace testing
