/*
 * Keeps one shared record buffer, its record number and an end-of-file flag over a RecordFile.
 * Reads decode into the buffer. Writes encode the buffer, or the records handed in, as 172-byte
 * records and pass them to the file's append, replace or rewrite. Scans set the number as they go
 * and leave it one past the last record. Before anything is appended, checkNumberable tests the
 * record-number limit, counting the test count instead of the file's count when one is set.
 */
#include "ScheduleStore.h"

#include <algorithm>

namespace store {

ScheduleStore::ScheduleStore(QString folder) : m_file(std::move(folder)) {}

ScheduleStore::~ScheduleStore() = default;

void ScheduleStore::setFolder(QString folder)
{
    m_file.setFolder(std::move(folder));
}

QString ScheduleStore::dataFilePath() const
{
    return m_file.path();
}

Result<> ScheduleStore::open(Mode mode)
{
    return m_file.open(mode);
}

void ScheduleStore::close()
{
    m_file.close();
}

Result<> ScheduleStore::scanRecords(const std::function<void(const ScheduleRecord&)>& examine)
{
    // Each record in the block is decoded into the shared buffer and numbered before examine sees
    // it, so examine can read currentRecordNo() as well.
    return scanRecordBlocks([&](const char* block, qint32 firstNo, qint32 count) {
        for (qint32 i = 0; i < count; ++i) {
            m_currentRecordNo = firstNo + i;
            m_currentRecord =
                ScheduleRecord::fromBytes(block + qsizetype{i} * ScheduleRecord::Size);
            examine(m_currentRecord);
        }
    });
}

Result<> ScheduleStore::scanRecordBlocks(
    const std::function<void(const char* block, qint32 firstNo, qint32 count)>& examine)
{
    // Starting from 0 means an empty file ends with number 1 after the increment below.
    m_currentRecordNo = 0;
    const char* last = nullptr; // the last whole record read, in the scan's block
    const Result<> outcome =
        m_file.scanBlocks([&](const char* block, qint32 firstNo, qint32 count) {
            examine(block, firstNo, count);
            m_currentRecordNo = firstNo + count - 1;
            last = block + qsizetype{count - 1} * ScheduleRecord::Size;
        });
    // last stays null when no block arrived, either for an empty file or for a read error before
    // the first block; the buffer then keeps what it held.
    if (last) // the record buffer ends as a record-by-record read leaves it
        m_currentRecord = ScheduleRecord::fromBytes(last);
    // For example, a file of 3 records ends the scan at 3, and this step makes it 4.
    ++m_currentRecordNo; // the read that found the end
    m_endOfFile = true;
    return outcome;
}

Result<bool> ScheduleStore::readRecord(qint32 recordNo)
{
    char bytes[ScheduleRecord::Size];
    const Result<bool> read = m_file.read(recordNo, bytes);
    // The flag is set both on a failed read and on a missing whole record, and the buffer is
    // overwritten only after a whole read.
    m_endOfFile = !read || !*read;
    if (!read)
        return read.error();
    if (!m_endOfFile)
        m_currentRecord = ScheduleRecord::fromBytes(bytes);
    return m_endOfFile;
}

qint32 ScheduleStore::nextRecordNo()
{
    // This sets the end-of-file flag; a file of 4 records gives 5.
    m_endOfFile = true;
    return recordCount() + 1;
}

Result<> ScheduleStore::checkNumberable(qint64 adding) const
{
    // For example, with a count of 2147483646, adding 1 passes and adding 2 fails.
    const qint64 count = m_countedRecords.value_or(recordCount());
    if (count + adding <= MaxRecords)
        return Result<>::success();
    return failure(
        QStringLiteral("The data file holds %1 records; it cannot number %2 more. Nothing was "
                       "written.")
            .arg(count)
            .arg(adding));
}

Result<> ScheduleStore::writeRecord(qint32 recordNo)
{
    const qint32 count = recordCount();
    // With 10 records, numbers 1 to 10 replace a record, 11 appends one, and 0 or 12 are refused.
    if (recordNo < 1 || recordNo > count + 1)
        return failure(QStringLiteral("There is no record %1.").arg(recordNo));
    QByteArray bytes(ScheduleRecord::Size, Qt::Uninitialized);
    m_currentRecord.toBytes(bytes.data());
    // The drop set is empty, so the rewrite only swaps the bytes of this one record.
    if (recordNo <= count)
        return m_file.replace({}, recordNo, bytes);
    return m_file.append(bytes);
}

Result<> ScheduleStore::appendRecords(const std::vector<ScheduleRecord>& records)
{
    if (records.empty())
        return Result<>::success();
    if (const Result<> room = checkNumberable(static_cast<qint64>(records.size())); !room)
        return room;
    // The count is taken before the append so the new last number can be derived: 10 records plus
    // 3 appended gives 13. The buffer and number change only when the write succeeds.
    const qint64 count = m_countedRecords.value_or(recordCount());
    QByteArray bytes(static_cast<qsizetype>(records.size()) * ScheduleRecord::Size,
                     Qt::Uninitialized);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].toBytes(bytes.data() + static_cast<qsizetype>(i) * ScheduleRecord::Size);
    const Result<> written = m_file.append(bytes);
    if (written) {
        m_currentRecord = records.back();
        m_currentRecordNo = static_cast<qint32>(count + static_cast<qint64>(records.size()));
    }
    return written;
}

Result<> ScheduleStore::deleteRecord(qint32 recordNo)
{
    return deleteRecords({recordNo});
}

Result<> ScheduleStore::deleteRecords(const std::set<qint32>& recordNos)
{
    const qint32 count = recordCount();
    // Numbers outside 1..count are ignored, so a set such as {0, 12} on 10 records leaves the file
    // untouched.
    const bool any = std::any_of(recordNos.begin(), recordNos.end(),
                                 [count](qint32 n) { return n >= 1 && n <= count; });
    if (!any)
        return Result<>::success(); // the rewrite would change nothing
    return m_file.replace(recordNos);
}

Result<> ScheduleStore::rewriteRecords(const std::set<qint32>& dropped,
                                       const std::map<qint32, ScheduleRecord>& changed,
                                       const std::vector<ScheduleRecord>& appended)
{
    // Only the appended records are checked against the limit; dropped records are not subtracted
    // from the count.
    if (const Result<> room = checkNumberable(static_cast<qint64>(appended.size())); !room)
        return room;
    std::map<qint32, QByteArray> replacements;
    for (const auto& [recordNo, record] : changed) {
        QByteArray bytes(ScheduleRecord::Size, Qt::Uninitialized);
        record.toBytes(bytes.data());
        replacements.emplace(recordNo, std::move(bytes));
    }
    // The tail is empty when nothing is appended.
    QByteArray tail(static_cast<qsizetype>(appended.size()) * ScheduleRecord::Size,
                    Qt::Uninitialized);
    for (std::size_t i = 0; i < appended.size(); ++i)
        appended[i].toBytes(tail.data() + static_cast<qsizetype>(i) * ScheduleRecord::Size);
    return m_file.rewrite(dropped, replacements, tail);
}

} // namespace store
