#pragma once

#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "favourites/Schedule.h"

namespace favourites {

// One broadcast of a favourite station in the favourites' list.
struct Broadcast
{
    Schedule schedule;
    Occurrence occurrence;
    bool onNow = false;
    int startsInMinutes = 0; // whole minutes from now to the start, rounded up; 0 when on now
};

// What the "Favourites" window and `kelvoran-cli favourites` list at a moment.
struct FavouriteListing
{
    QStringList favourites;            // every favourite, in the list order
    std::vector<Broadcast> broadcasts; // in start order (then station, frequency)
    QStringList idle;                  // the favourites with nothing in the next 24 hours
    // Those of them with schedules none of which is ever on the air (none of
    // its weekdays between its dates, or its end not after its start).
    QStringList neverOnAir;
};

// The line of an idle favourite: "Weekend Radio: nothing in the next 24
// hours", or "Sunday Only: never on the air (no schedule of it takes place)".
QString idleLine(const FavouriteListing& listing, const QString& name);

// The broadcasts of one station that start together: one row of the
// Favourites window.
struct StationStart
{
    Broadcast first;        // the first of them in the listing (lowest frequency)
    QDateTime end;          // the latest end among them
    QList<int> frequencies; // kHz, each once, in the listing's order (ascending)
    QStringList programmes; // each programme once, in the same order
    QStringList zones;      // each zone once
};

// The listing's broadcasts by station and start, in the listing's order:
// Radio France Int. on 9790 kHz to W Africa and 11700 kHz to Europe, both at
// 20:00, make one with frequencies {9790, 11700} and zones {"W Africa",
// "Europe"}; the same station at 21:00 makes another.
std::vector<StationStart> byStationAndStart(const std::vector<Broadcast>& broadcasts);

// The broadcasts of the favourite stations that are on at `nowUtc` or start in
// the next 24 hours. Each schedule appears once: "on now" when it is on, else
// at its next start. A 00:00 record that only continues a broadcast split at
// midnight (see continuesBroadcast) is no start. `schedules` holds the
// favourites' schedules (others are ignored).
FavouriteListing listFavourites(const QStringList& favourites,
                                const std::vector<Schedule>& schedules, const QDateTime& nowUtc);

// "on now", "in 5 min", "in 2 h", "in 2 h 10 min".
QString startsInText(const Broadcast& broadcast);

// The broadcast's line in the lists:
//   "20:00-21:00 UTC  21:00-22:00 local   9790 kHz  Radio France Int.  France, W Africa  in 2 h"
QString broadcastLine(const Broadcast& broadcast, int localAheadSeconds);

// "PROGRAMME, ZONE", or whichever of them is given.
QString programmeAndZone(const Schedule& schedule);

// The wall-clock date and time of a UTC moment in local time (held in a UTC
// QDateTime, read by its fields): `localAheadSeconds` later (behind:
// negative), as the program's stored offset gives it (3600 for an offset of -1).
QDateTime localTime(const QDateTime& utc, int localAheadSeconds);

// The UTC now of the program: the local clock and the stored offset (hours
// to add to the local time to obtain UTC).
QDateTime programUtcNow(QDate localDate, QTime localTime, int offsetHours);

} // namespace favourites
