#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QFile>
#include <QString>

#include "Outcome.h"
#include "ScheduleRecord.h"

namespace store {

class Regional;

// Steps of the writes at which a test seam may stop or fail the operation.
enum class WriteStep
{
    AppendWrite, // before the new records are written
    AppendFlush, // after the write, before the flush to disk
    TempWrite,   // before the records of a rewrite go to "~KV.tmp"
    TempFlush,   // after that write, before its flush
    Rename,      // before "~KV.tmp" replaces the data file
    FolderFlush, // after the rename, before the folder is flushed
    ScanRead,    // before each block of a scan is read (Fail: a read error)
};

// What the seam tells the operation to do at a step.
enum class StepAction
{
    Continue,
    Fail,         // the step fails as a file-system error would
    Crash,        // the process "dies": the operation stops at once, no clean-up
    CrashHalfway, // as Crash, after writing only part of what the step writes
};

// The ten texts and values of one new schedule, as the add window hands them over.
struct ScheduleTexts
{
    QString station;
    quint8 langue = 0;
    QString firstDay;
    QString lastDay;
    int days = 0;
    QString freq;
    QString start;
    QString end;
    QString programme;
    QString zone;
};

// The data file "Kelvo.Dat" of one folder and the one shared record buffer
// through which every window reads and writes. Record numbers count from 1.
class ScheduleStore
{
public:
    static const QString DataFileName; // "Kelvo.Dat"
    static const QString TempFileName; // "~KV.tmp"

    enum class Mode
    {
        ReadWrite, // created empty when missing; a leftover "~KV.tmp" is removed
        ReadOnly,  // a missing file reads as empty; nothing is ever written
    };

    explicit ScheduleStore(QString folder);
    // The most records the file can hold: record numbers are 32-bit.
    static constexpr qint64 MaxRecords = std::numeric_limits<qint32>::max();
    ~ScheduleStore();
    ScheduleStore(const ScheduleStore&) = delete;
    ScheduleStore& operator=(const ScheduleStore&) = delete;

    const QString& folder() const { return m_folder; }
    // Points a closed store at another data folder.
    void setFolder(QString folder);
    // The data file's path: an existing file whose name matches "Kelvo.Dat"
    // ignoring case (the exact name first), else the folder and "Kelvo.Dat".
    // Once open, the file really written: the target of a link.
    QString dataFilePath() const;

    // Refuses what is no regular file (a FIFO, a device, a folder) and a folder
    // that cannot be read, before anything waits on it.
    Outcome open(Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const { return m_open; }
    Mode mode() const { return m_mode; }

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
    // A read error ends the scan early; the outcome tells it, and so does
    // readStatus() until the next scan.
    Outcome scanRecords(const std::function<void(const ScheduleRecord&)>& examine);
    // The same scan handing `examine` each record's 172 bytes (valid only during
    // the call) and its number, so that a query decodes only the records it
    // keeps. The record buffer afterwards holds the last record, as after
    // scanRecords.
    Outcome scanRecordBytes(const std::function<void(const char* bytes, qint32 recordNo)>& examine);
    // The read error of the last scan, or success: a list built from that scan
    // is incomplete.
    const Outcome& readStatus() const { return m_readStatus; }

    // Reads record n into the record buffer; returns the end-of-file flag.
    bool readRecord(qint32 recordNo);
    // Writes the record buffer as record n, which keeps its place: over an
    // existing record through a rewrite of the file (a write in place could be
    // torn by a crash), or as the new last record for n = count + 1. Flushed to
    // disk before it returns.
    Outcome writeRecord(qint32 recordNo);
    // The number of whole records plus 1; touches neither shared value.
    qint32 nextRecordNo();
    qint32 recordCount() const;

    // Converts the texts (nothing written when one does not convert), then
    // appends the record; the buffer holds it and currentRecordNo() its number.
    Outcome appendRecord(const ScheduleTexts& texts, const Regional& regional);
    // Appends all records in one write and one flush; currentRecordNo() is the
    // last one's number and the buffer holds it.
    Outcome appendRecords(const std::vector<ScheduleRecord>& records);

    // Rewrites the data file without record n (nothing dropped for n outside
    // 1..count); currentRecordNo() is unchanged.
    Outcome deleteRecord(qint32 recordNo);
    // Rewrites the data file once without the records of these numbers.
    Outcome deleteRecords(const std::set<qint32>& recordNos);

    // The records (as numbered before any deletion) that deleting the lines
    // carrying `lineNumbers`, one by one in that order with the numbers above
    // each deleted record lowered by one after it, removes from `count` records.
    static std::set<qint32> recordsDeletedByLines(const std::vector<qint32>& lineNumbers,
                                                  qint32 count);

    // Converts the ten texts to a record; nullopt names nothing: the caller's
    // checks say which box is wrong.
    static std::optional<ScheduleRecord> convert(const ScheduleTexts& texts,
                                                 const Regional& regional);

    // Test seam: asked at each step of each write.
    void setStepHook(std::function<StepAction(WriteStep)> hook) { m_stepHook = std::move(hook); }
    // Test seam: the number of records the record-number limit counts, in
    // place of the file's (a file of two thousand million records is not made).
    void setCountedRecords(std::optional<qint64> count) { m_countedRecords = count; }

private:
    StepAction step(WriteStep which) const;
    // Writes `bytes` after the last whole record in one write, then flushes.
    Outcome append(const QByteArray& bytes);
    // Rewrites the data file through "~KV.tmp" without the records `dropped`,
    // and with `replacement` in place of record `replacedNo` when that is > 0.
    Outcome rewrite(const std::set<qint32>& dropped, qint32 replacedNo = 0,
                    const QByteArray& replacement = {});
    Outcome fileError(const QString& what, const QFile& file) const;
    Outcome failed(const QString& what, const QString& path, const QString& reason) const;
    // Before a write: the open file must still be the one at its path. When
    // another program replaced it, nothing is written and the file is opened
    // again, so that the next read shows what it holds now.
    Outcome checkSameFile();
    Outcome checkNumberable(qint64 adding) const;
    QString tempFilePath() const;
    void removeLeftoverTemp();
    void reserveBlock(qint64 count); // m_block holds a read of up to `count` records

    QString m_folder;
    QString m_path;       // the open data file, links resolved
    QString m_workFolder; // its folder: where "~KV.tmp" and the rename work
    QFile m_file;
    Mode m_mode = Mode::ReadWrite;
    bool m_open = false;
    bool m_endOfFile = false;
    ScheduleRecord m_currentRecord = ScheduleRecord::blank();
    qint32 m_currentRecordNo = 0;
    std::vector<char> m_block;
    std::function<StepAction(WriteStep)> m_stepHook;
    std::optional<qint64> m_countedRecords;
    Outcome m_readStatus = Outcome::success();
};

} // namespace store
