/*
 * Builds the Favourites listing for a moment. The favourites' schedules are grouped by station,
 * and each gives at most one broadcast: on now, or its first real start within 24 hours. The
 * broadcasts are sorted by start, station and frequency. Favourites left without a broadcast
 * become idle, and those whose schedules never take place are also marked never on the air.
 * Helpers then group rows by station and start, and format times and lines, with local time held
 * as a shifted UTC QDateTime.
 */
#include "FavouriteListing.h"

#include <algorithm>
#include <map>

#include "query/SortOrder.h"

namespace favourites {

namespace {

constexpr qint64 Day = 24 * 3600;

int minutesUntil(const QDateTime& from, const QDateTime& to)
{
    const qint64 seconds = from.secsTo(to);
    // Rounds up to whole minutes: 61 seconds give (61 + 59) / 60 = 2, 60 give 1, and 0 gives 0.
    return static_cast<int>((seconds + 59) / 60);
}

} // namespace

FavouriteListing listFavourites(const QStringList& favourites,
                                const std::vector<Schedule>& schedules, const QDateTime& nowUtc)
{
    FavouriteListing listing;
    listing.favourites = favourites;
    query::sortLines(listing.favourites);
    // The end of the 24-hour window that starts are searched in.
    const QDateTime until = nowUtc.addSecs(Day);

    // The schedules of each favourite, for the midnight rule.
    std::map<QString, std::vector<Schedule>> byStation;
    // Station names are compared exactly, so schedules of stations that are not favourites are
    // dropped here.
    for (const Schedule& schedule : schedules) {
        if (listing.favourites.contains(schedule.station))
            byStation[schedule.station].push_back(schedule);
    }
    for (const auto& [station, stationSchedules] : byStation) {
        for (const Schedule& schedule : stationSchedules) {
            // A schedule that is on at nowUtc is listed once as on now, with startsInMinutes 0,
            // and no later start of it is searched.
            if (const std::optional<Occurrence> on = occurrenceAt(schedule, nowUtc)) {
                listing.broadcasts.push_back({schedule, *on, true, 0});
                continue;
            }
            QDateTime from = nowUtc;
            // A start that only continues a broadcast split at midnight is skipped by searching on
            // from it. The first real start in the window is listed, and the loop ends when
            // nextStart finds none before until.
            while (const std::optional<Occurrence> next = nextStart(schedule, from, until)) {
                if (!continuesBroadcast(schedule, next->start.date(), stationSchedules)) {
                    listing.broadcasts.push_back(
                        {schedule, *next, false, minutesUntil(nowUtc, next->start)});
                    break;
                }
                from = next->start;
            }
        }
    }
    // The sort is stable, so broadcasts equal in start, station and frequency keep their grouped
    // order: station key order, then schedule order.
    std::stable_sort(listing.broadcasts.begin(), listing.broadcasts.end(),
                     [](const Broadcast& a, const Broadcast& b) {
                         if (a.occurrence.start != b.occurrence.start)
                             return a.occurrence.start < b.occurrence.start;
                         if (a.schedule.station != b.schedule.station)
                             return query::listLess(a.schedule.station, b.schedule.station);
                         return a.schedule.freqKhz < b.schedule.freqKhz;
                     });
    // A favourite with no broadcast is idle. It is also never on the air only if it has schedules
    // and firstOccurrenceDay finds a day for none of them, so a favourite without schedules is
    // idle but not never on the air.
    for (const QString& name : listing.favourites) {
        const bool listed = std::any_of(
            listing.broadcasts.begin(), listing.broadcasts.end(),
            [&](const Broadcast& broadcast) { return broadcast.schedule.station == name; });
        if (!listed)
            listing.idle.append(name);
        const auto own = byStation.find(name);
        if (!listed && own != byStation.end() &&
            std::none_of(own->second.begin(), own->second.end(), [](const Schedule& schedule) {
                return firstOccurrenceDay(schedule).has_value();
            }))
            listing.neverOnAir.append(name);
    }
    return listing;
}

QString idleLine(const FavouriteListing& listing, const QString& name)
{
    if (listing.neverOnAir.contains(name))
        return QStringLiteral("%1: never on the air (no schedule of it takes place)").arg(name);
    return QStringLiteral("%1: nothing in the next 24 hours").arg(name);
}

std::vector<StationStart> byStationAndStart(const std::vector<Broadcast>& broadcasts)
{
    std::vector<StationStart> rows;
    // Maps (start, station) to an index into rows, so rows keep the order in which each pair first
    // appears in the listing.
    std::map<std::pair<QDateTime, QString>, std::size_t> rowOf;
    const auto addOnce = [](QList<int>& to, int value) {
        if (!to.contains(value))
            to.append(value);
    };
    const auto addTextOnce = [](QStringList& to, const QString& text) {
        if (!text.isEmpty() && !to.contains(text))
            to.append(text);
    };
    for (const Broadcast& broadcast : broadcasts) {
        const std::pair key(broadcast.occurrence.start, broadcast.schedule.station);
        // Inserts the next row index only for a new pair; a repeated pair finds the row made
        // earlier.
        auto [found, added] = rowOf.try_emplace(key, rows.size());
        if (added)
            rows.push_back({.first = broadcast,
                            .end = broadcast.occurrence.end,
                            .frequencies = {},
                            .programmes = {},
                            .zones = {}});
        StationStart& row = rows[found->second];
        // The row's end widens to the latest end: 20:00-21:00 and 20:00-21:30 give 21:30.
        row.end = qMax(row.end, broadcast.occurrence.end);
        addOnce(row.frequencies, broadcast.schedule.freqKhz);
        addTextOnce(row.programmes, broadcast.schedule.programme);
        addTextOnce(row.zones, broadcast.schedule.zone);
    }
    return rows;
}

QString startsInText(const Broadcast& broadcast)
{
    if (broadcast.onNow)
        return QStringLiteral("on now");
    // 130 minutes give 2 h and 10 min, so "in 2 h 10 min"; 120 give "in 2 h"; 5 give "in 5 min".
    const int hours = broadcast.startsInMinutes / 60;
    const int minutes = broadcast.startsInMinutes % 60;
    if (hours == 0)
        return QStringLiteral("in %1 min").arg(minutes);
    if (minutes == 0)
        return QStringLiteral("in %1 h").arg(hours);
    return QStringLiteral("in %1 h %2 min").arg(hours).arg(minutes);
}

QString programmeAndZone(const Schedule& schedule)
{
    QStringList parts;
    for (const QString& part : {schedule.programme, schedule.zone}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}

QString broadcastLine(const Broadcast& broadcast, int localAheadSeconds)
{
    const auto span = [](const QDateTime& start, const QDateTime& end) {
        return start.toString(u"HH:mm") + u'-' + end.toString(u"HH:mm");
    };
    const Occurrence& on = broadcast.occurrence;
    // The frequency is right-aligned in 5 characters, so 9790 becomes " 9790" and the columns line
    // up.
    return QStringLiteral("%1 UTC  %2 local  %3 kHz  %4  %5  %6")
        .arg(span(on.start, on.end),
             span(localTime(on.start, localAheadSeconds), localTime(on.end, localAheadSeconds)))
        .arg(broadcast.schedule.freqKhz, 5)
        .arg(broadcast.schedule.station, programmeAndZone(broadcast.schedule),
             startsInText(broadcast));
}

QDateTime localTime(const QDateTime& utc, int localAheadSeconds)
{
    // The result stays a UTC QDateTime whose fields show the local clock: 20:00 UTC with 3600
    // reads 21:00.
    return utc.toUTC().addSecs(localAheadSeconds);
}

QDateTime programUtcNow(QDate localDate, QTime localTime, int offsetHours)
{
    // Milliseconds are dropped, the local fields are taken as UTC, and the offset is added in 64
    // bits: local 21:00 with offset -1 gives 20:00 UTC.
    return QDateTime(localDate, QTime(localTime.hour(), localTime.minute(), localTime.second()),
                     Qt::UTC)
        .addSecs(qint64(offsetHours) * 3600);
}

} // namespace favourites
