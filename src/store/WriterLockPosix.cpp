// The writer lock on Linux and the other POSIX systems: flock() on the lock file.

#include "WriterLock.h"

#include <cerrno>

#include <QFile>
#include <QThread>

#include "LockHolder.h"
#include "PlatformFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

using namespace lockfile;

namespace {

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

} // namespace

Result<> WriterLock::tryLock()
{
    if (isLocked())
        return Result<>::success();
    const QByteArray path = QFile::encodeName(m_path);
    // A lock file that is no lock of ours (a link, a FIFO, one we may not read,
    // one another process replaced meanwhile, one with a second name) is
    // removed and the lock tried again, a few times at most.
    bool fresh = false; // the next file is made new, with no other name
    int waits = 0;      // for a lock that another writer is taking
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
                waits < TakingWaits) {
                ++waits;
                --attempt;
                QThread::msleep(TakingWaitMs);
                continue;
            }
            if (reason == EWOULDBLOCK && contents.isEmpty())
                return beingTaken(m_folder);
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
    const int handle = static_cast<int>(m_handle);
    if (platform::idOfPath(m_path) == platform::idOfOpenFile(handle))
        platform::removeEntry(m_path);
    ::close(handle); // releases the lock
    m_handle = -1;
}

} // namespace store
