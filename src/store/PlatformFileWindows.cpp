// The file system of Windows. The files the store opens through Qt have C
// runtime numbers over native handles; the calls below work on the handles.

#include "PlatformFile.h"
#include "PlatformFileParts.h"

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace store::platform {

namespace {

const wchar_t* nativePath(const QString& path)
{
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

HANDLE nativeHandle(int handle)
{
    return handle < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(handle));
}

std::optional<FileId> idOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    return FileId{.device = info.dwVolumeSerialNumber,
                  .inode = (static_cast<quint64>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// A handle that only asks about the file (links followed; folders too).
HANDLE openForQuestions(const QString& path)
{
    return ::CreateFileW(nativePath(path), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The largest piece one WriteFile call takes.
constexpr qint64 MaxWrite = 1 << 30;

// Writes all of `size` bytes from the handle's position, or at `offset` when
// one is given; a failure's message is the system's reason.
Result<> writeLoop(HANDLE handle, std::optional<qint64> offset, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const auto chunk = static_cast<DWORD>(std::min(size - done, MaxWrite));
        DWORD written = 0;
        OVERLAPPED at{};
        if (offset) {
            const auto position = static_cast<quint64>(*offset + done);
            at.Offset = static_cast<DWORD>(position & 0xffffffffu);
            at.OffsetHigh = static_cast<DWORD>(position >> 32);
        }
        if (!::WriteFile(handle, data + done, chunk, &written, offset ? &at : nullptr))
            return failure(errorText(static_cast<int>(::GetLastError())));
        if (written == 0) // no progress without an error: a full disk
            return failure(errorText(ERROR_DISK_FULL));
        done += written;
    }
    return {};
}

bool isBusyError(DWORD code)
{
    return code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED ||
           code == ERROR_LOCK_VIOLATION;
}

} // namespace

QString errorText(int code)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = length > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(length))
                                 : QStringLiteral("system error %1").arg(code);
    if (text)
        ::LocalFree(text);
    // The system's sentences end in a full stop and a line break.
    message = message.trimmed();
    if (message.endsWith(u'.'))
        message.chop(1);
    return message;
}

EntryType entryType(const QString& path)
{
    const DWORD attributes = ::GetFileAttributesW(nativePath(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
                       code == ERROR_INVALID_NAME
                   ? EntryType::Missing
                   : EntryType::Unreadable;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryType::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EntryType::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return EntryType::Other;
    return EntryType::Regular;
}

bool removeEntry(const QString& path)
{
    const DWORD attributes = ::GetFileAttributesW(nativePath(path));
    // A link to a folder is a folder entry of its own: it goes as one, and
    // what it points to stays.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return ::RemoveDirectoryW(nativePath(path));
    return ::DeleteFileW(nativePath(path));
}

std::optional<FileId> idOfPath(const QString& path)
{
    const HANDLE handle = openForQuestions(path);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileId> id = idOfHandle(handle);
    ::CloseHandle(handle);
    return id;
}

std::optional<FileId> idOfOpenFile(int handle)
{
    return idOfHandle(nativeHandle(handle));
}

bool NewFile::create(const QString& path, int)
{
    close();
    // CREATE_NEW refuses any existing entry, a link (even a dangling one) included.
    const HANDLE handle = ::CreateFileW(
        nativePath(path), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return fail(static_cast<int>(::GetLastError()));
    m_handle = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (m_handle < 0) {
        ::CloseHandle(handle);
        return fail(ERROR_TOO_MANY_OPEN_FILES);
    }
    return true;
}

bool NewFile::sync()
{
    return ::FlushFileBuffers(nativeHandle(m_handle)) || fail(static_cast<int>(::GetLastError()));
}

bool NewFile::copyAttributes(int)
{
    // A new file takes its access rights from its folder, as the data file did.
    return true;
}

bool NewFile::copyAttributesOf(const QString&)
{
    // A new file takes its access rights from its folder.
    return true;
}

Result<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    const EntryType type = entryType(path);
    if (type == EntryType::Missing)
        return unreadable(path, ERROR_FILE_NOT_FOUND, true);
    if (type != EntryType::Regular && type != EntryType::Link)
        return notRegular(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Cannot read %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    return readCapped(file, path, maxBytes);
}

bool NewFile::isAt(const QString& path) const
{
    if (entryType(path) != EntryType::Regular)
        return false;
    const std::optional<FileId> own = idOfOpenFile(m_handle);
    return own && idOfPath(path) == own;
}

void NewFile::close()
{
    if (m_handle >= 0)
        ::_close(m_handle); // closes the native handle too
    m_handle = -1;
}

Result<> writeAll(int handle, const char* data, qint64 size)
{
    return writeLoop(nativeHandle(handle), std::nullopt, data, size);
}

Result<> writeAllAt(int handle, qint64 offset, const char* data, qint64 size)
{
    // A write at an offset moves a synchronous handle's position: it is put
    // back where it was.
    const HANDLE native = nativeHandle(handle);
    LARGE_INTEGER position{};
    if (!::SetFilePointerEx(native, LARGE_INTEGER{}, &position, FILE_CURRENT))
        return failure(errorText(static_cast<int>(::GetLastError())));
    const Result<> written = writeLoop(native, offset, data, size);
    ::SetFilePointerEx(native, position, nullptr, FILE_BEGIN);
    return written;
}

bool flushToDisk(int handle)
{
    return ::FlushFileBuffers(nativeHandle(handle));
}

bool flushFolder(const QString&)
{
    // A folder cannot be flushed on Windows: the replace writes through instead.
    return true;
}

Result<> replace(const QString& source, const QString& target)
{
    // Another program reading the file keeps it from being replaced (Windows
    // opens files without delete sharing): a moment's retries, then busy.
    constexpr int Tries = 20;
    constexpr int PauseMs = 50;
    DWORD code = ERROR_SUCCESS;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (::MoveFileExW(nativePath(source), nativePath(target),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        code = ::GetLastError();
        if (!isBusyError(code))
            return failure(errorText(static_cast<int>(code)));
        QThread::msleep(PauseMs);
    }
    return failure(QStringLiteral("another program has it open (%1); close it and try again")
                       .arg(errorText(static_cast<int>(code))),
                   ErrorKind::Busy);
}

bool isStandardHandleOpen(int number)
{
    return ::_get_osfhandle(number) >= 0;
}

void keepStandardHandles()
{
    for (const int number : {0, 1, 2}) {
        if (isStandardHandleOpen(number))
            continue;
        const int opened = ::_open("NUL", _O_RDWR | _O_BINARY);
        if (opened >= 0 && opened != number) {
            ::_dup2(opened, number);
            ::_close(opened);
        }
    }
}

namespace {

UINT consoleOutputPage = 0;
UINT consoleInputPage = 0;

void restoreConsolePages()
{
    ::SetConsoleOutputCP(consoleOutputPage);
    ::SetConsoleCP(consoleInputPage);
}

} // namespace

void useUtf8Console()
{
    // Lines end in "\n" as on every system: no "\r" is added on the way out.
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
    // The console's own pages come back at the end: they are the user's.
    consoleOutputPage = ::GetConsoleOutputCP();
    consoleInputPage = ::GetConsoleCP();
    if (consoleOutputPage == 0) // no console: output to a file or a pipe
        return;
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleCP(CP_UTF8);
    std::atexit(restoreConsolePages);
}

QLocale commandLineLocale()
{
    for (const char* name : {"LC_ALL", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return QLocale(value); // "fr_FR.UTF-8": the code set is ignored
    }
    return QLocale::system();
}

void keepFreedMemory()
{
    // The system's heap keeps freed memory for the next list by itself.
}

void ignoreClosedPipes()
{
    // A write to a closed pipe fails with its reason on Windows: no signal.
}

} // namespace store::platform
