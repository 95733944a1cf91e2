#pragma once

#include <chrono>
#include <optional>

#include <QByteArray>
#include <QDate>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "base/Result.h"

class QNetworkAccessManager;

namespace eibi {

// One download of a schedule file into memory, asynchronous: progress() while
// data arrives, then finished() once. Redirects are followed on the same host
// only (and from http to https), five at most, each checked before it is
// followed. The download fails when no data arrives for the no-data timeout,
// when some but fewer than MinBytesPerWindow bytes arrived in the last rate
// window (30 s), when it has not finished within the time limit (10 min) and
// when the file grows over the size cap. A local file (file://) is read at
// once, and only when it is a regular file: a FIFO, a device or a folder is
// refused; a schedule file is checked by readScheduleFile(), any other file
// (setScheduleFile(false)) is held to the size cap alone, as over http.
// Every text from the server in a message has its control characters escaped.
class ScheduleDownload : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxRedirects = 5;
    static constexpr std::chrono::milliseconds NoDataTimeout{30000};
    static constexpr std::chrono::milliseconds RateWindow{30000};
    static constexpr qint64 MinBytesPerWindow = 4096;
    static constexpr std::chrono::milliseconds TimeLimit{10 * 60 * 1000};
    // A season asked for within this many days of its start may not be
    // published yet: a file missing then is said to be so.
    static constexpr int PublishingDays = 14;

    explicit ScheduleDownload(QObject* parent = nullptr);
    ~ScheduleDownload() override;

    // Test seams: shorter times, a smaller cap.
    void setNoDataTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    void setRateWindow(std::chrono::milliseconds window) { m_window = window; }
    void setTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    void setSizeCap(qint64 bytes) { m_sizeCap = bytes; }
    // The day the download runs on, for the message of a missing file (the
    // system's date unless set).
    void setToday(QDate today) { m_today = today; }
    // For a file that is no schedule (EiBi's code tables): its header is not
    // checked, and a missing file is told as such.
    void setScheduleFile(bool schedule) { m_schedule = schedule; }

    // Starts fetching `address`, the file of season `seasonName` (for messages).
    void start(const QUrl& address, const QString& seasonName);
    // Stops a running download; finished() reports it as cancelled.
    void cancel();
    bool isRunning() const { return m_reply != nullptr || m_readingLocal; }

    // After a success: the file's bytes.
    const QByteArray& bytes() const { return m_bytes; }
    // The address last started.
    const QUrl& address() const { return m_address; }

    // How the last download ended: success, or one line naming the address and
    // the reason, with its kind (Cancelled, NotFound, HttpStatus, NoData,
    // TooBig, Network, NotEibi; Input for a local file that cannot be read).
    const base::Result<>& outcome() const { return m_outcome; }

    // Runs a download to its end in a local event loop (the command line).
    base::Result<> fetch(const QUrl& address, const QString& seasonName);

Q_SIGNALS:
    // `total` is -1 while the size is unknown.
    void progress(qint64 received, qint64 total);
    // The download ended: outcome() tells how.
    void finished();

private:
    void request(const QUrl& address);
    // After a redirect's answer: the next request, or the refusal; false for
    // an answer that is no redirect.
    bool followRedirect();
    void onReadyRead();
    void onFinished();
    void onRateCheck();
    void readLocalFile();
    void fail(const QString& reason, base::ErrorKind kind);
    void end(base::Result<> outcome);
    QString tooLarge() const;
    // "Downloading ADDRESS failed: REASON", naming the address that failed.
    base::Error failedAt(const QString& reason, base::ErrorKind kind) const;
    // The failure of a file that is not there.
    base::Error notFound(const QString& answer) const;

    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_stall;     // no byte for m_timeout
    QTimer m_rateCheck; // every m_window: enough bytes since the last check?
    QTimer m_deadline;  // m_limit after the start
    std::chrono::milliseconds m_timeout = NoDataTimeout;
    std::chrono::milliseconds m_window = RateWindow;
    std::chrono::milliseconds m_limit = TimeLimit;
    qint64 m_windowBytes = 0; // received since the last rate check
    QDate m_today;
    qint64 m_sizeCap;
    QUrl m_address;
    QUrl m_current;
    QString m_season;
    QByteArray m_bytes;
    std::optional<base::Error> m_failure; // set by a stop of ours before the reply ends
    base::Result<> m_outcome;
    int m_hops = 0;
    bool m_readingLocal = false; // a local file's reading is queued
    bool m_schedule = true;
};

// "30 s", "10 min", "300 ms": a duration in the unit it was given in.
QString durationText(std::chrono::milliseconds duration);

} // namespace eibi
