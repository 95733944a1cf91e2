#include "WriterLock.h"

#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#include "DataFolder.h"
#include "PlatformFile.h"

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace store {

const QString WriterLock::LockFileName = QStringLiteral("~KV.lock");

void WriterLock::swap(WriterLock& other) noexcept
{
    std::swap(m_folder, other.m_folder);
    std::swap(m_path, other.m_path);
    std::swap(m_handle, other.m_handle);
#ifdef Q_OS_WIN
    std::swap(m_qtLock, other.m_qtLock);
#endif
}

namespace {

const QString ProgramName = QStringLiteral("Kelvoran");
const QString CommandLineName = QStringLiteral("kelvoran-cli");

// Who holds a lock, as its file says: "pid\nhost\nprogram\n" (a lock of an
// earlier version names no program: it was the program).
struct Holder
{
    qint64 pid = 0;
    QString host;
    QString program = ProgramName;
};

Holder holderIn(const QByteArray& contents)
{
    const QList<QByteArray> lines = contents.split('\n');
    Holder holder;
    if (!lines.isEmpty())
        holder.pid = lines.at(0).trimmed().toLongLong();
    if (lines.size() > 1)
        holder.host = QString::fromUtf8(lines.at(1).trimmed());
    // Only the two names we write are shown: the file is anybody's text.
    if (lines.size() > 2 && lines.at(2).trimmed() == CommandLineName.toUtf8())
        holder.program = CommandLineName;
    return holder;
}

// "kelvoran-cli" for the command line, "Kelvoran" for the program (whatever
// its copy is called).
QString ownProgram()
{
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return executable.startsWith(CommandLineName) ? CommandLineName : ProgramName;
}

QByteArray ownContents()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + ownProgram().toUtf8() + '\n';
}

bool onThisHost(const Holder& holder)
{
    return holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
}

Result<> busy(const QString& folder, const QString& lockPath, const Holder& holder)
{
    const QString where = QDir::toNativeSeparators(folder);
    if (!onThisHost(holder))
        return failure(QStringLiteral("The data folder %1 is in use by %2 on the computer %3 "
                                      "(process %4). If it no longer runs there, remove %5.")
                           .arg(where, holder.program, holder.host, QString::number(holder.pid),
                                QDir::toNativeSeparators(lockPath)),
                       ErrorKind::Busy);
    const QString process =
        holder.pid > 0 ? QStringLiteral(" (process %1)").arg(holder.pid) : QString();
    return failure(QStringLiteral("The data folder %1 is in use by a running %2%3.")
                       .arg(where, holder.program, process),
                   ErrorKind::Busy);
}

Result<> cannotCreate(const QString& lockPath, const QString& reason)
{
    return failure(QStringLiteral("Cannot create the lock file %1: %2")
                       .arg(QDir::toNativeSeparators(lockPath), reason));
}

#ifndef Q_OS_WIN

QByteArray contentsOf(int handle)
{
    QByteArray bytes(256, '\0');
    const ssize_t got = ::pread(handle, bytes.data(), static_cast<size_t>(bytes.size()), 0);
    bytes.truncate(got > 0 ? static_cast<qsizetype>(got) : 0);
    return bytes;
}

// Opens the lock file for locking: our own for reading and writing, another
// user's for reading (enough to lock it and to read who holds it). `fresh`
// makes a new file and fails (EEXIST) when the name is taken. -1 when it
// cannot be opened; errno tells why.
int openLockFile(const QByteArray& path, bool fresh)
{
    const int flags = O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (fresh ? O_EXCL : 0);
    const int handle = ::open(path.constData(), O_RDWR | flags, 0644);
    if (fresh)
        return handle;
    if (handle >= 0 || errno != EACCES)
        return handle;
    const int readOnly = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // No file to read (a folder we may not write): the first reason stands.
    if (readOnly < 0 && errno == ENOENT)
        errno = EACCES;
    return readOnly;
}

#endif

} // namespace

WriterLock::WriterLock(const QString& dataFolder)
    : m_folder(canonicalDataFolder(dataFolder)), m_path(QDir(m_folder).filePath(LockFileName))
{
}

WriterLock::~WriterLock()
{
    unlock();
}

void WriterLock::setFolder(const QString& dataFolder)
{
    const QString folder = canonicalDataFolder(dataFolder);
    if (folder == m_folder)
        return;
    unlock();
    m_folder = folder;
    m_path = QDir(m_folder).filePath(LockFileName);
}

#ifndef Q_OS_WIN

