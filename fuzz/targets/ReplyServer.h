#pragma once

#include <deque>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace fuzz {

// A server on 127.0.0.1, in this process and this thread, that answers each
// request with the next of its canned replies, byte for byte as given: for
// the download, an HTTP request (up to its blank line) gets one reply and the
// connection is closed; for the radio, each command line gets one reply on a
// connection kept open, which is closed when no reply is left or when the
// client stays silent for a moment after a reply. It serves while an event
// loop of this thread runs (the download's fetch(), the radio's waitFor()).
class ReplyServer : public QObject
{
    Q_OBJECT

public:
    enum class Protocol
    {
        Http,  // a request ends with "\r\n\r\n"; one reply per connection
        Lines, // a request ends with "\n"; the connection stays open
    };

    ReplyServer(Protocol protocol, QList<QByteArray> replies);

    quint16 port() const { return m_server.serverPort(); }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);

    QTcpServer m_server;
    Protocol m_protocol;
    std::deque<QByteArray> m_replies;
};

} // namespace fuzz
