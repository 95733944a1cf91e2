#include "Listings.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>
#include <type_traits>

#include <QSet>

#include "query/ScheduleListLine.h"
#include "query/SortOrder.h"
#include "query/StationTable.h"
#include "store/Cp1252.h"
#include "store/ScheduleStore.h"
#include "store/TextForms.h"

namespace query {

namespace {

// Every listing scans through here: `each` sees every record's stored bytes
// (and its number, when it takes one), a block of the file at a time. A read
// error leaves the list incomplete: the listing then gives the error instead.
template <typename Each>
store::Result<> forEachRecord(store::ScheduleStore& scheduleStore, Each each)
{
    return scheduleStore.scanRecordBlocks([&](const char* block, qint32 firstNo, qint32 count) {
        for (qint32 i = 0; i < count; ++i) {
            const char* bytes = block + qsizetype{i} * ScheduleRecord::Size;
            if constexpr (std::is_invocable_v<Each, const char*, qint32>)
                each(bytes, firstNo + i);
            else
                each(bytes);
        }
    });
}

// `keep` looks at each record's bytes, and only the records it keeps are
// decoded for `examine`: most records of a file are turned down by a look at a
// few numbers.
template <typename Keep, typename Examine>
store::Result<> scan(store::ScheduleStore& scheduleStore, Keep keep, Examine examine)
{
    return forEachRecord(scheduleStore, [&](const char* bytes) {
        if (keep(bytes))
            examine(ScheduleRecord::fromBytes(bytes));
    });
}

bool anyRecord(const char*)
{
    return true;
}

RecordNumbers numbersOf(const char* bytes)
{
    return RecordNumbers::ofBytes(bytes);
}

// The stored form of a full station text, or nullopt when no stored field can
// equal it (a character Windows-1252 cannot hold, or longer than the field).
std::optional<StationKey> fullStationKey(const QString& station)
{
    qsizetype end = station.size();
    while (end > 0 && station.at(end - 1) == u' ')
        --end;
    const QStringView text = QStringView(station).left(end);
    if (!store::cp1252::canEncode(text))
        return std::nullopt;
    const QByteArray bytes = store::cp1252::encode(text);
    if (bytes.size() > ScheduleRecord::StationWidth)
        return std::nullopt;
    StationKey key;
    store::setFixedText(key, bytes);
    return key;
}

void sortList(QStringList& lines)
{
    sortByText(lines, [](const QString& line) -> const QString& { return line; });
}

QStringList sortedStationTexts(const std::vector<StationKey>& keys)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(keys.size()));
    for (const StationKey& key : keys)
        texts.append(store::fullText(key));
    sortList(texts);
    return texts;
}

// The distinct Station fields of the records that `take` accepts (looking at
// their bytes), in file order.
template <typename Take>
store::Result<std::vector<StationKey>> distinctStations(store::ScheduleStore& scheduleStore,
                                                        Take take)
{
    StationTable stations;
    const store::Result<> scanned = forEachRecord(scheduleStore, [&](const char* bytes) {
        if (take(bytes))
            stations.insert(bytes + ScheduleRecord::StationOffset);
    });
    if (!scanned)
        return scanned.error();
    return stations.keys();
}

store::Result<QStringList> sortedStationTexts(const store::Result<std::vector<StationKey>>& keys)
{
    if (!keys)
        return keys.error();
    return sortedStationTexts(*keys);
}

// Whether the record's Station field is `key`.
bool hasStation(const char* bytes, const StationKey& key)
{
    return std::memcmp(bytes + ScheduleRecord::StationOffset, key.data(), key.size()) == 0;
}

const QString& lineText(const FrequencyLine& line)
{
    return line.line;
}

// Puts the lines from `first` to `last` in list order into the station's lines
// and their frequencies.
void setSortedLines(StationFrequencies& station, std::vector<FrequencyLine>::iterator first,
                    std::vector<FrequencyLine>::iterator last)
{
    sortByText(first, last, lineText);
    station.lines.reserve(last - first);
    station.freqs.reserve(last - first);
    for (auto line = first; line != last; ++line) {
        station.lines.append(std::move(line->line));
        station.freqs.append(line->freq);
    }
}
void setSortedLines(StationFrequencies& station, std::vector<FrequencyLine>& lines)
{
    setSortedLines(station, lines.begin(), lines.end());
}

} // namespace

