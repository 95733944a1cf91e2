/*
 * Writes a whole file through a temporary sibling and a rename, so readers see either the old
 * contents or the new ones. writeTarget resolves links first, and uniqueTempPath puts the
 * temporary name in the folder of the resolved target. replaceWholeFile checks the entry type,
 * fills and flushes the temporary file, renames it over the target, then flushes the folder.
 */
#include "SmallFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "FileSync.h"
#include "PlatformFile.h"

namespace store {

namespace {

// More links in a row than any system follows: a loop.
constexpr int MaxLinks = 40;

} // namespace

QString writeTarget(const QString& path)
{
    QString target = QFileInfo(path).absoluteFilePath();
    // The loop stops after MaxLinks steps, so a loop of links gives the link it stopped on instead
    // of spinning forever.
    for (int followed = 0;
         followed < MaxLinks && platform::entryType(target) == platform::EntryType::Link;
         ++followed)
        target = QFileInfo(target).symLinkTarget();
    return target;
}

Result<> replaceWholeFile(const QString& path, const QByteArray& bytes, const QString& tempPath)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QString target = writeTarget(path);
    const platform::EntryType type = platform::entryType(target);
    // A FIFO, a device or a socket (a link to /dev/null) is never replaced.
    if (type == platform::EntryType::Other)
        return failure(QStringLiteral("Cannot write %1: it is not a regular file (a pipe, a "
                                      "device or a socket); nothing was written")
                           .arg(shown),
                       ErrorKind::Input);
    const bool existing = type == platform::EntryType::Regular;
    platform::NewFile file;
    if (!file.create(tempPath, 0666))
        return failure(QStringLiteral("Cannot write %1: %2").arg(shown, file.error()));
    // giveUp removes the temporary name only while it still names the opened file, so a file that
    // another process put at that name is left alone.
    const auto giveUp = [&](const QString& reason) -> Result<> {
        if (file.isAt(tempPath))
            platform::removeEntry(tempPath);
        file.close();
        return failure(QStringLiteral("Cannot write %1: %2").arg(shown, reason));
    };
    if (existing && !file.copyAttributesOf(target))
        return giveUp(file.error());
    if (!file.write(bytes.constData(), bytes.size()) || !file.sync())
        return giveUp(file.error());
    // This is checked after the flush: if the temporary name now points elsewhere, the rename
    // would install another process's file over the target.
    if (!file.isAt(tempPath))
        return giveUp(QStringLiteral("the temporary file was replaced"));
    file.close();
    if (const Result<> renamed = replaceFile(tempPath, target); !renamed) {
        platform::removeEntry(tempPath);
        return failure(QStringLiteral("Cannot write %1: %2").arg(shown, renamed.message()));
    }
    // The folder is flushed so that the rename itself reaches the disk; by then the file is
    // already replaced, and success is returned whatever this step does.
    syncFolder(QFileInfo(target).absolutePath());
    return {};
}

QString uniqueTempPath(const QString& path)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    // Eight picks from 36 letters and digits give 36^8, about 2.8 × 10^12, possible names.
    for (int i = 0; i < 8; ++i)
        suffix += QLatin1Char(Letters[QRandomGenerator::global()->bounded(36)]);
    return QFileInfo(writeTarget(path))
        .absoluteDir()
        .filePath(QStringLiteral(".kelvoran-%1.tmp").arg(suffix));
}

Result<> writeUserFile(const QString& path, const QByteArray& bytes)
{
    return replaceWholeFile(path, bytes, uniqueTempPath(path));
}

} // namespace store
