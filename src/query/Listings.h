#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "query/RecordFilters.h"
#include "store/Result.h"

namespace store {
class Regional;
class ScheduleStore;
} // namespace store

namespace query {

// The line sets of the windows, each built by one scan of the store, sorted in
// the one list order (listLess, equal lines in file order). Station texts are
// compared as stored (the raw 52 bytes); only what is listed is decoded. A scan
// that cannot read the whole file gives its read error instead of a list: an
// incomplete list is never shown as a result.

// ---- Main window ------------------------------------------------------------

// The station list of the on-air filter: the distinct full Station texts of the
// records on the air.
store::Result<QStringList> onAirStations(store::ScheduleStore& scheduleStore,
                                         const OnAirQuery& query);

// A list line with the frequency of its record (kHz), which a window keeps
// beside the line to tune a radio.
struct FrequencyLine
{
    QString line;
    qint16 freq = 0;
    QString station; // the record's full Station text (the hour list only, else empty)
};

// The chosen station's frequency lines and the full ProgName of its first on-air
// record in file order ("" when none).
struct StationFrequencies
{
    QStringList lines;
    QString programme;
    QList<qint16> freqs; // each line's frequency, in the lines' order
};
store::Result<StationFrequencies> onAirFrequencies(store::ScheduleStore& scheduleStore,
                                                   const OnAirQuery& query, const QString& station);

// What the check button shows, from one read of the file: the station list of
// the on-air filter and the first listed station's frequencies, as
// onAirStations and onAirFrequencies give them.
struct OnAirOverview
{
    QStringList stations;
    StationFrequencies first; // empty when no station is on the air
};
store::Result<OnAirOverview> onAirOverview(store::ScheduleStore& scheduleStore,
                                           const OnAirQuery& query);

// Both at once for every on-air station, in the station list's order.
struct OnAirStation
{
    QString station;
    StationFrequencies frequencies;
};
store::Result<std::vector<OnAirStation>> onAirListing(store::ScheduleStore& scheduleStore,
                                                      const OnAirQuery& query);

// ---- Frequency search ---------------------------------------------------------

store::Result<QStringList> frequencySearchLines(store::ScheduleStore& scheduleStore, double freq,
                                                qint64 today);

// ---- Station search -----------------------------------------------------------

// The station box's items: the distinct full Station texts of every record.
store::Result<QStringList> stationSearchNames(store::ScheduleStore& scheduleStore);

// The hours that the station's records light (the union of their hour ranges).
// `station` is the full 52-character text; a shorter text is taken with the
// blanks that fill it up to 52 (trailing blanks given beyond 52 are ignored).
store::Result<std::array<bool, 24>> litHours(store::ScheduleStore& scheduleStore,
                                             const QString& station);

// The hour list of hour h, each line with its frequency.
store::Result<std::vector<FrequencyLine>> hourListLines(store::ScheduleStore& scheduleStore,
                                                        int hour, qint64 today);

// ---- Schedule list ------------------------------------------------------------

// The station box's entries: the distinct cut station names, in the order of
// each one's first record.
store::Result<QStringList> scheduleListStations(store::ScheduleStore& scheduleStore);

// The lines of the records whose cut Station equals `station` exactly, each with
// its record number.
struct NumberedLine
{
    qint32 recordNo = 0;
    QString line;
    qint16 freq = 0;
};
store::Result<std::vector<NumberedLine>> scheduleListLines(store::ScheduleStore& scheduleStore,
                                                           const QString& station,
                                                           const store::Regional& regional);

} // namespace query
