#pragma once

#include <chrono>

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;

namespace eibi {

// One download of a schedule file into memory, asynchronous: progress() while
// data arrives, then finished() once. Redirects are followed on the same host
// only (and from http to https), five at most, each checked before it is
// followed; the download fails when no data
// arrives for the no-data timeout or when the file grows over the size cap.
class ScheduleDownload : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxRedirects = 5;
    static constexpr std::chrono::milliseconds NoDataTimeout{30000};

    explicit ScheduleDownload(QObject* parent = nullptr);
    ~ScheduleDownload() override;

    // Test seams: a shorter timeout, a smaller cap.
    void setNoDataTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    void setSizeCap(qint64 bytes) { m_sizeCap = bytes; }
    // For a file that is no schedule (EiBi's code tables): its header is not
    // checked, and a missing file is told as such.
    void setScheduleFile(bool schedule) { m_schedule = schedule; }

    // Starts fetching `address`, the file of season `seasonName` (for messages).
    void start(const QUrl& address, const QString& seasonName);
    // Stops a running download; finished() reports it as cancelled.
    void cancel();
    bool isRunning() const { return m_reply != nullptr; }

    // After a success: the file's bytes.
    const QByteArray& bytes() const { return m_bytes; }

    // Runs a download to its end in a local event loop (the command line);
    // an empty text on success, else the failure.
    QString fetch(const QUrl& address, const QString& seasonName);

Q_SIGNALS:
    // `total` is -1 while the size is unknown.
    void progress(qint64 received, qint64 total);
    // `failure` is empty on success, else one line naming the address and the reason.
    void finished(const QString& failure);

private:
    void request(const QUrl& address);
    // After a redirect's answer: the next request, or the refusal; false for
    // an answer that is no redirect.
    bool followRedirect();
    void onReadyRead();
    void onFinished();
    void fail(const QString& reason);
    void end(const QString& failure);
    QString tooLarge() const;

    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_stall;
    std::chrono::milliseconds m_timeout = NoDataTimeout;
    qint64 m_sizeCap;
    QUrl m_address;
    QUrl m_current;
    QString m_season;
    QByteArray m_bytes;
    QString m_failure; // set by a stop of ours before the reply ends
    int m_hops = 0;
    bool m_schedule = true;
};

} // namespace eibi
