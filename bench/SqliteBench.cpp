#include "SqliteBench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <QElapsedTimer>

#include <sqlite3.h>

#include "query/RecordFilters.h"
#include "query/SortOrder.h"
#include "store/Cp1252.h"
#include "store/OleDate.h"
#include "store/TextForms.h"

namespace bench {

namespace {

void check(bool ok, sqlite3* db, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "kelvoran-bench: SQLite: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(2);
}

const QString& itself(const QString& text)
{
    return text;
}

// The texts in list order, sorted as the on-air filter sorts its own.
void sortAsOurs(QStringList& texts)
{
    query::sortByText(texts, itself);
}

// One database in memory with every record: times as seconds of the day and
// dates as day numbers (NULL where the record has none, which no query
// matches), with the index that a practised SQLite user builds for the two
// queries once their plans are read, and the statistics (ANALYZE) that let
// the planner use it. It is led by the station and holds every column the
// on-air question tests:
// - the station list reads the index alone (it covers the question), and
//   skips through it station by station on the start time;
// - a station's lines look up the station's entries in it.
// An index led by the start time with the station last covers the list as
// well, but the planner then answers DISTINCT through a plain index on the
// station, reading the table for every record, five times slower.
class Database
{
public:
    explicit Database(const std::vector<store::ScheduleRecord>& records)
    {
        check(sqlite3_open(":memory:", &m_db) == SQLITE_OK, m_db, "open");
        exec("CREATE TABLE schedule (recno INTEGER PRIMARY KEY, station BLOB, start INTEGER, "
             "end INTEGER, sdate INTEGER, edate INTEGER, days INTEGER, langue INTEGER, "
             "freq INTEGER, stime REAL, etime REAL, progname BLOB, zone BLOB)");
        exec("BEGIN");
        sqlite3_stmt* insert = prepare("INSERT INTO schedule VALUES "
                                       "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
        int recordNo = 0;
        for (const store::ScheduleRecord& r : records) {
            sqlite3_bind_int(insert, 1, ++recordNo);
            sqlite3_bind_blob(insert, 2, r.Station.data(), r.StationWidth, SQLITE_STATIC);
            bindOptional(insert, 3, store::ole::fastSecondsOfDay(r.STime));
            bindOptional(insert, 4, store::ole::fastSecondsOfDay(r.ETime));
            bindOptional(insert, 5, store::ole::fastDayNumber(r.SDate));
            bindOptional(insert, 6, store::ole::fastDayNumber(r.EDate));
            sqlite3_bind_int(insert, 7, r.Days);
            sqlite3_bind_int(insert, 8, r.Langue);
            sqlite3_bind_int(insert, 9, r.Freq);
            sqlite3_bind_double(insert, 10, r.STime);
            sqlite3_bind_double(insert, 11, r.ETime);
            sqlite3_bind_blob(insert, 12, r.ProgName.data(), r.ProgNameWidth, SQLITE_STATIC);
            sqlite3_bind_blob(insert, 13, r.Zone.data(), r.ZoneWidth, SQLITE_STATIC);
            check(sqlite3_step(insert) == SQLITE_DONE, m_db, "insert");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec("COMMIT");
        exec("CREATE INDEX schedule_on_air "
             "ON schedule (station, start, end, sdate, edate, days, langue)");
        exec("ANALYZE");
        const char* const onAir = "start <= ?1 AND end > ?1 AND (days & ?2) != 0 AND sdate <= ?3 "
                                  "AND edate >= ?3 AND (?4 = 0 OR langue + 1 = ?4)";
        m_stations = prepare(QByteArray("SELECT DISTINCT station FROM schedule WHERE ") + onAir);
        m_lines = prepare(QByteArray("SELECT zone, freq, stime, etime, progname FROM schedule "
                                     "WHERE station = ?5 AND ") +
                          onAir + " ORDER BY recno");
    }
    ~Database()
    {
        sqlite3_finalize(m_stations);
        sqlite3_finalize(m_lines);
        sqlite3_close(m_db);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The station list and the first station's lines, as the on-air filter gives them.
    QStringList stations(const query::OnAirQuery& onAir)
    {
        bind(m_stations, onAir);
        QStringList texts;
        while (sqlite3_step(m_stations) == SQLITE_ROW)
            texts.append(
                store::fullText(field<store::ScheduleRecord::StationWidth>(m_stations, 0)));
        check(sqlite3_reset(m_stations) == SQLITE_OK, m_db, "station list");
        sortAsOurs(texts);
        return texts;
    }
    query::StationFrequencies lines(const query::OnAirQuery& onAir, const QString& station)
    {
        query::StationFrequencies result;
        bind(m_lines, onAir);
        std::array<char, store::ScheduleRecord::StationWidth> key;
        store::setFixedText(key, store::cp1252::encode(station));
        sqlite3_bind_blob(m_lines, 5, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        auto record = store::ScheduleRecord::blank();
        while (sqlite3_step(m_lines) == SQLITE_ROW) {
            record.Zone = field<store::ScheduleRecord::ZoneWidth>(m_lines, 0);
            record.Freq = static_cast<qint16>(sqlite3_column_int(m_lines, 1));
            record.STime = sqlite3_column_double(m_lines, 2);
            record.ETime = sqlite3_column_double(m_lines, 3);
            if (result.lines.isEmpty())
                result.programme =
                    store::fullText(field<store::ScheduleRecord::ProgNameWidth>(m_lines, 4));
            result.lines.append(query::frequencyLine(record));
        }
        check(sqlite3_reset(m_lines) == SQLITE_OK, m_db, "station lines");
        sortAsOurs(result.lines);
        return result;
    }

    // What EXPLAIN QUERY PLAN says of each query, one line per step.
    QStringList plans() const
    {
        return plan("station list", m_stations) + plan("station's lines", m_lines);
    }

private:
    QStringList plan(const char* name, sqlite3_stmt* statement) const
    {
        sqlite3_stmt* explain = prepare(QByteArray("EXPLAIN QUERY PLAN ") + sqlite3_sql(statement));
        QStringList steps;
        while (sqlite3_step(explain) == SQLITE_ROW) {
            // Columns: id, parent, unused, detail.
            steps.append(QStringLiteral("%1: %2").arg(
                QString::fromLatin1(name),
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(explain, 3)))));
        }
        sqlite3_finalize(explain);
        return steps;
    }
    void exec(const char* sql)
    {
        check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, m_db, sql);
    }
    sqlite3_stmt* prepare(const QByteArray& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        check(sqlite3_prepare_v2(m_db, sql.constData(), static_cast<int>(sql.size()), &statement,
                                 nullptr) == SQLITE_OK,
              m_db, sql.constData());
        return statement;
    }
    template <typename T> static void bindOptional(sqlite3_stmt* statement, int at, T value)
    {
        if (value)
            sqlite3_bind_int64(statement, at, *value);
        else
            sqlite3_bind_null(statement, at);
    }
    static void bind(sqlite3_stmt* statement, const query::OnAirQuery& onAir)
    {
        sqlite3_bind_int(statement, 1, onAir.utcSeconds);
        sqlite3_bind_int(statement, 2, 1 << onAir.weekday);
        sqlite3_bind_int64(statement, 3, onAir.today);
        sqlite3_bind_int(statement, 4, onAir.languageIndex);
    }
    template <int Width> static std::array<char, Width> field(sqlite3_stmt* statement, int column)
    {
        std::array<char, Width> bytes;
        bytes.fill(' ');
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, column));
        std::copy_n(blob, std::min(Width, sqlite3_column_bytes(statement, column)), bytes.data());
        return bytes;
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stations = nullptr;
    sqlite3_stmt* m_lines = nullptr;
};

} // namespace

SqliteTiming sqliteOnAirMedian(const std::vector<store::ScheduleRecord>& records,
                               const query::OnAirQuery& onAir, const QStringList& stations,
                               const query::StationFrequencies& first, int runs)
{
    Database database(records);
    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) { // run 0 warms up
        QElapsedTimer timer;
        timer.start();
        const QStringList found = database.stations(onAir);
        const query::StationFrequencies lines =
            found.isEmpty() ? query::StationFrequencies() : database.lines(onAir, found.first());
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (found != stations || lines.lines != first.lines || lines.programme != first.programme) {
            std::fprintf(stderr, "kelvoran-bench: SQLite's on-air lists differ from the "
                                 "on-air filter's\n");
            std::exit(2);
        }
        if (run > 0)
            times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], database.plans()};
}

} // namespace bench
