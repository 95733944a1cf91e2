#include "ScheduleDownload.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "import/EibiImport.h"
#include "import/FileLimits.h"

namespace eibi {

namespace {

// Whether a redirect from `from` to `to` stays where the schedule was asked
// for: the same host, and the same scheme and port or an upgrade to https.
bool sameSite(const QUrl& from, const QUrl& to)
{
    if (from.host().compare(to.host(), Qt::CaseInsensitive) != 0)
        return false;
    if (from.scheme() == to.scheme())
        return from.port() == to.port();
    return from.scheme() == u"http" && to.scheme() == u"https";
}

} // namespace

ScheduleDownload::ScheduleDownload(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_sizeCap(MaxScheduleFileBytes)
{
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("no data arrived for %1 s")
                 .arg(std::chrono::duration_cast<std::chrono::seconds>(m_timeout).count()));
    });
}

ScheduleDownload::~ScheduleDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void ScheduleDownload::start(const QUrl& address, const QString& seasonName)
{
    if (isRunning())
        return;
    m_address = address;
    m_current = address;
    m_season = seasonName;
    m_bytes.clear();
    m_failure.clear();
    m_hops = 0;

    request(address);
}

void ScheduleDownload::request(const QUrl& address)
{
    // Redirects are checked here, one by one (see onFinished).
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &ScheduleDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        // A size announced over the cap fails before the data comes.
        if (m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_sizeCap)
            fail(tooLarge());
    });
    connect(m_reply, &QNetworkReply::finished, this, &ScheduleDownload::onFinished);
    m_stall.start(m_timeout);
}

void ScheduleDownload::cancel()
{
    if (!m_reply)
        return;
    m_failure = QStringLiteral("Downloading %1 was cancelled").arg(m_address.toDisplayString());
    m_reply->abort();
}

bool ScheduleDownload::followRedirect()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl target = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (status < 300 || status > 399 || target.isEmpty())
        return false;
    const QUrl next = m_current.resolved(target);
    QString refusal;
    if (!sameSite(m_current, next))
        refusal = QStringLiteral("it redirects to %1, another site").arg(next.toDisplayString());
    else if (++m_hops > MaxRedirects)
        refusal = QStringLiteral("more than %1 redirects").arg(MaxRedirects);
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
    if (!refusal.isEmpty()) {
        end(QStringLiteral("Downloading %1 failed: %2").arg(m_address.toDisplayString(), refusal));
        return true;
    }
    m_current = next;
    m_bytes.clear();
    request(next);
    return true;
}

void ScheduleDownload::onReadyRead()
{
    m_stall.start(m_timeout);
    m_bytes += m_reply->readAll();
    if (m_bytes.size() > m_sizeCap) {
        fail(tooLarge());
        return;
    }
    const QVariant total = m_reply->header(QNetworkRequest::ContentLengthHeader);
    Q_EMIT progress(m_bytes.size(), total.isValid() ? total.toLongLong() : -1);
}

QString ScheduleDownload::tooLarge() const
{
    constexpr qint64 MB = 1024 * 1024;
    return m_sizeCap % MB == 0 ? QStringLiteral("the file is larger than %1 MB").arg(m_sizeCap / MB)
                               : QStringLiteral("the file is larger than %1 bytes").arg(m_sizeCap);
}

void ScheduleDownload::fail(const QString& reason)
{
    if (!m_reply || !m_failure.isEmpty())
        return;
    m_failure =
        QStringLiteral("Downloading %1 failed: %2").arg(m_address.toDisplayString(), reason);
    m_reply->abort();
}

void ScheduleDownload::onFinished()
{
    if (!m_failure.isEmpty()) {
        end(m_failure);
        return;
    }
    if (followRedirect())
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString address = m_address.toDisplayString();
    if (error == QNetworkReply::ContentNotFoundError || status == 404) {
        end(m_schedule
                ? QStringLiteral("The schedule for season %1 is not published yet at %2")
                      .arg(m_season, address)
                : QStringLiteral("Downloading %1 failed: there is no such file").arg(address));
        return;
    }
    if (error != QNetworkReply::NoError) {
        const QString reason =
            status >= 400
                ? QStringLiteral("the server answered %1 %2")
                      .arg(status)
                      .arg(
                          m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                      .trimmed()
                : m_reply->errorString();
        end(QStringLiteral("Downloading %1 failed: %2").arg(address, reason));
        return;
    }
    m_bytes += m_reply->readAll();
    if (m_bytes.size() > m_sizeCap) {
        end(QStringLiteral("Downloading %1 failed: %2").arg(address, tooLarge()));
        return;
    }
    // Data only: a file that is no EiBi schedule is refused before it is kept.
    if (const store::Result<> header = checkHeader(m_bytes); m_schedule && !header) {
        end(QStringLiteral("Downloading %1 failed: it is no EiBi schedule file (%2)")
                .arg(address, header.message()));
        return;
    }
    end(QString());
}

void ScheduleDownload::end(const QString& failure)
{
    m_stall.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (!failure.isEmpty())
        m_bytes.clear();
    Q_EMIT finished(failure);
}

QString ScheduleDownload::fetch(const QUrl& address, const QString& seasonName)
{
    QEventLoop loop;
    QString failure;
    bool done = false;
    const QMetaObject::Connection connection =
        connect(this, &ScheduleDownload::finished, &loop, [&](const QString& message) {
            failure = message;
            done = true;
            loop.quit();
        });
    start(address, seasonName);
    if (!done)
        loop.exec();
    disconnect(connection);
    return failure;
}

} // namespace eibi
