#include "EibiRows.h"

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
    return fields.size() == ColumnCount ||
           (fields.size() == ColumnCount + 1 && fields.last().isEmpty());
}

} // namespace

bool Row::hasColumnCount() const
{
    return countFits(fields);
}

RowReader::RowReader(const QByteArray& fileBytes) : m_text(QString::fromLatin1(fileBytes)) {}

bool RowReader::nextLine(QStringView& line)
{
    if (m_at >= m_text.size())
        return false;
    qsizetype end = m_text.indexOf(u'\n', m_at);
    if (end < 0)
        end = m_text.size();
    line = QStringView(m_text).sliced(m_at, end - m_at);
    if (line.endsWith(u'\r'))
        line.chop(1);
    m_at = end + 1;
    ++m_lineNo;
    return true;
}

store::Outcome RowReader::readHeader()
{
    const QString expected = columnNames().join(u';');
    QStringView line;
    if (!nextLine(line))
        return store::Outcome::failure(QStringLiteral("the file is empty; an EiBi schedule "
                                                      "file starts with the line naming its "
                                                      "columns: %1")
                                           .arg(expected));
    QList<QStringView> fields = line.split(u';');
    bool fits = countFits(fields);
    for (qsizetype i = 0; fits && i < ColumnCount; ++i) {
        const QStringView name = fields.at(i).left(fields.at(i).indexOf(u':'));
        fits = name == columnNames().at(i);
    }
    if (fits)
        return store::Outcome::success();
    return store::Outcome::failure(
        QStringLiteral("this is not an EiBi schedule file: its first line should name the "
                       "columns %1 (separated by \";\"), but it is \"%2\"")
            .arg(expected, line.left(120).toString()));
}

bool RowReader::next(Row& row)
{
    QStringView line;
    do {
        if (!nextLine(line))
            return false;
    } while (line.trimmed().isEmpty());
    row.lineNo = m_lineNo;
    row.text = line;
    row.fields = line.split(u';');
    return true;
}

} // namespace eibi
