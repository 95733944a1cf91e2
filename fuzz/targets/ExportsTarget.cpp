// Every export format over arbitrary records, each file read back by a strict
// reader of its format: a table is RFC 4180 with the same fields on every
// row, a calendar has CRLF lines folded at 75 octets and balanced components,
// the receivers' lists parse and hold one entry per schedule written.

#include <set>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtEndian>

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "export/Exports.h"
#include "favourites/Schedule.h"
#include "query/EntryChecks.h"
#include "store/ScheduleRecord.h"

namespace fuzz {

namespace {

// Reads the bytes from the front.
class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    // Past the end every byte reads as 0, so a short tail still yields a whole record, padded with
    // zeros.
    quint8 byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    qint16 int16()
    {
        // The low byte is read in its own statement, which fixes the read order: little-endian, so
        // the bytes 0x34 0x12 give 0x1234.
        const quint8 low = byte();
        return static_cast<qint16>(low | byte() << 8);
    }
    quint16 uint16() { return static_cast<quint16>(int16()); }
    QByteArray text(int maxSize)
    {
        // The length is the next byte modulo maxSize+1, cut to what remains; with maxSize 20, a
        // byte of 50 gives 50 % 21 = 8 bytes.
        const std::size_t size = std::min<std::size_t>(byte() % (maxSize + 1), m_size - m_at);
        const QByteArray bytes(reinterpret_cast<const char*>(m_data + m_at), qsizetype(size));
        m_at += size;
        return bytes;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// A record of any frequency, times to the minute (00:00 to 24:00), dates from
// about the year 560 to 3560 (the calendar's last year among them), any days
// and any bytes in the texts.
store::ScheduleRecord recordOf(Input& input)
{
    store::ScheduleRecord record = store::ScheduleRecord::blank();
    record.Freq = input.int16();
    // Minutes 0 to 1440 are taken as a fraction of a day: 720 gives 0.5, which is 12:00, and 1440
    // gives 1.0, which is 24:00.
    record.STime = (input.uint16() % 1441) / 1440.0;
    record.ETime = (input.uint16() % 1441) / 1440.0;
    // A signed byte shifts the date in steps of 4096 days: an int16 of 0 with byte 0x02 gives
    // 46000 + 8192 = 54192, and byte 0xFF gives 46000 - 4096.
    record.SDate = 46000.0 + input.int16() + static_cast<qint8>(input.byte()) * 4096.0;
    // A negative int16 makes the end date fall before the start date.
    record.EDate = record.SDate + input.int16();
    record.Days = input.byte();
    record.Langue = input.byte();
    store::setFixedText(record.Station, input.text(store::ScheduleRecord::StationWidth));
    store::setFixedText(record.ProgName, input.text(store::ScheduleRecord::ProgNameWidth));
    store::setFixedText(record.Zone, input.text(store::ScheduleRecord::ZoneWidth));
    return record;
}

// Every check below ends here, named by the format it checks, and never returns.
[[noreturn]] void violation(exports::Format format, const QString& what)
{
    propertyFailed(qPrintable(exports::formatName(format)), what);
}

// Any invalid UTF-8 sequence fails the check.
QString utf8(exports::Format format, const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        violation(format, QStringLiteral("not UTF-8"));
    return text;
}

// ---- The table ----------------------------------------------------------------------

// The rows of an RFC 4180 table whose every record ends with CRLF.
std::vector<QStringList> csvRows(const QString& text)
{
    constexpr auto format = exports::Format::Csv;
    std::vector<QStringList> rows;
    QStringList row;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        QString field;
        // Inside quotes a doubled quote is one literal quote, a single quote closes the field, and
        // commas or line breaks are kept as text.
        if (text[i] == u'"') {
            for (++i;; ++i) {
                if (i >= n)
                    violation(format, QStringLiteral("a quoted field without its end"));
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i];
            }
        } else {
            // An unquoted field runs up to a comma or CR, and a bare quote or LF inside it fails.
            while (i < n && text[i] != u',' && text[i] != u'\r') {
                if (text[i] == u'"' || text[i] == u'\n')
                    violation(format, QStringLiteral("a quote or line feed in an unquoted field"));
                field += text[i++];
            }
        }
        row.append(field);
        // A comma starts the next field of the same row, so "a,\r\n" gives the row ["a", ""].
        if (i < n && text[i] == u',') {
            ++i;
            continue;
        }
        // CRLF closes the row.
        if (i + 1 < n && text[i] == u'\r' && text[i + 1] == u'\n') {
            i += 2;
            rows.push_back(row);
            row.clear();
            continue;
        }
        // Anything else after a field fails, such as text after a closing quote or a lone CR.
        violation(format, QStringLiteral("a field followed by neither a comma nor CRLF"));
    }
    // A row still open at the end means the last row lacked its CRLF; an empty text gives no rows.
    if (!row.isEmpty())
        violation(format, QStringLiteral("a last row without its CRLF"));
    return rows;
}

void checkCsv(const exports::ExportOutput& output)
{
    constexpr auto format = exports::Format::Csv;
    const std::vector<QStringList> rows = csvRows(utf8(format, output.bytes));
    // One header row plus one row for each schedule written.
    if (rows.size() != std::size_t(output.written) + 1)
        violation(format,
                  QStringLiteral("%1 rows for %2 schedules").arg(rows.size()).arg(output.written));
    for (const QStringList& row : rows) {
        // Every row has as many fields as the first row.
        if (row.size() != rows.front().size())
            violation(
                format,
                QStringLiteral("%1 fields instead of %2").arg(row.size()).arg(rows.front().size()));
        for (const QString& field : row) {
            if (query::hasControlCharacter(field))
                violation(format,
                          QStringLiteral("a control character: ") + query::quotedText(field));
            // A spreadsheet would take it for a formula.
            if (!field.isEmpty() && QStringLiteral("=+-@").contains(field.front()))
                violation(format, QStringLiteral("a formula: ") + field);
        }
    }
}

// ---- The calendar -------------------------------------------------------------------

// Whether a TEXT value escapes what it must: a backslash only before \ ; , n N,
// and no bare ";" or ",".
bool escapedText(QStringView value)
{
    // "a\,b" passes, while "a,b", "a\x" and a trailing backslash all fail.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u';' || value[i] == u',')
            return false;
        if (value[i] == u'\\') {
            if (++i >= value.size() || !QStringView(u"\\;,nN").contains(value[i]))
                return false;
        }
    }
    return true;
}

