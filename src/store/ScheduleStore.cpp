#include "ScheduleStore.h"

#include <algorithm>
#include <limits>

#include <QDir>
#include <QFileInfo>

#include "Cp1252.h"
#include "DataFolder.h"
#include "FileSync.h"
#include "PlatformFile.h"
#include "Regional.h"

namespace store {

const QString ScheduleStore::DataFileName = QStringLiteral("Kelvo.Dat");
const QString ScheduleStore::TempFileName = QStringLiteral("~KV.tmp");

namespace {

constexpr qint64 RecordSize = ScheduleRecord::Size;
constexpr qint64 BlockRecords = 4096; // about 700 KB a read

QString crashed()
{
    return QStringLiteral("The operation was interrupted.");
}

} // namespace

ScheduleStore::ScheduleStore(QString folder) : m_folder(std::move(folder)) {}

ScheduleStore::~ScheduleStore()
{
    close();
}

void ScheduleStore::setFolder(QString folder)
{
    close();
    m_folder = std::move(folder);
}

QString ScheduleStore::dataFilePath() const
{
    return m_open && !m_path.isEmpty() ? m_path : findDataFile(m_folder);
}

Outcome ScheduleStore::failed(const QString& what, const QString& path, const QString& reason) const
{
    return Outcome::failure(
        QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), reason));
}

Outcome ScheduleStore::open(Mode mode)
{
    close();
    m_mode = mode;
    QString path = findDataFile(m_folder);
    const QString cannotOpen = QStringLiteral("Cannot open the data file");
    switch (platform::entryType(path)) {
    case platform::EntryType::Unreadable:
        return failed(QStringLiteral("Cannot read the data folder"), m_folder,
                      QStringLiteral("permission denied"));
    case platform::EntryType::Folder:
        return Outcome::failure(QStringLiteral("Cannot open the data file %1: it is a folder.")
                                    .arg(QDir::toNativeSeparators(path)));
    case platform::EntryType::Other:
        return failed(cannotOpen, path,
                      QStringLiteral("it is not a regular file (a pipe, a device or a socket)"));
    case platform::EntryType::Link: {
        // Written where it really lies, so the link stays a link.
        const QFileInfo target(QFileInfo(path).canonicalFilePath());
        if (!target.exists())
            return failed(cannotOpen, path, QStringLiteral("it is a link to a missing file"));
        if (!target.isFile())
            return failed(cannotOpen, path, QStringLiteral("it links to no regular file"));
        path = target.filePath();
        break;
    }
    case platform::EntryType::Missing:
        if (!QFileInfo(m_folder).isDir())
            return failed(QStringLiteral("Cannot read the data folder"), m_folder,
                          QStringLiteral("no such folder"));
        if (!QFileInfo(m_folder).isReadable())
            return failed(QStringLiteral("Cannot read the data folder"), m_folder,
                          QStringLiteral("permission denied"));
        break;
    case platform::EntryType::Regular:
        break;
    }
    m_path = path;
    m_workFolder = canonicalDataFolder(m_folder);
    m_file.setFileName(path);

    if (mode == Mode::ReadOnly) {
        if (!QFileInfo::exists(path)) {
            m_open = true; // reads as an empty file
            return Outcome::success();
        }
        if (!m_file.open(QIODevice::ReadOnly))
            return fileError(cannotOpen, m_file);
    } else {
        removeLeftoverTemp();
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return fileError(cannotOpen, m_file);
    }
    m_open = true;
    return Outcome::success();
}

void ScheduleStore::close()
{
    if (m_file.isOpen())
        m_file.close();
    m_open = false;
}

qint32 ScheduleStore::recordCount() const
{
    if (!m_file.isOpen())
        return 0;
    return static_cast<qint32>(
        std::min<qint64>(m_file.size() / RecordSize, std::numeric_limits<qint32>::max() - 1));
}

void ScheduleStore::reserveBlock(qint64 count)
{
    // No larger than the file needs: a small file is read without a large buffer.
    const auto bytes = static_cast<std::size_t>(std::min(BlockRecords, count) * RecordSize);
    if (m_block.size() < bytes)
        m_block.resize(bytes);
}

Outcome ScheduleStore::scanRecords(const std::function<void(const ScheduleRecord&)>& examine)
{
    return scanRecordBytes([&](const char* bytes, qint32) {
        m_currentRecord = ScheduleRecord::fromBytes(bytes);
        examine(m_currentRecord);
    });
}

// ---- The raw-byte scan ---------------------------------------------------------

