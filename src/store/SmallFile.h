#pragma once

#include <QByteArray>
#include <QString>

#include "Result.h"

namespace store {

// Writes `bytes` as the whole file `path` without ever leaving a partial one:
// the bytes go to `tempPath` (in the same folder, created exclusively and never
// through a link), are flushed to the disk, and the temporary file is renamed
// over `path` in one step. On failure the temporary file is removed, `path` is
// as it was, and the message names the file and the system's reason.
Result<> replaceWholeFile(const QString& path, const QByteArray& bytes, const QString& tempPath);

// A temporary name beside `path` that no other writer uses: ".NAME.XXXXXX.tmp"
// with random letters.
QString uniqueTempPath(const QString& path);

} // namespace store
