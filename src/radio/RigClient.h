#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

namespace radio {

// Where rigctld (or a program speaking its protocol) listens.
struct Endpoint
{
    QString host = QStringLiteral("localhost");
    quint16 port = 4532;

    // "localhost:4532".
    QString text() const;
    // "HOST:PORT" with a port 1..65535 ("127.0.0.1:4532", "[::1]:4532");
    // nullopt for anything else.
    static std::optional<Endpoint> parse(const QString& text);
};

// How long the client waits: 2 s to connect and 2 s for each reply.
struct Timeouts
{
    int connectMs = 2000;
    int replyMs = 2000;
};

// What a request gives: the radio's frequency (and mode and passband when they
// were read), or the error to show the user. A refusal ("RPRT -9") carries
// its code.
struct RigReply
{
    QString error; // empty on success
    int code = 0;  // the negative RPRT code of a refusal, else 0
    qint64 hz = 0;
    QString mode; // empty when not read
    qint64 passband = 0;

    bool ok() const { return error.isEmpty(); }
};

// The frequencies a radio can be on: 1 Hz to 1e12 Hz (a reply outside, NaN or
// an infinity is no frequency).
inline constexpr double MinHz = 1;
inline constexpr double MaxHz = 1e12;

// "9410 kHz", "9410.5 kHz" for a frequency in Hz.
QString khzText(qint64 hz);

// A client of rigctld's protocol over one TCP connection, kept open between
// requests and opened again after a failure. A set command succeeds only on
// "RPRT 0"; a reply line longer than 4096 bytes is an error; the radio's text
// in a message or a mode has its control characters escaped (query::quotedText).
// Requests wait in a queue; each one ends with exactly one finished(). Nothing blocks: the windows
// use it as it is, the command line waits with waitFor().
class RigClient : public QObject
{
    Q_OBJECT

public:
    explicit RigClient(Endpoint endpoint, Timeouts timeouts = {}, QObject* parent = nullptr);
    ~RigClient() override;

    const Endpoint& endpoint() const { return m_endpoint; }
    const Timeouts& timeouts() const { return m_timeouts; }

    // "F <Hz>", then "M AM 0" when `setAm`, then "f": the reply holds the
    // frequency read back.
    void tune(qint64 hz, bool setAm);
    // "f" and "m": the frequency, the mode and the passband.
    void readState();
    // "f" only.
    void readFrequency();

    // True while a request is queued or running.
    bool busy() const { return !m_queue.empty(); }
    // The reply of the last finished request.
    const RigReply& lastReply() const { return m_lastReply; }

Q_SIGNALS:
    void finished(const radio::RigReply& reply);

private:
    enum class Read
    {
        Nothing,   // a set command: its answer is "RPRT n"
        Frequency, // one line
        Mode,      // two lines: the mode and the passband
    };
    struct Step
    {
        QByteArray command;
        Read read = Read::Nothing;
        QString refusal; // "the radio refused 9410 kHz"
    };
    struct Request
    {
        std::vector<Step> steps;
        std::size_t next = 0;
        RigReply reply;
    };

    void enqueue(std::vector<Step> steps);
    void startNext();
    void connectToDaemon();
    void sendStep();
    void readLines();
    void takeLine(const QString& line);
    void stepDone();
    void fail(const QString& error, int code = 0);
    void finishRequest();
    void onConnected();
    void onSocketError();
    void onTimeout();

    Endpoint m_endpoint;
    Timeouts m_timeouts;
    QTcpSocket* m_socket = nullptr;
    QTimer* m_timer = nullptr;
    std::deque<Request> m_queue;
    bool m_running = false;    // the front request has started
    bool m_connecting = false; // ... and waits for the connection
    bool m_fresh = false;      // the connection was opened for it and gave nothing yet
    bool m_retried = false;    // ... and was opened a second time after a drop
    QStringList m_values;      // the value lines of the running step
    RigReply m_lastReply;
};

// Runs one request on a fresh client and waits for its reply (the command
// line): `start` calls one of the request functions, for example
//   waitFor(endpoint, {}, [](RigClient& c) { c.readState(); }).
template <typename Start>
RigReply waitFor(const Endpoint& endpoint, Timeouts timeouts, Start start);

// Waits, in an event loop, until `client` has finished every request; gives
// the last reply.
RigReply waitForReply(RigClient& client);

template <typename Start> RigReply waitFor(const Endpoint& endpoint, Timeouts timeouts, Start start)
{
    RigClient client(endpoint, timeouts);
    start(client);
    return waitForReply(client);
}

} // namespace radio
