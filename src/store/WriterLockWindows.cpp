// The writer lock on Windows: LockFileEx locks one byte far past the lock
// file's text (a Windows lock keeps others from reading its range, and the
// text must stay readable), on a handle that shares no deleting, so that
// nobody removes or replaces the file while it is held.

#include "WriterLock.h"

#include <QFile>
#include <QThread>

#include "LockHolder.h"
#include "PlatformFile.h"

#include <windows.h>

namespace store {

using namespace lockfile;

namespace {

// The locked byte: at 4 GiB, never part of the text.
constexpr DWORD LockedByteHigh = 1;

const wchar_t* nativePath(const QString& path)
{
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

HANDLE asHandle(qintptr handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

QString lastErrorText()
{
    return platform::errorText(static_cast<int>(::GetLastError()));
}

QByteArray contentsOf(HANDLE handle)
{
    QByteArray bytes(256, '\0');
    OVERLAPPED start{};
    DWORD got = 0;
    if (!::ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &got, &start))
        got = 0;
    bytes.truncate(static_cast<qsizetype>(got));
    return bytes;
}

// The text of a lock file another process holds open.
QByteArray contentsAt(const QString& path)
{
    const HANDLE handle = ::CreateFileW(
        nativePath(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    QByteArray contents = contentsOf(handle);
    ::CloseHandle(handle);
    return contents;
}

// Closes the handle, then removes the file unless another taker has it open
// by then (its handle shares no deleting either: the removal fails).
void closeAndRemove(HANDLE handle, const QString& path)
{
    ::CloseHandle(handle);
    ::DeleteFileW(nativePath(path));
}

bool writeOwnContents(HANDLE handle)
{
    const QByteArray contents = ownContents();
    DWORD written = 0;
    OVERLAPPED start{};
    LARGE_INTEGER end{};
    end.QuadPart = contents.size();
    return ::WriteFile(handle, contents.constData(), static_cast<DWORD>(contents.size()), &written,
                       &start) &&
           written == static_cast<DWORD>(contents.size()) &&
           ::SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle);
}

} // namespace

Result<> WriterLock::tryLock()
{
    if (isLocked())
        return Result<>::success();
    // A file that is no lock of ours (a link, one with a second name) is
    // removed and the lock tried again, a few times at most; a lock that
    // another writer is taking, or giving up, is waited for.
    int waits = 0;
    const auto waitForTheOther = [&waits] {
        if (waits == TakingWaits)
            return false;
        ++waits;
        QThread::msleep(TakingWaitMs);
        return true;
    };
    for (int attempt = 0; attempt < 4; ++attempt) {
        const HANDLE handle = ::CreateFileW(
            nativePath(m_path), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD reason = ::GetLastError();
            const bool exists = platform::entryType(m_path) == platform::EntryType::Regular;
            if (reason == ERROR_SHARING_VIOLATION && exists) {
                const Holder holder = holderIn(contentsAt(m_path));
                if (holder.pid > 0)
                    return busy(m_folder, m_path, holder);
            } else if (reason != ERROR_ACCESS_DENIED || !exists) {
                // (a file being removed by its last holder refuses access a moment)
                return cannotCreate(m_path, platform::errorText(static_cast<int>(reason)));
            }
            if (!waitForTheOther())
                return beingTaken(m_folder);
            --attempt;
            continue;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(handle, &info)) {
            const QString reason = lastErrorText();
            ::CloseHandle(handle);
            return cannotCreate(m_path, reason);
        }
        // A link or a folder planted in its place is no lock of ours: it goes
        // (the link itself), and the lock is tried again.
        if (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
            ::CloseHandle(handle);
            if (!platform::removeEntry(m_path))
                return cannotCreate(m_path, QStringLiteral("it is not a regular file"));
            continue;
        }
        OVERLAPPED lockedByte{};
        lockedByte.OffsetHigh = LockedByteHigh;
        if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                          &lockedByte)) {
            const DWORD reason = ::GetLastError();
            // A file with another name is no lock file: its text names nobody.
            const bool named = info.nNumberOfLinks == 1;
            const Holder holder = named ? holderIn(contentsOf(handle)) : Holder{};
            ::CloseHandle(handle);
            if (reason != ERROR_LOCK_VIOLATION && reason != ERROR_IO_PENDING)
                return cannotCreate(m_path, platform::errorText(static_cast<int>(reason)));
            if (holder.pid > 0 || !named)
                return busy(m_folder, m_path, holder);
            if (!waitForTheOther()) // just taken: its text comes
                return beingTaken(m_folder);
            --attempt;
            continue;
        }
        // A file with another name too (a hard link to the data file, say) is
        // never read as a lock nor written: its name goes, and a new file takes
        // its place.
        if (info.nNumberOfLinks != 1) {
            closeAndRemove(handle, m_path);
            continue;
        }
        // A lock of a program on another computer sharing the folder is kept:
        // this computer cannot tell whether that program still runs.
        const Holder previous = holderIn(contentsOf(handle));
        if (!onThisHost(previous)) {
            ::CloseHandle(handle);
            return busy(m_folder, m_path, previous);
        }
        if (!writeOwnContents(handle)) {
            const QString reason = lastErrorText();
            closeAndRemove(handle, m_path);
            return cannotCreate(m_path, reason);
        }
        m_handle = reinterpret_cast<qintptr>(handle);
        return Result<>::success();
    }
    return cannotCreate(m_path, QStringLiteral("it keeps changing"));
}

void WriterLock::unlock()
{
    if (m_handle < 0)
        return;
    // Nobody could replace the file while it was held: it is still ours.
    closeAndRemove(asHandle(m_handle), m_path); // releases the lock
    m_handle = -1;
}

} // namespace store
