#pragma once

#include <QObject>
#include <QStringList>

#include "favourites/FavouritesFile.h"

namespace favourites {

// The favourites of the open data folder as the windows share them: the list
// read once, changed through the file, and a signal for every change. The
// program holds the folder's writer lock while it runs, so its writes are
// made under it.
class FavouriteList : public QObject
{
    Q_OBJECT

public:
    explicit FavouriteList(QObject* parent = nullptr);

    // Points the list at the favourites of `dataFolder` and reads them.
    void setFolder(const QString& dataFolder);
    const QString& folder() const { return m_folder; }

    // The favourites, in the list order; none when the file cannot be read.
    const QStringList& names() const { return m_names; }
    bool contains(const QString& station) const;

    store::Result<> add(const QString& station);
    store::Result<> remove(const QString& station);

    // Reads the file again; changed() when it holds other names.
    void reload();

Q_SIGNALS:
    void changed();

private:
    store::Result<> apply(const store::Result<bool>& outcome);

    QString m_folder;
    QStringList m_names;
};

} // namespace favourites