Outcome ScheduleStore::scanRecordBytes(const std::function<void(const char*, qint32)>& examine)
{
    m_currentRecordNo = 0;
    Outcome outcome = Outcome::success();
    const qint64 count = recordCount();
    if (count > 0 && !m_file.seek(0))
        outcome = fileError(QStringLiteral("Cannot read the data file"), m_file);
    const char* last = nullptr; // the last whole record read, in m_block
    if (count > 0 && outcome) {
        reserveBlock(count);
        qint64 done = 0;
        while (done < count) {
            const qint64 want = std::min(BlockRecords, count - done) * RecordSize;
            const qint64 got = step(WriteStep::ScanRead) == StepAction::Fail
                                   ? -1
                                   : m_file.read(m_block.data(), want);
            const qint64 whole = got < 0 ? 0 : got / RecordSize;
            for (qint64 i = 0; i < whole; ++i) {
                last = m_block.data() + i * RecordSize;
                examine(last, ++m_currentRecordNo);
            }
            done += whole;
            if (got != want) {
                if (got < 0)
                    outcome = failed(QStringLiteral("Cannot read the data file"), m_path,
                                     m_file.error() == QFileDevice::NoError
                                         ? QStringLiteral("input/output error")
                                         : m_file.errorString());
                break; // the file got shorter meanwhile: its end
            }
        }
    }
    if (last) // the record buffer ends as a record-by-record read leaves it
        m_currentRecord = ScheduleRecord::fromBytes(last);
    ++m_currentRecordNo; // the read that found the end
    m_endOfFile = true;
    m_readStatus = outcome;
    return outcome;
}

// ---------------------------------------------------------------------------------

bool ScheduleStore::readRecord(qint32 recordNo)
{
    char bytes[ScheduleRecord::Size];
    m_endOfFile = recordNo < 1 || !m_file.isOpen() ||
                  !m_file.seek((static_cast<qint64>(recordNo) - 1) * RecordSize) ||
                  m_file.read(bytes, RecordSize) != RecordSize;
    if (!m_endOfFile)
        m_currentRecord = ScheduleRecord::fromBytes(bytes);
    return m_endOfFile;
}

qint32 ScheduleStore::nextRecordNo()
{
    m_endOfFile = true;
    return recordCount() + 1;
}

StepAction ScheduleStore::step(WriteStep which) const
{
    return m_stepHook ? m_stepHook(which) : StepAction::Continue;
}

namespace {

// Whether the seam's word at a step is that the process dies there.
bool dies(StepAction action)
{
    return action == StepAction::Crash || action == StepAction::CrashHalfway;
}

} // namespace

