// The readers of what comes from outside beside the schedule files, one per
// value of the first byte: EiBi's code tables (the transmitter sites), the
// favourites file, the tuning and reminder files, a radio's replies to the
// rig client and a server's replies to the download. The rest of the bytes
// is the file or the replies.

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QUrl>

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "ReplyServer.h"
#include "download/ScheduleDownload.h"
#include "favourites/FavouritesFile.h"
#include "favourites/ReminderFiles.h"
#include "import/EibiImport.h"
#include "import/SiteTable.h"
#include "query/EntryChecks.h"
#include "radio/RigClient.h"
#include "store/TextForms.h"

namespace fuzz {

namespace {

using namespace std::chrono_literals;

// The bytes as the file `name` of a fresh folder of its own; gives the folder.
QString folderWith(const QString& name, const QByteArray& bytes)
{
    const QString folder = scratchFolder() + QStringLiteral("/parsers");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        propertyFailed("scratch file", file.errorString());
    return folder;
}

// A text shown to the user or written to a file holds no control character.
void checkShown(const char* what, const QString& text)
{
    if (query::hasControlCharacter(text))
        propertyFailed(what, query::quotedText(text));
}

// ---- EiBi's code tables ----------------------------------------------------------

void siteTable(const QByteArray& bytes)
{
    const store::Result<eibi::SiteTable> read = eibi::SiteTable::read(bytes);
    if (!read) {
        checkShown("site table message", read.message());
        return;
    }
    if (read->countryCount() < 1)
        propertyFailed("site table", QStringLiteral("read without a country"));
    // Every country and code the text might name, and a few it does not.
    static const QRegularExpression word(QStringLiteral("[A-Za-z0-9]{1,3}"));
    QStringList countries{QStringLiteral("D"), QStringLiteral("ZZZ")};
    QStringList codes{QString(), QStringLiteral("x")};
    const QString text = QString::fromLatin1(bytes);
    for (QRegularExpressionMatchIterator words = word.globalMatch(text);
         words.hasNext() && countries.size() < 40;) {
        const QString found = words.next().captured();
        (found == found.toUpper() ? countries : codes).append(found);
    }
    for (const QString& country : countries) {
        for (const QString& code : codes) {
            const std::optional<QString> name = read->siteName(country, code);
            if (!name)
                continue;
            checkShown("site name", *name);
            if (name->isEmpty() || *name != name->trimmed() || name->contains(u','))
                propertyFailed("site name", *name);
        }
    }
}

// ---- The favourites file ---------------------------------------------------------

void favouritesFile(const QByteArray& bytes)
{
    const QString folder = folderWith(favourites::FavouritesFile::FileName, bytes);
    const favourites::FavouritesFile file(folder);
    const store::Result<QStringList> read = file.read();
    if (!read)
        propertyFailed("favourites read", read.message());
    const QStringList names = *read;
    for (const QString& name : names) {
        if (name.isEmpty() || name.contains(u'\n') || name.contains(u'\r') ||
            name != store::withoutTrailingBlanks(name) || names.count(name) != 1)
            propertyFailed("favourite name", query::quotedText(name));
    }
    // A name added and removed again: every other line stays as it was.
    const QString added = QStringLiteral("Radio Fuzz %1").arg(names.size());
    const store::Result<bool> add = file.add(added);
    if (!add || *add == names.contains(added))
        propertyFailed("favourites add", add ? QStringLiteral("wrong answer") : add.message());
    const store::Result<QStringList> afterAdd = file.read();
    if (!afterAdd || afterAdd->size() != names.size() + (names.contains(added) ? 0 : 1) ||
        !afterAdd->contains(added))
        propertyFailed("favourites after add", afterAdd.message());
    for (const QString& name : names) {
        if (!afterAdd->contains(name))
            propertyFailed("favourite lost by an add", query::quotedText(name));
    }
    const store::Result<bool> removed = file.remove(added);
    const store::Result<QStringList> afterRemove = file.read();
    if (!removed || !*removed || !afterRemove || afterRemove->size() != afterAdd->size() - 1 ||
        afterRemove->contains(added))
        propertyFailed("favourites remove", afterRemove.message());
}

// ---- The tuning and reminder files -------------------------------------------------

void reminderFiles(const QByteArray& bytes)
{
    const QString folder = folderWith(favourites::LastTunedFileName, bytes);
    for (const QString& name : {favourites::TuningFileName, favourites::RemindedFileName,
                                favourites::FavouritesFile::FileName}) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            propertyFailed("scratch file", file.errorString());
    }
    const std::map<QString, int> tuned = favourites::readLastTuned(folder);
    const std::map<QString, int> chosen = favourites::readTuneChoices(folder);
    if (tuned != chosen)
        propertyFailed("tuning files", QStringLiteral("the same bytes read differently"));
    for (const auto& [station, khz] : tuned) {
        if (khz <= 0)
            propertyFailed("tuned frequency", station);
        const int picked = favourites::frequencyToTune(folder, station, {khz / 2 + 1, khz});
        if (picked != khz)
            propertyFailed("frequency to tune", QString::number(picked));
    }
    (void)favourites::readReminded(folder);

