#pragma once

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include "base/Result.h"
#include "base/SettingsService.h"
#include "download/ScheduleUpdate.h"
#include "import/EibiImport.h"
#include "store/ScheduleRecord.h"

namespace store {
class ScheduleStore;
class Settings;
class UtcSetting;
class WriterLock;
} // namespace store

namespace session {

// While it lives, the writer lock that a write of the command line took; the
// program holds its lock for the whole run and gives an empty one.
class [[nodiscard]] WriteAccess
{
public:
    explicit WriteAccess(store::WriterLock* taken = nullptr) : m_taken(taken) {}
    WriteAccess(WriteAccess&& other) noexcept : m_taken(std::exchange(other.m_taken, nullptr)) {}
    WriteAccess& operator=(WriteAccess&&) = delete;
    WriteAccess(const WriteAccess&) = delete;
    ~WriteAccess();

private:
    store::WriterLock* m_taken;
};

// What a season update did: the import's summary, and what failed after the
// import succeeded (keeping the file, recording the update); the imported
// records stay either way.
struct SeasonImport
{
    eibi::ImportSummary summary;
    std::optional<base::Error> afterwards;
};

// The application core: one open data folder with its lock and its store (the
// one shared record buffer lives in the store), and every operation that
// changes the data. The program holds the folder for its whole run (hold());
// the command line points at a folder and each write takes the lock for its
// own duration. Every window and command goes through here.
class Session : public QObject
{
    Q_OBJECT

public:
    Session(store::ScheduleStore& schedules, store::WriterLock& lock, store::UtcSetting& utcSetting,
            store::Settings* settings, QString programFolder, QObject* parent = nullptr);

    // The data folder of this program: beside a portable copy, else the one the
    // set-up chose (or the default one).
    QString chosenFolder() const;
    // Whether the program runs as an installed one (its data lives elsewhere).
    bool isInstalled() const;
    const QString& programFolder() const { return m_programFolder; }
    QString folder() const;
    store::ScheduleStore& store() { return m_store; }
    store::Settings* settings() const { return m_settings; }
    void setSettings(store::Settings* settings) { m_settings = settings; }
    // The one settings service of the program (the user's, unless one was given).
    base::SettingsService& settingsService();
    void setSettingsService(base::SettingsService* service) { m_service = service; }

    // ---- The program ---------------------------------------------------------

    // Takes the folder's lock and opens its data file for the whole run,
    // making the folder where it is missing. Busy when another program holds
    // it; nothing is held after a failure.
    base::Result<> hold(const QString& folder);
    void release();
    bool holds() const;
    // Whether a program holds `folder` now: busy with its message, or success.
    static base::Result<> checkFree(const QString& folder);
    // Moves the running program to `folder` after a set-up: the old folder's
    // data file and kept files are copied where missing, its lock is given up
    // for the new folder's, and the new data file is opened. Busy, with
    // nothing changed, when another program holds the new folder.
    base::Result<> moveTo(const QString& folder);

    // ---- The command line ----------------------------------------------------

    // Points the session at `folder` without holding it.
    void setFolder(const QString& folder);
    // Opens the data file read-only: a missing file reads as empty.
    base::Result<> openForReading();
    // Takes the lock (unless the program holds it) and opens the data file for
    // writing, until the access ends. `createMissing`: a missing folder and
    // file are made; otherwise a missing file is opened read-only (nothing to
    // change in it).
    base::Result<WriteAccess> openForWriting(bool createMissing);

    // ---- Every change of the data ----------------------------------------------

    // Appends the records in one write; the store's record number is the last one's.
    base::Result<> add(const std::vector<store::ScheduleRecord>& records);
    // Writes `record` as record n of the data file.
    base::Result<> change(qint32 recordNo, const store::ScheduleRecord& record);
    base::Result<> deleteRecords(const std::set<qint32>& recordNos);
    // Deletes the records behind the lines of a list (each line's record
    // number, as the list holds it), with the result of deleting them one by
    // one in the list's order.
    base::Result<> deleteLines(const std::vector<qint32>& lineRecordNos);
    // Imports the EiBi schedule file `csvPath`; a dry run writes nothing.
    eibi::ImportRun importFile(const QString& csvPath, const eibi::ImportOptions& options,
                               bool dryRun);
    // The numbers of the records whose validity ended before `day`.
    base::Result<std::set<qint32>> expiredRecords(QDate day);
    // Removes them in one rewrite; their count (to remove, in a dry run).
    base::Result<int> removeExpired(QDate before, bool dryRun);
    // The season update after its download (made without the lock) from
    // `address`: checks that the bytes are an EiBi schedule file, takes the
    // lock and imports them, then keeps the file beside the data file and
    // records the update in the settings. A failure up to the import leaves
    // the data file, the kept file and the settings as they were, and names
    // the address. A dry run imports nothing and keeps nothing. EiBi's code
    // tables downloaded beside it (`table`) name the sites, and are kept as
    // the season file is when they list sites.
    base::Result<SeasonImport> importSeason(const QUrl& address, const QByteArray& bytes,
                                            const eibi::ImportOptions& options, bool dryRun,
                                            const QDateTime& now,
                                            const eibi::TableDownload& table = {});

Q_SIGNALS:
    // The data file changed: records added, changed or removed.
    void dataChanged();
    // The program moved to another data folder: every open window reloads.
    void folderChanged();

private:
    base::Result<> written(base::Result<> outcome);
    // Keeps downloaded code tables beside the data file when they list sites.
    base::Result<> keepSiteTable(const QByteArray& bytes);

    store::ScheduleStore& m_store;
    store::WriterLock& m_lock;
    store::UtcSetting& m_utcSetting;
    store::Settings* m_settings;
    base::SettingsService* m_service = nullptr;
    std::unique_ptr<base::SettingsService> m_ownService;
    QString m_programFolder;
    bool m_holding = false;
};

} // namespace session
