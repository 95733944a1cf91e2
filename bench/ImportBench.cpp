// The import of the real EiBi B25 schedule file into a data file of 100,000
// records: read, checked against every record already there, one append.

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "Bench.h"
#include "import/EibiImport.h"
#include "store/OleDate.h"
#include "store/ScheduleRecord.h"

namespace bench {

namespace {

// The data file holds this many records before each import, 3.9 MB worth per ScheduleRecord::Size
// bytes each.
constexpr int ExistingRecords = 100000;
constexpr int ImportRuns = 7;

// The bytes of `count` different records, none of them one the import makes.
QByteArray existingFile(int count)
{
    // Left uninitialized because the loop writes every one of the count slots through toBytes.
    QByteArray bytes(qsizetype(count) * store::ScheduleRecord::Size, Qt::Uninitialized);
    auto record = store::ScheduleRecord::blank();
    record.SDate = store::ole::fromDate(QDate(2025, 10, 26));
    record.EDate = store::ole::fromDate(QDate(2026, 3, 29));
    for (int i = 0; i < count; ++i) {
        const QByteArray station = "Bench station " + QByteArray::number(i % 3000);
        // Blanked first because names differ in length: "Bench station 9" after "Bench station
        // 2999" would keep the old tail.
        std::fill(record.Station.begin(), record.Station.end(), ' ');
        std::copy(station.begin(), station.end(), record.Station.begin());
        // From 3000 to 27999, within qint16; with i % 3000, i % 25000 and i % 24, i = 3001 gives
        // station 1, frequency 6001, hour 1.
        record.Freq = static_cast<qint16>(3000 + i % 25000);
        record.STime = store::ole::fromTime(i % 24, 0);
        record.ETime = store::ole::fromTime(i % 24, 30);
        // Even values from 2 to 254, so bit 0 is never set.
        record.Days = static_cast<quint8>(2 + (i % 127) * 2);
        record.Langue = static_cast<quint8>(i % 2);
        record.toBytes(bytes.data() + qsizetype(i) * store::ScheduleRecord::Size);
    }
    return bytes;
}

// Taken by value so the sort leaves the caller's times alone; for 7 values this is index 3, the
// middle one.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void importBench()
{
    const QString csv = QStringLiteral(KELVORAN_EIBI_SAMPLE);
    QTemporaryDir dir;
    const QString dataFile = QDir(dir.path()).filePath(QStringLiteral("Kelvo.Dat"));
    const QByteArray existing = existingFile(ExistingRecords);
    const eibi::ImportOptions options{*eibi::Season::fromFileName(csv)};

    // First import (every broadcast new), then a second one (every one there).
    std::vector<double> first;
    std::vector<double> second;
    eibi::ImportSummary summary;
    for (int run = 0; run <= ImportRuns; ++run) { // run 0 warms up
        // Rewritten and truncated on every run, dropping what the previous run appended, so each
        // first import starts again from ExistingRecords records.
        QFile file(dataFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(existing) != existing.size()) {
            std::fprintf(stderr, "kelvoran-bench: cannot write the data file\n");
            std::exit(2); // cannot measure
        }
        file.close();
        // The same CSV is imported twice in a row: the first appends its broadcasts, the second
        // finds every one already in the file.
        for (std::vector<double>* times : {&first, &second}) {
            QElapsedTimer timer;
            timer.start();
            const eibi::ImportRun result = eibi::importFile(csv, dir.path(), options, false);
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            if (!result) {
                std::fprintf(stderr, "kelvoran-bench: %s\n", qPrintable(result.error().message));
                std::exit(2); // cannot measure
            }
            // Only the first import's summary counts rows and appended records; the second appends
            // none.
            if (times == &first)
                summary = *result;
            // Each vector ends with ImportRuns values.
            if (run > 0)
                times->push_back(ms);
        }
    }
    std::printf("  sked-b25.csv (%d rows) into %d records, median of %d runs\n", summary.rowsRead,
                ExistingRecords, ImportRuns);
    std::printf("  %-34s %10.2f ms (%d records appended in one write)\n", "first import",
                medianOf(first), summary.records);
    std::printf("  %-34s %10.2f ms (nothing new)\n", "the same file again", medianOf(second));
    std::fflush(stdout);
}

} // namespace

// Added to the list run after the store and query measures, skipped when --only is given.
static const Registration registerImport{"import of an EiBi schedule file", importBench};

} // namespace bench
