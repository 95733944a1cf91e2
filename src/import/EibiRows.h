#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include "store/Outcome.h"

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
// may change).
class RowReader
{
public:
    explicit RowReader(const QByteArray& fileBytes);

    // Checks the header line; the failure names what an EiBi file starts with.
    store::Outcome readHeader();
    // The next line that is not empty; false at the end of the file.
    bool next(Row& row);

private:
    bool nextLine(QStringView& line);

    QString m_text;
    qsizetype m_at = 0;
    int m_lineNo = 0;
};

} // namespace eibi
