/*
 * Gives the two ways of using a data folder and every operation that changes the data. The program
 * calls hold() once and keeps m_lock and the store open until release() or moveTo(). The command
 * line calls setFolder(), then openForReading() or openForWriting() for each operation. The
 * WriteAccess that openForWriting() returns unlocks m_lock when it ends, unless the lock was held
 * before. Each change reports through written(), which turns a failure into a Write error and
 * otherwise emits dataChanged. m_store and m_lock belong to the caller, so these methods change
 * their folder, open state and current record in place.
 */
#include "Session.h"

#include <QDir>
#include <QFileInfo>

#include "KeptFiles.h"
#include "download/ScheduleUpdate.h"
#include "import/SiteTable.h"
#include "query/LineDeletion.h"
#include "store/DataFolder.h"
#include "store/ScheduleStore.h"
#include "store/Settings.h"
#include "store/UtcSetting.h"
#include "store/WriterLock.h"

namespace session {

// An access that was moved from, or made empty, holds no lock, so only the last owner of a taken
// lock unlocks it.
WriteAccess::~WriteAccess()
{
    if (m_taken)
        m_taken->unlock();
}

Session::Session(store::ScheduleStore& schedules, store::WriterLock& lock,
                 store::UtcSetting& utcSetting, store::Settings* settings, QString programFolder,
                 QObject* parent)
    : QObject(parent), m_store(schedules), m_lock(lock), m_utcSetting(utcSetting),
      m_settings(settings), m_programFolder(std::move(programFolder))
{
}

base::SettingsService& Session::settingsService()
{
    // The service is made on first use, and only when none was set.
    if (!m_service) {
        m_ownService = std::make_unique<base::SettingsService>();
        m_service = m_ownService.get();
    }
    return *m_service;
}

QString Session::chosenFolder() const
{
    return store::dataFolderFor(m_programFolder, m_utcSetting.installFolder());
}

bool Session::isInstalled() const
{
    return store::isInstalledProgram(m_programFolder);
}

QString Session::folder() const
{
    return m_store.folder();
}

// ---- The program --------------------------------------------------------------

base::Result<> Session::hold(const QString& folder)
{
    // Holding the folder that is already held and open does nothing. Any other call drops the
    // current hold first, so the old folder's lock is given up before the new one is tried.
    if (m_holding && m_store.isOpen() && m_store.folder() == folder)
        return {};
    release();
    setFolder(folder);
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder); // chosen by the set-up and removed since
    if (base::Result<> locked = m_lock.tryLock(); !locked)
        return locked;
    // The lock is given back when the open fails, so a failed hold leaves nothing held.
    if (base::Result<> opened = m_store.open(); !opened) {
        m_lock.unlock();
        return opened;
    }
    m_holding = true;
    return {};
}

void Session::release()
{
    // The store is closed before the lock is given up, so no write follows the unlock.
    m_store.close();
    m_lock.unlock();
    m_holding = false;
}

bool Session::holds() const
{
    return m_holding;
}

base::Result<> Session::checkFree(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return {};
    // This is a lock of its own, not m_lock. It succeeds only when no program holds the folder, so
    // this program's own hold on the folder reads as busy too.
    store::WriterLock probe(folder);
    return probe.tryLock(); // released when the probe goes
}

