/*
 * Passes file flushes, folder flushes and atomic replacement on to the platform layer.
 */
#include "FileSync.h"

#include <QFile>

#include "PlatformFile.h"

namespace store {

bool syncToDisk(QFile& file)
{
    // Qt's buffer must be emptied before the system flush.
    return file.flush() && platform::flushToDisk(file.handle());
}

bool syncFolder(const QString& folder)
{
    return platform::flushFolder(folder);
}

Result<> replaceFile(const QString& source, const QString& target)
{
    return platform::replace(source, target);
}

} // namespace store
