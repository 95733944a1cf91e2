/*
 * Fetches one file into memory, either an EiBi schedule or one of its code tables, from an http or
 * https address or from a local file. start resets the state and then either queues a local read
 * on the event loop or sends the first request. Three timers (stall, rate window, overall
 * deadline) and the size cap stop a network transfer through fail, which records the first error
 * before aborting so that onFinished ends with it. Redirects are followed by hand, one hop at a
 * time, after a same-site check. Every path ends in end, which stops the timers, drops the reply,
 * clears the bytes on failure and emits finished; fetch wraps all of this in a local event loop
 * for callers that must wait.
 */
#include "ScheduleDownload.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "import/EibiImport.h"
#include "import/FileLimits.h"
#include "import/Season.h"
#include "query/EntryChecks.h"
#include "store/PlatformFile.h"
#include "ScheduleUpdate.h"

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

// Whether a compressed answer (gzip, deflate) came: its failure is the
// decompression's.
bool isCompressed(const QNetworkReply& reply)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    // A missing or identity encoding counts as uncompressed.
    return !encoding.isEmpty() && encoding != "identity";
}

} // namespace

// For example, 120000 gives "2 min", 90000 gives "90 s" and 1500 gives "1500 ms". Zero gives "0 s"
// because the minute branch skips it.
QString durationText(std::chrono::milliseconds duration)
{
    using namespace std::chrono;
    const qint64 ms = duration.count();
    if (ms != 0 && ms % 60000 == 0)
        return QStringLiteral("%1 min").arg(ms / 60000);
    if (ms % 1000 == 0)
        return QStringLiteral("%1 s").arg(ms / 1000);
    return QStringLiteral("%1 ms").arg(ms);
}

// The size cap starts at the schedule-file limit and setSizeCap changes it. The stall and deadline
// timers are single-shot; the rate check repeats every window.
ScheduleDownload::ScheduleDownload(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_sizeCap(MaxScheduleFileBytes)
{
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("no data arrived for %1").arg(durationText(m_timeout)),
             base::ErrorKind::NoData);
    });
    connect(&m_rateCheck, &QTimer::timeout, this, &ScheduleDownload::onRateCheck);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("it did not finish within %1").arg(durationText(m_limit)),
             base::ErrorKind::NoData);
    });
}

ScheduleDownload::~ScheduleDownload()
{
    // Disconnecting first keeps the finished signal from the abort from reaching a downloader that
    // is being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void ScheduleDownload::start(const QUrl& address, const QString& seasonName)
{
    // A start while a transfer runs is ignored, and the earlier transfer goes on.
    if (isRunning())
        return;
    m_address = address;
    m_current = address;
    m_season = seasonName;
    m_bytes.clear();
    m_failure.reset();
    m_outcome = {};
    m_hops = 0;
    m_windowBytes = 0;

    // Local files never start the timers and are read in one piece.
    if (address.isLocalFile()) {
        // Read from the event loop, so that finished() never comes from inside start().
        m_readingLocal = true;
        QTimer::singleShot(0, this, &ScheduleDownload::readLocalFile);
        return;
    }
    m_rateCheck.start(m_window);
    m_deadline.start(m_limit);
    request(address);
}

void ScheduleDownload::readLocalFile()
{
    // cancel clears this flag, so the read it queued does nothing.
    if (!m_readingLocal)
        return; // cancelled meanwhile
    m_readingLocal = false;
    const QString path = m_address.toLocalFile();
    if (!QFileInfo::exists(path)) {
        end(notFound(QStringLiteral("no such file")));
        return;
    }
    // A schedule file is checked as the import window checks a chosen one; any
    // other file (EiBi's code tables) is only held to the size cap.
    const store::Result<QByteArray> read =
        m_schedule ? readScheduleFile(path) : store::platform::readRegularFile(path, m_sizeCap);
    if (!read) {
        end(failedAt(read.message(), read.kind()));
        return;
    }
    m_bytes = *read;
    Q_EMIT progress(m_bytes.size(), m_bytes.size());
    end({});
}

void ScheduleDownload::onRateCheck()
{
    // No byte at all is the no-data timeout's to report.
    if (m_windowBytes > 0 && m_windowBytes < MinBytesPerWindow)
        fail(QStringLiteral("less than %1 KB in %2")
                 .arg(MinBytesPerWindow / 1024)
                 .arg(durationText(m_window)),
             base::ErrorKind::NoData);
    // The counter restarts each window. A window with no bytes at all leaves the stall timer to
    // report, while one with some bytes under MinBytesPerWindow fails the download.
    m_windowBytes = 0;
}

void ScheduleDownload::request(const QUrl& address)
{
    // Redirects are checked here, one by one (see onFinished).
    QNetworkRequest request(address);
    // Manual redirects let followRedirect check each hop before it is taken.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &ScheduleDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        // A size announced over the cap fails before the data comes.
        if (m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_sizeCap)
            fail(tooLarge(), base::ErrorKind::TooBig);
    });
    connect(m_reply, &QNetworkReply::finished, this, &ScheduleDownload::onFinished);
    m_stall.start(m_timeout);
}

