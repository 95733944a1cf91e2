// kelvoran-bench: times the store and the queries of the windows on data files
// of 10,000 and 100,000 records, against the plain read of the whole file.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "Bench.h"
#include "SqliteBench.h"
#include "query/EntryChecks.h"
#include "query/Listings.h"
#include "query/RecordFilters.h"
#include "store/Cp1252.h"
#include "store/FileSync.h"
#include "store/OleDate.h"
#include "store/Regional.h"
#include "store/ScheduleRecord.h"
#include "store/ScheduleStore.h"
#include "store/TextForms.h"
#include "store/PlatformFile.h"

namespace bench {

namespace {

struct Extra
{
    const char* name;
    std::function<void()> run;
};

std::vector<Extra>& extras()
{
    static std::vector<Extra> list;
    return list;
}

// The timed runs of each measure (7; --runs N for profiling).
int& runs()
{
    static int count = 7;
    return count;
}
constexpr int StationCount = 2000;
constexpr int BigStationSchedules = 500;
const QDate Today(2026, 6, 17); // a Wednesday in the summer season
constexpr int OnAirSeconds = 12 * 3600;
constexpr int ListedHour = 12;

// ---- The data files ---------------------------------------------------------

struct Season
{
    QDate from;
    QDate until;
};

// A schedule file as listeners keep them: about 2,000 stations, the summer and
// the winter season (the winter one over), some whole-year and next-season
// schedules, mostly daily, some weekday-only or single-day ones, now and then
// one crossing midnight; one station with 500 schedules spread over the file.
class Generator
{
public:
    explicit Generator(int count) : m_count(count), m_random(20260617) {}

    static QString bigStation() { return QStringLiteral("Radio Kelvoran International"); }

    std::vector<store::ScheduleRecord> records()
    {
        std::vector<store::ScheduleRecord> list;
        list.reserve(static_cast<std::size_t>(m_count));
        const int bigEvery = m_count / BigStationSchedules;
        for (int i = 0; i < m_count; ++i)
            list.push_back(
                record(i % bigEvery == 0 ? bigStation() : stationName(pick(StationCount))));
        return list;
    }

private:
    int pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    bool chance(int percent) { return pick(100) < percent; }

    static QString stationName(int n)
    {
        static const char* const Kinds[] = {"Radio",
                                            "Voice of",
                                            "La Voz de",
                                            "Radio Télévision",
                                            "Broadcasting Corp.",
                                            "Radio Internationale",
                                            "Trans World Radio",
                                            "Rádio Nacional"};
        static const char* const Places[] = {"Nordland", "Avalon",    "Costa Brava", "Kaprun",
                                             "Ostrava",  "Tahiti",    "Québec",      "Lagos",
                                             "Mandalay", "Samarkand", "Valparaíso",  "Tromsø"};
        return QStringLiteral("%1 %2 %3")
            .arg(QString::fromUtf8(Kinds[n % 8]), QString::fromUtf8(Places[(n / 8) % 12]))
            .arg(n);
    }

    quint8 days()
    {
        const int roll = pick(100);
        if (roll < 70)
            return store::AllDays;
        if (roll < 85)
            return 124; // Monday to Friday
        if (roll < 90)
            return 130;                    // the weekend
        return store::dayBit(pick(7) + 1); // one day
    }

    Season season()
    {
        const int roll = pick(100);
        if (roll < 60)
            return {QDate(2026, 3, 29), QDate(2026, 10, 24)};
        if (roll < 80)
            return {QDate(2025, 10, 26), QDate(2026, 3, 28)}; // over
        if (roll < 90)
            return {QDate(2026, 1, 1), QDate(2026, 12, 31)};
        return {QDate(2026, 10, 25), QDate(2027, 3, 27)}; // not yet
    }

    qint16 frequency()
    {
        static const int Bands[][2] = {{5900, 6200},   {7200, 7600},   {9400, 9900},
                                       {11600, 12100}, {13570, 13870}, {15100, 15800},
                                       {17480, 17900}, {21450, 21850}};
        const auto& band = Bands[pick(8)];
        return static_cast<qint16>(band[0] + 5 * pick((band[1] - band[0]) / 5 + 1));
    }

