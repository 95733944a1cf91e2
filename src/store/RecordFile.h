#pragma once

#include <functional>
#include <memory>
#include <map>
#include <set>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "Result.h"
#include "ScheduleRecord.h"
#include "WriteSeam.h"

namespace store {

namespace platform {
class NewFile;
}

// The data file "Kelvo.Dat" of one folder as a file of fixed-size records,
// made durable at every write: scanned in large blocks, appended to in one
// write and one flush, replaced whole through "~KV.tmp" and a rename. Record
// numbers count from 1. It holds no record of its own: the caller keeps them.
class RecordFile
{
public:
    static constexpr qint64 RecordSize = ScheduleRecord::Size;

    enum class Mode
    {
        ReadWrite, // created empty when missing; a leftover "~KV.tmp" is removed
        ReadOnly,  // a missing file reads as empty; nothing is ever written
    };

    explicit RecordFile(QString folder);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    const QString& folder() const { return m_folder; }
    // Points a closed file at another data folder.
    void setFolder(QString folder);
    // The data file's path (see findDataFile); once open, the file really
    // written: the target of a link.
    QString path() const;

    // Refuses what is no regular file (a FIFO, a device, a folder) and a folder
    // that cannot be read, before anything waits on it.
    Result<> open(Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const { return m_open; }

    // The number of whole records, at most the largest record number less one.
    qint32 recordCount() const;

    // Every whole record from 1 to the end, in file order, a block at a time:
    // `examine` gets the raw bytes of `count` records from number `firstNo`. A
    // read error ends the scan early and the outcome tells it; a file that got
    // shorter meanwhile ends it without one.
    Result<>
    scanBlocks(const std::function<void(const char* block, qint32 firstNo, qint32 count)>& examine);

    // Reads record n into `bytes` (RecordSize of them): true when it was read
    // whole, false when there is no whole record n, an error when the read failed.
    Result<bool> read(qint32 recordNo, char* bytes);

    // Writes `bytes` (whole records) after the last whole record in one write,
    // then flushes; a write that cannot be made durable is taken back.
    Result<> append(const QByteArray& bytes);
    // Replaces the data file through "~KV.tmp" by one without the records
    // `dropped`, and with `replacement` in place of record `replacedNo` when
    // that is > 0.
    Result<> replace(const std::set<qint32>& dropped, qint32 replacedNo = 0,
                     const QByteArray& replacement = {});
    // The same replace with any number of records replaced (each by the bytes of
    // one record) and `appended` (whole records) after the last one.
    Result<> rewrite(const std::set<qint32>& dropped,
                     const std::map<qint32, QByteArray>& replacements, const QByteArray& appended);

    // The seam asked at each step; none hands in one that lets every step go on.
    void setSeam(std::shared_ptr<WriteSeam> seam);

private:
    struct Temp;
    struct Edit;

    // The file to open for the data file's `path`: the path itself, or where a
    // link leads; an error for what cannot be a data file.
    Result<QString> resolvedPath(const QString& path) const;
    StepAction step(WriteStep which) const;
    Result<> failed(const QString& what, const QString& path, const QString& reason) const;
    Result<> fileError(const QString& what, const QFile& file) const;
    // Before a write: the file is open for writing and still the one at its
    // path. When another program replaced it, nothing is written and the file
    // is opened again, so that the next read shows what it holds now.
    Result<> checkWritable();
    Result<> checkSameFile();
    QString tempFilePath() const;
    void removeLeftoverTemp();
    void reserveBlock(qint64 count); // m_block holds a read of up to `count` records

    // The phases of a replace.
    Result<> createTemp(Temp& temp);
    Result<> writeTemp(Temp& temp, const Edit& edit);
    bool copyBlock(Temp& temp, const Edit& edit, qint64 bytes, qint64& recordNo);
    Result<> flushTemp(Temp& temp);
    Result<> renameOver(Temp& temp);
    Result<> flushFolder();

    QString m_folder;
    QString m_path;       // the open data file, links resolved
    QString m_workFolder; // its folder: where "~KV.tmp" and the rename work
    QFile m_file;
    Mode m_mode = Mode::ReadWrite;
    bool m_open = false;
    std::vector<char> m_block;
    std::shared_ptr<WriteSeam> m_seam;
};

} // namespace store