    // A choice made and a tuning remembered read back, the others kept.
    const QString station = tuned.empty() ? QStringLiteral("Radio Fuzz") : tuned.begin()->first;
    if (const store::Result<> chosenNow = favourites::chooseTuneFrequency(folder, station, 9410);
        !chosenNow)
        propertyFailed("choose frequency", chosenNow.message());
    const std::map<QString, int> afterChoice = favourites::readTuneChoices(folder);
    if (afterChoice.at(station) != 9410)
        propertyFailed("choice read back", station);
    for (const auto& [each, khz] : chosen) {
        if (each != station && (!afterChoice.contains(each) || afterChoice.at(each) != khz))
            propertyFailed("choice lost", query::quotedText(each));
    }
    if (const store::Result<> remembered = favourites::rememberTuned(folder, station, 7325);
        !remembered)
        propertyFailed("remember tuned", remembered.message());
    const std::set<QString> keys{
        favourites::remindedKey(station, QDateTime(QDate(2026, 3, 11), QTime(20, 0), Qt::UTC))};
    if (!favourites::writeReminded(folder, keys,
                                   QDateTime(QDate(2026, 3, 11), QTime(0, 0), Qt::UTC)) ||
        favourites::readReminded(folder) != keys)
        propertyFailed("reminded read back", station);
}

// ---- A radio's replies ------------------------------------------------------------

// The first byte picks the request, the rest are the replies, one per command,
// split at the byte 0xFF.
void rigReplies(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    const unsigned char request = static_cast<unsigned char>(bytes[0]);
    ReplyServer server(ReplyServer::Protocol::Lines, bytes.mid(1).split('\xff'));
    const radio::Endpoint endpoint{.host = QStringLiteral("127.0.0.1"), .port = server.port()};
    radio::RigClient client(endpoint, {.connectMs = 2000, .replyMs = 2000});
    int finished = 0;
    QObject::connect(&client, &radio::RigClient::finished, &client, [&] { ++finished; });
    switch (request % 4) {
    case 0:
        client.tune(9410000 + request, request & 4);
        break;
    case 1:
        client.readState();
        break;
    case 2:
        client.readFrequency();
        break;
    default: // two requests in a row on one connection
        client.readFrequency();
        client.tune(6000000, true);
        break;
    }
    const radio::RigReply reply = radio::waitForReply(client);
    if (finished != (request % 4 == 3 ? 2 : 1))
        propertyFailed("rig replies", QStringLiteral("%1 finished signals").arg(finished));
    checkShown("rig error", reply.error);
    checkShown("rig mode", reply.mode);
    if (reply.ok() && (reply.hz < radio::MinHz || reply.hz > radio::MaxHz))
        propertyFailed("rig frequency", QString::number(reply.hz));
    if (reply.code > 0 || (reply.code < 0 && reply.ok()))
        propertyFailed("rig code", QString::number(reply.code));
}

// ---- A server's replies to the download ----------------------------------------------

// The first byte's bits: 1 a schedule file (checked as EiBi's), 2 a size cap
// of 2 kB. The rest are the HTTP replies, one per request, split at 0xFF.
void httpReplies(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    const unsigned char flags = static_cast<unsigned char>(bytes[0]);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    ReplyServer server(ReplyServer::Protocol::Http, bytes.mid(1).split('\xff'));
    eibi::ScheduleDownload download;
    download.setNoDataTimeout(3s);
    download.setTimeLimit(5s);
    download.setToday(QDate(2026, 5, 1));
    download.setScheduleFile(flags & 1);
    const qint64 cap = flags & 2 ? 2048 : 1 << 20;
    download.setSizeCap(cap);
    const QUrl address(QStringLiteral("http://127.0.0.1:%1/dx/sked-a26.csv").arg(server.port()));
    const base::Result<> outcome = download.fetch(address, QStringLiteral("A26"));
    if (download.isRunning())
        propertyFailed("download", QStringLiteral("still running after fetch()"));
    if (!outcome) {
        checkShown("download message", outcome.message());
        if (!download.bytes().isEmpty())
            propertyFailed("bytes kept after a failure", outcome.message());
        return;
    }
    if (download.bytes().size() > cap)
        propertyFailed("download size cap", QString::number(download.bytes().size()));
    if ((flags & 1) && !eibi::checkHeader(download.bytes()))
        propertyFailed("download kept no schedule", QString::number(download.bytes().size()));
}

} // namespace

int fuzzParsers(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 5) {
    case 0:
        siteTable(bytes);
        break;
    case 1:
        favouritesFile(bytes);
        break;
    case 2:
        reminderFiles(bytes);
        break;
    case 3:
        rigReplies(bytes);
        break;
    default:
        httpReplies(bytes);
        break;
    }
    return 0;
}

} // namespace fuzz
