#include "EibiRows.h"

#include <QFileDevice>

#include "query/EntryChecks.h"

namespace eibi {

namespace {

const QStringList& columnNames()
{
    static const QStringList names{
        QStringLiteral("kHz"),    QStringLiteral("Time(UTC)"), QStringLiteral("Days"),
        QStringLiteral("ITU"),    QStringLiteral("Station"),   QStringLiteral("Lng"),
        QStringLiteral("Target"), QStringLiteral("Remarks"),   QStringLiteral("P"),
        QStringLiteral("Start"),  QStringLiteral("Stop")};
    return names;
}

bool countFits(const QList<QStringView>& fields)
{
    // A trailing ";" gives an empty twelfth field: "6000;...;Stop;" splits into 12 fields with the
    // last one empty, and is accepted.
    return fields.size() == ColumnCount ||
           (fields.size() == ColumnCount + 1 && fields.last().isEmpty());
}

} // namespace

bool Row::hasColumnCount() const
{
    return countFits(fields);
}

// The buffer is one byte larger than lineBytes because readLine keeps a byte for the terminating
// null. With 4096, a read gives at most 4096 bytes.
RowReader::RowReader(QIODevice& device, ReadLimits limits)
    : m_device(device), m_limits(limits), m_buffer(limits.lineBytes + 1, '\0')
{
}

bool RowReader::stop(const QString& why)
{
    m_status = store::failure(why);
    return false;
}

bool RowReader::nextLine(QStringView& line)
{
    // After a failure, every later call returns false without reading.
    if (!m_status)
        return false;
    // A full buffer without a line end is a line longer than the limit.
    const qint64 got = m_device.readLine(m_buffer.data(), m_buffer.size());
    if (got <= 0) {
        // A result of 0 or -1 is the end of the file, unless the device is a file whose error
        // state is set.
        const auto* file = qobject_cast<const QFileDevice*>(&m_device);
        if (file && file->error() != QFileDevice::NoError)
            return stop(QStringLiteral("cannot read line %1: %2")
                            .arg(m_lineNo + 1)
                            .arg(m_device.errorString()));
        return false;
    }
    m_bytesRead += got;
    if (m_bytesRead > m_limits.fileBytes)
        return stop(QStringLiteral("the file is larger than %1 bytes; an EiBi schedule file "
                                   "holds about 1 MB")
                        .arg(m_limits.fileBytes));
    QByteArrayView bytes(m_buffer.constData(), got);
    const bool ended = bytes.endsWith('\n');
    // Getting size - 1 bytes without a '\n' means readLine filled the buffer, so the line is
    // longer than the limit.
    if (!ended && got == m_buffer.size() - 1)
        return stop(QStringLiteral("line %1 is longer than %2 bytes; a line of an EiBi "
                                   "schedule file holds about 100 characters")
                        .arg(m_lineNo + 1)
                        .arg(m_limits.lineBytes));
    if (ended)
        bytes.chop(1);
    // Chopping '\r' after the '\n' also strips CRLF ends.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    m_line = QString::fromLatin1(bytes);
    line = m_line;
    ++m_lineNo;
    return true;
}

store::Result<> RowReader::readHeader()
{
    const QString expected = columnNames().join(u';');
    QStringView line;
    // A false result with a successful status is the end of the file. The check below catches that
    // case, since m_lineNo is still 0 for an empty file.
    if (!nextLine(line) && !m_status)
        return store::failure(QStringLiteral("%1; an EiBi schedule file starts with the "
                                             "line naming its columns: %2")
                                  .arg(m_status.message(), expected));
    if (m_lineNo == 0)
        return store::failure(QStringLiteral("the file is empty; an EiBi schedule "
                                             "file starts with the line naming its "
                                             "columns: %1")
                                  .arg(expected));
    QList<QStringView> fields = line.split(u';');
    bool fits = countFits(fields);
    for (qsizetype i = 0; fits && i < ColumnCount; ++i) {
        // With no ':', indexOf gives -1 and left(-1) keeps the whole field, so both "kHz" and
        // "kHz:75" match.
        const QStringView name = fields.at(i).left(fields.at(i).indexOf(u':'));
        fits = name == columnNames().at(i);
    }
    if (fits)
        return store::Result<>::success();
    return store::failure(
        QStringLiteral("this is not an EiBi schedule file: its first line should name the "
                       "columns %1 (separated by \";\"), but it is \"%2\"")
            .arg(expected, query::quotedText(line)));
}

bool RowReader::next(Row& row)
{
    QStringView line;
    do {
        // Blank lines are skipped but still counted, so lineNo stays the file's own line number.
        if (!nextLine(line))
            return false;
    } while (line.trimmed().isEmpty());
    row.lineNo = m_lineNo;
    row.text = line;
    row.fields = line.split(u';');
    return true;
}

} // namespace eibi
