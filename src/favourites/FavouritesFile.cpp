/*
 * Reads and rewrites a data folder's favourites file, one station name per line. Reading decodes
 * each line as UTF-8, else Windows-1252, trims it, and drops empty and repeated names while
 * keeping each kept line's bytes. Add and remove work on those lines, so untouched names are
 * written back with their own bytes. writeLines sorts the lines and replaces the whole file
 * through a temporary file beside the target.
 */
#include "FavouritesFile.h"

#include <algorithm>
#include <set>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include "query/SortOrder.h"
#include "store/Cp1252.h"
#include "store/DataFolder.h"
#include "store/PlatformFile.h"
#include "store/SmallFile.h"
#include "store/TextForms.h"

namespace favourites {

const QString FavouritesFile::FileName = QStringLiteral("Favourites.txt");
const QString FavouritesFile::TempFileName = QStringLiteral("~Favourites.tmp");

namespace {

// The name a line gives: UTF-8, else Windows-1252; without its line end and
// trailing blanks.
QString nameOf(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // The stateless decoder reports any invalid UTF-8 in the line, and the whole line is then read
    // as Windows-1252.
    if (utf8.hasError())
        text = store::cp1252::decode(bytes.data(), bytes.size());
    // Every carriage return is removed, so CRLF line ends read like LF.
    return store::withoutTrailingBlanks(text.remove(u'\r'));
}

} // namespace

FavouritesFile::FavouritesFile(QString dataFolder) : m_folder(std::move(dataFolder)) {}

QString FavouritesFile::path() const
{
    return QDir(store::canonicalDataFolder(m_folder)).filePath(FileName);
}

store::Result<std::vector<FavouritesFile::Line>> FavouritesFile::readLines() const
{
    const store::Result<QByteArray> bytes = store::platform::readRegularFile(path(), MaxBytes);
    if (!bytes) {
        // A missing file is an empty list; any other read failure is passed on.
        if (bytes.kind() == store::ErrorKind::NotFound)
            return std::vector<Line>();
        return bytes.error();
    }
    std::vector<Line> lines;
    std::set<QString> seen;
    for (const QByteArray& line : bytes->split('\n')) {
        QString name = nameOf(line);
        // The first line with a name wins: later lines with the same trimmed name, and blank
        // lines, are left out.
        if (!name.isEmpty() && seen.insert(name).second)
            lines.push_back({line, std::move(name)});
    }
    return lines;
}

store::Result<QStringList> FavouritesFile::read() const
{
    const store::Result<std::vector<Line>> lines = readLines();
    if (!lines)
        return lines.error();
    QStringList names;
    names.reserve(static_cast<qsizetype>(lines->size()));
    for (const Line& line : *lines)
        names.append(line.name);
    return names;
}

store::Result<> FavouritesFile::write(QStringList names) const
{
    std::vector<Line> lines;
    for (const QString& name : names)
        lines.push_back({name.toUtf8(), name});
    return writeLines(std::move(lines));
}

store::Result<> FavouritesFile::writeLines(std::vector<Line> lines) const
{
    // Lines are sorted by name before they are joined, and each line, the last included, ends with
    // a newline.
    query::sortByText(lines.begin(), lines.end(),
                      [](const Line& line) -> const QString& { return line.name; });
    QByteArray bytes;
    for (const Line& line : lines)
        bytes += line.bytes + '\n';
    const QString target = path();
    // Beside the file the write lands on: a linked list is written at its target.
    const QString temp = QFileInfo(store::writeTarget(target)).absoluteDir().filePath(TempFileName);
    // A temporary file left by an interrupted write: the list itself is whole.
    if (store::platform::entryType(temp) != store::platform::EntryType::Missing)
        store::platform::removeEntry(temp);
    return store::replaceWholeFile(target, bytes, temp);
}

store::Result<bool> FavouritesFile::add(const QString& name) const
{
    const QString station = store::withoutTrailingBlanks(name);
    // A line break would split the name into two entries on the next read, so such a name is
    // refused before the file is read.
    if (station.contains(u'\n') || station.contains(u'\r'))
        return store::failure(QStringLiteral("A station name holds no line break"));
    store::Result<std::vector<Line>> lines = readLines();
    if (!lines)
        return lines.error();
    // A name already listed returns false and leaves the file untouched.
    if (std::any_of(lines->begin(), lines->end(),
                    [&](const Line& line) { return line.name == station; }))
        return false;
    lines->push_back({station.toUtf8(), station});
    if (const store::Result<> written = writeLines(std::move(*lines)); !written)
        return written.error();
    return true;
}

store::Result<bool> FavouritesFile::remove(const QString& name) const
{
    store::Result<std::vector<Line>> lines = readLines();
    if (!lines)
        return lines.error();
    const QString station = store::withoutTrailingBlanks(name);
    // When no line carries the trimmed name, false is returned and nothing is written.
    if (std::erase_if(*lines, [&](const Line& line) { return line.name == station; }) == 0)
        return false;
    if (const store::Result<> written = writeLines(std::move(*lines)); !written)
        return written.error();
    return true;
}

} // namespace favourites
