// The file system of Linux and the other POSIX systems.

#include "PlatformFile.h"
#include "PlatformFileParts.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace store::platform {

namespace {

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

FileId idOf(const struct stat& info)
{
    return {.device = static_cast<quint64>(info.st_dev),
            .inode = static_cast<quint64>(info.st_ino)};
}

} // namespace

QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

EntryType entryType(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(nativePath(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? EntryType::Missing : EntryType::Unreadable;
    if (S_ISREG(info.st_mode))
        return EntryType::Regular;
    if (S_ISLNK(info.st_mode))
        return EntryType::Link;
    if (S_ISDIR(info.st_mode))
        return EntryType::Folder;
    return EntryType::Other;
}

bool removeEntry(const QString& path)
{
    return ::unlink(nativePath(path).constData()) == 0;
}

std::optional<FileId> idOfPath(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(nativePath(path).constData(), &info) != 0)
        return std::nullopt;
    return idOf(info);
}

std::optional<FileId> idOfOpenFile(int handle)
{
    struct stat info
    {
    };
    if (handle < 0 || ::fstat(handle, &info) != 0)
        return std::nullopt;
    return idOf(info);
}

bool NewFile::create(const QString& path, int mode)
{
    close();
    // O_EXCL with O_CREAT refuses any existing entry, a link included.
    m_handle =
        ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               static_cast<mode_t>(mode));
    return m_handle >= 0 || fail(errno);
}

bool NewFile::sync()
{
    return ::fsync(m_handle) == 0 || fail(errno);
}

bool NewFile::copyAttributes(int model)
{
    struct stat info
    {
    };
    if (::fstat(model, &info) != 0)
        return fail(errno);
    // The owner first: changing it may clear the set-id bits that fchmod restores.
    if (::fchown(m_handle, info.st_uid, info.st_gid) != 0 && errno != EPERM)
        return fail(errno);
    return ::fchmod(m_handle, info.st_mode & 07777) == 0 || fail(errno);
}

bool NewFile::copyAttributesOf(const QString& path)
{
    // Non-blocking: a FIFO put in the file's place must not stop the write.
    const int model = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (model < 0)
        return fail(errno);
    const bool copied = copyAttributes(model);
    ::close(model);
    return copied;
}

Result<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    const int handle = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return unreadable(path, errno, errno == ENOENT);
    QFile file;
    // The file object closes the handle.
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return unreadable(path, EIO, false);
    }
    struct stat info
    {
    };
    if (::fstat(handle, &info) != 0)
        return unreadable(path, errno, false);
    if (!S_ISREG(info.st_mode))
        return notRegular(path);
    return readCapped(file, path, maxBytes);
}

bool NewFile::isAt(const QString& path) const
{
    struct stat info
    {
    };
    if (::lstat(nativePath(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const std::optional<FileId> own = idOfOpenFile(m_handle);
    return own && *own == idOf(info);
}

void NewFile::close()
{
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
}

// Writes all of `size` bytes with `writeSome` (a write or a pwrite at the
// offset reached), going on after a short write.
template <typename WriteSome> Result<> writeLoop(const char* data, qint64 size, WriteSome writeSome)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t written = writeSome(data + done, static_cast<size_t>(size - done), done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that made no progress without an error is a full disk.
            return failure(errorText(written < 0 ? errno : ENOSPC));
        }
        done += written;
    }
    return {};
}

Result<> writeAll(int handle, const char* data, qint64 size)
{
    return writeLoop(data, size, [handle](const char* from, size_t count, qint64) {
        return ::write(handle, from, count);
    });
}

Result<> writeAllAt(int handle, qint64 offset, const char* data, qint64 size)
{
    return writeLoop(data, size, [handle, offset](const char* from, size_t count, qint64 done) {
        return ::pwrite(handle, from, count, static_cast<off_t>(offset + done));
    });
}

bool flushToDisk(int handle)
{
    return ::fsync(handle) == 0;
}

bool flushFolder(const QString& folder)
{
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

Result<> replace(const QString& source, const QString& target)
{
    if (::rename(nativePath(source).constData(), nativePath(target).constData()) != 0)
        return failure(errorText(errno));
    return {};
}

bool isStandardHandleOpen(int number)
{
    return ::fcntl(number, F_GETFD) != -1;
}

void keepStandardHandles()
{
    for (const int number : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (!isStandardHandleOpen(number))
            ::open("/dev/null", O_RDWR); // the lowest free number: this one
    }
}

void useUtf8Console()
{
    // The terminal takes the bytes as they are: UTF-8 is what we write.
}

QLocale commandLineLocale()
{
    return QLocale::system(); // LC_ALL, LC_TIME, LC_NUMERIC and LANG already count
}

void keepFreedMemory()
{
#ifdef __GLIBC__
    constexpr int KeptBytes = 64 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, KeptBytes);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // large buffers from the kept memory too
#endif
}

void ignoreClosedPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace store::platform