void checkIcal(const exports::ExportOutput& output)
{
    constexpr auto format = exports::Format::Ical;
    const QByteArray& bytes = output.bytes;
    if (!bytes.endsWith("\r\n"))
        violation(format, QStringLiteral("no CRLF at the end"));
    // The physical lines: CRLF ends each, 75 octets at most.
    QList<QByteArray> logical;
    // Once the final CRLF is dropped, splitting at LF leaves every line but the last ending with
    // CR.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i == lines.size() - 1;
        if (!last && !lines[i].endsWith('\r'))
            violation(format, QStringLiteral("a line feed without its carriage return"));
        // The last line's CR was already removed by chopped(2).
        const QByteArray content = last ? lines[i] : lines[i].chopped(1);
        if (content.contains('\r'))
            violation(format, QStringLiteral("a carriage return inside a line"));
        // The limit of 75 octets excludes the CRLF.
        if (content.size() > 75)
            violation(format, QStringLiteral("a line of %1 octets").arg(content.size()));
        // A line that starts with a space or tab continues the previous logical line, with that
        // first character removed.
        if (content.startsWith(' ') || content.startsWith('\t')) {
            if (logical.isEmpty())
                violation(format, QStringLiteral("a folded first line"));
            logical.back() += content.mid(1);
        } else {
            logical.append(content);
        }
    }
    QStringList stack;
    std::set<QString> uids;
    int events = 0;
    for (qsizetype i = 0; i < logical.size(); ++i) {
        const QString line = utf8(format, logical[i]);
        // Controls are checked on the unfolded line: any below 0x20 but tab fails, and so does
        // DEL.
        for (const QChar c : line) {
            if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f)
                violation(format,
                          QStringLiteral("a control character: ") + query::quotedText(line));
        }
        const qsizetype colon = line.indexOf(u':');
        // The property name is the text before the colon, cut at its first ";" so that parameters
        // are left out.
        const QString name = line.left(colon).section(u';', 0, 0);
        static const QRegularExpression nameForm(QStringLiteral("^[A-Za-z0-9-]+$"));
        if (colon < 0 || !nameForm.match(name).hasMatch())
            violation(format, QStringLiteral("no property: ") + query::quotedText(line));
        const QString value = line.mid(colon + 1);
        if (name == u"BEGIN") {
            // Only the first line may open with an empty stack, and only as VCALENDAR; VEVENT
            // components are counted as they open.
            if (stack.isEmpty() && (i != 0 || value != u"VCALENDAR"))
                violation(format, QStringLiteral("not a calendar: ") + value);
            stack.append(value);
            events += value == u"VEVENT";
        } else if (name == u"END") {
            // END must close the innermost open component, and once the stack is empty no line may
            // follow.
            if (stack.isEmpty() || stack.takeLast() != value)
                violation(format, QStringLiteral("END:%1 without its BEGIN").arg(value));
            if (stack.isEmpty() && i != logical.size() - 1)
                violation(format, QStringLiteral("lines after the calendar"));
        } else if (stack.isEmpty()) {
            violation(format, QStringLiteral("a line outside the calendar"));
        } else if (name == u"UID") {
            // Each UID may appear only once across the whole file.
            if (!uids.insert(value).second)
                violation(format, QStringLiteral("UID twice: ") + value);
        } else if ((name == u"SUMMARY" || name == u"DESCRIPTION") && !escapedText(value)) {
            violation(format, QStringLiteral("text not escaped: ") + query::quotedText(value));
        }
    }
    if (!stack.isEmpty())
        violation(format, QStringLiteral("BEGIN:%1 without its END").arg(stack.back()));
    // There must be exactly one VEVENT and one UID for each schedule written.
    if (events != output.written || int(uids.size()) != output.written)
        violation(format,
                  QStringLiteral("%1 events for %2 schedules").arg(events).arg(output.written));
}

