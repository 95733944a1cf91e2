/*
 * Keeps one data folder's favourites in memory. setFolder, and every add or remove that changed
 * the file, read it again through reload, which sorts the names and emits changed() only when they
 * differ from those held.
 */
#include "FavouriteList.h"

#include "query/SortOrder.h"
#include "store/TextForms.h"

namespace favourites {

FavouriteList::FavouriteList(QObject* parent) : QObject(parent) {}

void FavouriteList::setFolder(const QString& dataFolder)
{
    m_folder = dataFolder;
    reload();
}

bool FavouriteList::contains(const QString& station) const
{
    return m_names.contains(store::withoutTrailingBlanks(station));
}

store::Result<> FavouriteList::add(const QString& station)
{
    return apply(FavouritesFile(m_folder).add(station));
}

store::Result<> FavouriteList::remove(const QString& station)
{
    return apply(FavouritesFile(m_folder).remove(station));
}

store::Result<> FavouriteList::apply(const store::Result<bool>& outcome)
{
    // A failure is passed on. True means the file changed and must be read again; false means
    // nothing changed, so nothing is reread.
    if (!outcome)
        return outcome.error();
    if (*outcome)
        reload();
    return {};
}

void FavouriteList::reload()
{
    QStringList names;
    // With no folder, or a file that cannot be read, the list becomes empty.
    if (!m_folder.isEmpty()) {
        const store::Result<QStringList> read = FavouritesFile(m_folder).read();
        if (read)
            names = *read;
    }
    query::sortLines(names);
    if (names == m_names)
        return;
    m_names = names;
    Q_EMIT changed();
}

} // namespace favourites
