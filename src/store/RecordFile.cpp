#include "RecordFile.h"

#include <algorithm>
#include <limits>

#include <QDir>
#include <QFileInfo>

#include "DataFolder.h"
#include "FileSync.h"
#include "PlatformFile.h"

namespace store {

namespace {

constexpr qint64 BlockRecords = 4096; // about 700 KB a read

Result<> crashed()
{
    return failure(QStringLiteral("The operation was interrupted."));
}

// Whether the seam's word at a step is that the process dies there.
bool dies(StepAction action)
{
    return action == StepAction::Crash || action == StepAction::CrashHalfway;
}

QString cannotRead()
{
    return QStringLiteral("Cannot read the data file");
}

QString cannotWriteTemp()
{
    return QStringLiteral("Cannot write the temporary file");
}

} // namespace

// The temporary file of one replace, and the run of kept records read but not
// yet written to it.
struct RecordFile::Temp
{
    QString path;
    platform::NewFile file;
    const char* keepFrom = nullptr;
    qint64 keepBytes = 0;

    // Removes the file this replace created, if it is still where it was made.
    Result<> giveUp(Result<> outcome)
    {
        if (file.handle() >= 0 && file.isAt(path))
            platform::removeEntry(path);
        file.close();
        return outcome;
    }
};

// What a replace changes: the records dropped, those replaced and those added
// at the end.
struct RecordFile::Edit
{
    const std::set<qint32>& dropped;
    const std::map<qint32, QByteArray>& replacements;
    const QByteArray& appended;
};

RecordFile::RecordFile(QString folder) : m_folder(std::move(folder)) {}

RecordFile::~RecordFile()
{
    close();
}

void RecordFile::setFolder(QString folder)
{
    close();
    m_folder = std::move(folder);
}

QString RecordFile::path() const
{
    return m_open && !m_path.isEmpty() ? m_path : findDataFile(m_folder);
}

void RecordFile::setSeam(std::shared_ptr<WriteSeam> seam)
{
    m_seam = std::move(seam);
}

StepAction RecordFile::step(WriteStep which) const
{
    return m_seam ? m_seam->at(which) : StepAction::Continue;
}

Result<> RecordFile::failed(const QString& what, const QString& path, const QString& reason) const
{
    return failure(QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), reason));
}

Result<> RecordFile::fileError(const QString& what, const QFile& file) const
{
    return failed(what, file.fileName(), file.errorString());
}

// ---- Opening --------------------------------------------------------------------

Result<QString> RecordFile::resolvedPath(const QString& path) const
{
    const QString cannotOpen = QStringLiteral("Cannot open the data file");
    const QString cannotReadFolder = QStringLiteral("Cannot read the data folder");
    switch (platform::entryType(path)) {
    case platform::EntryType::Unreadable:
        return failed(cannotReadFolder, m_folder, QStringLiteral("permission denied")).error();
    case platform::EntryType::Folder:
        return failure(QStringLiteral("Cannot open the data file %1: it is a folder.")
                           .arg(QDir::toNativeSeparators(path)));
    case platform::EntryType::Other:
        return failed(cannotOpen, path,
                      QStringLiteral("it is not a regular file (a pipe, a device or a socket)"))
            .error();
    case platform::EntryType::Link: {
        // Written where it really lies, so the link stays a link.
        const QFileInfo target(QFileInfo(path).canonicalFilePath());
        if (!target.exists())
            return failed(cannotOpen, path, QStringLiteral("it is a link to a missing file"))
                .error();
        if (!target.isFile())
            return failed(cannotOpen, path, QStringLiteral("it links to no regular file")).error();
        return target.filePath();
    }
    case platform::EntryType::Missing:
        // A folder not made yet reads as an empty data file; only a write makes it.
        if (m_mode == Mode::ReadOnly && isFolderNotMadeYet(m_folder))
            break;
        if (!QFileInfo(m_folder).isDir())
            return failed(cannotReadFolder, m_folder, QStringLiteral("no such folder")).error();
        if (!QFileInfo(m_folder).isReadable())
            return failed(cannotReadFolder, m_folder, QStringLiteral("permission denied")).error();
        break;
    case platform::EntryType::Regular:
        break;
    }
    return path;
}

