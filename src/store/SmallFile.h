#pragma once

#include <QByteArray>
#include <QString>

#include "Result.h"

namespace store {

// Where a write of `path` lands: `path` itself, or the file its link names
// (a chain of links followed to its end, a dangling one included).
QString writeTarget(const QString& path);

// Writes `bytes` as the whole file `path` without ever leaving a partial one:
// the bytes go to `tempPath` (beside the file, created exclusively and never
// through a link), are flushed to the disk, and the temporary file is renamed
// over the file in one step. A link is written through: its target is
// replaced, and `tempPath` must lie in the target's folder (see
// uniqueTempPath). An existing file keeps its permission bits and, where this
// process may, its owner; a new one gets those of the umask. An entry that is
// no regular file (a FIFO, a device, a socket, or a link to one: /dev/null)
// is never replaced: refused with the kind Input. On failure the temporary
// file is removed, the file is as it was, and the message names it and the
// system's reason.
Result<> replaceWholeFile(const QString& path, const QByteArray& bytes, const QString& tempPath);

// A temporary name beside the file a write of `path` lands on that no other
// writer uses: ".kelvoran-XXXXXXXX.tmp" with random letters (short, so that
// any valid file name leaves room for it).
QString uniqueTempPath(const QString& path);

// Writes a file that the user named (an export) through replaceWholeFile,
// with a temporary name of its own.
Result<> writeUserFile(const QString& path, const QByteArray& bytes);

} // namespace store
