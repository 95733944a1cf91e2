/*
 * Runs a dbus-daemon of the test's own, from a configuration it writes into a temporary folder,
 * and hands out named connections to it. installed() tells whether the daemon can be found.
 * start() must succeed before address() or connect() give anything usable. On destruction every
 * named connection is closed, then the daemon is killed.
 */
#pragma once

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <sys/prctl.h>

namespace testing {

// A session bus of the test's own: dbus-daemon with a configuration that
// starts no service of the machine, listening on an abstract socket.
class PrivateBus
{
public:
    PrivateBus()
    {
        // Runs in the child before the daemon starts: the kernel sends SIGKILL when the test
        // process dies, so no daemon outlives a crashed test.
        m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }
    ~PrivateBus()
    {
        // Closes each name connect handed out before the bus under it goes away.
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        // Waits up to 3 s for the killed daemon to end.
        m_daemon.waitForFinished(3000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    static bool installed()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
    }

    bool start()
    {
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                   "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                   "busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                   "<auth>EXTERNAL</auth><policy context=\"default\">"
                   "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        // --nofork keeps the daemon as this QProcess's own child, and --print-address makes it
        // write its address on standard output.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        // Allows 10 s for the start and 10 s for the first output.
        if (!m_daemon.waitForStarted(10000) || !m_daemon.waitForReadyRead(10000))
            return false;
        // Only the first output line is taken as the address, and an empty one counts as failure.
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }

    // The address to hand a program started on this bus
    // (DBUS_SESSION_BUS_ADDRESS).
    QString address() const { return m_address; }

    QDBusConnection connect(const QString& name)
    {
        // The name is kept even if the connection fails, so the destructor still closes it.
        m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace testing
