#include "PlatformFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <QDir>
#include <QFile>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace store::platform {

namespace {

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// "8 MB", "512 kB", "100 bytes".
QString sizeText(qint64 bytes)
{
    constexpr qint64 Kilo = 1024;
    if (bytes >= Kilo * Kilo && bytes % (Kilo * Kilo) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (Kilo * Kilo));
    if (bytes >= Kilo && bytes % Kilo == 0)
        return QStringLiteral("%1 kB").arg(bytes / Kilo);
    return QStringLiteral("%1 bytes").arg(bytes);
}

Error unreadable(const QString& path, int code)
{
    return failure(
        QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), errorText(code)),
        code == ENOENT ? ErrorKind::NotFound : ErrorKind::Failed);
}

Error notRegular(const QString& path)
{
    return failure(QStringLiteral("Cannot read %1: it is not a regular file (a pipe, a device or "
                                  "a socket)")
                       .arg(QDir::toNativeSeparators(path)),
                   ErrorKind::Input);
}

// Reads an open regular file whole, refusing one above `maxBytes` (a file
// that grows while it is read included).
Result<QByteArray> readCapped(QFile& file, const QString& path, qint64 maxBytes)
{
    const auto tooBig = [&] {
        return failure(QStringLiteral("Cannot read %1: it is larger than %2")
                           .arg(QDir::toNativeSeparators(path), sizeText(maxBytes)),
                       ErrorKind::TooBig);
    };
    if (file.size() > maxBytes)
        return tooBig();
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return failure(QStringLiteral("Cannot read %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    if (bytes.size() > maxBytes)
        return tooBig();
    return bytes;
}

#ifndef Q_OS_WIN
FileId idOf(const struct stat& info)
{
    return {.device = static_cast<quint64>(info.st_dev),
            .inode = static_cast<quint64>(info.st_ino)};
}
#endif

} // namespace

QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

#ifndef Q_OS_WIN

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
        return unreadable(path, errno);
    QFile file;
    // The file object closes the handle.
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return unreadable(path, EIO);
    }
    struct stat info
    {
    };
    if (::fstat(handle, &info) != 0)
        return unreadable(path, errno);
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

#else // Windows: no links to guard against in the data folder; Qt-level checks.

EntryType entryType(const QString& path)
{
    struct _stat64 info
    {
    };
    if (::_wstat64(reinterpret_cast<const wchar_t*>(path.utf16()), &info) != 0)
        return errno == ENOENT ? EntryType::Missing : EntryType::Unreadable;
    if (info.st_mode & _S_IFREG)
        return EntryType::Regular;
    return info.st_mode & _S_IFDIR ? EntryType::Folder : EntryType::Other;
}

bool removeEntry(const QString& path)
{
    return QFile::remove(path);
}

std::optional<FileId> idOfPath(const QString& path)
{
    struct _stat64 info
    {
    };
    if (::_wstat64(reinterpret_cast<const wchar_t*>(path.utf16()), &info) != 0)
        return std::nullopt;
    return FileId{.device = static_cast<quint64>(info.st_dev),
                  .inode = static_cast<quint64>(info.st_ino)};
}

std::optional<FileId> idOfOpenFile(int handle)
{
    struct _stat64 info
    {
    };
    if (handle < 0 || ::_fstat64(handle, &info) != 0)
        return std::nullopt;
    return FileId{.device = static_cast<quint64>(info.st_dev),
                  .inode = static_cast<quint64>(info.st_ino)};
}

bool NewFile::create(const QString& path, int)
{
    close();
    m_handle = ::_wopen(reinterpret_cast<const wchar_t*>(path.utf16()),
                        _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    return m_handle >= 0 || fail(errno);
}

bool NewFile::sync()
{
    return ::_commit(m_handle) == 0 || fail(errno);
}

bool NewFile::copyAttributes(int)
{
    return true;
}

bool NewFile::copyAttributesOf(const QString&)
{
    return true;
}

Result<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    const EntryType type = entryType(path);
    if (type == EntryType::Missing)
        return unreadable(path, ENOENT);
    if (type != EntryType::Regular)
        return notRegular(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Cannot read %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    return readCapped(file, path, maxBytes);
}

bool NewFile::isAt(const QString& path) const
{
    const std::optional<FileId> own = idOfOpenFile(m_handle);
    return own && idOfPath(path) == own;
}

void NewFile::close()
{
    if (m_handle >= 0)
        ::_close(m_handle);
    m_handle = -1;
}

Result<> writeAll(int handle, const char* data, qint64 size)
{
    while (size > 0) {
        const int chunk = static_cast<int>(std::min<qint64>(size, 1 << 30));
        const int written = ::_write(handle, data, static_cast<unsigned>(chunk));
        if (written <= 0)
            return failure(errorText(written < 0 ? errno : ENOSPC));
        data += written;
        size -= written;
    }
    return {};
}

Result<> writeAllAt(int handle, qint64 offset, const char* data, qint64 size)
{
    if (::_lseeki64(handle, offset, SEEK_SET) < 0)
        return failure(errorText(errno));
    return writeAll(handle, data, size);
}

#endif

NewFile::~NewFile()
{
    close();
}

bool NewFile::write(const char* data, qint64 size)
{
    const Result<> written = writeAll(m_handle, data, size);
    if (!written)
        m_error = written.message();
    return written.ok();
}

bool NewFile::fail(int code)
{
    m_error = errorText(code);
    return false;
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
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

} // namespace store::platform
