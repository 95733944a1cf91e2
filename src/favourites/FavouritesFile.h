#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "store/Result.h"

namespace favourites {

// The favourite stations of a data folder: the file "Favourites.txt" beside
// the data file, one station per line, kept in the one list order. A line is
// UTF-8, or Windows-1252 where it is no valid UTF-8 (as another program may
// have written it); a rewrite keeps every line it does not drop byte for
// byte. A read of a missing file gives no favourites; only a regular file of
// at most MaxBytes is read (a FIFO or a device is refused at once). A write
// goes through "~Favourites.tmp" and a rename, through a link at its target;
// the caller holds the folder's writer lock.
class FavouritesFile
{
public:
    static const QString FileName;     // "Favourites.txt"
    static const QString TempFileName; // "~Favourites.tmp"
    // Far more than any listener's favourites: 4 MB.
    static constexpr qint64 MaxBytes = 4 * 1024 * 1024;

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
    // A station's line: its bytes as the file holds them, and the name they give.
    struct Line
    {
        QByteArray bytes;
        QString name;
    };
    store::Result<std::vector<Line>> readLines() const;
    store::Result<> writeLines(std::vector<Line> lines) const;

    QString m_folder;
};

} // namespace favourites