    store::ScheduleRecord record(const QString& station)
    {
        static const char* const Programmes[] = {
            "News",           "Journal",         "Morning Show",  "Musique du monde",
            "Sports Roundup", "Le magazine",     "Science Today", "Courrier des auditeurs",
            "Jazz Hour",      "Revue de presse", "Mailbag",       "Culture et société"};
        static const char* const Zones[] = {
            "Europe",          "Afrique de l'Ouest", "Middle East",   "South Asia",
            "Amérique du Sud", "East Asia",          "North America", "Océanie"};
        auto record = store::ScheduleRecord::blank();
        store::setFixedText(record.Station, store::cp1252::encode(station));
        const int start = pick(96) * 15;                           // on the quarter hour
        const int end = (start + 15 * (1 + pick(12))) % (24 * 60); // 15 min to 3 h
        record.STime = store::ole::fromTime(start / 60, start % 60);
        record.ETime = store::ole::fromTime(end / 60, end % 60);
        const Season validity = season();
        record.SDate = store::ole::fromDate(validity.from);
        record.EDate = store::ole::fromDate(validity.until);
        record.Days = days();
        record.Langue = chance(55) ? 1 : 0;
        record.Freq = frequency();
        store::setFixedText(record.ProgName,
                            store::cp1252::encode(QString::fromUtf8(Programmes[pick(12)])));
        store::setFixedText(record.Zone, store::cp1252::encode(QString::fromUtf8(Zones[pick(8)])));
        return record;
    }

    int m_count;
    std::mt19937 m_random;
};

// ---- The measures -----------------------------------------------------------

// What the measures of one data file share.
struct Context
{
    QString folder;
    QString dataFile;
    QByteArray original; // the file as generated
    store::ScheduleStore& store;
    const store::Regional& regional;
    query::OnAirQuery onAir;
    qint64 today = 0;
    qint16 searchFreq = 0;
    QString bigStation;    // its full 52-character text
    QString bigStationCut; // as the schedule list's station box has it
    QByteArray buffer;     // the floor's read buffer
    std::size_t sink = 0;  // results are counted here so that no work is skipped
};

// What a measure's median is held against.
enum class Goal
{
    None,
    WithinFourFloors,  // a query: at most 4x the floor
    WithinThreeCopies, // the deletion: at most 3x the copy with a flush
};

struct Measure
{
    const char* name;
    Goal goal;
    std::function<void(Context&)> run;               // timed
    std::function<void(Context&)> prepare = nullptr; // before each run, not timed
};

bool writeAndFlush(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && store::syncToDisk(file);
}

// Stops the bench when it cannot measure: exit 2, told apart from a goal missed.
void fail(const char* what)
{
    std::fprintf(stderr, "kelvoran-bench: %s\n", what);
    std::exit(2);
}

// The data file as generated, on disk, the store open on it.
void restore(Context& context)
{
    context.store.close();
    if (!writeAndFlush(context.dataFile, context.original))
        fail("cannot write the data file");
    if (!context.store.open())
        fail("cannot open the data file");
}

const std::vector<Measure>& measures()
{
    static const std::vector<Measure> list = {
        {"read whole file (floor)", Goal::None,
         [](Context& c) {
             // Into a buffer kept from run to run, as the scan keeps its block.
             QFile file(c.dataFile);
             if (!file.open(QIODevice::ReadOnly))
                 fail("cannot read the data file");
             c.buffer.resize(file.size());
             c.sink += static_cast<std::size_t>(file.read(c.buffer.data(), c.buffer.size()));
         }},
        {"readAll, fresh memory", // for comparison: the floor pays no allocation
         Goal::None,
         [](Context& c) {
             QFile file(c.dataFile);
             if (!file.open(QIODevice::ReadOnly))
                 fail("cannot read the data file");
             c.sink += static_cast<std::size_t>(file.readAll().size());
         }},
        {"full scan", Goal::WithinFourFloors,
         [](Context& c) {
             if (!c.store.scanRecords([&c](const store::ScheduleRecord& r) { c.sink += r.Days; }))
                 fail("cannot read the data file");
         }},
        {"on-air filter", // the station list and the first station's lines
         Goal::WithinFourFloors,
         [](Context& c) {
             const query::OnAirOverview overview = query::onAirOverview(c.store, c.onAir).value();
             if (overview.stations.isEmpty())
                 fail("no station on the air");
             c.sink += static_cast<std::size_t>(overview.first.lines.size());
         }},
        {"on-air, one scan (cli)", Goal::WithinFourFloors,
         [](Context& c) { c.sink += query::onAirListing(c.store, c.onAir)->size(); }},
        {"frequency search", Goal::WithinFourFloors,
         [](Context& c) {
             c.sink += static_cast<std::size_t>(
                 query::frequencySearchLines(c.store, c.searchFreq, c.today)->size());
         }},
        {"hours of one station", Goal::WithinFourFloors,
         [](Context& c) {
             const std::array<bool, 24> lit = query::litHours(c.store, c.bigStation).value();
             c.sink += static_cast<std::size_t>(std::count(lit.begin(), lit.end(), true));
         }},
        {"hour list", // as the station search window fills it on an hour click
         Goal::WithinFourFloors,
         [](Context& c) {
             c.sink += static_cast<std::size_t>(
                 query::hourListLines(c.store, ListedHour, c.today)->size());
         }},
        {"schedule list (500)", Goal::WithinFourFloors,
         [](Context& c) {
             c.sink += query::scheduleListLines(c.store, c.bigStationCut, c.regional)->size();
         }},
        {"append one record", Goal::None,
         [](Context& c) {
             const query::ScheduleTexts texts{c.bigStationCut,
                                              1,
                                              QStringLiteral("2026-03-29"),
                                              QStringLiteral("2026-10-24"),
                                              store::AllDays,
                                              QStringLiteral("9505"),
                                              QStringLiteral("06:00"),
                                              QStringLiteral("07:00"),
                                              QStringLiteral("Bench"),
                                              QStringLiteral("Europe")};
             if (!query::appendRecord(c.store, texts, c.regional))
                 fail("the append failed");
         }},
        {"copy file + flush", Goal::None,
         [](Context& c) {
             QFile file(c.dataFile);
             if (!file.open(QIODevice::ReadOnly))
                 fail("cannot read the data file");
             c.buffer.resize(file.size());
             if (file.read(c.buffer.data(), c.buffer.size()) != c.buffer.size() ||
                 !writeAndFlush(QDir(c.folder).filePath(QStringLiteral("copy.dat")), c.buffer))
                 fail("the copy failed");
         },
         [](Context& c) { QFile::remove(QDir(c.folder).filePath(QStringLiteral("copy.dat"))); }},
        {"delete 100 records", Goal::WithinThreeCopies,
         [](Context& c) {
             std::set<qint32> numbers;
             const qint32 count = c.store.recordCount();
             for (qint32 i = 1; i <= 100; ++i)
                 numbers.insert(i * (count / 101));
             if (!c.store.deleteRecords(numbers))
                 fail("the deletion failed");
         },
         restore},
    };
    return list;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Set by --only NAME: the one measure to run (besides the floor), for profiling.
QByteArray& onlyMeasure()
{
    static QByteArray name;
    return name;
}

// Set by --keep: the data folders stay (their paths are printed), for profiling.
bool& keepData()
{
    static bool keep = false;
    return keep;
}

// The median milliseconds of each measure, in the order of measures(); -1 for
// a measure left out.
std::vector<double> timeAll(Context& context)
{
    std::vector<double> medians;
    for (const Measure& measure : measures()) {
        if (!onlyMeasure().isEmpty() && &measure != &measures().front() &&
            onlyMeasure() != measure.name) {
            medians.push_back(-1);
            continue;
        }
        std::vector<double> times;
        for (int run = 0; run <= runs(); ++run) { // run 0 warms up
            if (measure.prepare)
                measure.prepare(context);
            QElapsedTimer timer;
            timer.start();
            measure.run(context);
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            if (run > 0)
                times.push_back(ms);
        }
        medians.push_back(median(times));
    }
    return medians;
}

int indexOf(const char* name)
{
    const auto& list = measures();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (QByteArrayView(list[i].name) == QByteArrayView(name))
            return static_cast<int>(i);
    }
    return -1;
}

// Times every measure on a file of `count` records; true when the goals hold.
bool benchFile(int count, bool checkGoals)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        fail("cannot make a temporary folder");
    dir.setAutoRemove(!keepData());
    const store::Regional regional(QLocale(QLocale::French, QLocale::France));
    store::ScheduleStore scheduleStore(dir.path());
    const std::vector<store::ScheduleRecord> records = Generator(count).records();