Result<> RecordFile::open(Mode mode)
{
    close();
    m_mode = mode;
    const Result<QString> resolved = resolvedPath(findDataFile(m_folder));
    if (!resolved)
        return resolved.error();
    const QString& path = *resolved;
    m_path = path;
    m_workFolder = canonicalDataFolder(m_folder);
    m_file.setFileName(path);

    const QString cannotOpen = QStringLiteral("Cannot open the data file");
    if (mode == Mode::ReadOnly) {
        if (!QFileInfo::exists(path)) {
            m_open = true; // reads as an empty file
            return Result<>::success();
        }
        if (!m_file.open(QIODevice::ReadOnly))
            return fileError(cannotOpen, m_file);
    } else {
        removeLeftoverTemp();
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return fileError(cannotOpen, m_file);
    }
    m_open = true;
    return Result<>::success();
}

void RecordFile::close()
{
    if (m_file.isOpen())
        m_file.close();
    m_open = false;
}

// ---- Reading --------------------------------------------------------------------

qint32 RecordFile::recordCount() const
{
    if (!m_file.isOpen())
        return 0;
    return static_cast<qint32>(
        std::min<qint64>(m_file.size() / RecordSize, std::numeric_limits<qint32>::max() - 1));
}

void RecordFile::reserveBlock(qint64 count)
{
    // No larger than the file needs: a small file is read without a large buffer.
    const auto bytes = static_cast<std::size_t>(std::min(BlockRecords, count) * RecordSize);
    if (m_block.size() < bytes)
        m_block.resize(bytes);
}

Result<> RecordFile::scanBlocks(
    const std::function<void(const char* block, qint32 firstNo, qint32 count)>& examine)
{
    const qint64 count = recordCount();
    if (count == 0)
        return Result<>::success();
    if (!m_file.seek(0))
        return fileError(cannotRead(), m_file);
    reserveBlock(count);
    qint64 done = 0;
    while (done < count) {
        const qint64 want = std::min(BlockRecords, count - done) * RecordSize;
        const qint64 got =
            step(WriteStep::ScanRead) == StepAction::Fail ? -1 : m_file.read(m_block.data(), want);
        const qint64 whole = got < 0 ? 0 : got / RecordSize;
        if (whole > 0)
            examine(m_block.data(), static_cast<qint32>(done + 1), static_cast<qint32>(whole));
        done += whole;
        if (got < 0)
            return failed(cannotRead(), m_path,
                          m_file.error() == QFileDevice::NoError
                              ? QStringLiteral("input/output error")
                              : m_file.errorString());
        if (got != want)
            break; // the file got shorter meanwhile: its end
    }
    return Result<>::success();
}

Result<bool> RecordFile::read(qint32 recordNo, char* bytes)
{
    if (recordNo < 1 || recordNo > recordCount() || !m_file.isOpen())
        return false;
    if (step(WriteStep::RecordRead) == StepAction::Fail)
        return failed(cannotRead(), m_path, QStringLiteral("input/output error")).error();
    if (!m_file.seek((static_cast<qint64>(recordNo) - 1) * RecordSize))
        return fileError(cannotRead(), m_file).error();
    const qint64 got = m_file.read(bytes, RecordSize);
    if (got < 0)
        return fileError(cannotRead(), m_file).error();
    return got == RecordSize; // short: the file got shorter meanwhile
}

// ---- Writing --------------------------------------------------------------------

Result<> RecordFile::checkWritable()
{
    if (!m_open || m_mode != Mode::ReadWrite || !m_file.isOpen())
        return failure(QStringLiteral("The data file is not open for writing."));
    return checkSameFile();
}

Result<> RecordFile::checkSameFile()
{
    const std::optional<platform::FileId> open = platform::idOfOpenFile(m_file.handle());
    if (open && platform::idOfPath(m_path) == open)
        return Result<>::success();
    const QString path = QDir::toNativeSeparators(m_path);
    const Result<> reopened = this->open(m_mode);
    return failure(
        QStringLiteral("The data file %1 was replaced by another program; nothing was written. "
                       "%2")
            .arg(path, reopened ? QStringLiteral("It has been read again: check and try again.")
                                : reopened.message()));
}

