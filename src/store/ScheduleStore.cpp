#include "ScheduleStore.h"

#include <algorithm>
#include <limits>

#include <QDir>
#include <QFileInfo>

#include "Cp1252.h"
#include "FileSync.h"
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

QString ScheduleStore::dataFilePath() const
{
    if (m_open)
        return m_file.fileName();
    const QDir dir(m_folder);
    if (QFileInfo(dir.filePath(DataFileName)).isFile())
        return dir.filePath(DataFileName);
    const QStringList names = dir.entryList({DataFileName}, QDir::Files | QDir::Hidden,
                                            QDir::Name); // name filters ignore case
    if (!names.isEmpty())
        return dir.filePath(names.first());
    return dir.filePath(DataFileName);
}

Outcome ScheduleStore::open(Mode mode)
{
    close();
    m_mode = mode;
    const QString path = dataFilePath();
    m_file.setFileName(path);
    const QFileInfo info(path);
    if (info.isDir())
        return Outcome::failure(QStringLiteral("Cannot open the data file %1: it is a folder.")
                                    .arg(QDir::toNativeSeparators(path)));

    if (mode == Mode::ReadOnly) {
        if (!info.exists()) {
            m_open = true; // reads as an empty file
            return Outcome::success();
        }
        if (!m_file.open(QIODevice::ReadOnly))
            return fileError(QStringLiteral("Cannot open the data file"), m_file);
    } else {
        removeLeftoverTemp();
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return fileError(QStringLiteral("Cannot open the data file"), m_file);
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
    m_currentRecordNo = 0;
    Outcome outcome = Outcome::success();
    const qint64 count = recordCount();
    if (count > 0 && !m_file.seek(0))
        outcome = fileError(QStringLiteral("Cannot read the data file"), m_file);
    if (count > 0 && outcome) {
        reserveBlock(count);
        qint64 done = 0;
        while (done < count) {
            const qint64 want = std::min(BlockRecords, count - done) * RecordSize;
            const qint64 got = m_file.read(m_block.data(), want);
            const qint64 whole = got < 0 ? 0 : got / RecordSize;
            for (qint64 i = 0; i < whole; ++i) {
                ++m_currentRecordNo;
                m_currentRecord = ScheduleRecord::fromBytes(m_block.data() + i * RecordSize);
                examine(m_currentRecord);
            }
            done += whole;
            if (got != want) {
                if (got < 0)
                    outcome = fileError(QStringLiteral("Cannot read the data file"), m_file);
                break; // the file got shorter meanwhile: its end
            }
        }
    }
    ++m_currentRecordNo; // the read that found the end
    m_endOfFile = true;
    return outcome;
}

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

Outcome ScheduleStore::append(const QByteArray& bytes)
{
    if (!m_open || m_mode != Mode::ReadWrite || !m_file.isOpen())
        return Outcome::failure(QStringLiteral("The data file is not open for writing."));
    // After the whole records, over a trailing fragment if there is one.
    const qint64 sizeBefore = m_file.size();
    const qint64 offset = sizeBefore - sizeBefore % RecordSize;
    // A write that cannot be made durable is taken back; a file that a failed
    // write left as it was is not touched.
    const auto undo = [&] {
        if (m_file.size() != sizeBefore)
            m_file.resize(sizeBefore);
    };

    // The seam's Fail makes the step's own operation fail.
    const StepAction atWrite = step(WriteStep::AppendWrite);
    if (atWrite == StepAction::CrashHalfway && m_file.seek(offset))
        m_file.write(bytes.constData(), bytes.size() / 2);
    if (dies(atWrite))
        return Outcome::failure(crashed());
    if (atWrite == StepAction::Fail || !m_file.seek(offset) ||
        m_file.write(bytes) != bytes.size()) {
        const Outcome failure = fileError(QStringLiteral("Cannot write the data file"), m_file);
        undo();
        return failure;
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
    const qint32 count = recordCount();
    QByteArray bytes(static_cast<qsizetype>(records.size()) * ScheduleRecord::Size,
                     Qt::Uninitialized);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].toBytes(bytes.data() + static_cast<qsizetype>(i) * ScheduleRecord::Size);
    const Outcome written = append(bytes);
    if (written) {
        m_currentRecord = records.back();
        m_currentRecordNo = count + static_cast<qint32>(records.size());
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

void ScheduleStore::removeLeftoverTemp()
{
    const QString temp = QDir(m_folder).filePath(TempFileName);
    if (QFileInfo(temp).isFile())
        QFile::remove(temp);
}

Outcome ScheduleStore::rewrite(const std::set<qint32>& dropped, qint32 replacedNo,
                               const QByteArray& replacement)
{
    if (!m_open || m_mode != Mode::ReadWrite || !m_file.isOpen())
        return Outcome::failure(QStringLiteral("The data file is not open for writing."));
    removeLeftoverTemp();
    const QString dataPath = m_file.fileName();
    QFile temp(QDir(m_folder).filePath(TempFileName));
    const auto giveUp = [&temp](Outcome outcome) {
        temp.close();
        temp.remove();
        return outcome;
    };
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fileError(QStringLiteral("Cannot create the temporary file"), temp);

    // The surviving records, in their order.
    const StepAction writeAction = step(WriteStep::TempWrite);
    if (writeAction == StepAction::Crash)
        return Outcome::failure(crashed());
    if (writeAction == StepAction::Fail)
        return giveUp(fileError(QStringLiteral("Cannot write the temporary file"), temp));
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
            ok = ok && temp.write(keepFrom, keepBytes) == keepBytes;
            if (replace && !drop)
                ok = ok && temp.write(replacement) == replacement.size();
            keepFrom = m_block.data() + at + RecordSize;
            keepBytes = 0;
        }
        if (writeAction == StepAction::CrashHalfway && recordNo >= count / 2) {
            temp.write(keepFrom, keepBytes / 2);
            temp.flush();
            return Outcome::failure(crashed());
        }
        ok = ok && temp.write(keepFrom, keepBytes) == keepBytes;
        if (!ok)
            return giveUp(fileError(QStringLiteral("Cannot write the temporary file"), temp));
    }

    const StepAction atFlush = step(WriteStep::TempFlush);
    if (dies(atFlush)) {
        temp.flush();
        return Outcome::failure(crashed());
    }
    if (atFlush == StepAction::Fail || !syncToDisk(temp))
        return giveUp(fileError(QStringLiteral("Cannot flush the temporary file"), temp));
    temp.close();

    const StepAction atRename = step(WriteStep::Rename);
    if (dies(atRename))
        return Outcome::failure(crashed());
    m_file.close(); // a file open elsewhere cannot be replaced on every platform
    QString error = QStringLiteral("refused");
    const bool renamed =
        atRename != StepAction::Fail && replaceFile(temp.fileName(), dataPath, &error);
    m_file.setFileName(dataPath);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        m_open = false;
        if (!renamed)
            temp.remove();
        return fileError(QStringLiteral("Cannot open the data file again"), m_file);
    }
    if (!renamed)
        return giveUp(Outcome::failure(QStringLiteral("Cannot replace the data file %1: %2")
                                           .arg(QDir::toNativeSeparators(dataPath), error)));

    // The data file is whole from the rename on; flushing the folder only makes
    // the rename itself durable, so its failure is no failure of the deletion.
    const StepAction atFolderFlush = step(WriteStep::FolderFlush);
    if (dies(atFolderFlush))
        return Outcome::failure(crashed());
    if (atFolderFlush != StepAction::Fail)
        syncFolder(m_folder);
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
