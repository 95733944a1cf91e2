/*
 * Holds the file-reading pieces both systems share: messages for failed reads, a whole-file read
 * with a size cap, and how NewFile writes and keeps its error text. Each failure carries a kind,
 * such as NotFound, Input or TooBig, so callers can tell a missing or oversized file from other
 * failures.
 */
#include "PlatformFile.h"

#include <cerrno>

#include <QDir>
#include <QFile>

#include "PlatformFileParts.h"

// What both systems share; each system's own calls are in PlatformFilePosix.cpp
// and PlatformFileWindows.cpp.
namespace store::platform {

namespace {

// "8 MB", "512 kB", "100 bytes".
QString sizeText(qint64 bytes)
{
    constexpr qint64 Kilo = 1024;
    // Only whole multiples are shortened: 8388608 gives "8 MB", 1536 gives "1536 bytes".
    if (bytes >= Kilo * Kilo && bytes % (Kilo * Kilo) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (Kilo * Kilo));
    if (bytes >= Kilo && bytes % Kilo == 0)
        return QStringLiteral("%1 kB").arg(bytes / Kilo);
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

Error unreadable(const QString& path, int code, bool missing)
{
    return failure(
        QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), errorText(code)),
        missing ? ErrorKind::NotFound : ErrorKind::Failed);
}

Error notRegular(const QString& path)
{
    return failure(QStringLiteral("Cannot read %1: it is not a regular file (a pipe, a device or "
                                  "a socket)")
                       .arg(QDir::toNativeSeparators(path)),
                   ErrorKind::Input);
}

Result<QByteArray> readCapped(QFile& file, const QString& path, qint64 maxBytes)
{
    const auto tooBig = [&] {
        return failure(QStringLiteral("Cannot read %1: it is larger than %2")
                           .arg(QDir::toNativeSeparators(path), sizeText(maxBytes)),
                       ErrorKind::TooBig);
    };
    // The reported size refuses a large file before anything is read.
    if (file.size() > maxBytes)
        return tooBig();
    // Reading one byte past the cap catches a file that grew after the size check.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return failure(QStringLiteral("Cannot read %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    if (bytes.size() > maxBytes)
        return tooBig();
    return bytes;
}

NewFile::~NewFile()
{
    // The handle is closed even when the caller never calls close().
    close();
}

bool NewFile::write(const char* data, qint64 size)
{
    const Result<> written = writeAll(m_handle, data, size);
    // The message is kept for error(), since this returns only a bool.
    if (!written)
        m_error = written.message();
    return written.ok();
}

bool NewFile::fail(int code)
{
    // This stores the system's text and returns false, so a caller can end with `return
    // fail(code)`.
    m_error = errorText(code);
    return false;
}

} // namespace store::platform