// ---- The receivers' lists -------------------------------------------------------------

void checkGqrx(const exports::ExportOutput& output)
{
    constexpr auto format = exports::Format::Gqrx;
    const QString text = utf8(format, output.bytes);
    // Lines end with LF only, and no CR may appear anywhere.
    if (!text.endsWith(u'\n') || text.contains(u'\r'))
        violation(format, QStringLiteral("lines not ended by a line feed"));
    int bookmarks = 0;
    bool inBookmarks = false;
    for (const QString& line : text.chopped(1).split(u'\n')) {
        if (query::hasControlCharacter(line))
            violation(format, QStringLiteral("a control character: ") + query::quotedText(line));
        // Lines before the "# Frequency" header are skipped; after it, comment lines are skipped
        // and every other line is a bookmark.
        if (line.startsWith(u"# Frequency")) {
            inBookmarks = true;
            continue;
        }
        if (!inBookmarks || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u';');
        bool number = false;
        // A bookmark has five fields split at ";", with a whole frequency above zero first; "0" or
        // "abc" fail.
        if (fields.size() != 5 || fields[0].toLongLong(&number) <= 0 || !number)
            violation(format,
                      QStringLiteral("a bookmark of %1 fields: ").arg(fields.size()) + line);
        ++bookmarks;
    }
    if (bookmarks != output.written)
        violation(
            format,
            QStringLiteral("%1 bookmarks for %2 schedules").arg(bookmarks).arg(output.written));
}

