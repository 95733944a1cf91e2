#include "Listings.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include <QSet>

#include "query/ScheduleListLine.h"
#include "query/SortOrder.h"
#include "store/Cp1252.h"
#include "store/ScheduleStore.h"
#include "store/TextForms.h"

namespace query {

namespace {

// Every listing scans through here; a read error leaves the list incomplete,
// and the caller learns it from the store's readStatus().
template <typename Examine> void scan(store::ScheduleStore& scheduleStore, Examine examine)
{
    (void)scheduleStore.scanRecords(examine);
}

using StationKey = std::array<char, ScheduleRecord::StationWidth>;

struct StationKeyHash
{
    std::size_t operator()(const StationKey& key) const
    {
        return std::hash<std::string_view>()(std::string_view(key.data(), key.size()));
    }
};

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

// Puts `items` in the list order of their texts (listLess, equal texts in their
// order). Each text is case-folded once instead of at every comparison: the
// folded texts compared code unit by code unit, then the texts themselves, give
// the order of listLess for texts without surrogates; texts with any fall back
// to listLess itself.
template <typename Container, typename Text> void sortByText(Container& items, Text text)
{
    struct Keyed
    {
        QString key;
        qsizetype index;
    };
    const auto count = static_cast<qsizetype>(items.size());
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        const QString& original = text(items[i]);
        QString key(original.size(), Qt::Uninitialized);
        QChar* out = key.data();
        for (const QChar c : original) {
            if (c.isSurrogate()) {
                std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
                    return listLess(text(a), text(b));
                });
                return;
            }
            const char16_t u = c.unicode();
            if (u < 0x80) // ASCII folds to lower case, inline
                *out++ = QChar(u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + 0x20) : u);
            else
                *out++ = QChar(static_cast<char16_t>(QChar::toCaseFolded(u)));
        }
        keyed.push_back({std::move(key), i});
    }
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (const int folded = QStringView(a.key).compare(QStringView(b.key)))
            return folded < 0;
        if (const int plain = QStringView(text(items[a.index])).compare(text(items[b.index])))
            return plain < 0;
        return a.index < b.index;
    });
    Container sorted;
    sorted.reserve(items.size());
    for (const Keyed& k : keyed)
        sorted.push_back(std::move(items[k.index]));
    items = std::move(sorted);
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

// The distinct Station fields of the records that `take` accepts, in file order.
template <typename Take>
std::vector<StationKey> distinctStations(store::ScheduleStore& scheduleStore, Take take)
{
    std::vector<StationKey> keys;
    std::unordered_map<StationKey, std::size_t, StationKeyHash> seen;
    scan(scheduleStore, [&](const ScheduleRecord& record) {
        if (take(record) && seen.emplace(record.Station, keys.size()).second)
            keys.push_back(record.Station);
    });
    return keys;
}

const QString& lineText(const FrequencyLine& line)
{
    return line.line;
}

// Sorts `lines` into the station's lines and their frequencies.
void setSortedLines(StationFrequencies& station, std::vector<FrequencyLine>& lines)
{
    sortByText(lines, lineText);
    station.lines.reserve(static_cast<qsizetype>(lines.size()));
    station.freqs.reserve(static_cast<qsizetype>(lines.size()));
    for (FrequencyLine& line : lines) {
        station.lines.append(std::move(line.line));
        station.freqs.append(line.freq);
    }
}

} // namespace

QStringList onAirStations(store::ScheduleStore& scheduleStore, const OnAirQuery& query)
{
    return sortedStationTexts(distinctStations(
        scheduleStore, [&](const ScheduleRecord& r) { return isOnAir(r, query); }));
}

StationFrequencies onAirFrequencies(store::ScheduleStore& scheduleStore, const OnAirQuery& query,
                                    const QString& station)
{
    StationFrequencies result;
    std::vector<FrequencyLine> lines;
    const std::optional<StationKey> key = fullStationKey(station);
    bool first = true;
    scan(scheduleStore, [&](const ScheduleRecord& record) {
        if (!key || record.Station != *key || !isOnAir(record, query))
            return;
        lines.push_back({frequencyLine(record), record.Freq});
        if (first)
            result.programme = store::fullText(record.ProgName);
        first = false;
    });
    setSortedLines(result, lines);
    return result;
}

