/*
 * Reads and writes the small text files the reminders keep beside the favourites: a set of
 * reminded keys, and two station-to-kHz maps that share the "kHz station" line form. Every read
 * goes through readLines, which gives no lines on any read failure, so callers get an empty set or
 * map rather than an error. Every write replaces the whole file through store::writeUserFile.
 * rememberTuned checks the favourites file before it writes. frequencyToTune reads both maps and
 * tries the chosen frequency before the last tuned one.
 */
#include "ReminderFiles.h"

#include <QDir>
#include <QList>

#include "favourites/FavouritesFile.h"
#include "store/DataFolder.h"
#include "store/PlatformFile.h"
#include "store/SmallFile.h"
#include "store/TextForms.h"

namespace favourites {

namespace {

// Far more than a day of reminders or a choice for every station.
constexpr qint64 MaxBytes = 256 * 1024;

// remindedKey writes with this form and writeReminded parses with it, so the two must stay the
// same. It keeps whole minutes only: a start at 20:00:45 UTC gives a key ending "T20:00Z".
const QString StartForm = QStringLiteral("yyyy-MM-dd'T'HH:mm'Z'");

QString pathOf(const QString& dataFolder, const QString& name)
{
    return QDir(store::canonicalDataFolder(dataFolder)).filePath(name);
}

// The file's non-empty lines; none when it cannot be read.
QList<QByteArray> readLines(const QString& dataFolder, const QString& name)
{
    const store::Result<QByteArray> bytes =
        store::platform::readRegularFile(pathOf(dataFolder, name), MaxBytes);
    if (!bytes)
        return {};
    // A trailing newline or a blank line splits into an empty array, and removeAll drops them so
    // no empty key or station is read.
    QList<QByteArray> lines = bytes->split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

store::Result<> writeFile(const QString& dataFolder, const QString& name, const QByteArray& bytes)
{
    return store::writeUserFile(pathOf(dataFolder, name), bytes);
}

// A file of "kHz station" lines: kHz by station.
std::map<QString, int> readFrequencies(const QString& dataFolder, const QString& name)
{
    std::map<QString, int> frequencies;
    for (const QByteArray& line : readLines(dataFolder, name)) {
        // indexOf gives -1 when a line has no blank, and left(-1) is then the whole line. The
        // check blank > 0 refuses such lines and lines that start with a blank. For example, "9790
        // Radio France Int." gives blank 4, kHz 9790 and the station "Radio France Int.". When a
        // station appears twice, its last line wins.
        const qsizetype blank = line.indexOf(' ');
        bool number = false;
        const int khz = line.left(blank).toInt(&number);
        if (blank > 0 && number && khz > 0)
            frequencies[QString::fromUtf8(line.mid(blank + 1))] = khz;
    }
    return frequencies;
}

// Makes `khz` the frequency of `station` in such a file.
store::Result<> setFrequency(const QString& dataFolder, const QString& name, const QString& station,
                             int khz)
{
    // Read, change, rewrite. A file that cannot be read counts as empty, so the rewrite then holds
    // only this station.
    std::map<QString, int> frequencies = readFrequencies(dataFolder, name);
    frequencies[station] = khz;
    QByteArray bytes;
    // std::map iterates in station order, so the rewrite lists the lines sorted by station,
    // whatever order the file had before.
    for (const auto& [each, frequency] : frequencies)
        bytes += QByteArray::number(frequency) + ' ' + each.toUtf8() + '\n';
    return writeFile(dataFolder, name, bytes);
}

} // namespace

QString remindedKey(const QString& station, const QDateTime& startUtc)
{
    // The time is converted to UTC first, so a local time and its UTC equivalent give the same
    // key.
    return startUtc.toUTC().toString(StartForm) + u' ' + station;
}

std::set<QString> readReminded(const QString& dataFolder)
{
    std::set<QString> keys;
    for (const QByteArray& line : readLines(dataFolder, RemindedFileName))
        keys.insert(QString::fromUtf8(line));
    return keys;
}

store::Result<> writeReminded(const QString& dataFolder, const std::set<QString>& keys,
                              const QDateTime& forgetBefore)
{
    QByteArray bytes;
    for (const QString& key : keys) {
        // fromString with this form gives a local-time value. setTimeSpec then reads the same
        // clock figures as UTC instead of converting them. A key whose first word does not parse
        // is invalid and is dropped along with the expired ones.
        QDateTime start = QDateTime::fromString(key.section(u' ', 0, 0), StartForm);
        start.setTimeSpec(Qt::UTC);
        if (start.isValid() && start >= forgetBefore.toUTC())
            bytes += key.toUtf8() + '\n';
    }
    // The file is written even when every key was dropped, which leaves an empty file.
    return writeFile(dataFolder, RemindedFileName, bytes);
}

std::map<QString, int> readTuneChoices(const QString& dataFolder)
{
    return readFrequencies(dataFolder, TuningFileName);
}

store::Result<> chooseTuneFrequency(const QString& dataFolder, const QString& station, int khz)
{
    return setFrequency(dataFolder, TuningFileName, station, khz);
}

std::map<QString, int> readLastTuned(const QString& dataFolder)
{
    return readFrequencies(dataFolder, LastTunedFileName);
}

store::Result<> rememberTuned(const QString& dataFolder, const QString& station, int khz)
{
    // Only favourites: the file stays as small as the favourites.
    const store::Result<QStringList> names = FavouritesFile(dataFolder).read();
    // Unlike the reminder files, an unreadable favourites file is returned as an error, not taken
    // as empty.
    if (!names)
        return names.error();
    // Trailing blanks are trimmed so the name matches the favourites' stored form. A kHz of 0 or
    // less, or a station that is not a favourite, writes nothing and still succeeds.
    const QString name = store::withoutTrailingBlanks(station);
    if (khz <= 0 || !names->contains(name))
        return {};
    return setFrequency(dataFolder, LastTunedFileName, name, khz);
}

int frequencyToTune(const QString& dataFolder, const QString& station, const QList<int>& khz)
{
    // The chosen frequencies are tried before the last tuned ones. A stored value is used only
    // when it is in `khz`. With `khz` {6175, 9790}, a chosen 11700 and a last tuned 9790, the
    // result is 9790.
    for (const std::map<QString, int>& frequencies :
         {readTuneChoices(dataFolder), readLastTuned(dataFolder)}) {
        const auto wanted = frequencies.find(station);
        if (wanted != frequencies.end() && khz.contains(wanted->second))
            return wanted->second;
    }
    // value(0) gives 0 when `khz` is empty.
    return khz.value(0);
}

} // namespace favourites
