/*
 * Builds schedule records from readable values and moves them to and from the fixed-size byte
 * layout of the data file "Kelvo.Dat" in a folder. makeRecord turns text, dates and times into
 * stored fields, and numbered and numberedRecords build on it. fileBytes feeds writeDataFile,
 * while readDataFile goes through readBytes and cuts the bytes back into records. The last two
 * helpers compare captions and find where a line goes in a sorted list.
 */
#include "TestSupport.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTime>

#include "query/SortOrder.h"
#include "store/Cp1252.h"
#include "store/OleDate.h"

namespace testing {

namespace {
double timeValue(const QString& text)
{
    // The text must match "HH:mm": "10:00" gives hour 10, minute 0.
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm"));
    return store::ole::fromTime(time.hour(), time.minute());
}
} // namespace

store::ScheduleRecord makeRecord(const QString& station, quint8 langue, QDate from, QDate until,
                                 quint8 days, qint16 freq, const QString& start, const QString& end,
                                 const QString& programme, const QString& zone)
{
    // Starting from a blank record leaves every field not set here at its blank value.
    auto record = store::ScheduleRecord::blank();
    store::setFixedText(record.Station, store::cp1252::encode(station));
    record.STime = timeValue(start);
    record.ETime = timeValue(end);
    record.SDate = store::ole::fromDate(from);
    record.EDate = store::ole::fromDate(until);
    record.Days = days;
    record.Langue = langue;
    record.Freq = freq;
    store::setFixedText(record.ProgName, store::cp1252::encode(programme));
    store::setFixedText(record.Zone, store::cp1252::encode(zone));
    return record;
}

store::ScheduleRecord numbered(int n)
{
    // For n = 3 this gives "Station 3" on frequency 1003.
    return makeRecord(QStringLiteral("Station %1").arg(n), 0, QDate(2026, 1, 1),
                      QDate(2026, 12, 31), AllDays, qint16(1000 + n), QStringLiteral("10:00"),
                      QStringLiteral("11:00"));
}

std::vector<store::ScheduleRecord> numberedRecords(int count)
{
    std::vector<store::ScheduleRecord> records;
    // Numbering starts at 1, so a count of zero or less gives no records.
    for (int n = 1; n <= count; ++n)
        records.push_back(numbered(n));
    return records;
}

QByteArray fileBytes(const std::vector<store::ScheduleRecord>& records)
{
    // The buffer holds count × Size zeroed bytes, and record i fills the Size bytes from i × Size;
    // with 3 records, the third starts at 2 × Size.
    QByteArray bytes(static_cast<qsizetype>(records.size()) * store::ScheduleRecord::Size, '\0');
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].toBytes(bytes.data() + static_cast<qsizetype>(i) * store::ScheduleRecord::Size);
    return bytes;
}

void writeDataFile(const QString& folder, const std::vector<store::ScheduleRecord>& records)
{
    QFile file(QDir(folder).filePath(QStringLiteral("Kelvo.Dat")));
    // A failed open ends the run, so no case goes on without its data file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write test data file");
    file.write(fileBytes(records));
}

std::vector<store::ScheduleRecord> readDataFile(const QString& folder)
{
    // A missing file reads as no bytes, which gives no records.
    const QByteArray bytes = readBytes(QDir(folder).filePath(QStringLiteral("Kelvo.Dat")));
    std::vector<store::ScheduleRecord> records;
    // Stops when fewer than Size bytes remain, so 2.5 records' worth of bytes gives 2 records.
    for (qsizetype at = 0; at + store::ScheduleRecord::Size <= bytes.size();
         at += store::ScheduleRecord::Size)
        records.push_back(store::ScheduleRecord::fromBytes(bytes.constData() + at));
    return records;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString shownCaption(const QString& caption)
{
    QString shown = caption;
    // Each "&" gives way to the character after it: "Sa&ve" becomes "Save" and "&&" becomes "&". A
    // lone "&" at the end has nothing after it and stays.
    static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
    return shown.replace(mnemonic, QStringLiteral("\\1"));
}

qsizetype sortedInsertIndex(const QStringList& lines, const QString& text)
{
    // The lines must already be in listLess order. upper_bound passes every line not greater than
    // `text`: with equal lines at 1 and 2, the result is 3.
    return std::upper_bound(lines.begin(), lines.end(), text, query::listLess) - lines.begin();
}

} // namespace testing