void ScheduleDownload::cancel()
{
    // For a network transfer the error is recorded before the abort; the finished signal that
    // follows reaches onFinished, which ends with it. With neither a local read nor a reply,
    // cancel does nothing.
    const base::Error cancelled = base::failure(
        QStringLiteral("Downloading %1 was cancelled").arg(m_address.toDisplayString()),
        base::ErrorKind::Cancelled);
    if (m_readingLocal) {
        m_readingLocal = false;
        end(cancelled);
        return;
    }
    if (!m_reply)
        return;
    m_failure = cancelled;
    m_reply->abort();
}

bool ScheduleDownload::followRedirect()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl target = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    // Only a 3xx status that carries a target is a redirect; anything else falls through to
    // onFinished's checks.
    if (status < 300 || status > 399 || target.isEmpty())
        return false;
    // A relative target is resolved against the current address, not the first one.
    const QUrl next = m_current.resolved(target);
    QString refusal;
    if (!sameSite(m_current, next))
        refusal = QStringLiteral("it redirects to %1, another site")
                      .arg(query::quotedText(next.toDisplayString()));
    else if (++m_hops > MaxRedirects)
        refusal = QStringLiteral("more than %1 redirects").arg(MaxRedirects);
    // The old reply is detached before the next request, so its own finished signal is not
    // handled.
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
    if (!refusal.isEmpty()) {
        end(failedAt(refusal, base::ErrorKind::Network));
        return true;
    }
    m_current = next;
    // Bytes of the redirect answer are dropped so they cannot precede the file.
    m_bytes.clear();
    request(next);
    return true;
}

void ScheduleDownload::onReadyRead()
{
    m_stall.start(m_timeout);
    const qint64 before = m_bytes.size();
    m_bytes += m_reply->readAll();
    m_windowBytes += m_bytes.size() - before;
    // The cap applies to the bytes gathered so far, after the announced size was checked.
    if (m_bytes.size() > m_sizeCap) {
        fail(tooLarge(), base::ErrorKind::TooBig);
        return;
    }
    const QVariant total = m_reply->header(QNetworkRequest::ContentLengthHeader);
    Q_EMIT progress(m_bytes.size(), total.isValid() ? total.toLongLong() : -1);
}

QString ScheduleDownload::tooLarge() const
{
    constexpr qint64 MB = 1024 * 1024;
    // The cap is shown in MB only when it is a whole number of them.
    return m_sizeCap % MB == 0 ? QStringLiteral("the file is larger than %1 MB").arg(m_sizeCap / MB)
                               : QStringLiteral("the file is larger than %1 bytes").arg(m_sizeCap);
}

base::Error ScheduleDownload::failedAt(const QString& reason, base::ErrorKind kind) const
{
    // After a redirect the message names both the current address and the one asked for.
    const QString where = m_current == m_address
                              ? m_current.toDisplayString()
                              : QStringLiteral("%1 (redirected from %2)")
                                    .arg(m_current.toDisplayString(), m_address.toDisplayString());
    return base::failure(QStringLiteral("Downloading %1 failed: %2").arg(where, reason), kind);
}

