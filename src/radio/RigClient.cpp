#include "RigClient.h"

#include <algorithm>
#include <cmath>

#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include "query/EntryChecks.h"

namespace radio {

namespace {

// "2 s", "0.3 s".
QString secondsText(int ms)
{
    return QStringLiteral("%1 s").arg(ms / 1000.0);
}

// The longest reply line taken, its line end included.
constexpr qint64 MaxReplyLine = 4096;

// What a "RPRT ..." line reports: 0 for success, a negative code for the
// radio's error; nullopt for any other text ("RPRT x", "RPRT 7").
std::optional<int> reportCode(const QString& line)
{
    if (line == u"RPRT 0")
        return 0;
    const QString code = line.mid(5);
    if (!code.startsWith(u'-') || code.size() < 2 || code.at(1) == u'0')
        return std::nullopt;
    bool ok = false;
    const int number = code.toInt(&ok, 10);
    if (!ok || !std::all_of(code.begin() + 1, code.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return number;
}

} // namespace

QString Endpoint::text() const
{
    const bool ipv6 = host.contains(u':');
    return ipv6 ? QStringLiteral("[%1]:%2").arg(host).arg(port)
                : QStringLiteral("%1:%2").arg(host).arg(port);
}

std::optional<Endpoint> Endpoint::parse(const QString& text)
{
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    if (host.isEmpty() || host.contains(u' '))
        return std::nullopt;
    const QString portText = text.mid(colon + 1);
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    if (!ok || port < 1 || port > 65535 || portText.startsWith(u'+'))
        return std::nullopt;
    return Endpoint{.host = host, .port = static_cast<quint16>(port)};
}

QString khzText(qint64 hz)
{
    if (hz % 1000 == 0)
        return QStringLiteral("%1 kHz").arg(hz / 1000);
    QString number = QString::number(static_cast<double>(hz) / 1000.0, 'f', 3);
    while (number.endsWith(u'0'))
        number.chop(1);
    return number + QStringLiteral(" kHz");
}

RigClient::RigClient(Endpoint endpoint, Timeouts timeouts, QObject* parent)
    : QObject(parent), m_endpoint(std::move(endpoint)), m_timeouts(timeouts),
      m_socket(new QTcpSocket(this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &RigClient::onTimeout);
    connect(m_socket, &QTcpSocket::connected, this, &RigClient::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &RigClient::readLines);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &RigClient::onSocketError);
}

RigClient::~RigClient()
{
    // No signal reaches a half-destroyed client.
    m_socket->disconnect(this);
    m_socket->abort();
}

void RigClient::tune(qint64 hz, bool setAm)
{
    std::vector<Step> steps{{.command = "F " + QByteArray::number(hz),
                             .read = Read::Nothing,
                             .refusal = QStringLiteral("the radio refused %1").arg(khzText(hz))}};
    if (setAm)
        steps.push_back({.command = "M AM 0",
                         .read = Read::Nothing,
                         .refusal = QStringLiteral("the radio refused the AM mode")});
    steps.push_back({.command = "f",
                     .read = Read::Frequency,
                     .refusal = QStringLiteral("the radio did not give its frequency")});
    enqueue(std::move(steps));
}

void RigClient::readState()
{
    enqueue({{.command = "f",
              .read = Read::Frequency,
              .refusal = QStringLiteral("the radio did not give its frequency")},
             {.command = "m",
              .read = Read::Mode,
              .refusal = QStringLiteral("the radio did not give its mode")}});
}

void RigClient::readFrequency()
{
    enqueue({{.command = "f",
              .read = Read::Frequency,
              .refusal = QStringLiteral("the radio did not give its frequency")}});
}

void RigClient::enqueue(std::vector<Step> steps)
{
    m_queue.push_back({.steps = std::move(steps), .next = 0, .reply = {}});
    // Started from the event loop, so that finished() never comes from inside
    // the call that asked.
    if (m_queue.size() == 1)
        QTimer::singleShot(0, this, &RigClient::startNext);
}

void RigClient::startNext()
{
    if (m_running || m_queue.empty())
        return;
    m_running = true;
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        sendStep();
        return;
    }
    m_retried = false;
    connectToDaemon();
}

void RigClient::connectToDaemon()
{
    m_socket->abort();
    m_connecting = true;
    m_fresh = true;
    m_timer->start(m_timeouts.connectMs);
    m_socket->connectToHost(m_endpoint.host, m_endpoint.port);
}

void RigClient::onConnected()
{
    m_connecting = false;
    if (m_running)
        sendStep();
}

void RigClient::sendStep()
{
    // What an earlier reply left over (extra lines some daemons send) is not
    // the answer to this command.
    m_socket->readAll();
    m_values.clear();
    const Step& step = m_queue.front().steps[m_queue.front().next];
    m_timer->start(m_timeouts.replyMs);
    m_socket->write(step.command + '\n');
}

void RigClient::readLines()
{
    if (m_socket->bytesAvailable() > 0)
        m_fresh = false;
    while (m_running && m_socket->canReadLine()) {
        const QByteArray raw = m_socket->readLine(MaxReplyLine + 1);
        if (raw.size() > MaxReplyLine || !raw.endsWith('\n')) {
            fail(QStringLiteral("the radio's reply is too long"));
            return;
        }
        const QString line = QString::fromLatin1(raw).trimmed();
        if (!line.isEmpty())
            takeLine(line);
    }
    // A line without its end that is already too long is not waited for.
    if (m_running && m_socket->bytesAvailable() > MaxReplyLine) {
        fail(QStringLiteral("the radio's reply is too long"));
        return;
    }
    if (!m_running && m_socket->isOpen())
        m_socket->readAll();
}

void RigClient::takeLine(const QString& line)
{
    const Step& step = m_queue.front().steps[m_queue.front().next];
    if (line.startsWith(QStringLiteral("RPRT "))) {
        const std::optional<int> code = reportCode(line);
        if (!code) {
            fail(QStringLiteral("the radio answered \"%1\"").arg(query::quotedText(line)));
            return;
        }
        if (*code < 0) {
            fail(QStringLiteral("%1 (RPRT %2)").arg(step.refusal).arg(*code), *code);
            return;
        }
        // "RPRT 0" ends a set command; after a value some daemons add it.
        if (step.read == Read::Nothing)
            stepDone();
        return;
    }
    // A line a set command does not expect is an extra one.
    if (step.read == Read::Nothing)
        return;
    // The long form "Frequency: 9410000" gives its value after the colon.
    const qsizetype colon = line.indexOf(u':');
    m_values.append(colon >= 0 ? line.mid(colon + 1).trimmed() : line);
    const qsizetype wanted = step.read == Read::Mode ? 2 : 1;
    if (m_values.size() >= wanted)
        stepDone();
}

void RigClient::stepDone()
{
    Request& request = m_queue.front();
    const Step& step = request.steps[request.next];
    if (step.read == Read::Frequency) {
        bool ok = false;
        // Some programs give the frequency with a fraction ("9410000.000000").
        const double hz = m_values.value(0).toDouble(&ok);
        if (!ok || !std::isfinite(hz) || hz < MinHz || hz > MaxHz) {
            fail(QStringLiteral("the radio gave no frequency (\"%1\")")
                     .arg(query::quotedText(m_values.value(0))));
            return;
        }
        request.reply.hz = qRound64(hz);
    } else if (step.read == Read::Mode) {
        // Shown as it came, but never a control character.
        request.reply.mode = query::quotedText(m_values.value(0));
        request.reply.passband = m_values.value(1).toLongLong();
    }
    ++request.next;
    if (request.next < request.steps.size())
        sendStep();
    else
        finishRequest();
}

void RigClient::fail(const QString& error, int code)
{
    RigReply& reply = m_queue.front().reply;
    reply = RigReply();
    reply.error = error;
    reply.code = code;
    m_running = false;
    m_connecting = false;
    // After a refusal the connection is sound; after anything else it starts afresh.
    if (code == 0)
        m_socket->abort();
    finishRequest();
}

void RigClient::finishRequest()
{
    m_timer->stop();
    m_running = false;
    m_lastReply = m_queue.front().reply;
    m_queue.pop_front();
    const QPointer<RigClient> self(this);
    Q_EMIT finished(m_lastReply);
    if (self && !m_queue.empty())
        QTimer::singleShot(0, this, &RigClient::startNext);
}

void RigClient::onSocketError()
{
    if (!m_running)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    if (m_connecting) {
        const QString reason =
            error == QAbstractSocket::ConnectionRefusedError ? QStringLiteral("connection refused")
            : error == QAbstractSocket::HostNotFoundError    ? QStringLiteral("host not found")
                                                             : m_socket->errorString();
        fail(QStringLiteral("no radio at %1 (%2)").arg(m_endpoint.text(), reason));
    } else if (error == QAbstractSocket::RemoteHostClosedError && m_fresh && !m_retried) {
        // rigctld (Hamlib 4.5) now and then drops a connection that arrives
        // just as another client leaves, before reading a line: the request
        // runs again, once, on a new connection (opened from the event loop,
        // not inside the socket's own error signal). Nothing came back, so
        // nothing is done twice.
        m_retried = true;
        m_timer->stop();
        QTimer::singleShot(0, this, [this] {
            if (m_running)
                connectToDaemon();
        });
    } else if (error == QAbstractSocket::RemoteHostClosedError) {
        fail(QStringLiteral("the radio at %1 closed the connection").arg(m_endpoint.text()));
    } else {
        fail(QStringLiteral("the radio at %1 failed (%2)")
                 .arg(m_endpoint.text(), m_socket->errorString()));
    }
}

void RigClient::onTimeout()
{
    if (!m_running)
        return;
    if (m_connecting)
        fail(QStringLiteral("no radio at %1 (no answer within %2)")
                 .arg(m_endpoint.text(), secondsText(m_timeouts.connectMs)));
    else
        fail(QStringLiteral("the radio at %1 did not answer within %2")
                 .arg(m_endpoint.text(), secondsText(m_timeouts.replyMs)));
}

RigReply waitForReply(RigClient& client)
{
    if (client.busy()) {
        QEventLoop loop;
        QObject::connect(&client, &RigClient::finished, &loop, [&] {
            if (!client.busy())
                loop.quit();
        });
        loop.exec();
    }
    return client.lastReply();
}

} // namespace radio