base::Result<> Session::moveTo(const QString& folder)
{
    const QString oldFolder = m_store.folder();
    // Both folders are compared in canonical form, so two spellings of one folder are no move.
    if (store::canonicalDataFolder(folder) == store::canonicalDataFolder(oldFolder))
        return {};
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return base::failure(
            QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    // The new folder's lock first: while another program holds it, nothing moves.
    store::WriterLock newLock(folder);
    if (base::Result<> locked = newLock.tryLock(); !locked)
        return locked;
    // The copies are made while the old store is still open and the new lock is held. When copying
    // fails, copyMissingFiles has already removed its copies, so nothing else has changed.
    const base::Result<QStringList> copied = copyMissingFiles(oldFolder, folder);
    if (!copied)
        return copied.error();
    m_store.close();
    m_lock.swap(newLock); // the old folder's lock goes with `newLock`
    m_store.setFolder(folder);
    if (base::Result<> opened = m_store.open(); !opened) {
        // Back to the old folder, which this program still holds; the new
        // folder as it was.
        m_lock.swap(newLock);
        // Only files this move created are deleted, so the new folder's own files stay.
        removeCopies(*copied);
        m_store.setFolder(oldFolder);
        (void)m_store.open();
        return opened;
    }
    // After the swap, newLock holds the old folder's lock, so this releases the old folder.
    newLock.unlock();
    Q_EMIT folderChanged();
    return {};
}

// ---- The command line -----------------------------------------------------------

void Session::setFolder(const QString& folder)
{
    // The store is closed before its folder changes. The lock is pointed at the same folder, so a
    // later tryLock guards the file that the store opens.
    m_store.close();
    m_store.setFolder(folder);
    m_lock.setFolder(folder);
}

base::Result<> Session::openForReading()
{
    // A store that is already open, in either mode, is used as it is.
    if (m_store.isOpen())
        return {};
    // A folder not made yet reads as empty; anything else that is no folder is refused.
    if (!store::isFolderNotMadeYet(m_store.folder()) && !QFileInfo(m_store.folder()).isDir())
        return base::failure(QStringLiteral("the data folder %1 is not a folder")
                                 .arg(QDir::toNativeSeparators(m_store.folder())),
                             base::ErrorKind::ReadData);
    return m_store.open(store::ScheduleStore::Mode::ReadOnly);
}

// Gives an empty WriteAccess when the program holds the folder, or when an access a command took
// earlier is still alive (lock taken and store open). This is how deleteLines and removeExpired
// call deleteRecords inside their own access without locking twice.
base::Result<WriteAccess> Session::openForWriting(bool createMissing)
{
    // The program's lock, or the one a command's write took and still holds.
    if (m_holding || (m_lock.isLocked() && m_store.isOpen()))
        return WriteAccess();
    const QString folder = m_store.folder();
    if (createMissing && !QFileInfo::exists(folder))
        QDir().mkpath(folder); // an installed program's folder, before any set-up made it
    // The store is closed before locking, so it is opened again in the mode chosen below and not
    // left as an earlier read opened it.
    m_store.close();
    m_lock.setFolder(folder);
    if (base::Result<> locked = m_lock.tryLock(); !locked)
        return locked.error();
    // Made right after the lock is taken, so every return below unlocks it again.
    WriteAccess access(&m_lock);
    if (!QFileInfo(folder).isDir())
        return base::failure(QStringLiteral("the data folder %1 is not a folder")
                                 .arg(QDir::toNativeSeparators(folder)),
                             base::ErrorKind::ReadData);
    // The mode is ReadOnly only when the data file is missing and createMissing is false. A
    // present file, or createMissing, gives ReadWrite.
    const bool absent = !QFileInfo::exists(m_store.dataFilePath());
    const base::Result<> opened =
        m_store.open(absent && !createMissing ? store::ScheduleStore::Mode::ReadOnly
                                              : store::ScheduleStore::Mode::ReadWrite);
    if (!opened)
        return base::failure(opened.message(), base::ErrorKind::ReadData);
    return access;
}

// ---- Every change of the data -----------------------------------------------------

namespace {

// A failed read of the data file, as its kind says.
template <typename T> base::Result<T> readError(base::Result<T> read)
{
    if (read)
        return read;
    // Only the kind changes; the message is kept.
    return base::failure(read.message(), base::ErrorKind::ReadData);
}

} // namespace

base::Result<> Session::written(base::Result<> outcome)
{
    // Every failed change becomes a Write error, whatever kind it came with. Only a success emits
    // dataChanged.
    if (!outcome)
        return base::failure(outcome.message(), base::ErrorKind::Write);
    Q_EMIT dataChanged();
    return {};
}

base::Result<> Session::add(const std::vector<store::ScheduleRecord>& records)
{
    const base::Result<WriteAccess> access = openForWriting(true);
    if (!access)
        return access.error();
    // The access lives until this return, so the lock is held across the whole append.
    return written(m_store.appendRecords(records));
}

base::Result<> Session::change(qint32 recordNo, const store::ScheduleRecord& record)
{
    const base::Result<WriteAccess> access = openForWriting(false);
    if (!access)
        return access.error();
    // The record goes through the store's shared buffer: it is copied into currentRecord and the
    // record number is set before writeRecord writes them.
    m_store.currentRecord() = record;
    m_store.setCurrentRecordNo(recordNo);
    return written(m_store.writeRecord(recordNo));
}

base::Result<> Session::deleteRecords(const std::set<qint32>& recordNos)
{
    // An empty set returns before any lock or open.
    if (recordNos.empty())
        return {};
    const base::Result<WriteAccess> access = openForWriting(false);
    if (!access)
        return access.error();
    return written(m_store.deleteRecords(recordNos));
}

base::Result<> Session::deleteLines(const std::vector<qint32>& lineRecordNos)
{
    const base::Result<WriteAccess> access = openForWriting(false);
    if (!access)
        return access.error();
    // The record count is read after the open, so the line numbers are mapped onto the file as it
    // is now. The deleteRecords call inside reuses this access.
    return deleteRecords(query::recordsDeletedByLines(lineRecordNos, m_store.recordCount()));
}

eibi::ImportRun Session::importFile(const QString& csvPath, const eibi::ImportOptions& options,
                                    bool dryRun)
{
    eibi::ImportRun run = [&]() -> eibi::ImportRun {
        if (!m_holding) // the importer takes the folder's lock once the file proves EiBi
            return eibi::importFile(csvPath, m_store.folder(), options, dryRun);
        // While the program holds the folder, the store is already open for writing, so the file
        // is read here and imported into it directly.
        const base::Result<QByteArray> bytes = eibi::readScheduleFile(csvPath);
        if (!bytes)
            return base::failure(bytes.message(), base::ErrorKind::Input);
        return eibi::importInto(m_store, *bytes, QDir::toNativeSeparators(csvPath), options,
                                dryRun);
    }();
    // dataChanged is emitted only for a real import that wrote at least one record.
    if (run && !dryRun && run->records > 0)
        Q_EMIT dataChanged();
    return run;
}

base::Result<std::set<qint32>> Session::expiredRecords(QDate day)
{
    if (base::Result<> opened = openForReading(); !opened)
        return opened.error();
    return readError(eibi::expiredRecords(m_store, day));
}

base::Result<int> Session::removeExpired(QDate before, bool dryRun)
{
    // A dry run only counts the expired records, through a read-only open, and takes no lock.
    if (dryRun) {
        const base::Result<std::set<qint32>> expired = expiredRecords(before);
        if (!expired)
            return expired.error();
        return static_cast<int>(expired->size());
    }
    const base::Result<WriteAccess> access = openForWriting(false);
    if (!access)
        return access.error();
    // The expired records are found under the same access that deletes them, so no other writer
    // can change the file in between.
    const base::Result<std::set<qint32>> expired = readError(eibi::expiredRecords(m_store, before));
    if (!expired)
        return expired.error();
    if (base::Result<> deleted = deleteRecords(*expired); !deleted)
        return base::failure(deleted.message(), base::ErrorKind::Write);
    return static_cast<int>(expired->size());
}

base::Result<> Session::keepSiteTable(const QByteArray& bytes)
{
    if (bytes.isEmpty() || !eibi::SiteTable::read(bytes))
        return {}; // none downloaded, or no site listed: the one kept earlier stays
    // The table is written under its own file name in the current folder and replaces the earlier
    // one whole.
    return keepFile(QDir(folder()).filePath(eibi::SiteTableFileName), bytes);
}

base::Result<SeasonImport> Session::importSeason(const QUrl& address, const QByteArray& bytes,
                                                 const eibi::ImportOptions& options, bool dryRun,
                                                 const QDateTime& now,
                                                 const eibi::TableDownload& table)
{
    const QString shown = address.toDisplayString();
    // The header is checked before any open or lock, so bytes that are no EiBi file change
    // nothing.
    if (const base::Result<> header = eibi::checkHeader(bytes); !header)
        return base::failure(
            QStringLiteral("Downloading %1 failed: %2").arg(shown, header.message()),
            base::ErrorKind::NotEibi);

    // The site table first: a kept one is read without holding the lock.
    eibi::ImportOptions chosen = options;
    eibi::useDownloadedTable(chosen, folder(), table);
    // Only a real run takes the lock. The optional keeps the WriteAccess alive until the return,
    // so keeping the files below also runs under the lock.
    std::optional<base::Result<WriteAccess>> access;
    if (dryRun) {
        if (base::Result<> opened = openForReading(); !opened)
            return opened.error();
    } else {
        access.emplace(openForWriting(true));
        if (!*access)
            return access->error();
    }
    const eibi::ImportRun run = eibi::importInto(m_store, bytes, shown, chosen, dryRun);
    if (!run)
        return run.error();
    // A file without one readable row (cut after its header, or garbage) wrote
    // nothing, and is no season to keep or to record.
    if (run->rowsRead == run->malformedRows)
        return base::failure(QStringLiteral("%1: no row of the file could be read").arg(shown),
                             base::ErrorKind::Input);
    // afterwards starts empty, and a dry run returns here with only the summary.
    SeasonImport done{*run, std::nullopt};
    if (dryRun)
        return done;
    // Emitted before the files are kept, since the records are in the data file whatever happens
    // after.
    if (run->records > 0)
        Q_EMIT dataChanged();

    // The import is done: what fails now is told, and the records stay.
    const QString kept = QDir(folder()).filePath(eibi::scheduleFileName(options.season));
    // Only the first failure is stored, and the steps after it are skipped. For example, when the
    // season file cannot be written, the site table is not kept and no update is recorded.
    if (base::Result<> keptFile = keepFile(kept, bytes); !keptFile)
        done.afterwards = keptFile.error();
    else if (base::Result<> keptTable = keepSiteTable(table.bytes); !keptTable)
        done.afterwards = keptTable.error();
    else if (m_settings && !eibi::rememberUpdate(*m_settings, options.season, now))
        done.afterwards = base::failure(
            QStringLiteral("the update could not be recorded: the settings cannot be saved"));
    return done;
}

} // namespace session
