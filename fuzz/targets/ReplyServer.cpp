/*
 * Serves canned replies over TCP on the loopback address, at a port the system picks. A request
 * ends at a blank line for HTTP and at a newline for the line protocol. Each complete request
 * takes the next reply from a single queue that all connections share. When the queue is empty,
 * the connection is closed. An HTTP connection closes after one reply, while a line connection
 * closes once the client stays silent for SilenceMs. Unfinished request text is kept on the socket
 * between reads.
 */
#include "ReplyServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include "FuzzSupport.h"

namespace fuzz {

namespace {

// How long a radio's client may stay silent after a reply before the
// connection is closed: a reply the client waits on the rest of ends then.
constexpr int SilenceMs = 30;
// The longest request taken.
constexpr qint64 MaxRequest = 64 * 1024;

} // namespace

ReplyServer::ReplyServer(Protocol protocol, QList<QByteArray> replies)
    : m_protocol(protocol), m_replies(replies.begin(), replies.end())
{
    // Port 0 lets the system choose a free port.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        propertyFailed("reply server", m_server.errorString());
    connect(&m_server, &QTcpServer::newConnection, this, &ReplyServer::onNewConnection);
}

void ReplyServer::onNewConnection()
{
    // Drains every pending connection, not only the one that raised the signal.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // Parented to the socket, so it dies with it and findChild can reach it later.
        auto* silence = new QTimer(socket);
        silence->setSingleShot(true);
        connect(silence, &QTimer::timeout, socket, &QTcpSocket::disconnectFromHost);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ReplyServer::onReadyRead(QTcpSocket* socket)
{
    // The only QTimer child is the silence timer made when the connection arrived.
    auto* silence = socket->findChild<QTimer*>();
    const QByteArray end = m_protocol == Protocol::Http ? QByteArray("\r\n\r\n") : "\n";
    // Text left from earlier reads goes first, so a request split across reads still matches its
    // end marker.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    qsizetype at = 0;
    while ((at = request.indexOf(end)) >= 0) {
        request.remove(0, at + end.size());
        if (m_replies.empty()) {
            socket->disconnectFromHost();
            return;
        }
        socket->write(m_replies.front());
        m_replies.pop_front();
        if (m_protocol == Protocol::Http) {
            socket->disconnectFromHost();
            return;
        }
        // Restarted after each reply, so the connection closes SilenceMs after the last one.
        silence->start(SilenceMs);
    }
    // An unfinished request over 64 KiB is dropped by closing the connection.
    if (request.size() > MaxRequest) {
        socket->disconnectFromHost();
        return;
    }
    socket->setProperty("request", request);
}

} // namespace fuzz
