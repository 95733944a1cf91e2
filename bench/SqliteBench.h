#pragma once

#include <vector>

#include <QStringList>

#include "query/Listings.h"
#include "store/ScheduleRecord.h"

namespace bench {

// The on-air filter's question (the station list, then the first station's
// lines and programme) put to an in-memory SQLite database holding `records`,
// through prepared statements and a named index. Gives the median
// milliseconds of `runs` runs; stops the bench when the lists differ from
// `stations` and `first`, the on-air filter's own.
double sqliteOnAirMedian(const std::vector<store::ScheduleRecord>& records,
                         const query::OnAirQuery& onAir, const QStringList& stations,
                         const query::StationFrequencies& first, int runs);

} // namespace bench
