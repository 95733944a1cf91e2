#include <set>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include "download/ScheduleDownload.h"
#include "download/ScheduleUpdate.h"
#include "import/FileLimits.h"
#include "store/ScheduleStore.h"
#include "session/Session.h"
#include "store/Settings.h"
#include "store/UtcSetting.h"
#include "store/WriterLock.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

// Declared before the first use, which an optimising build instantiates at once.
Q_DECLARE_METATYPE(testing::CannedReply)

using namespace testing;
using namespace std::chrono_literals;

namespace {

// Sample schedule read once at start-up. It fits the 1500-byte cap used below, while two copies
// exceed it, which the "over the cap" rows rely on.
const QByteArray Excerpt = readBytes(QStringLiteral(IMPORT_DATA_DIR "/excerpt-b25.csv"));
// Path that scheduleAddress builds for season B26 under the server's /dx/ base.
const QByteArray FilePath = "/dx/sked-b26.csv";

} // namespace

class TestDownload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A season starts on the last Sunday itself, while the Saturday before still belongs to the
    // old one. A B season spans the new year and keeps the year it began, so 1 January 2026 is in
    // B25.
    void seasonOfADay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("season");
        // Last Sundays: 29 March and 25 October 2026, 28 March 2027.
        QTest::newRow("new year's day: last year's B") << QDate(2026, 1, 1) << "B25";
        QTest::newRow("saturday before march's last sunday") << QDate(2026, 3, 28) << "B25";
        QTest::newRow("march's last sunday") << QDate(2026, 3, 29) << "A26";
        QTest::newRow("saturday before october's last sunday") << QDate(2026, 10, 24) << "A26";
        QTest::newRow("october's last sunday") << QDate(2026, 10, 25) << "B26";
        QTest::newRow("new year's eve") << QDate(2026, 12, 31) << "B26";
        QTest::newRow("next new year's day") << QDate(2027, 1, 1) << "B26";
        QTest::newRow("saturday before march's last sunday 2027") << QDate(2027, 3, 27) << "B26";
        QTest::newRow("march's last sunday 2027") << QDate(2027, 3, 28) << "A27";
    }
    void seasonOfADay()
    {
        QFETCH(QDate, day);
        QFETCH(QString, season);
        QCOMPARE(eibi::Season::of(day).name(), season);
    }

    // The base gets "/sked-b26.csv" whether or not it ends in a slash, and a file: base is joined
    // the same way.
    void addressOfASeason_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("address");
        QTest::newRow("default") << eibi::DefaultSource
                                 << "http://www.eibispace.de/dx/sked-b26.csv";
        QTest::newRow("no closing slash") << "https://example.org/dx"
                                          << "https://example.org/dx/sked-b26.csv";
        QTest::newRow("file") << "file:///srv/eibi/"
                              << "file:///srv/eibi/sked-b26.csv";
    }
    void addressOfASeason()
    {
        QFETCH(QString, base);
        QFETCH(QString, address);
        QCOMPARE(eibi::scheduleAddress(base, *eibi::Season::fromName(u"B26")).toString(), address);
    }

    void download_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<CannedReply>("reply");
        // A leading "mid-season:" on a failure marks rows run with a December date; download()
        // strips it before comparing.
        QTest::addColumn<QString>("failure"); // "%1": the address; empty: success

        QTest::newRow("success") << FilePath << CannedReply{200, Excerpt} << QString();
        // The file sits at another path, so the B26 address finds nothing. On 30 October this
        // reads as not published yet; in the next row's December, as a missing file.
        QTest::newRow("not published") << QByteArray("/elsewhere") << CannedReply{}
                                       << "The schedule for season B26 is not published yet at %1";
        QTest::newRow("404 in mid-season") << QByteArray("/elsewhere") << CannedReply{}
                                           << "mid-season:No schedule file at %1 "
                                              "(the server answered 404 Not Found)";
        CannedReply gone{410, "Gone"};
        QTest::newRow("410 in mid-season")
            << FilePath << gone
            << "mid-season:No schedule file at %1 (the server answered 410 Error)";
        CannedReply hostile{500, "Error"};
        // Control bytes in the reason phrase must appear in the message as backslash-x hex
        // escapes, not as raw bytes.
        hostile.phrase = "Oops\x1b]0;owned\x07 \x9b"
                         "2J";
        QTest::newRow("a reason phrase with escape sequences")
            << FilePath << hostile
            << "Downloading %1 failed: the server answered 500 Oops\\x1b]0;owned\\x07 \\x9b2J";
        CannedReply badGzip{200, "not gzip at all, though the header says so"};
        // The header claims gzip but the body is plain text, so decompression fails.
        badGzip.headers = "Content-Encoding: gzip\r\n";
        QTest::newRow("compressed data that cannot be read")
            << FilePath << badGzip
            << "Downloading %1 failed: the server's compressed data could not be read";
        QTest::newRow("no eibi file")
            << FilePath << CannedReply{200, "<html><body>Welcome</body></html>\n"}
            << "Downloading %1 failed: it is no EiBi schedule file";
        // Two copies of Excerpt exceed the 1500-byte cap set in download().
        QTest::newRow("over the cap")
            << FilePath << CannedReply{200, Excerpt + Excerpt}
            << "Downloading %1 failed: the file is larger than 1500 bytes";
        // Reply set to stall, so the 300 ms no-data timeout ends the download.
        QTest::newRow("stalls") << FilePath << CannedReply{200, Excerpt, {}, true}
                                << "Downloading %1 failed: no data arrived for 300 ms";
    }
    void download()
    {
        QFETCH(QByteArray, path);
        QFETCH(CannedReply, reply);
        QFETCH(QString, failure);
        LocalHttpServer server;
        server.serve(path, reply);

        eibi::ScheduleDownload download;
        // Shortened from the real limits, so the stall and size rows fail quickly.
        download.setNoDataTimeout(300ms);
        download.setSizeCap(1500);
        // B26 began on 25 October 2026: on the 30th it may not be published
        // yet, in December it is.
        const bool midSeason = failure.startsWith(u"mid-season:");
        failure.remove(u"mid-season:"_qs);
        download.setToday(midSeason ? QDate(2026, 12, 13) : QDate(2026, 10, 30));
        // A base of the server's /dx/ makes the address end in FilePath, the path the success rows
        // serve.
        const QUrl address = eibi::scheduleAddress(server.address(QStringLiteral("/dx/")),
                                                   *eibi::Season::fromName(u"B26"));
        const QString message = download.fetch(address, QStringLiteral("B26")).message();
        if (failure.isEmpty()) {
            QCOMPARE(message, QString());
            QCOMPARE(download.bytes(), Excerpt);
        } else {
            // startsWith, not equality: the message may carry more detail after the expected text.
            // A failed fetch must also keep no bytes.
            QVERIFY2(message.startsWith(failure.arg(address.toString())), qPrintable(message));
            QVERIFY(download.bytes().isEmpty());
        }
        QVERIFY(!download.isRunning());
    }

    // Five redirects are allowed and a sixth fails. "localhost" counts as another host even though
    // it is the same server and port.
    void redirects_data()
    {
        QTest::addColumn<QString>("host"); // of the redirect target
        QTest::addColumn<int>("hops");
        QTest::addColumn<QString>("failure");
        QTest::newRow("same host") << "127.0.0.1" << 1 << QString();
        QTest::newRow("five hops") << "127.0.0.1" << 5 << QString();
        QTest::newRow("six hops") << "127.0.0.1" << 6 << "failed: more than 5 redirects";
        QTest::newRow("another host") << "localhost" << 1 << "another site";
    }
    void redirects()
    {
        QFETCH(QString, host);
        QFETCH(int, hops);
        QFETCH(QString, failure);
        LocalHttpServer server;
        // /hop1 -> /hop2 -> ... -> the file.
        for (int hop = 1; hop <= hops; ++hop) {
            // The last hop points at the real file, so a followed chain ends in a 200 reply.
            const QByteArray next = hop == hops ? FilePath : "/hop" + QByteArray::number(hop + 1);
            const QString target =
                QStringLiteral("http://%1:%2%3").arg(host).arg(server.port()).arg(next);
            server.serve("/hop" + QByteArray::number(hop), {302, {}, target.toUtf8()});
        }
        server.serve(FilePath, {200, Excerpt});

        eibi::ScheduleDownload download;
        const QString message =
            download.fetch(QUrl(server.address(QStringLiteral("/hop1"))), QStringLiteral("B26"))
                .message();
        if (failure.isEmpty())
            QCOMPARE(message, QString());
        else
            QVERIFY2(message.contains(failure), qPrintable(message));
    }

    // Cancel must end a running download with its own message and the Cancelled kind.
    void cancel()
    {
        LocalHttpServer server;
        const QByteArray season = readBytes(QStringLiteral(IMPORT_DATA_DIR "/sked-b25.csv"));
        // The full season file on a stalling reply keeps the download running until it is
        // cancelled.
        server.serve(FilePath, {200, season, {}, true});
        eibi::ScheduleDownload download;
        QSignalSpy progress(&download, &eibi::ScheduleDownload::progress);
        QSignalSpy finished(&download, &eibi::ScheduleDownload::finished);
        const QUrl address(server.address(QString::fromLatin1(FilePath)));
        download.start(address, QStringLiteral("B26"));
        // Waits for the first progress signal, so cancel hits a transfer that has started rather
        // than one still connecting.
        QTRY_VERIFY(!progress.isEmpty());
        QVERIFY(download.isRunning());
        download.cancel();
        // finished must fire exactly once after a cancel.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(download.outcome().message(),
                 QStringLiteral("Downloading %1 was cancelled").arg(address.toString()));
        QCOMPARE(download.outcome().kind(), base::ErrorKind::Cancelled);
        QVERIFY(!download.isRunning());
    }

    // A server that drips its file stays within the limits or fails: fewer
    // than 4 KB in a window, or not done within the time limit.
    void slowServer_data()
    {
        QTest::addColumn<int>("windowMs");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<QString>("failure"); // %1: the address
        // One byte every 20 ms is 50 bytes a second, about 15 bytes in 300 ms, far below 4 KB.
        QTest::newRow("a byte every 20 ms: less than 4 KB in the window")
            << 300 << 600000 << "Downloading %1 failed: less than 4 KB in 300 ms";
        // A 30 s window keeps the rate check out of play, so only the 400 ms total limit can fail.
        QTest::newRow("a byte every 20 ms: not done within the time limit")
            << 30000 << 400 << "Downloading %1 failed: it did not finish within 400 ms";
    }
    void slowServer()
    {
        QFETCH(int, windowMs);
        QFETCH(int, limitMs);
        QFETCH(QString, failure);
        LocalHttpServer server;
        CannedReply drip{200, Excerpt};
        drip.dripMs = 20;
        server.serve(FilePath, drip);
        eibi::ScheduleDownload download;
        download.setRateWindow(std::chrono::milliseconds(windowMs));
        download.setTimeLimit(std::chrono::milliseconds(limitMs));
        // Without the limits the drip would last a minute: a guard stops it.
        QTimer::singleShot(10000, &download, &eibi::ScheduleDownload::cancel);
        const QUrl address(server.address(QString::fromLatin1(FilePath)));
        QCOMPARE(download.fetch(address, QStringLiteral("B26")).message(),
                 failure.arg(address.toString()));
    }

    // The limits the user is told of, as the download applies them when no
    // seam replaces them.
    void theRealLimits()
    {
        using D = eibi::ScheduleDownload;
        QCOMPARE(D::MinBytesPerWindow, qint64(4096));
        QCOMPARE(D::RateWindow.count(), 30000);
        QCOMPARE(D::NoDataTimeout.count(), 30000);
        QCOMPARE(D::TimeLimit.count(), 600000);
        QCOMPARE(D::MaxRedirects, 5);
        QCOMPARE(eibi::MaxScheduleFileBytes, qint64(67108864));
        QCOMPARE(eibi::MaxSiteTableBytes, qint64(8388608));
    }

    // The real minimum of 4096 bytes a window, with a window of 1 s: a server
    // well under it fails, one well over it finishes. (The margins keep the
    // rows apart on a loaded machine: a late timer only slows the drip.)
    void theByteMinimumOfAWindow_data()
    {
        QTest::addColumn<int>("bytesPerTick"); // every 20 ms
        QTest::addColumn<bool>("finishes");
        // 60 bytes every 20 ms is 3000 a second, under 4096 in a 1 s window. 250 bytes gives
        // 12500, three times over.
        QTest::newRow("3000 bytes a second: under 4 KB") << 60 << false;
        QTest::newRow("12500 bytes a second: over 4 KB") << 250 << true;
    }
    void theByteMinimumOfAWindow()
    {
        QFETCH(int, bytesPerTick);
        QFETCH(bool, finishes);
        LocalHttpServer server;
        // About 30 KB takes roughly 2.4 s at the fast rate, so several windows must pass the check
        // before it finishes.
        CannedReply drip{200, Excerpt.repeated(27)}; // about 30 KB
        drip.dripMs = 20;
        drip.dripBytes = bytesPerTick;
        server.serve(FilePath, drip);
        eibi::ScheduleDownload download;
        download.setRateWindow(std::chrono::milliseconds(1000));
        // Guard so a row that neither finishes nor fails still ends the test.
        QTimer::singleShot(30000, &download, &eibi::ScheduleDownload::cancel);
        const QUrl address(server.address(QString::fromLatin1(FilePath)));
        const store::Result<> fetched = download.fetch(address, QStringLiteral("B26"));
        if (finishes) {
            QVERIFY2(fetched, qPrintable(fetched.message()));
            QCOMPARE(download.bytes(), drip.body);
        } else {
            QCOMPARE(fetched.message(),
                     QStringLiteral("Downloading %1 failed: less than 4 KB in 1 s")
                         .arg(address.toString()));
        }
    }

    // Each failure tells its kind, which callers choose by, never by the text.
    void failureKinds_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<int>("kind");
        // 404 and 410 share NotFound. A redirect to another site is reported as Network.
        QTest::newRow("404") << CannedReply{404} << int(base::ErrorKind::NotFound);
        QTest::newRow("410") << CannedReply{410, "Gone"} << int(base::ErrorKind::NotFound);
        QTest::newRow("500") << CannedReply{500, "Error"} << int(base::ErrorKind::HttpStatus);
        QTest::newRow("no EiBi file")
            << CannedReply{200, "<html>Welcome</html>\n"} << int(base::ErrorKind::NotEibi);
        QTest::newRow("over the cap")
            << CannedReply{200, Excerpt + Excerpt} << int(base::ErrorKind::TooBig);
        QTest::newRow("no data in time")
            << CannedReply{200, Excerpt, {}, true} << int(base::ErrorKind::NoData);
        QTest::newRow("a redirect to another site")
            << CannedReply{301, {}, "http://example.org/dx/sked-b26.csv"}
            << int(base::ErrorKind::Network);
    }
    void failureKinds()
    {
        QFETCH(CannedReply, reply);
        QFETCH(int, kind);
        LocalHttpServer server;
        server.serve(FilePath, reply);
        eibi::ScheduleDownload download;
        download.setNoDataTimeout(300ms);
        // Same shortened limits as download(), so the too-big and no-data rows fail fast.
        download.setSizeCap(1500);
        const store::Result<> fetched =
            download.fetch(QUrl(server.address(QString::fromLatin1(FilePath))), u"B26"_qs);
        QVERIFY(!fetched);
        QCOMPARE(int(fetched.kind()), kind);
    }

    // Whole seconds and minutes are shown in their own unit, while 1500 ms, which is not a whole
    // second, stays in milliseconds.
    void durations()
    {
        QCOMPARE(eibi::durationText(30s), u"30 s"_qs);
        QCOMPARE(eibi::durationText(10min), u"10 min"_qs);
        QCOMPARE(eibi::durationText(300ms), u"300 ms"_qs);
        QCOMPARE(eibi::durationText(1500ms), u"1500 ms"_qs);
    }

    // A redirect from http to https on another port that fails names the
    // address that failed, not the first one.
    void failedRedirectNamesItsAddress()
    {
        LocalHttpServer server;
        // Listening on port 0 takes a free port. The probe closes when the lambda returns, so a
        // connection to that port is expected to fail.
        const quint16 closedPort = [] {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            return probe.serverPort();
        }();
        const QString target =
            QStringLiteral("https://127.0.0.1:%1/dx/sked-b26.csv").arg(closedPort);
        server.serve(FilePath, {301, {}, target.toUtf8()});
        eibi::ScheduleDownload download;
        const QUrl address(server.address(QString::fromLatin1(FilePath)));
        const QString message = download.fetch(address, QStringLiteral("B26")).message();
        // The address that failed comes first, followed by the address the fetch started from.
        QVERIFY2(message.startsWith(QStringLiteral("Downloading %1 (redirected from %2) failed: ")
                                        .arg(target, address.toString())),
                 qPrintable(message));
    }

    // A local source that is no regular file is refused at once, naming it;
    // a FIFO would otherwise hold the download (and its cancel) for ever.
    void localSourceThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // %1: the path
        // A symbolic link to /dev/zero is judged by its target, a device, and gets the same
        // refusal as a FIFO.
        QTest::newRow("FIFO") << "fifo"
                              << "%1 is not a regular file (a pipe, a device or a socket)";
        QTest::newRow("folder") << "folder"
                                << "%1 is a folder, not a schedule file";
        QTest::newRow("link to /dev/zero")
            << "device"
            << "%1 is not a regular file (a pipe, a device or a socket)";
    }
    void localSourceThatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir source;
        const QString path = source.filePath(QStringLiteral("sked-b26.csv"));
        if (kind == u"fifo")
            MAKE_FIFO(path);
        else if (kind == u"folder")
            QVERIFY(QDir().mkdir(path));
        else
            MAKE_LINK(u"/dev/zero"_qs, path);
        eibi::ScheduleDownload download;
        // Guard: if the refusal were not immediate, this cancel would still end the fetch instead
        // of leaving it hanging.
        QTimer::singleShot(5000, &download, &eibi::ScheduleDownload::cancel);
        const QUrl address = QUrl::fromLocalFile(path);
        QCOMPARE(download.fetch(address, QStringLiteral("B26")).message(),
                 QStringLiteral("Downloading %1 failed: ").arg(address.toString()) +
                     reason.arg(QDir::toNativeSeparators(path)));
    }

    // What --source accepts: a web address, a file:// address, a folder.
    void sourceAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address"); // empty: refused; "@": the folder's file:// address
        QTest::newRow("http") << "http://127.0.0.1:8080/dx/"
                              << "http://127.0.0.1:8080/dx/";
        QTest::newRow("https") << "https://example.org/dx"
                               << "https://example.org/dx";
        QTest::newRow("file") << "file:///srv/eibi/"
                              << "file:///srv/eibi/";
        QTest::newRow("a folder") << "@"
                                  << "@";
        QTest::newRow("a relative folder") << "./ok"
                                           << "@";
        // Empty text, a word that names no folder, an out-of-range port, a missing host and an ftp
        // address are all refused.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("a bare word that is no folder") << "eibispace"
                                                       << "";
        QTest::newRow("port above 65535") << "http://127.0.0.1:99999/"
                                          << "";
        QTest::newRow("no host") << "http:///dx/"
                                 << "";
        QTest::newRow("ftp") << "ftp://example.org/dx/"
                             << "";
    }
    void sourceAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QTemporaryDir folder;
        const QString ok = folder.filePath(u"ok"_qs);
        QVERIFY(QDir().mkdir(ok));
        if (text == u"@")
            text = ok;
        if (address == u"@")
            address = QUrl::fromLocalFile(ok).toString();
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path())); // "./ok" is read in it
        const std::optional<QUrl> found = eibi::sourceAddress(text);
        // Restored before the compare, because a failing QCOMPARE returns early and would
        // otherwise leave the process in the temporary folder.
        QVERIFY(QDir::setCurrent(current));
        QCOMPARE(found ? found->toString() : QString(), address);
    }

    void fileBase()
    {
        QTemporaryDir source;
        QFile file(source.filePath(QStringLiteral("sked-b26.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Excerpt);
        file.close();
        eibi::ScheduleDownload download;
        const QUrl present = eibi::scheduleAddress(QUrl::fromLocalFile(source.path()).toString(),
                                                   *eibi::Season::fromName(u"B26"));
        QCOMPARE(download.fetch(present, QStringLiteral("B26")).message(), QString());
        QCOMPARE(download.bytes(), Excerpt);
        const QUrl missing = eibi::scheduleAddress(QUrl::fromLocalFile(source.path()).toString(),
                                                   *eibi::Season::fromName(u"A27"));
        // On 13 December 2026, A27 has not started yet (it begins on 28 March 2027), so its
        // missing file reads as not published.
        download.setToday(QDate(2026, 12, 13));
        QCOMPARE(download.fetch(missing, QStringLiteral("A27")).message(),
                 QStringLiteral("The schedule for season A27 is not published yet at %1")
                     .arg(missing.toString()));
        const QUrl past = eibi::scheduleAddress(QUrl::fromLocalFile(source.path()).toString(),
                                                *eibi::Season::fromName(u"A25"));
        // A25 is already over, so its missing file is simply absent.
        QCOMPARE(download.fetch(past, QStringLiteral("A25")).message(),
                 QStringLiteral("No schedule file at %1 (no such file)").arg(past.toString()));
    }

    // The downloaded file is kept under its own name, imported, and the update
    // remembered; a dry run keeps and remembers nothing.
    void importDownloaded_data()
    {
        QTest::addColumn<bool>("dryRun");
        QTest::newRow("import") << false;
        QTest::newRow("dry run") << true;
    }
    void importDownloaded()
    {
        QFETCH(bool, dryRun);
        QTemporaryDir dir;
        store::ScheduleStore schedules(dir.path());
        store::WriterLock lock;
        // The UTC setting and the user settings share one settings.ini in the temporary folder.
        store::QSettingsUtcSetting utcSetting(dir.filePath(QStringLiteral("settings.ini")));
        store::UserSettings settings(dir.filePath(QStringLiteral("settings.ini")));
        session::Session session(schedules, lock, utcSetting, &settings, dir.path());
        session.setFolder(dir.path());
        const eibi::Season season = *eibi::Season::fromName(u"B25");
        const QDateTime when(QDate(2026, 1, 2), QTime(10, 42));
        const QUrl address(QStringLiteral("http://127.0.0.1/dx/sked-b25.csv"));
        const store::Result<session::SeasonImport> imported =
            session.importSeason(address, Excerpt, {season}, dryRun, when);
        QVERIFY2(imported.ok(), qPrintable(imported.message()));
        QVERIFY(!imported->afterwards);
        const eibi::ImportSummary* run = &imported->summary;
        QVERIFY(run->records > 0);
        // The file is kept under its name from the address, beside the data, and only when this is
        // not a dry run.
        const QString kept = dir.filePath(QStringLiteral("sked-b25.csv"));
        if (dryRun) {
            QVERIFY(!QFile::exists(kept));
            QCOMPARE(schedules.recordCount(), 0);
            QCOMPARE(eibi::updateLine(settings), QString());
        } else {
            QCOMPARE(readBytes(kept), Excerpt);
            // The store must hold exactly as many records as the import summary reports.
            QCOMPARE(schedules.recordCount(), run->records);
            QCOMPARE(eibi::updateLine(settings),
                     QStringLiteral("Schedules: EiBi B25, updated 2026-01-02 10:42"));
            // No temporary file is left beside it.
            QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("sked-b25*")}, QDir::Files),
                     QStringList{QStringLiteral("sked-b25.csv")});
        }
    }

    void expiredRecords()
    {
        QTemporaryDir dir;
        const QDate today(2026, 12, 13);
        // The record ending today is still valid. Those that ended yesterday and in 2020 have
        // expired.
        writeDataFile(
            dir.path(),
            {makeRecord(QStringLiteral("Ended yesterday"), 0, QDate(2026, 1, 1), today.addDays(-1),
                        AllDays, 6055, QStringLiteral("08:00"), QStringLiteral("09:00")),
             makeRecord(QStringLiteral("Ends today"), 0, QDate(2026, 1, 1), today, AllDays, 6055,
                        QStringLiteral("08:00"), QStringLiteral("09:00")),
             makeRecord(QStringLiteral("Ended long ago"), 1, QDate(2020, 1, 1), QDate(2020, 2, 1),
                        AllDays, 6055, QStringLiteral("08:00"), QStringLiteral("09:00"))});
        store::ScheduleStore schedules(dir.path());
        QVERIFY(schedules.open());
        const store::Result<std::set<qint32>> expired = eibi::expiredRecords(schedules, today);
        QVERIFY(expired);
        // Expired records are reported by number counted from 1: the first and third records.
        QCOMPARE(*expired, (std::set<qint32>{1, 3}));
        // Only "Ends today" keeps the store valid today. From tomorrow, no record is.
        QVERIFY(eibi::anyValidOn(schedules, today));
        QVERIFY(!eibi::anyValidOn(schedules, today.addDays(1)));
    }
};

// Runs without a GUI application object. The tests need only the event loop for networking, timers
// and processes.
QTEST_GUILESS_MAIN(TestDownload)
#include "tst_download.moc"