Result<> RecordFile::append(const QByteArray& bytes)
{
    if (const Result<> writable = checkWritable(); !writable)
        return writable;
    // After the whole records, over a trailing fragment if there is one.
    const qint64 sizeBefore = m_file.size();
    const qint64 offset = sizeBefore - sizeBefore % RecordSize;
    const int handle = m_file.handle();
    // A write that cannot be made durable is taken back; a file that a failed
    // write left as it was is not touched.
    const auto undo = [&] {
        if (m_file.size() != sizeBefore)
            m_file.resize(sizeBefore);
    };

    // The seam's Fail makes the step's own operation fail.
    const StepAction atWrite = step(WriteStep::AppendWrite);
    if (atWrite == StepAction::CrashHalfway)
        (void)platform::writeAllAt(handle, offset, bytes.constData(), bytes.size() / 2);
    if (dies(atWrite))
        return crashed();
    const Result<> written =
        atWrite == StepAction::Fail
            ? failure(QStringLiteral("refused"))
            : platform::writeAllAt(handle, offset, bytes.constData(), bytes.size());
    if (!written) {
        undo();
        return failed(QStringLiteral("Cannot write the data file"), m_path, written.message());
    }

    const StepAction atFlush = step(WriteStep::AppendFlush);
    if (dies(atFlush))
        return crashed();
    if (atFlush == StepAction::Fail || !syncToDisk(m_file)) {
        const Result<> notFlushed = fileError(QStringLiteral("Cannot flush the data file"), m_file);
        undo();
        return notFlushed;
    }
    return Result<>::success();
}

QString RecordFile::tempFilePath() const
{
    return QDir(m_workFolder.isEmpty() ? m_folder : m_workFolder).filePath(TempFileName);
}

void RecordFile::removeLeftoverTemp()
{
    // Only what a replace can have left: a file, or a link planted in its
    // place (removed itself, never what it points to). A FIFO or a folder of
    // that name stays, and the next replace refuses to create its file.
    const QString temp = tempFilePath();
    const platform::EntryType type = platform::entryType(temp);
    if (type == platform::EntryType::Regular || type == platform::EntryType::Link)
        platform::removeEntry(temp);
}

Result<> RecordFile::replace(const std::set<qint32>& dropped, qint32 replacedNo,
                             const QByteArray& replacement)
{
    std::map<qint32, QByteArray> replacements;
    if (replacedNo > 0)
        replacements.emplace(replacedNo, replacement);
    return rewrite(dropped, replacements, {});
}

Result<> RecordFile::rewrite(const std::set<qint32>& dropped,
                             const std::map<qint32, QByteArray>& replacements,
                             const QByteArray& appended)
{
    if (const Result<> writable = checkWritable(); !writable)
        return writable;
    removeLeftoverTemp();
    Temp temp;
    temp.path = tempFilePath();
    const Edit edit{dropped, replacements, appended};
    if (const Result<> created = createTemp(temp); !created)
        return created;
    if (const Result<> written = writeTemp(temp, edit); !written)
        return written;
    if (const Result<> flushed = flushTemp(temp); !flushed)
        return flushed;
    if (const Result<> renamed = renameOver(temp); !renamed)
        return renamed;
    return flushFolder();
}

Result<> RecordFile::createTemp(Temp& temp)
{
    // Created here and now, never through a link; it takes the data file's
    // permissions and owner, since it becomes the data file.
    if (!temp.file.create(temp.path))
        return failed(QStringLiteral("Cannot create the temporary file"), temp.path,
                      temp.file.error());
    if (!temp.file.copyAttributes(m_file.handle()))
        return temp.giveUp(failed(cannotWriteTemp(), temp.path, temp.file.error()));
    return Result<>::success();
}

