#pragma once

#include <map>
#include <set>

#include <QDateTime>
#include <QList>
#include <QString>

#include "store/Result.h"

// What the reminders keep beside the favourites, in the data file's canonical
// folder: small text files, one entry per line, written through a temporary
// name and a rename under the folder's writer lock. A missing or unreadable
// file (a FIFO, a device, one above 256 kB) reads as empty.
namespace favourites {

// The broadcasts already reminded, so that a restart of the program inside a
// reminder's minutes does not remind them again: "Reminded.txt", one line per
// station and start ("2026-01-12T20:00Z Radio France Int.").
inline const QString RemindedFileName = QStringLiteral("Reminded.txt");
// The line of a station's broadcast starting at `startUtc`.
QString remindedKey(const QString& station, const QDateTime& startUtc);
std::set<QString> readReminded(const QString& dataFolder);
// Writes `keys`, leaving out those of broadcasts that started before `forgetBefore`.
store::Result<> writeReminded(const QString& dataFolder, const std::set<QString>& keys,
                              const QDateTime& forgetBefore);

// The frequency to tune at the start of each favourite station's broadcasts,
// as the listener chose it in the Favourites window ("Tune this one when it
// starts"): "Tuning.txt", one line per station ("9790 Radio France Int.").
inline const QString TuningFileName = QStringLiteral("Tuning.txt");
// kHz by station.
std::map<QString, int> readTuneChoices(const QString& dataFolder);
// Makes `khz` the frequency chosen for `station`.
store::Result<> chooseTuneFrequency(const QString& dataFolder, const QString& station, int khz);

// The frequency the listener last tuned for each favourite station, from any
// window, tuned at a start when none was chosen: "Tuned.txt", in the same form.
inline const QString LastTunedFileName = QStringLiteral("Tuned.txt");
// kHz by station.
std::map<QString, int> readLastTuned(const QString& dataFolder);
// Remembers `khz` as tuned for `station` when it is one of the folder's
// favourites; for any other station nothing is written.
store::Result<> rememberTuned(const QString& dataFolder, const QString& station, int khz);

// Of `khz`, the frequencies of `station` that start together, the one to tune:
// the one chosen for the station (readTuneChoices) when it is among them, else
// the one last tuned for it (readLastTuned), else the first. 0 when `khz` is
// empty.
int frequencyToTune(const QString& dataFolder, const QString& station, const QList<int>& khz);

} // namespace favourites
