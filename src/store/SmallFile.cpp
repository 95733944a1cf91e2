#include "SmallFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "FileSync.h"
#include "PlatformFile.h"

namespace store {

Result<> replaceWholeFile(const QString& path, const QByteArray& bytes, const QString& tempPath)
{
    const QString shown = QDir::toNativeSeparators(path);
    platform::NewFile file;
    if (!file.create(tempPath))
        return failure(QStringLiteral("Cannot write %1: %2").arg(shown, file.error()));
    const auto giveUp = [&](const QString& reason) -> Result<> {
        if (file.isAt(tempPath))
            platform::removeEntry(tempPath);
        file.close();
        return failure(QStringLiteral("Cannot write %1: %2").arg(shown, reason));
    };
    if (!file.write(bytes.constData(), bytes.size()) || !file.sync())
        return giveUp(file.error());
    if (!file.isAt(tempPath))
        return giveUp(QStringLiteral("the temporary file was replaced"));
    file.close();
    if (const Result<> renamed = replaceFile(tempPath, path); !renamed) {
        platform::removeEntry(tempPath);
        return failure(QStringLiteral("Cannot write %1: %2").arg(shown, renamed.message()));
    }
    syncFolder(QFileInfo(path).absolutePath());
    return {};
}

QString uniqueTempPath(const QString& path)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 8; ++i)
        suffix += QLatin1Char(Letters[QRandomGenerator::global()->bounded(36)]);
    const QFileInfo info(path);
    return info.absoluteDir().filePath(QStringLiteral(".%1.%2.tmp").arg(info.fileName(), suffix));
}

} // namespace store
