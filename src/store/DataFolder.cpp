#include "DataFolder.h"

#include <QDir>
#include <QFileInfo>

namespace store {

const QString DataFileName = QStringLiteral("Kelvo.Dat");
const QString TempFileName = QStringLiteral("~KV.tmp");

QString findDataFile(const QString& folder)
{
    const QDir dir(folder);
    const QString exact = dir.filePath(DataFileName);
    // Name filters ignore case; the listing gives the name as it is on the disk
    // (where the file system ignores case too, the exact name would always do).
    const QStringList files = dir.entryList({DataFileName}, QDir::Files | QDir::Hidden, QDir::Name);
    if (files.contains(DataFileName))
        return exact;
    if (!files.isEmpty())
        return dir.filePath(files.first());
    // No regular file: an entry of another kind (a folder, a FIFO, a device, a
    // dangling link) is still the data file, which opening then refuses.
    const QStringList others = dir.entryList(
        {DataFileName}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name);
    if (others.isEmpty() || others.contains(DataFileName))
        return exact;
    return dir.filePath(others.first());
}

QString canonicalDataFolder(const QString& folder)
{
    const QFileInfo dataFile(findDataFile(folder));
    const QString target = dataFile.canonicalFilePath(); // empty when it does not exist
    if (!target.isEmpty())
        return QFileInfo(target).absolutePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
}

bool isInstalledProgram(const QString& programFolder)
{
    const QDir folder(programFolder);
    return folder.dirName() == QStringLiteral("bin") &&
           QFileInfo(folder.filePath(QStringLiteral("../share/kelvoran"))).isDir();
}

QString dataFolderFor(const QString& programFolder, const QString& chosenFolder)
{
    const bool holdsDataFile = QFileInfo(findDataFile(programFolder)).isFile();
    const bool portable = holdsDataFile || (QFileInfo(programFolder).isWritable() &&
                                            !isInstalledProgram(programFolder));
    if (portable)
        return programFolder;
    return chosenFolder.isEmpty() ? defaultDataFolder() : folderInHome(chosenFolder);
}

QString defaultDataFolder()
{
    return QDir::home().filePath(QStringLiteral("Kelvoran"));
}

bool isFolderNotMadeYet(const QString& folder)
{
    QFileInfo info(QFileInfo(folder).absoluteFilePath());
    if (info.exists() || info.isSymLink())
        return false;
    while (!info.exists() && !info.isSymLink()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return false; // no folder above exists
        info = QFileInfo(parent);
    }
    return info.isDir();
}

QString folderInHome(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString path = QDir::fromNativeSeparators(text);
    if (path == u"~")
        return QDir::homePath();
    if (path.startsWith(u"~/"))
        path = path.mid(2);
    return path.isEmpty() ? QDir::homePath() : QDir::home().absoluteFilePath(path);
}

} // namespace store