base::Error ScheduleDownload::notFound(const QString& answer) const
{
    // Missing in the first days of its season (or before), a file may not be
    // published yet; later the address is wrong.
    if (!m_schedule)
        return base::failure(QStringLiteral("Downloading %1 failed: there is no such file")
                                 .arg(m_current.toDisplayString()),
                             base::ErrorKind::NotFound);
    const std::optional<Season> season = Season::fromName(m_season);
    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    // Within PublishingDays of the season's first day, or before it, a missing schedule is told as
    // not yet published. setToday fixes the day; without it the system date is used.
    if (season && today < season->firstDay().addDays(PublishingDays))
        return base::failure(QStringLiteral("The schedule for season %1 is not published yet at %2")
                                 .arg(m_season, m_address.toDisplayString()),
                             base::ErrorKind::NotFound);
    return base::failure(
        QStringLiteral("No schedule file at %1 (%2)").arg(m_current.toDisplayString(), answer),
        base::ErrorKind::NotFound);
}

void ScheduleDownload::fail(const QString& reason, base::ErrorKind kind)
{
    // Only the first failure counts. Without a reply, as during a local read, fail does nothing.
    if (!m_reply || m_failure)
        return;
    m_failure = failedAt(reason, kind);
    m_reply->abort();
}

void ScheduleDownload::onFinished()
{
    // After an abort from fail or cancel, the recorded error wins over whatever the reply reports.
    if (m_failure) {
        end(*m_failure);
        return;
    }
    if (followRedirect())
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString phrase = query::quotedText(
        m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    const QString answered = QStringLiteral("the server answered %1 %2").arg(status).arg(phrase);
    // A 404 or 410 status, or the matching network errors, is a missing file.
    if (error == QNetworkReply::ContentNotFoundError || error == QNetworkReply::ContentGoneError ||
        status == 404 || status == 410) {
        end(notFound(answered.trimmed()));
        return;
    }
    if (error != QNetworkReply::NoError) {
        // A status of 400 or more is reported as the server's answer; otherwise it is a failed
        // decompression or the network's own error text.
        const QString reason =
            status >= 400 ? answered.trimmed()
            : isCompressed(*m_reply)
                ? QStringLiteral("the server's compressed data could not be read")
                : query::quotedText(m_reply->errorString());
        end(failedAt(reason,
                     status >= 400 ? base::ErrorKind::HttpStatus : base::ErrorKind::Network));
        return;
    }
    m_bytes += m_reply->readAll();
    if (m_bytes.size() > m_sizeCap) {
        end(failedAt(tooLarge(), base::ErrorKind::TooBig));
        return;
    }
    // Data only: a file that is no EiBi schedule is refused before it is kept.
    if (const store::Result<> header = checkHeader(m_bytes); m_schedule && !header) {
        end(failedAt(QStringLiteral("it is no EiBi schedule file (%1)").arg(header.message()),
                     base::ErrorKind::NotEibi));
        return;
    }
    end({});
}

void ScheduleDownload::end(base::Result<> outcome)
{
    m_stall.stop();
    m_rateCheck.stop();
    m_deadline.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (!outcome)
        m_bytes.clear();
    m_outcome = std::move(outcome);
    Q_EMIT finished();
}

base::Result<> ScheduleDownload::fetch(const QUrl& address, const QString& seasonName)
{
    QEventLoop loop;
    // done covers a finished signal emitted before exec would start, so the loop is entered only
    // while the download is still pending.
    bool done = false;
    const QMetaObject::Connection connection =
        connect(this, &ScheduleDownload::finished, &loop, [&] {
            done = true;
            loop.quit();
        });
    start(address, seasonName);
    if (!done)
        loop.exec();
    disconnect(connection);
    // The connection is removed so a later finished signal does not reach a loop that no longer
    // exists.
    return m_outcome;
}

} // namespace eibi
