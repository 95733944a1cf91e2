#pragma once

#include <QString>

#include "Result.h"

class QFile;

namespace store {

// Flushes a file's data to the disk; false on failure.
bool syncToDisk(QFile& file);
// Flushes a folder's entries (a rename in it) to the disk; best effort.
bool syncFolder(const QString& folder);
// Replaces `target` with `source` in one atomic rename; a failure's message
// is the system's reason.
Result<> replaceFile(const QString& source, const QString& target);

} // namespace store
