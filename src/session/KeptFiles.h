#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "base/Result.h"

namespace session {

// The files the core keeps beside the data file, which move with it: the kept
// season files ("sked-b26.csv"), EiBi's code table and the favourites.
QStringList keptFiles(const QString& folder);

// Writes `bytes` as `path` through a temporary name beside it and a rename, so
// that the file is either the old one or the new one, whole.
base::Result<> keepFile(const QString& path, const QByteArray& bytes);

// Copies the data file and the kept files of `from` into `to` where `to` has
// none of that name (the data file's name matched ignoring case), each with
// its permission bits; a folder that holds a data file keeps its own. Gives
// the copies made; a copy that fails removes those made before it, so that
// `to` is as it was.
base::Result<QStringList> copyMissingFiles(const QString& from, const QString& to);
// Removes the copies that copyMissingFiles made.
void removeCopies(const QStringList& copies);

} // namespace session