Outcome ScheduleStore::fileError(const QString& what, const QFile& file) const
{
    return Outcome::failure(
        QStringLiteral("%1 %2: %3")
            .arg(what, QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

Outcome ScheduleStore::checkSameFile()
{
    const std::optional<platform::FileId> open = platform::idOfOpenFile(m_file.handle());
    if (open && platform::idOfPath(m_path) == open)
        return Outcome::success();
    const QString path = QDir::toNativeSeparators(m_path);
    const Mode mode = m_mode;
    const Outcome reopened = this->open(mode);
    return Outcome::failure(
        QStringLiteral("The data file %1 was replaced by another program; nothing was written. "
                       "%2")
            .arg(path, reopened ? QStringLiteral("It has been read again: check and try again.")
                                : reopened.message()));
}

Outcome ScheduleStore::checkNumberable(qint64 adding) const
{
    const qint64 count = m_countedRecords.value_or(m_file.size() / RecordSize);
    if (count + adding <= MaxRecords)
        return Outcome::success();
    return Outcome::failure(
        QStringLiteral("The data file holds %1 records; it cannot number %2 more. Nothing was "
                       "written.")
            .arg(count)
            .arg(adding));
}

Outcome ScheduleStore::append(const QByteArray& bytes)
{
    if (!m_open || m_mode != Mode::ReadWrite || !m_file.isOpen())
        return Outcome::failure(QStringLiteral("The data file is not open for writing."));
    if (const Outcome same = checkSameFile(); !same)
        return same;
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
    const QString cannotWrite = QStringLiteral("Cannot write the data file");
    QString error = QStringLiteral("refused");

    // The seam's Fail makes the step's own operation fail.
    const StepAction atWrite = step(WriteStep::AppendWrite);
    if (atWrite == StepAction::CrashHalfway)
        platform::writeAllAt(handle, offset, bytes.constData(), bytes.size() / 2, nullptr);
    if (dies(atWrite))
        return Outcome::failure(crashed());
    if (atWrite == StepAction::Fail ||
        !platform::writeAllAt(handle, offset, bytes.constData(), bytes.size(), &error)) {
        undo();
        return failed(cannotWrite, m_path, error);
    }

    const StepAction atFlush = step(WriteStep::AppendFlush);
    if (dies(atFlush))
        return Outcome::failure(crashed());
    if (atFlush == StepAction::Fail || !syncToDisk(m_file)) {
        const Outcome failure = fileError(QStringLiteral("Cannot flush the data file"), m_file);
        undo();
        return failure;
    }
    return Outcome::success();
}

Outcome ScheduleStore::writeRecord(qint32 recordNo)
{
    const qint32 count = recordCount();
    if (recordNo < 1 || recordNo > count + 1)
        return Outcome::failure(QStringLiteral("There is no record %1.").arg(recordNo));
    QByteArray bytes(ScheduleRecord::Size, Qt::Uninitialized);
    m_currentRecord.toBytes(bytes.data());
    if (recordNo <= count)
        return rewrite({}, recordNo, bytes);
    return append(bytes);
}

std::optional<ScheduleRecord> ScheduleStore::convert(const ScheduleTexts& texts,
                                                     const Regional& regional)
{
    const auto start = Regional::readTime(texts.start);
    const auto end = Regional::readTime(texts.end);
    const auto lastDay = regional.readDate(texts.lastDay);
    const auto firstDay = regional.readDate(texts.firstDay);
    const auto freq = regional.readInt16(texts.freq);
    if (!start || !end || !lastDay || !firstDay || !freq)
        return std::nullopt;
    ScheduleRecord record = ScheduleRecord::blank();
    record.Langue = texts.langue;
    record.STime = *start;
    record.ETime = *end;
    record.EDate = *lastDay;
    record.SDate = *firstDay;
    record.Days = static_cast<quint8>(texts.days & 0xFF);
    record.Freq = *freq;
    setFixedText(record.Station, cp1252::encode(texts.station));
    setFixedText(record.ProgName, cp1252::encode(texts.programme));
    setFixedText(record.Zone, cp1252::encode(texts.zone));
    return record;
}

Outcome ScheduleStore::appendRecord(const ScheduleTexts& texts, const Regional& regional)
{
    const auto record = convert(texts, regional);
    if (!record)
        return Outcome::failure(
            QStringLiteral("A date, time or frequency cannot be read; nothing was written."));
    return appendRecords({*record});
}

Outcome ScheduleStore::appendRecords(const std::vector<ScheduleRecord>& records)
{
    if (records.empty())
        return Outcome::success();
    if (const Outcome room = checkNumberable(static_cast<qint64>(records.size())); !room)
        return room;
    const qint64 count = m_countedRecords.value_or(recordCount());
    QByteArray bytes(static_cast<qsizetype>(records.size()) * ScheduleRecord::Size,
                     Qt::Uninitialized);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].toBytes(bytes.data() + static_cast<qsizetype>(i) * ScheduleRecord::Size);
    const Outcome written = append(bytes);
    if (written) {
        m_currentRecord = records.back();
        m_currentRecordNo = static_cast<qint32>(count + static_cast<qint64>(records.size()));
    }
    return written;
}

Outcome ScheduleStore::deleteRecord(qint32 recordNo)
{
    return deleteRecords({recordNo});
}

Outcome ScheduleStore::deleteRecords(const std::set<qint32>& recordNos)
{
    const qint32 count = recordCount();
    const bool any = std::any_of(recordNos.begin(), recordNos.end(),
                                 [count](qint32 n) { return n >= 1 && n <= count; });
    if (!any)
        return Outcome::success(); // the rewrite would change nothing
    return rewrite(recordNos);
}

QString ScheduleStore::tempFilePath() const
{
    return QDir(m_workFolder.isEmpty() ? m_folder : m_workFolder).filePath(TempFileName);
}

void ScheduleStore::removeLeftoverTemp()
{
    // Only what a rewrite can have left: a file, or a link planted in its
    // place (removed itself, never what it points to). A FIFO or a folder of
    // that name stays, and the next rewrite refuses to create its file.
    const QString temp = tempFilePath();
    const platform::EntryType type = platform::entryType(temp);
    if (type == platform::EntryType::Regular || type == platform::EntryType::Link)
        platform::removeEntry(temp);
}

Outcome ScheduleStore::rewrite(const std::set<qint32>& dropped, qint32 replacedNo,
                               const QByteArray& replacement)
{
    if (!m_open || m_mode != Mode::ReadWrite || !m_file.isOpen())
        return Outcome::failure(QStringLiteral("The data file is not open for writing."));
    if (const Outcome same = checkSameFile(); !same)
        return same;
    removeLeftoverTemp();
    const QString tempPath = tempFilePath();
    platform::NewFile temp;
    const auto giveUp = [&](Outcome outcome) {
        if (temp.handle() >= 0 && temp.isAt(tempPath))
            platform::removeEntry(tempPath);
        temp.close();
        return outcome;
    };
    const QString cannotWriteTemp = QStringLiteral("Cannot write the temporary file");
    // Created here and now, never through a link; it takes the data file's
    // permissions and owner, since it becomes the data file.
    if (!temp.create(tempPath))
        return failed(QStringLiteral("Cannot create the temporary file"), tempPath, temp.error());
    if (!temp.copyAttributes(m_file.handle()))
        return giveUp(failed(cannotWriteTemp, tempPath, temp.error()));

    // The surviving records, in their order.
    const StepAction writeAction = step(WriteStep::TempWrite);
    if (writeAction == StepAction::Crash)
        return Outcome::failure(crashed());
    if (writeAction == StepAction::Fail)
        return giveUp(failed(cannotWriteTemp, tempPath, QStringLiteral("refused")));
    const qint64 count = recordCount();
    reserveBlock(count);
    if (!m_file.seek(0))
        return giveUp(fileError(QStringLiteral("Cannot read the data file"), m_file));
    qint64 recordNo = 0;
    while (recordNo < count) {
        const qint64 want = std::min(BlockRecords, count - recordNo) * RecordSize;
        if (m_file.read(m_block.data(), want) != want)
            return giveUp(fileError(QStringLiteral("Cannot read the data file"), m_file));
        // Runs of kept records go out in one write each.
        const char* keepFrom = m_block.data();
        qint64 keepBytes = 0;
        bool ok = true;
        for (qint64 at = 0; at < want; at += RecordSize) {
            ++recordNo;
            const bool drop = dropped.count(static_cast<qint32>(recordNo)) != 0;
            const bool replace = recordNo == replacedNo;
            if (!drop && !replace) {
                keepBytes += RecordSize;
                continue;
            }
            ok = ok && temp.write(keepFrom, keepBytes);
            if (replace && !drop)
                ok = ok && temp.write(replacement.constData(), replacement.size());
            keepFrom = m_block.data() + at + RecordSize;
            keepBytes = 0;
        }
        if (writeAction == StepAction::CrashHalfway && recordNo >= count / 2) {
            (void)temp.write(keepFrom, keepBytes / 2);
            return Outcome::failure(crashed());
        }
        ok = ok && temp.write(keepFrom, keepBytes);
        if (!ok)
            return giveUp(failed(cannotWriteTemp, tempPath, temp.error()));
    }

    const StepAction atFlush = step(WriteStep::TempFlush);
    if (dies(atFlush))
        return Outcome::failure(crashed());
    if (atFlush == StepAction::Fail || !temp.sync())
        return giveUp(
            failed(QStringLiteral("Cannot flush the temporary file"), tempPath,
                   atFlush == StepAction::Fail ? QStringLiteral("refused") : temp.error()));

    const StepAction atRename = step(WriteStep::Rename);
    if (dies(atRename))
        return Outcome::failure(crashed());
    // Only the file created above replaces the data file.
    if (!temp.isAt(tempPath))
        return giveUp(failed(QStringLiteral("Cannot replace the data file"), m_path,
                             QStringLiteral("the temporary file was replaced meanwhile")));
    temp.close();
    m_file.close(); // a file open elsewhere cannot be replaced on every platform
    QString error = QStringLiteral("refused");
    const bool renamed = atRename != StepAction::Fail && replaceFile(tempPath, m_path, &error);
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        m_open = false;
        if (!renamed)
            platform::removeEntry(tempPath);
        const Outcome reopen = fileError(QStringLiteral("Cannot open the data file again"), m_file);
        return renamed ? Outcome::failure(QStringLiteral("The change was written, but ") +
                                          reopen.message())
                       : reopen;
    }
    if (!renamed) {
        platform::removeEntry(tempPath);
        return failed(QStringLiteral("Cannot replace the data file"), m_path, error);
    }

    // The data file is whole from the rename on; flushing the folder only makes
    // the rename itself durable, so its failure is no failure of the deletion.
    const StepAction atFolderFlush = step(WriteStep::FolderFlush);
    if (dies(atFolderFlush))
        return Outcome::failure(crashed());
    if (atFolderFlush != StepAction::Fail)
        (void)syncFolder(m_workFolder);
    return Outcome::success();
}

std::set<qint32> ScheduleStore::recordsDeletedByLines(const std::vector<qint32>& lineNumbers,
                                                      qint32 count)
{
    std::vector<qint32> numbers = lineNumbers;
    std::vector<qint32> removed; // original numbers, ascending
    qint32 remaining = count;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const qint32 deleted = numbers[i];
        if (deleted < 1 || deleted > remaining)
            continue; // rewrites the file unchanged
        // The deleted record's number before any deletion of this batch.
        qint32 original = deleted;
        for (const qint32 r : removed) {
            if (r <= original)
                ++original;
            else
                break;
        }
        removed.insert(std::upper_bound(removed.begin(), removed.end(), original), original);
        --remaining;
        for (std::size_t j = i + 1; j < numbers.size(); ++j) {
            if (numbers[j] > deleted)
                --numbers[j];
        }
    }
    return {removed.begin(), removed.end()};
}

} // namespace store
