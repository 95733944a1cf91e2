#pragma once

#include <QString>
#include <QStringList>

#include "store/Result.h"

namespace favourites {

// The favourite stations of a data folder: the file "Favourites.txt" beside
// the data file, UTF-8, one station per line, kept in the one list order.
// A read of a missing file gives no favourites. A write goes through
// "~Favourites.tmp" and a rename; the caller holds the folder's writer lock.
class FavouritesFile
{
public:
    static const QString FileName;     // "Favourites.txt"
    static const QString TempFileName; // "~Favourites.tmp"

    explicit FavouritesFile(QString dataFolder);

    // The file in the data file's canonical folder.
    QString path() const;

    store::Result<QStringList> read() const;
    store::Result<> write(QStringList names) const;

    // Adds `name` (trailing blanks removed); true when it was not there
    // already (then the file is written), false when nothing changed.
    store::Result<bool> add(const QString& name) const;
    // Removes `name`; true when it was there (then the file is written).
    store::Result<bool> remove(const QString& name) const;

private:
    QString m_folder;
};

} // namespace favourites
