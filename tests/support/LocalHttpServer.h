#pragma once

// A small HTTP server on 127.0.0.1 for the download tests, answering each path
// with a canned reply. It runs in a thread of its own, so that it also answers
// a child process that the test waits for.

#include <map>
#include <memory>

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace testing {

struct CannedReply
{
    CannedReply(int status_ = 404, QByteArray body_ = "Not Found", QByteArray location_ = {},
                bool stall_ = false)
        : status(status_), body(std::move(body_)), location(std::move(location_)), stall(stall_)
    {
    }

    int status;
    QByteArray body;
    QByteArray location; // a redirect's target
    bool stall;          // sends the headers and half the body, then nothing
    QByteArray phrase;   // the reason phrase; empty: the usual one
    QByteArray headers;  // further header lines, each ending in "\r\n"
    int dripMs = 0;      // when set, the body goes dripBytes bytes every dripMs
    int dripBytes = 1;
};

class LocalHttpServer
{
public:
    LocalHttpServer()
    {
        m_thread.start();
        m_server = new QTcpServer;
        m_server->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_server,
            [this] {
                m_server->listen(QHostAddress::LocalHost, 0);
                m_port = m_server->serverPort();
                QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
                    while (QTcpSocket* socket = m_server->nextPendingConnection())
                        answer(socket);
                });
            },
            Qt::BlockingQueuedConnection);
    }
    ~LocalHttpServer()
    {
        QMetaObject::invokeMethod(
            m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Answers requests for `path` ("/dx/sked-b25.csv"); any other path gets 404.
    void serve(const QByteArray& path, const CannedReply& reply)
    {
        const QMutexLocker locker(&m_mutex);
        m_replies[path] = reply;
    }
    // "http://127.0.0.1:PORT" followed by `path`.
    QString address(const QString& path = QString()) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    quint16 port() const { return m_port; }
    // How many requests it has answered, or begun to answer.
    int requests() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_requests;
    }

private:
    void answer(QTcpSocket* socket)
    {
        // Requests on one connection are answered in turn (keep-alive).
        const auto read = [this, socket] {
            QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
            qsizetype end = buffer.indexOf("\r\n\r\n");
            while (end >= 0 && !socket->property("stalled").toBool()) {
                const QByteArray path = buffer.split(' ').value(1);
                buffer.remove(0, end + 4);
                end = buffer.indexOf("\r\n\r\n");
                CannedReply reply;
                {
                    const QMutexLocker locker(&m_mutex);
                    ++m_requests;
                    if (const auto found = m_replies.find(path); found != m_replies.end())
                        reply = found->second;
                }
                QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                                  (reply.phrase.isEmpty() ? phrase(reply.status) : reply.phrase) +
                                  "\r\nContent-Type: text/csv\r\n" +
                                  "Content-Length: " + QByteArray::number(reply.body.size()) +
                                  "\r\n" + reply.headers;
                if (!reply.location.isEmpty())
                    head += "Location: " + reply.location + "\r\n";
                if (reply.dripMs > 0) {
                    // The body a few bytes at a time, then nothing more on this connection.
                    socket->write(head + "\r\n");
                    socket->setProperty("stalled", true);
                    auto* drip = new QTimer(socket);
                    auto sent = std::make_shared<qsizetype>(0);
                    QObject::connect(drip, &QTimer::timeout, socket, [socket, drip, sent, reply] {
                        if (*sent >= reply.body.size()) {
                            drip->stop();
                            return;
                        }
                        socket->write(reply.body.mid(*sent, reply.dripBytes));
                        *sent += reply.dripBytes;
                    });
                    drip->start(reply.dripMs);
                } else if (reply.stall) {
                    // Half the body, then nothing more on this connection.
                    socket->write(head + "\r\n");
                    socket->write(reply.body.left(reply.body.size() / 2));
                    socket->flush();
                    socket->setProperty("stalled", true);
                } else {
                    socket->write(head + "\r\n" + reply.body);
                }
            }
            socket->setProperty("request", buffer);
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, read);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            read(); // the request came before the connection above
    }

    static QByteArray phrase(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Error";
        }
    }

    QThread m_thread;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    std::map<QByteArray, CannedReply> m_replies;
    int m_requests = 0;
};

} // namespace testing