    QByteArray bytes(static_cast<qsizetype>(records.size()) * store::ScheduleRecord::Size,
                     Qt::Uninitialized);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].toBytes(bytes.data() + static_cast<qsizetype>(i) * store::ScheduleRecord::Size);

    Context context{dir.path(),
                    QDir(dir.path()).filePath(store::ScheduleStore::DataFileName),
                    bytes,
                    scheduleStore,
                    regional,
                    query::OnAirQuery::make(0, Today, OnAirSeconds),
                    store::ole::dayNumberOf(Today),
                    records[1].Freq,
                    store::fullText(records[0].Station),
                    store::cutAtDoubleSpace(records[0].Station),
                    QByteArray(),
                    0};
    restore(context);

    std::printf("\n%d records (%.1f MB), %d stations, today %s, on-air at 12:00 UTC\n", count,
                static_cast<double>(bytes.size()) / 1e6,
                static_cast<int>(query::stationSearchNames(scheduleStore)->size()),
                qPrintable(Today.toString(Qt::ISODate)));
    if (keepData())
        std::printf("data folder kept: %s\n", qPrintable(dir.path()));
    std::printf("  %-26s %10s %9s\n", "measure", "median ms", "x floor");
    const std::vector<double> medians = timeAll(context);
    const double floor = medians[0];
    const double copy = medians[static_cast<std::size_t>(indexOf("copy file + flush"))];
    bool met = true;
    for (std::size_t i = 0; i < medians.size(); ++i) {
        const Measure& measure = measures()[i];
        if (medians[i] < 0)
            continue;
        const double ratio = medians[i] / floor;
        QByteArray note;
        if (measure.goal == Goal::WithinThreeCopies && copy > 0) {
            const double toCopy = medians[i] / copy;
            note = QByteArray("  x copy+flush ") + QByteArray::number(toCopy, 'f', 2);
            if (checkGoals && toCopy > 3.0) {
                note += "  MISSES the goal (3x)";
                met = false;
            }
        } else if (measure.goal == Goal::WithinFourFloors && checkGoals && ratio > 4.0) {
            note = "  MISSES the goal (4x)";
            met = false;
        }
        std::printf("  %-26s %10.2f %9.2f%s\n", measure.name, medians[i], ratio, note.constData());
    }
    if (medians[static_cast<std::size_t>(indexOf("on-air filter"))] >= 0) {
        // The same question put to an indexed database in memory, holding the
        // records of the file as generated (the append and the deletion changed it).
        restore(context);
        const QStringList stations = query::onAirStations(scheduleStore, context.onAir).value();
        const query::StationFrequencies first =
            query::onAirFrequencies(scheduleStore, context.onAir, stations.value(0)).value();
        const query::OnAirOverview overview =
            query::onAirOverview(scheduleStore, context.onAir).value();
        if (overview.stations != stations || overview.first.lines != first.lines ||
            overview.first.freqs != first.freqs || overview.first.programme != first.programme)
            fail("the one-scan on-air overview differs from the station list and its lines");
        const double ours = medians[static_cast<std::size_t>(indexOf("on-air filter"))];
        const SqliteTiming sqlite =
            sqliteOnAirMedian(records, context.onAir, stations, first, runs());
        QByteArray note;
        if (checkGoals && ours >= sqlite.medianMs) {
            note = "  MISSES the goal (below 1)";
            met = false;
        }
        std::printf("  on-air filter %.2f ms, SQLite in memory (indexed) %.2f ms: ratio %.2f%s\n",
                    ours, sqlite.medianMs, ours / sqlite.medianMs, note.constData());
        for (const QString& step : sqlite.plans)
            std::printf("    SQLite plan, %s\n", qPrintable(step));
    }
    std::printf("  (checksum %zu)\n", context.sink);
    std::fflush(stdout);
    return met;
}

} // namespace

