/*
 * Finds the data file and the folder it really lies in, decides where a program keeps its data,
 * and tells whether a path is one of the data folder's own files. findDataFile resolves the name
 * ignoring case. canonicalDataFolder builds on it, and isDataFolderFile compares a target against
 * that folder and, by file identity, against the own files listed there. dataFolderFor picks the
 * program's own folder for a portable copy, and otherwise a folder read by folderInHome or the
 * default.
 */
#include "DataFolder.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "PlatformFile.h"
#include "SmallFile.h"
#include "WriterLock.h"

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
    // With several spellings on disk, for example "kelvo.dat" and "Kelvo.Dat", the exact one wins;
    // otherwise the first in name order.
    if (files.contains(DataFileName))
        return exact;
    if (!files.isEmpty())
        return dir.filePath(files.first());
    // No regular file: an entry of another kind (a folder, a FIFO, a device, a
    // dangling link) is still the data file, which opening then refuses.
    const QStringList others = dir.entryList(
        {DataFileName}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name);
    // When nothing matches, the exact name is returned, so a write creates the file under that
    // spelling.
    if (others.isEmpty() || others.contains(DataFileName))
        return exact;
    return dir.filePath(others.first());
}

QString canonicalDataFolder(const QString& folder)
{
    const QFileInfo dataFile(findDataFile(folder));
    const QString target = dataFile.canonicalFilePath(); // empty when it does not exist
    // When the data file is a link, the folder of its target takes the place of `folder`.
    if (!target.isEmpty())
        return QFileInfo(target).absolutePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist yet, so the absolute path stands
    // in.
    return canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
}

QStringList keptFilePatterns()
{
    return {QStringLiteral("sked-*.csv"),     QStringLiteral("eibi-readme.txt"),
            QStringLiteral("Favourites.txt"), QStringLiteral("Reminded.txt"),
            QStringLiteral("Tuning.txt"),     QStringLiteral("Tuned.txt")};
}

bool isDataFolderFile(const QString& folder, const QString& path)
{
    const QString target = writeTarget(path);
    const QFileInfo info(target);
    // This is empty when the target's folder does not exist, and the loop below then never
    // matches.
    const QString targetFolder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QStringList ownNames = QStringList{DataFileName, TempFileName, WriterLock::LockFileName,
                                             QStringLiteral("~Favourites.tmp")} +
                                 keptFilePatterns();
    const QDir canonical(canonicalDataFolder(folder));
    // Both the folder of the data file's target and the given folder itself count, since either
    // can hold the own files.
    for (const QString& dataFolder : {canonical.path(), QFileInfo(folder).canonicalFilePath()}) {
        if (targetFolder.isEmpty() || targetFolder != dataFolder)
            continue;
        // QDir::match ignores case and takes wildcards, so "kelvo.dat" and "sked-b26.csv" both
        // match.
        if (QDir::match(ownNames, info.fileName()))
            return true;
    }
    // Another name of an existing own file.
    const std::optional<platform::FileId> id = platform::idOfPath(target);
    // A target that does not exist yet cannot be another name of an existing file.
    if (!id)
        return false;
    const QStringList existing =
        canonical.entryList(ownNames, QDir::Files | QDir::Hidden | QDir::System);
    // A hard link elsewhere shares the device and inode of the own file it names.
    return std::any_of(existing.begin(), existing.end(), [&](const QString& name) {
        return platform::idOfPath(canonical.filePath(name)) == id;
    });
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
    // A data file already present makes the copy portable even in a folder it cannot write. An
    // empty folder needs write access and no installed layout.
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
    // Climbs to the first ancestor that exists or is a link (a dangling link counts as present).
    while (!info.exists() && !info.isSymLink()) {
        const QString parent = info.absolutePath();
        // At the root the parent is the path itself.
        if (parent == info.absoluteFilePath())
            return false; // no folder above exists
        info = QFileInfo(parent);
    }
    // The nearest existing ancestor must be a folder; a file there means the folder can never be
    // made.
    return info.isDir();
}

QString folderInHome(const QString& text)
{
    if (text.isEmpty())
        return QString();
    // Separators are normalised first, so "~\Radio" on Windows reads like "~/Radio".
    QString path = QDir::fromNativeSeparators(text);
    if (path == u"~")
        return QDir::homePath();
    if (path.startsWith(u"~/"))
        path = path.mid(2);
    // "~/Radio" and "Radio" both become the home folder plus "Radio", and "~/" alone becomes the
    // home folder. An absolute path stays as it is.
    return path.isEmpty() ? QDir::homePath() : QDir::home().absoluteFilePath(path);
}

} // namespace store
