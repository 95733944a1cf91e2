// The tune round trip against Hamlib's dummy receiver: "F <Hz>" and the
// read-back "f" on one kept connection, as a window's tune runs it.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/prctl.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "Bench.h"
#include "radio/RigClient.h"

namespace bench {

namespace {

constexpr int Tunes = 200;

// Starts rigctld -m 1 on a free local port; 0 when it did not come up.
quint16 startDummy(QProcess& daemon)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        port = probe.serverPort();
    }
    daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }); // no orphan
    daemon.start(QStringLiteral("rigctld"),
                 {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("-t"), QString::number(port)});
    if (!daemon.waitForStarted(3000))
        return 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(200))
            return port;
        QThread::msleep(50);
    }
    return 0;
}

// Median and slowest of `count` tunes (µs), each awaited before the next.
void measureTunes(radio::RigClient& client, bool setAm)
{
    std::vector<qint64> micros;
    micros.reserve(Tunes);
    for (int i = 0; i < Tunes; ++i) {
        QElapsedTimer timer;
        timer.start();
        client.tune(9000000 + qint64{i % 100} * 5000, setAm);
        const radio::RigReply reply = radio::waitForReply(client);
        micros.push_back(timer.nsecsElapsed() / 1000);
        if (!reply.ok()) {
            std::printf("  failed: %s\n", qPrintable(reply.error));
            return;
        }
    }
    std::sort(micros.begin(), micros.end());
    std::printf("  tune %-18s median %6.2f ms, slowest %6.2f ms (%d tunes)\n",
                setAm ? "F + M AM + f:" : "F + f:", static_cast<double>(micros[Tunes / 2]) / 1000.0,
                static_cast<double>(micros.back()) / 1000.0, Tunes);
}

void radioBench()
{
    if (QStandardPaths::findExecutable(QStringLiteral("rigctld")).isEmpty()) {
        std::printf("  skipped: rigctld is missing (libhamlib-utils)\n");
        return;
    }
    std::unique_ptr<QCoreApplication> app;
    static int argc = 1;
    static char name[] = "kelvoran-bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    QProcess daemon;
    const quint16 port = startDummy(daemon);
    if (port == 0) {
        std::printf("  skipped: rigctld did not start\n");
        return;
    }
    {
        radio::RigClient client({.host = QStringLiteral("127.0.0.1"), .port = port});
        // The first tune opens the connection; it is not counted.
        client.readFrequency();
        radio::waitForReply(client);
        measureTunes(client, false);
        measureTunes(client, true);
    }
    daemon.kill();
    daemon.waitForFinished(3000);
}

const Registration registerRadio{"radio tune round trip (rigctld -m 1)", radioBench};

} // namespace

} // namespace bench
