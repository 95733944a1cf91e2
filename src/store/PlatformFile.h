#pragma once

#include <optional>

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include "Result.h"

// What the store needs of the file system beyond Qt: files created exclusively
// and never through a link, file identities, attributes carried over to a new
// file, and writes that name the system's reason when they fail.
namespace store::platform {

// A file's identity: the device and the inode (on Windows, the volume and the
// file index).
struct FileId
{
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

// What a directory entry is, not following a link.
enum class EntryType
{
    Missing,
    Regular,
    Link,
    Folder,
    Other,      // a FIFO, a device, a socket
    Unreadable, // the entry cannot be examined (the folder cannot be read)
};

EntryType entryType(const QString& path);
// Removes the entry itself (a link, never what it points to).
bool removeEntry(const QString& path);

// The identity of the file at `path` (links followed), or of an open file.
std::optional<FileId> idOfPath(const QString& path);
std::optional<FileId> idOfOpenFile(int handle);

// The system's text for an error number (errno; on Windows, GetLastError()).
QString errorText(int code);

// An open file that this process created; closed on destruction.
class NewFile
{
public:
    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates `path`, which must not exist, for writing, with the permission
    // bits `mode` less the process's umask; a link, even a dangling one, counts
    // as existing. On failure `error()` names the reason.
    bool create(const QString& path, int mode = 0600);
    // Writes all of `size` bytes, going on after a short write.
    bool write(const char* data, qint64 size);
    // Flushes the written bytes to the disk.
    bool sync();
    // Gives the file the permission bits of the open file `model` and, where
    // this process may, its owner and group.
    bool copyAttributes(int model);
    // The same from the file at `path` (links followed), opened without
    // waiting on it.
    bool copyAttributesOf(const QString& path);
    // Whether `path` still names the file this object created.
    bool isAt(const QString& path) const;
    void close();

    int handle() const { return m_handle; }
    const QString& error() const { return m_error; }

private:
    bool fail(int code);

    int m_handle = -1;
    QString m_error;
};

// Flushes an open file's written bytes to the disk.
bool flushToDisk(int handle);
// Flushes a folder's entries (a rename in it) to the disk; best effort.
bool flushFolder(const QString& folder);
// Replaces `target` with `source` in one rename, written through to the disk.
// Where another program keeps `target` open so that it cannot be replaced
// (Windows), it is tried again for a moment, then refused as busy.
Result<> replace(const QString& source, const QString& target);

// Whether standard input (0), output (1) or error (2) is open.
bool isStandardHandleOpen(int number);
// Standard input, output and error keep their numbers even when they were
// closed (they get the null device), so that no file the program opens takes
// one of them and receives the output.
void keepStandardHandles();
// Text written to a console is taken as UTF-8 (Windows' console has its own
// code page otherwise), and output lines end in "\n" alone on every system.
void useUtf8Console();
// The regional format the command line reads and writes dates and numbers in:
// the system's. On Windows, LC_ALL or else LANG, when a shell sets them, names
// another, as it does on Linux.
QLocale commandLineLocale();

// Keeps the memory that a list frees for the next list, instead of handing it
// back to the system after each one and taking it again page by page (each
// refresh of a window builds and drops thousands of lines). Called once, first
// thing in each program.
void keepFreedMemory();

// A write to a closed pipe fails with its reason (EPIPE) instead of ending the
// program without a word (SIGPIPE), so that the failure is reported like any
// other. Called once, first thing in each program.
void ignoreClosedPipes();

// The bytes of `path` (links followed) when it is a regular file of at most
// `maxBytes` bytes. A FIFO is never waited on and a device never read: both
// are refused at once, as is a larger file. A missing file fails with the
// kind NotFound; every message names the file.
Result<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

// Writes all of `size` bytes to an open file, going on after a short write;
// a failure's message is the system's reason (never "Unknown error").
Result<> writeAll(int handle, const char* data, qint64 size);
// The same at byte `offset` of the file, leaving its position alone.
Result<> writeAllAt(int handle, qint64 offset, const char* data, qint64 size);

} // namespace store::platform
