#pragma once

#include <QString>

class QFile;

namespace store {

// Flushes a file's data to the disk; false on failure.
bool syncToDisk(QFile& file);
// Flushes a folder's entries (a rename in it) to the disk; best effort.
bool syncFolder(const QString& folder);
// Replaces `target` with `source` in one atomic rename.
bool replaceFile(const QString& source, const QString& target, QString* error);

} // namespace store
