#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include "FileLimits.h"
#include "store/Result.h"

class QIODevice;

namespace eibi {

// The columns of an EiBi schedule file, in their order.
enum Column
{
    Khz,
    Time,
    Days,
    Itu,
    Station,
    Language,
    Target,
    Remarks,
    Persistence,
    StartDate,
    StopDate,
    ColumnCount
};

// The most a schedule file is read: a longer line or a larger file stops the
// reading with a failure (a line of an EiBi file holds about 100 characters).
struct ReadLimits
{
    qint64 fileBytes = MaxScheduleFileBytes;
    qint64 lineBytes = 4096;
};

// One line of the file after the header.
struct Row
{
    int lineNo = 0;              // from 1, the header being line 1
    QStringView text;            // without its line end
    QList<QStringView> fields;   // split at ";"
    bool hasColumnCount() const; // eleven fields (a trailing empty twelfth allowed)
};

// Reads the lines of an EiBi schedule file: ISO-8859-1 text, ";" between the
// fields, CRLF or LF line ends, a header line naming the columns
// "kHz:75;Time(UTC):93;Days:59;..." (the figures after ":" are column widths and
// may change). Reads one line at a time from `device`, never more than
// `limits` allow.
class RowReader
{
public:
    explicit RowReader(QIODevice& device, ReadLimits limits = {});

    // Checks the header line; the failure names what an EiBi file starts with.
    store::Result<> readHeader();
    // The next line that is not empty; false at the end of the file, or when
    // the reading failed (see status()). `row` holds until the next call.
    bool next(Row& row);
    // Why the reading stopped before the end of the file; success otherwise.
    const store::Result<>& status() const { return m_status; }

private:
    bool nextLine(QStringView& line);
    bool stop(const QString& why);

    QIODevice& m_device;
    ReadLimits m_limits;
    QByteArray m_buffer;
    QString m_line;
    qint64 m_bytesRead = 0;
    int m_lineNo = 0;
    store::Result<> m_status = store::Result<>::success();
};

} // namespace eibi
