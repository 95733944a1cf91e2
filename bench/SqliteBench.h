#pragma once

#include <vector>

#include <QStringList>

#include "query/Listings.h"
#include "store/ScheduleRecord.h"

namespace bench {

struct SqliteTiming
{
    double medianMs = 0;
    QStringList plans; // EXPLAIN QUERY PLAN of each query, "query: step" per line
};

// The on-air filter's question (the station list, then the first station's
// lines and programme) put to an in-memory SQLite database holding `records`,
// through prepared statements and the indexes each query wants, its lists
// sorted as the on-air filter sorts. Gives the median milliseconds of `runs`
// runs and the queries' plans; stops the bench when the lists differ from
// `stations` and `first`, the on-air filter's own.
SqliteTiming sqliteOnAirMedian(const std::vector<store::ScheduleRecord>& records,
                               const query::OnAirQuery& onAir, const QStringList& stations,
                               const query::StationFrequencies& first, int runs);

} // namespace bench