store::Result<QStringList> onAirStations(store::ScheduleStore& scheduleStore,
                                         const OnAirQuery& query)
{
    return sortedStationTexts(distinctStations(
        scheduleStore, [&](const char* bytes) { return isOnAir(numbersOf(bytes), query); }));
}

store::Result<StationFrequencies> onAirFrequencies(store::ScheduleStore& scheduleStore,
                                                   const OnAirQuery& query, const QString& station)
{
    StationFrequencies result;
    std::vector<FrequencyLine> lines;
    const std::optional<StationKey> key = fullStationKey(station);
    bool first = true;
    const auto keep = [&](const char* bytes) {
        return key && hasStation(bytes, *key) && isOnAir(numbersOf(bytes), query);
    };
    const store::Result<> scanned = scan(scheduleStore, keep, [&](const ScheduleRecord& record) {
        lines.push_back({frequencyLine(record), record.Freq, QString()});
        if (first)
            result.programme = store::fullText(record.ProgName);
        first = false;
    });
    if (!scanned)
        return scanned.error();
    setSortedLines(result, lines);
    return result;
}

store::Result<OnAirOverview> onAirOverview(store::ScheduleStore& scheduleStore,
                                           const OnAirQuery& query)
{
    // The station that sorts first is followed while the file is read: a station
    // met for the first time that sorts before it takes its place (none of its
    // records came earlier), so only that station's lines are ever written.
    OnAirOverview overview;
    StationTable seen;
    std::size_t first = 0; // its number in `seen`, which is its place in overview.stations
    std::vector<FrequencyLine> lines;
    const store::Result<> scanned = forEachRecord(scheduleStore, [&](const char* bytes) {
        if (!isOnAir(numbersOf(bytes), query))
            return;
        const StationTable::Found station = seen.insert(bytes + ScheduleRecord::StationOffset);
        if (station.added) {
            QString text = store::fullText(seen.keys()[station.number]);
            if (station.number == 0 || listLess(text, overview.stations.at(first))) {
                first = station.number;
                lines.clear();
                overview.first.programme = store::fullText(
                    ScheduleRecord::fromBytes(bytes).ProgName); // its first on-air record's
            }
            overview.stations.append(std::move(text));
        }
        if (station.number == first) {
            const ScheduleRecord record = ScheduleRecord::fromBytes(bytes);
            lines.push_back({frequencyLine(record), record.Freq, QString()});
        }
    });
    if (!scanned)
        return scanned.error();
    sortList(overview.stations);
    setSortedLines(overview.first, lines);
    return overview;
}

store::Result<std::vector<OnAirStation>> onAirListing(store::ScheduleStore& scheduleStore,
                                                      const OnAirQuery& query)
{
    std::vector<OnAirStation> stations;
    StationTable seen;
    std::vector<std::pair<std::size_t, FrequencyLine>> lines; // by station number, file order
    const auto onAir = [&](const char* bytes) { return isOnAir(numbersOf(bytes), query); };
    const store::Result<> scanned = scan(scheduleStore, onAir, [&](const ScheduleRecord& record) {
        const StationTable::Found station = seen.insert(record.Station.data());
        if (station.added)
            stations.push_back(
                {store::fullText(record.Station), {{}, store::fullText(record.ProgName), {}}});
        lines.push_back({station.number, {frequencyLine(record), record.Freq, QString()}});
    });
    if (!scanned)
        return scanned.error();
    // Each station's lines side by side, in file order: where each station's
    // lines begin, then each line put in its place.
    std::vector<std::size_t> begins(stations.size() + 1, 0);
    for (const auto& line : lines)
        ++begins[line.first + 1];
    std::partial_sum(begins.begin(), begins.end(), begins.begin());
    std::vector<FrequencyLine> grouped(lines.size());
    std::vector<std::size_t> next(begins.begin(), begins.end() - 1);
    for (auto& line : lines)
        grouped[next[line.first]++] = std::move(line.second);
    for (std::size_t i = 0; i < stations.size(); ++i)
        setSortedLines(stations[i].frequencies,
                       grouped.begin() + static_cast<std::ptrdiff_t>(begins[i]),
                       grouped.begin() + static_cast<std::ptrdiff_t>(begins[i + 1]));
    sortByText(stations, [](const OnAirStation& s) -> const QString& { return s.station; });
    return stations;
}