QJsonObject jsonOf(exports::Format format, const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        violation(format, QStringLiteral("no JSON object: ") + error.errorString());
    return document.object();
}

void checkSdrpp(const exports::ExportOutput& output)
{
    constexpr auto format = exports::Format::Sdrpp;
    // A missing "bookmarks" key gives an empty object, which passes only when nothing was written.
    const QJsonObject bookmarks = jsonOf(format, output.bytes).value(u"bookmarks").toObject();
    if (bookmarks.size() != output.written)
        violation(format, QStringLiteral("%1 bookmarks for %2 schedules")
                              .arg(bookmarks.size())
                              .arg(output.written));
    for (auto it = bookmarks.begin(); it != bookmarks.end(); ++it) {
        // A key must hold no control character, and a missing frequency reads as 0 and fails.
        if (query::hasControlCharacter(it.key()) ||
            it.value().toObject().value(u"frequency").toDouble() <= 0)
            violation(format, QStringLiteral("a bookmark: ") + query::quotedText(it.key()));
    }
}

void checkKiwi(const exports::ExportOutput& output)
{
    constexpr auto format = exports::Format::Kiwi;
    const QJsonArray entries = jsonOf(format, output.bytes).value(u"dx").toArray();
    if (entries.size() != output.written)
        violation(
            format,
            QStringLiteral("%1 entries for %2 schedules").arg(entries.size()).arg(output.written));
    // Frequencies must be positive and must never fall from one entry to the next; fields 2 and 3
    // must hold no control characters.
    double last = 0;
    for (const QJsonValue& entry : entries) {
        const QJsonArray fields = entry.toArray();
        if (fields.size() != 5 || fields[0].toDouble() < last || fields[0].toDouble() <= 0 ||
            query::hasControlCharacter(fields[2].toString()) ||
            query::hasControlCharacter(fields[3].toString()))
            violation(format, QStringLiteral("an entry out of order or of the wrong form"));
        last = fields[0].toDouble();
    }
}

} // namespace

int fuzzExports(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    Input input(data, size);
    // Bit 0 of the first byte turns the alarm on, and the other seven bits give its minutes: 0x0B
    // gives 5.
    const quint8 flags = input.byte();
    exports::ExportOptions options;
    if (flags & 1)
        options.alarmMinutes = flags >> 1;
    // A fixed stamp makes the output depend on the input bytes alone.
    options.stamp = QDateTime(QDate(2026, 3, 11), QTime(10, 30), Qt::UTC);
    std::vector<favourites::Schedule> schedules;
    // Records are read until the input runs out; those that Schedule::of rejects are dropped.
    while (!input.atEnd()) {
        if (const std::optional<favourites::Schedule> schedule =
                favourites::Schedule::of(recordOf(input)))
            schedules.push_back(*schedule);
    }

    // -1 marks that no format has run yet; after that, every format must write the same number of
    // schedules, and written plus left out must equal the schedules given.
    int written = -1;
    for (const QString& name : exports::formatNames()) {
        const exports::Format format = *exports::formatNamed(name);
        const exports::ExportOutput output = exports::exportSchedules(format, schedules, options);
        if (output.written + output.leftOut.total() != int(schedules.size()) ||
            (written >= 0 && output.written != written))
            violation(format, QStringLiteral("%1 written, %2 left out of %3")
                                  .arg(output.written)
                                  .arg(output.leftOut.total())
                                  .arg(schedules.size()));
        written = output.written;
        // Each format's bytes go to the strict reader of that format.
        switch (format) {
        case exports::Format::Ical:
            checkIcal(output);
            break;
        case exports::Format::Gqrx:
            checkGqrx(output);
            break;
        case exports::Format::Sdrpp:
            checkSdrpp(output);
            break;
        case exports::Format::Kiwi:
            checkKiwi(output);
            break;
        case exports::Format::Csv:
            checkCsv(output);
            break;
        }
    }
    return 0;
}

} // namespace fuzz