std::vector<OnAirStation> onAirListing(store::ScheduleStore& scheduleStore, const OnAirQuery& query)
{
    std::vector<OnAirStation> stations;
    std::vector<std::vector<FrequencyLine>> lines;
    std::unordered_map<StationKey, std::size_t, StationKeyHash> index;
    scan(scheduleStore, [&](const ScheduleRecord& record) {
        if (!isOnAir(record, query))
            return;
        const auto [at, added] = index.emplace(record.Station, stations.size());
        if (added) {
            stations.push_back(
                {store::fullText(record.Station), {{}, store::fullText(record.ProgName), {}}});
            lines.emplace_back();
        }
        lines[at->second].push_back({frequencyLine(record), record.Freq});
    });
    for (std::size_t i = 0; i < stations.size(); ++i)
        setSortedLines(stations[i].frequencies, lines[i]);
    sortByText(stations, [](const OnAirStation& s) -> const QString& { return s.station; });
    return stations;
}

namespace {

// The line of every record that passes `test`, in the list order.
template <typename Test, typename Line>
QStringList sortedLines(store::ScheduleStore& scheduleStore, Test test, Line line)
{
    QStringList lines;
    scan(scheduleStore, [&](const ScheduleRecord& record) {
        if (test(record))
            lines.append(line(record));
    });
    sortList(lines);
    return lines;
}

} // namespace

QStringList frequencySearchLines(store::ScheduleStore& scheduleStore, double freq, qint64 today)
{
    return sortedLines(
        scheduleStore, [&](const ScheduleRecord& r) { return matchesFrequency(r, freq, today); },
        frequencyResultLine);
}

QStringList stationSearchNames(store::ScheduleStore& scheduleStore)
{
    return sortedStationTexts(
        distinctStations(scheduleStore, [](const ScheduleRecord&) { return true; }));
}

std::array<bool, 24> litHours(store::ScheduleStore& scheduleStore, const QString& station)
{
    std::array<bool, 24> lit{};
    const std::optional<StationKey> key = fullStationKey(station);
    scan(scheduleStore, [&](const ScheduleRecord& record) {
        if (!key || record.Station != *key)
            return;
        if (const std::optional<HourRange> range = hourRange(record)) {
            for (int hour = std::max(range->first, 0); hour <= std::min(range->last, 23); ++hour)
                lit[static_cast<std::size_t>(hour)] = true;
        }
    });
    return lit;
}

QStringList hourListLines(store::ScheduleStore& scheduleStore, int hour, qint64 today)
{
    return sortedLines(
        scheduleStore, [&](const ScheduleRecord& r) { return isOnInHour(r, hour, today); },
        hourLine);
}

std::vector<FrequencyLine> hourListFrequencyLines(store::ScheduleStore& scheduleStore, int hour,
                                                  qint64 today)
{
    std::vector<FrequencyLine> lines;
    scan(scheduleStore, [&](const ScheduleRecord& record) {
        if (isOnInHour(record, hour, today))
            lines.push_back({hourLine(record), record.Freq});
    });
    sortByText(lines, lineText);
    return lines;
}

QStringList scheduleListStations(store::ScheduleStore& scheduleStore)
{
    QStringList names;
    QSet<QString> seen;
    for (const StationKey& key :
         distinctStations(scheduleStore, [](const ScheduleRecord&) { return true; })) {
        const QString name = store::cutAtDoubleSpace(key);
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names;
}

std::vector<NumberedLine> scheduleListLines(store::ScheduleStore& scheduleStore,
                                            const QString& station, const store::Regional& regional)
{
    std::vector<NumberedLine> lines;
    if (!store::cp1252::canEncode(station)) {
        scan(scheduleStore, [](const ScheduleRecord&) {});
        return lines;
    }
    const QByteArray wanted = store::cp1252::encode(station);
    const auto width = static_cast<std::size_t>(ScheduleRecord::StationWidth);
    const auto length = std::min(static_cast<std::size_t>(wanted.size()), width);
    scan(scheduleStore, [&](const ScheduleRecord& record) {
        // The cut begins with the wanted text only when the field does.
        if (std::memcmp(record.Station.data(), wanted.constData(), length) != 0)
            return;
        if (store::cutAtDoubleSpaceBytes(record.Station.data(), ScheduleRecord::StationWidth) !=
            wanted)
            return;
        lines.push_back(
            {scheduleStore.currentRecordNo(), scheduleListLine(record, regional), record.Freq});
    });
    sortByText(lines, [](const NumberedLine& l) -> const QString& { return l.line; });
    return lines;
}

} // namespace query