Result<> WriterLock::tryLock()
{
    if (isLocked())
        return Result<>::success();
    const QByteArray path = QFile::encodeName(m_path);
    // A lock file that is no lock of ours (a link, a FIFO, one we may not read,
    // one another process replaced meanwhile, one with a second name) is
    // removed and the lock tried again, a few times at most.
    bool fresh = false; // the next file is made new, with no other name
    // How long a lock that is being taken is waited for: 100 times 10 ms.
    constexpr int MaxWaits = 100;
    constexpr unsigned long WaitMs = 10;
    int waits = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int handle = openLockFile(path, fresh);
        fresh = false;
        if (handle < 0) {
            const int reason = errno;
            if (reason == EEXIST)
                continue; // another process made it meanwhile
            const bool planted = reason == ELOOP || reason == EACCES || reason == ENXIO;
            if (planted && platform::removeEntry(m_path))
                continue;
            return cannotCreate(m_path, platform::errorText(reason));
        }
        struct stat info
        {
        };
        if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(handle);
            if (!platform::removeEntry(m_path))
                return cannotCreate(m_path, QStringLiteral("it is not a regular file"));
            continue;
        }
        if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno;
            // A file with another name is no lock file: its text names nobody.
            const QByteArray contents = info.st_nlink == 1 ? contentsOf(handle) : QByteArray();
            ::close(handle);
            // Locked and still empty: another writer is taking it this moment
            // and has not written its name yet. Asked again shortly.
            if (reason == EWOULDBLOCK && info.st_nlink == 1 && contents.isEmpty() &&
                waits < MaxWaits) {
                ++waits;
                --attempt;
                QThread::msleep(WaitMs);
                continue;
            }
            if (reason == EWOULDBLOCK && contents.isEmpty())
                return failure(QStringLiteral("The data folder %1 is being taken by another "
                                              "program; try again in a moment.")
                                   .arg(QDir::toNativeSeparators(m_folder)),
                               ErrorKind::Busy);
            if (reason == EWOULDBLOCK)
                return busy(m_folder, m_path, holderIn(contents));
            return cannotCreate(m_path, platform::errorText(reason));
        }
        // Locked: it counts only while the path still names this file.
        if (platform::idOfPath(m_path) != platform::idOfOpenFile(handle)) {
            ::close(handle);
            continue;
        }
        // A file with another name too (a hard link to the data file, say) is
        // never read as a lock nor written: its name goes, and a new file,
        // which has no other name, takes its place.
        if (::fstat(handle, &info) != 0 || info.st_nlink != 1) {
            ::close(handle);
            if (!platform::removeEntry(m_path))
                return cannotCreate(m_path, QStringLiteral("it is a link to another file"));
            fresh = true;
            continue;
        }
        // A lock of a program on another computer sharing the folder is kept:
        // this computer cannot tell whether that program still runs.
        const Holder previous = holderIn(contentsOf(handle));
        if (!onThisHost(previous)) {
            ::close(handle);
            return busy(m_folder, m_path, previous);
        }
        if ((::fcntl(handle, F_GETFL) & O_ACCMODE) != O_RDWR) {
            // Another user's file, which we may not write: make our own.
            ::close(handle);
            if (!platform::removeEntry(m_path))
                return cannotCreate(m_path, platform::errorText(errno));
            continue;
        }
        const QByteArray contents = ownContents();
        QString error;
        if (::ftruncate(handle, 0) != 0 || ::fchmod(handle, 0644) != 0) {
            error = platform::errorText(errno);
        } else {
            (void)::lseek(handle, 0, SEEK_SET);
            if (const Result<> written =
                    platform::writeAll(handle, contents.constData(), contents.size());
                !written)
                error = written.message();
        }
        if (!error.isEmpty()) {
            ::close(handle);
            platform::removeEntry(m_path);
            return cannotCreate(m_path, error);
        }
        m_handle = handle;
        return Result<>::success();
    }
    return cannotCreate(m_path, QStringLiteral("it keeps changing"));
}

void WriterLock::unlock()
{
    if (m_handle < 0)
        return;
    if (platform::idOfPath(m_path) == platform::idOfOpenFile(m_handle))
        platform::removeEntry(m_path);
    ::close(m_handle); // releases the lock
    m_handle = -1;
}

#else // Windows: Qt's lock file in the same place.

Result<> WriterLock::tryLock()
{
    if (isLocked())
        return Result<>::success();
    m_qtLock = std::make_unique<QLockFile>(m_path);
    m_qtLock->setStaleLockTime(0);
    if (m_qtLock->tryLock(0)) {
        m_handle = 0;
        return Result<>::success();
    }
    Holder holder;
    QString application;
    m_qtLock->getLockInfo(&holder.pid, &holder.host, &application);
    return m_qtLock->error() == QLockFile::LockFailedError
               ? busy(m_folder, m_path, holder)
               : cannotCreate(m_path, QStringLiteral("it cannot be written"));
}

void WriterLock::unlock()
{
    m_qtLock.reset();
    m_handle = -1;
}

#endif

} // namespace store
