#include "FavouritesFile.h"

#include <QDir>
#include <QFile>

#include "query/SortOrder.h"
#include "store/DataFolder.h"
#include "store/PlatformFile.h"
#include "store/SmallFile.h"
#include "store/TextForms.h"

namespace favourites {

const QString FavouritesFile::FileName = QStringLiteral("Favourites.txt");
const QString FavouritesFile::TempFileName = QStringLiteral("~Favourites.tmp");

FavouritesFile::FavouritesFile(QString dataFolder) : m_folder(std::move(dataFolder)) {}

QString FavouritesFile::path() const
{
    return QDir(store::canonicalDataFolder(m_folder)).filePath(FileName);
}

store::Result<QStringList> FavouritesFile::read() const
{
    QFile file(path());
    if (!file.exists())
        return QStringList();
    if (!file.open(QIODevice::ReadOnly))
        return store::failure(
            QStringLiteral("Cannot read %1: %2")
                .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    QStringList names;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        QString name = store::withoutTrailingBlanks(QString(line).remove(u'\r'));
        if (!name.isEmpty() && !names.contains(name))
            names.append(std::move(name));
    }
    return names;
}

store::Result<> FavouritesFile::write(QStringList names) const
{
    query::sortLines(names);
    QByteArray bytes;
    for (const QString& name : names)
        bytes += name.toUtf8() + '\n';
    const QString target = path();
    const QString temp = QDir(store::canonicalDataFolder(m_folder)).filePath(TempFileName);
    // A temporary file left by an interrupted write: the list itself is whole.
    if (store::platform::entryType(temp) != store::platform::EntryType::Missing)
        store::platform::removeEntry(temp);
    return store::replaceWholeFile(target, bytes, temp);
}

store::Result<bool> FavouritesFile::add(const QString& name) const
{
    const QString station = store::withoutTrailingBlanks(name);
    if (station.contains(u'\n') || station.contains(u'\r'))
        return store::failure(QStringLiteral("A station name holds no line break"));
    store::Result<QStringList> names = read();
    if (!names)
        return names.error();
    if (names->contains(station))
        return false;
    names->append(station);
    if (const store::Result<> written = write(*names); !written)
        return written.error();
    return true;
}

store::Result<bool> FavouritesFile::remove(const QString& name) const
{
    store::Result<QStringList> names = read();
    if (!names)
        return names.error();
    if (names->removeAll(store::withoutTrailingBlanks(name)) == 0)
        return false;
    if (const store::Result<> written = write(*names); !written)
        return written.error();
    return true;
}

} // namespace favourites
