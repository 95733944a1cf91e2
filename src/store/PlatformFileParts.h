#pragma once

#include <QByteArray>
#include <QString>

#include "Result.h"

class QFile;

// The pieces of a whole-file read that both systems' branches share.
namespace store::platform {

// "Cannot read PATH: REASON" for the system's error `code`; NotFound when the
// file is `missing`.
Error unreadable(const QString& path, int code, bool missing);
// "Cannot read PATH: it is not a regular file (...)".
Error notRegular(const QString& path);
// Reads an open regular file whole, refusing one above `maxBytes` (a file
// that grows while it is read included).
Result<QByteArray> readCapped(QFile& file, const QString& path, qint64 maxBytes);

} // namespace store::platform