Registration::Registration(const char* name, std::function<void()> run)
{
    extras().push_back({name, std::move(run)});
}

} // namespace bench

int main(int argc, char** argv)
{
    // kelvoran-bench [--only MEASURE] [--records N] [--runs N] [--keep]: one measure,
    // one size, more runs, the data folders kept (profiling).
    store::platform::keepFreedMemory(); // as the programs do
    std::vector<int> sizes{10000, 100000};
    for (int i = 1; i < argc; ++i) {
        if (QByteArrayView(argv[i]) == QByteArrayView("--keep"))
            bench::keepData() = true;
        else if (i + 1 == argc)
            break;
        else if (QByteArrayView(argv[i]) == QByteArrayView("--only"))
            bench::onlyMeasure() = argv[++i];
        else if (QByteArrayView(argv[i]) == QByteArrayView("--records"))
            sizes = {QByteArray(argv[++i]).toInt()};
        else if (QByteArrayView(argv[i]) == QByteArrayView("--runs"))
            bench::runs() = std::max(1, QByteArray(argv[++i]).toInt());
    }
    std::printf(
        "kelvoran-bench: median of %d runs; goals at 100,000 records: every query "
        "within 4x the floor, the deletion within 3x the copy+flush, the on-air filter faster "
        "than SQLite in memory\n",
        bench::runs());
    // Exit 0 when every goal checked is met, 1 when one is missed (2 when the
    // bench cannot measure, from fail()).
    bool met = true;
    bool checked = false;
    for (const int size : sizes) {
        const bool checkGoals = size >= 100000;
        checked = checked || checkGoals;
        met = bench::benchFile(size, checkGoals) && met;
    }
    std::printf("\ngoals at 100,000 records: %s\n", !checked ? "not checked (no file of that size)"
                                                    : met    ? "met"
                                                             : "MISSED");
    if (bench::onlyMeasure().isEmpty()) {
        for (const bench::Extra& extra : bench::extras()) {
            std::printf("\n%s\n", extra.name);
            std::fflush(stdout);
            extra.run();
        }
    }
    std::fflush(stdout);
    return met ? 0 : 1;
}
