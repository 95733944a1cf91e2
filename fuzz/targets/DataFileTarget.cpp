// Arbitrary bytes as a data file: NaN and huge dates, any byte in the texts,
// a trailing fragment. Every scan, list line, text form and dump must cope.

#include <QDir>
#include <QFile>

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "query/Listings.h"
#include "query/RecordFilters.h"
#include "query/ScheduleListLine.h"
#include "query/SortOrder.h"
#include "store/OleDate.h"
#include "store/Regional.h"
#include "store/ScheduleStore.h"
#include "store/TextForms.h"

namespace fuzz {

namespace {

// Every text form and test of one record.
void everyForm(const store::ScheduleRecord& record, const store::Regional& regional)
{
    using namespace query;
    // The start date's day number, or day 46000 when SDate has none (NaN or out of range), so the
    // day-based tests below still get a day to run on.
    const qint64 day = store::ole::dayNumber(record.SDate).value_or(46000);
    (void)isValidOn(record, day);
    (void)isOnAir(record, OnAirQuery::make(record.Langue % 3, QDate(2026, 3, 11), 37800));
    (void)matchesFrequency(record, record.Freq, day);
    (void)matchesFrequency(record, record.STime, day);
    (void)hourRange(record);
    // Four hour queries: 0, 7, 14 and 21.
    for (int hour = 0; hour < 24; hour += 7)
        (void)isOnInHour(record, HourQuery::make(hour, day));
    // Each list line may be empty but never null, whatever bytes the record holds.
    const QString lines[] = {frequencyLine(record), frequencyResultLine(record), hourLine(record),
                             scheduleListLine(record, regional)};
    for (const QString& line : lines) {
        if (line.isNull())
            propertyFailed("list line", QStringLiteral("a null line"));
    }
    // The time text is five characters for any STime, NaN included.
    if (store::timeText(record.STime).size() != 5)
        propertyFailed("time text", store::timeText(record.STime));
    // A date shown reads back as the same day.
    if (const auto dayNumber = store::ole::dayNumber(record.SDate)) {
        // A date is shown in the regional form and read back with the same form, and it must land
        // on the same day number.
        const QString date = regional.dateText(record.SDate);
        const auto back = regional.readDate(date);
        if (!back || store::ole::dayNumber(*back) != dayNumber)
            propertyFailed("date text read back", date);
    } else if (regional.dateText(record.SDate) != QStringLiteral("?\?/?\?/?\?\?\?")) {
        propertyFailed("no date", regional.dateText(record.SDate));
    }
    // The days text is seven characters for any byte in Days.
    if (store::daysText(record.Days).size() != 7)
        propertyFailed("days text", store::daysText(record.Days));
    (void)store::frequencyText(record.Freq);
    (void)store::cutAtDoubleSpace(record.Station);
    (void)store::cutAtDoubleSpace(record.ProgName);
    (void)store::cutAtDoubleSpaceBytes(record.Zone.data(), store::ScheduleRecord::ZoneWidth);
    (void)store::fullText(record.Zone);
}

} // namespace

int fuzzDataFile(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * store::ScheduleRecord::Size)
        return 0; // a few dozen records are enough to meet every kind of value
    const QString folder = scratchFolder();
    {
        // The file is written in its own scope, so QFile closes and flushes it before the store
        // opens it.
        QFile file(QDir(folder).filePath(store::ScheduleStore::DataFileName));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            propertyFailed("scratch data file", file.errorString());
    }
    // The first byte picks the locale and the query parameters below; an empty input uses 0.
    const unsigned char first = size > 0 ? data[0] : 0;
    const store::Regional regional(localeNumber(first));

    store::ScheduleStore schedules(folder);
    // A plain file opens read-only whatever its bytes are.
    if (!schedules.open(store::ScheduleStore::Mode::ReadOnly))
        propertyFailed("open", QStringLiteral("a plain file does not open"));
    const qint32 count = schedules.recordCount();
    // Only whole records count, so a trailing fragment is dropped: size 2*Size+5 gives a count of
    // 2, and an empty file gives 0.
    if (count != qint32(size / store::ScheduleRecord::Size))
        propertyFailed("record count", QString::number(count));
    qint32 seen = 0;
    const store::Result<> scanned = schedules.scanRecords([&](const store::ScheduleRecord& record) {
        ++seen;
        everyForm(record, regional);
    });
    // After a full scan the current record is one past the last and end of file is set; for an
    // empty file that is record 1.
    if (!scanned || seen != count || schedules.currentRecordNo() != count + 1 ||
        !schedules.endOfFile())
        propertyFailed("scan", QString::number(seen));
    // Reading record count+1 must give true and reading the last record must give false; an empty
    // file skips the second check.
    const store::Result<bool> pastEnd = schedules.readRecord(count + 1);
    const store::Result<bool> last = schedules.readRecord(count);
    if (!pastEnd || !*pastEnd || (count > 0 && (!last || *last)))
        propertyFailed("end of file", QString::number(count));

    // The windows' line sets.
    const auto query = query::OnAirQuery::make(first % 3, QDate(2026, 3, 11), 37800);
    (void)query::onAirListing(schedules, query);
    (void)query::frequencySearchLines(schedules, first * 100.0, 46092);
    // At most four stations are taken, to bound the work done for each input; the same holds for
    // the cut list below.
    const QStringList stations = query::stationSearchNames(schedules).value();
    for (qsizetype i = 0; i < stations.size() && i < 4; ++i)
        (void)query::litHours(schedules, stations[i]);
    (void)query::hourListLines(schedules, first % 24, 46092);
    const QStringList cut = query::scheduleListStations(schedules).value();
    for (qsizetype i = 0; i < cut.size() && i < 4; ++i)
        (void)query::scheduleListLines(schedules, cut[i], regional);
    // The store is closed before the commands run, because each command opens the file itself.
    schedules.close();

    // The dump, both forms, and the read commands on the same file.
    for (const bool json : {false, true}) {
        // The dump must exit with 0 in both its text and JSON forms for any bytes; the other
        // commands' exit codes are not checked.
        if (runCommand(folder, {QStringLiteral("dump")}, json) != 0)
            propertyFailed("dump", QStringLiteral("did not succeed"));
    }
    (void)runCommand(folder, {QStringLiteral("stations")}, false);
    (void)runCommand(folder,
                     {QStringLiteral("on-air"), QStringLiteral("--time"), QStringLiteral("10:30")},
                     true);
    return 0;
}

} // namespace fuzz
