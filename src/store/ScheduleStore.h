#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <vector>

#include <QFile>
#include <QString>

#include "DataFolder.h"
#include "Result.h"
#include "RecordFile.h"
#include "ScheduleRecord.h"

namespace store {

// What the windows share over the record file of one folder: the one record
// buffer through which every window reads and writes, its record number and
// the end-of-file flag.
// Record numbers count from 1.
class ScheduleStore
{
public:
    static constexpr const QString& DataFileName = store::DataFileName; // "Kelvo.Dat"
    static constexpr const QString& TempFileName = store::TempFileName; // "~KV.tmp"

    using Mode = RecordFile::Mode;

    explicit ScheduleStore(QString folder);
    // The most records the file can hold: record numbers are 32-bit.
    static constexpr qint64 MaxRecords = std::numeric_limits<qint32>::max();
    ~ScheduleStore();
    ScheduleStore(const ScheduleStore&) = delete;
    ScheduleStore& operator=(const ScheduleStore&) = delete;

    const QString& folder() const { return m_file.folder(); }
    // Points a closed store at another data folder.
    void setFolder(QString folder);
    // The data file's path: an existing file whose name matches "Kelvo.Dat"
    // ignoring case (the exact name first), else the folder and "Kelvo.Dat".
    // Once open, the file really written: the target of a link.
    QString dataFilePath() const;

    // Refuses what is no regular file (a FIFO, a device, a folder) and a folder
    // that cannot be read, before anything waits on it.
    Result<> open(Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const { return m_file.isOpen(); }

    // The shared record buffer and record number.
    ScheduleRecord& currentRecord() { return m_currentRecord; }
    const ScheduleRecord& currentRecord() const { return m_currentRecord; }
    qint32 currentRecordNo() const { return m_currentRecordNo; }
    void setCurrentRecordNo(qint32 recordNo) { m_currentRecordNo = recordNo; }
    // Set by a read that found no whole record, cleared by one that did.
    bool endOfFile() const { return m_endOfFile; }

    // Every record from 1 to the end, in file order, each read into the record
    // buffer with its number in currentRecordNo() before `examine` sees it.
    // Afterwards currentRecordNo() is the count plus 1 and endOfFile() is set.
    // A read error ends the scan early; the outcome tells it.
    Result<> scanRecords(const std::function<void(const ScheduleRecord&)>& examine);
    // The same scan handing `examine` the records' stored bytes a block at a
    // time: `count` records of 172 bytes from number `firstNo`, valid only during
    // the call. A query looks at the bytes and decodes only the records it
    // keeps. The record buffer afterwards holds the last record, as after
    // scanRecords.
    Result<> scanRecordBlocks(
        const std::function<void(const char* block, qint32 firstNo, qint32 count)>& examine);
    // Reads record n into the record buffer; gives the end-of-file flag, or the
    // read error (the flag is then set too, and the buffer keeps what it held).
    Result<bool> readRecord(qint32 recordNo);
    // Writes the record buffer as record n, which keeps its place: over an
    // existing record through a rewrite of the file (a write in place could be
    // torn by a crash), or as the new last record for n = count + 1. Flushed to
    // disk before it returns.
    Result<> writeRecord(qint32 recordNo);
    // The number of whole records plus 1; touches neither shared value.
    qint32 nextRecordNo();
    qint32 recordCount() const { return m_file.recordCount(); }

    // Appends all records in one write and one flush; currentRecordNo() is the
    // last one's number and the buffer holds it.
    Result<> appendRecords(const std::vector<ScheduleRecord>& records);

    // Rewrites the data file without record n (nothing dropped for n outside
    // 1..count); currentRecordNo() is unchanged.
    Result<> deleteRecord(qint32 recordNo);
    // Rewrites the data file once without the records of these numbers.
    Result<> deleteRecords(const std::set<qint32>& recordNos);
    // Rewrites the data file once: without the records `dropped`, the records
    // of `changed` in place of those of their numbers, and `appended` after the
    // last; currentRecordNo() is unchanged.
    Result<> rewriteRecords(const std::set<qint32>& dropped,
                            const std::map<qint32, ScheduleRecord>& changed,
                            const std::vector<ScheduleRecord>& appended);

    // Test seam: asked at each step of each write; none lets every step go on.
    void setWriteSeam(std::shared_ptr<WriteSeam> seam) { m_file.setSeam(std::move(seam)); }
    // Test seam: the number of records the record-number limit counts, in
    // place of the file's (a file of two thousand million records is not made).
    void setCountedRecords(std::optional<qint64> count) { m_countedRecords = count; }

private:
    Result<> checkNumberable(qint64 adding) const;

    RecordFile m_file;
    bool m_endOfFile = false;
    ScheduleRecord m_currentRecord = ScheduleRecord::blank();
    qint32 m_currentRecordNo = 0;
    std::optional<qint64> m_countedRecords;
};

} // namespace store
