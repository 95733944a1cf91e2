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
// none of that name (the data file's name matched ignoring case); a folder
// that holds a data file keeps its own.
base::Result<> copyMissingFiles(const QString& from, const QString& to);

} // namespace session