namespace {

// The line of every record whose numbers pass `test`, in the list order.
template <typename Test, typename Line>
store::Result<QStringList> sortedLines(store::ScheduleStore& scheduleStore, Test test, Line line)
{
    QStringList lines;
    const store::Result<> scanned = scan(
        scheduleStore, [&](const char* bytes) { return test(numbersOf(bytes)); },
        [&](const ScheduleRecord& record) { lines.append(line(record)); });
    if (!scanned)
        return scanned.error();
    sortList(lines);
    return lines;
}

} // namespace

store::Result<QStringList> frequencySearchLines(store::ScheduleStore& scheduleStore, double freq,
                                                qint64 today)
{
    return sortedLines(
        scheduleStore, [&](const RecordNumbers& r) { return matchesFrequency(r, freq, today); },
        frequencyResultLine);
}

store::Result<QStringList> stationSearchNames(store::ScheduleStore& scheduleStore)
{
    return sortedStationTexts(distinctStations(scheduleStore, anyRecord));
}

store::Result<std::array<bool, 24>> litHours(store::ScheduleStore& scheduleStore,
                                             const QString& station)
{
    std::array<bool, 24> lit{};
    const std::optional<StationKey> key = fullStationKey(station);
    const store::Result<> scanned = forEachRecord(scheduleStore, [&](const char* bytes) {
        if (!key || !hasStation(bytes, *key))
            return;
        if (const std::optional<HourRange> range = hourRange(numbersOf(bytes))) {
            for (int hour = std::max(range->first, 0); hour <= std::min(range->last, 23); ++hour)
                lit[static_cast<std::size_t>(hour)] = true;
        }
    });
    if (!scanned)
        return scanned.error();
    return lit;
}

store::Result<std::vector<FrequencyLine>> hourListLines(store::ScheduleStore& scheduleStore,
                                                        int hour, qint64 today)
{
    std::vector<FrequencyLine> lines;
    const HourQuery query = HourQuery::make(hour, today);
    const auto inHour = [&](const char* bytes) { return isOnInHour(numbersOf(bytes), query); };
    const store::Result<> scanned = scan(scheduleStore, inHour, [&](const ScheduleRecord& record) {
        lines.push_back({hourLine(record), record.Freq, store::fullText(record.Station)});
    });
    if (!scanned)
        return scanned.error();
    sortByText(lines, lineText);
    return lines;
}

store::Result<QStringList> scheduleListStations(store::ScheduleStore& scheduleStore)
{
    const store::Result<std::vector<StationKey>> keys = distinctStations(scheduleStore, anyRecord);
    if (!keys)
        return keys.error();
    QStringList names;
    QSet<QString> seen;
    for (const StationKey& key : *keys) {
        const QString name = store::cutAtDoubleSpace(key);
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names;
}

store::Result<std::vector<NumberedLine>> scheduleListLines(store::ScheduleStore& scheduleStore,
                                                           const QString& station,
                                                           const store::Regional& regional)
{
    std::vector<NumberedLine> lines;
    if (!store::cp1252::canEncode(station)) {
        // No record holds it; the file is still read through, as for any name.
        const store::Result<> scanned = forEachRecord(scheduleStore, anyRecord);
        if (!scanned)
            return scanned.error();
        return lines;
    }
    const QByteArray wanted = store::cp1252::encode(station);
    const auto width = static_cast<std::size_t>(ScheduleRecord::StationWidth);
    const auto length = std::min(static_cast<std::size_t>(wanted.size()), width);
    const auto keep = [&](const char* bytes) {
        // The cut begins with the wanted text only when the field does.
        return std::memcmp(bytes + ScheduleRecord::StationOffset, wanted.constData(), length) ==
                   0 &&
               store::cutAtDoubleSpaceBytes(bytes + ScheduleRecord::StationOffset,
                                            ScheduleRecord::StationWidth) == wanted;
    };
    const store::Result<> scanned =
        forEachRecord(scheduleStore, [&](const char* bytes, qint32 recordNo) {
            if (!keep(bytes))
                return;
            const ScheduleRecord record = ScheduleRecord::fromBytes(bytes);
            lines.push_back({recordNo, scheduleListLine(record, regional), record.Freq});
        });
    if (!scanned)
        return scanned.error();
    sortByText(lines, [](const NumberedLine& l) -> const QString& { return l.line; });
    return lines;
}

} // namespace query