Result<> RecordFile::writeTemp(Temp& temp, const Edit& edit)
{
    // The surviving records, in their order.
    const StepAction action = step(WriteStep::TempWrite);
    if (action == StepAction::Crash)
        return crashed();
    if (action == StepAction::Fail)
        return temp.giveUp(failed(cannotWriteTemp(), temp.path, QStringLiteral("refused")));
    const qint64 count = recordCount();
    reserveBlock(count);
    if (!m_file.seek(0))
        return temp.giveUp(fileError(cannotRead(), m_file));
    qint64 recordNo = 0;
    while (recordNo < count) {
        const qint64 want = std::min(BlockRecords, count - recordNo) * RecordSize;
        if (m_file.read(m_block.data(), want) != want)
            return temp.giveUp(fileError(cannotRead(), m_file));
        bool ok = copyBlock(temp, edit, want, recordNo);
        if (action == StepAction::CrashHalfway && recordNo >= count / 2) {
            (void)temp.file.write(temp.keepFrom, temp.keepBytes / 2);
            return crashed();
        }
        ok = ok && temp.file.write(temp.keepFrom, temp.keepBytes);
        if (!ok)
            return temp.giveUp(failed(cannotWriteTemp(), temp.path, temp.file.error()));
    }
    if (!edit.appended.isEmpty() &&
        !temp.file.write(edit.appended.constData(), edit.appended.size()))
        return temp.giveUp(failed(cannotWriteTemp(), temp.path, temp.file.error()));
    return Result<>::success();
}

bool RecordFile::copyBlock(Temp& temp, const Edit& edit, qint64 bytes, qint64& recordNo)
{
    // Runs of kept records go out in one write each; the last run of the block
    // is left in `temp` for the caller.
    temp.keepFrom = m_block.data();
    temp.keepBytes = 0;
    bool ok = true;
    for (qint64 at = 0; at < bytes; at += RecordSize) {
        ++recordNo;
        const bool drop = edit.dropped.count(static_cast<qint32>(recordNo)) != 0;
        const auto replacement = edit.replacements.find(static_cast<qint32>(recordNo));
        const bool replace = replacement != edit.replacements.end();
        if (!drop && !replace) {
            temp.keepBytes += RecordSize;
            continue;
        }
        ok = ok && temp.file.write(temp.keepFrom, temp.keepBytes);
        if (replace && !drop)
            ok = ok && temp.file.write(replacement->second.constData(), replacement->second.size());
        temp.keepFrom = m_block.data() + at + RecordSize;
        temp.keepBytes = 0;
    }
    return ok;
}

Result<> RecordFile::flushTemp(Temp& temp)
{
    const StepAction action = step(WriteStep::TempFlush);
    if (dies(action))
        return crashed();
    if (action == StepAction::Fail || !temp.file.sync())
        return temp.giveUp(
            failed(QStringLiteral("Cannot flush the temporary file"), temp.path,
                   action == StepAction::Fail ? QStringLiteral("refused") : temp.file.error()));
    return Result<>::success();
}

Result<> RecordFile::renameOver(Temp& temp)
{
    const StepAction action = step(WriteStep::Rename);
    if (dies(action))
        return crashed();
    const QString cannotReplace = QStringLiteral("Cannot replace the data file");
    // Only the file created above replaces the data file.
    if (!temp.file.isAt(temp.path))
        return temp.giveUp(failed(cannotReplace, m_path,
                                  QStringLiteral("the temporary file was replaced meanwhile")));
    temp.file.close();
    m_file.close(); // a file open elsewhere cannot be replaced on every platform
    const Result<> renamed = action == StepAction::Fail ? failure(QStringLiteral("refused"))
                                                        : replaceFile(temp.path, m_path);
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        m_open = false;
        if (!renamed)
            platform::removeEntry(temp.path);
        const Result<> reopen =
            fileError(QStringLiteral("Cannot open the data file again"), m_file);
        return renamed ? failure(QStringLiteral("The change was written, but ") + reopen.message())
                       : reopen;
    }
    if (!renamed) {
        platform::removeEntry(temp.path);
        return failed(cannotReplace, m_path, renamed.message());
    }
    return Result<>::success();
}

Result<> RecordFile::flushFolder()
{
    // The data file is whole from the rename on; flushing the folder only makes
    // the rename itself durable, so its failure is no failure of the change.
    const StepAction action = step(WriteStep::FolderFlush);
    if (dies(action))
        return crashed();
    if (action != StepAction::Fail)
        (void)syncFolder(m_workFolder);
    return Result<>::success();
}

} // namespace store
