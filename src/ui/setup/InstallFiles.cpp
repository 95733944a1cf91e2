/*
 * File and folder helpers for the set-up: creating one folder level, finding a file by name
 * whatever its case, copying without overwriting, and the per-platform default, administrator-only
 * and per-user folders and program names. Each function stands alone, except that copyIfMissing
 * asks findFile whether the target is present, so a target that differs only in case counts as
 * already there.
 */
#include "InstallFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/DataFolder.h"

namespace ui::install {

FolderResult createFolder(const QString& path)
{
    // mkdir makes only the last level, so a missing parent gives Failed; an empty path is never
    // tried and always ends as Failed.
    if (!path.isEmpty() && QDir().mkdir(path))
        return FolderResult::Created;
    const QFileInfo info(path);
    // mkdir also fails when the folder is already there, so a second look tells an existing folder
    // (Exists) from a file of that name or any other failure (Failed).
    return !path.isEmpty() && info.isDir() ? FolderResult::Exists : FolderResult::Failed;
}

QString findFile(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const QStringList matches =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // Entries come in name order, so when several differ from `name` only in case, the first in
    // that order is taken.
    for (const QString& entry : matches) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return dir.filePath(name);
}

store::Result<> copyIfMissing(const QString& source, const QString& target)
{
    const QFileInfo targetInfo(target);
    // The search ignores case, so an existing "readme.txt" also blocks copying to "ReadMe.txt" in
    // the same folder.
    if (QFileInfo::exists(findFile(targetInfo.absolutePath(), targetInfo.fileName())))
        return store::Result<>::success();
    // A missing source, or one that is a folder, counts as success and nothing is copied.
    if (!QFileInfo(source).isFile())
        return store::Result<>::success();
    // QFile::copy copies the bytes and the permissions (a program keeps its
    // run permission) and never replaces an existing file.
    QFile file(source);
    if (file.copy(target))
        return store::Result<>::success();
    return store::failure(QStringLiteral("Cannot copy %1 to %2: %3")
                              .arg(QDir::toNativeSeparators(source),
                                   QDir::toNativeSeparators(target), file.errorString()));
}

QString fullPath(const QString& typed)
{
    return QDir::toNativeSeparators(store::folderInHome(typed));
}

QString defaultFolder(const QString& programFolder)
{
    if (store::isInstalledProgram(programFolder))
        return QDir::toNativeSeparators(store::defaultDataFolder());
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Program Files\\Kelvoran");
#else
    return QDir::toNativeSeparators(QDir::home().filePath(QStringLiteral("Kelvoran")));
#endif
}

bool needsAdministrator(const QString& folder)
{
#ifdef Q_OS_WIN
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    // Both paths are cleaned and use forward slashes before they are compared ignoring case; a
    // folder matches when it equals a root or starts with root plus "/", so "C:/Program FilesX"
    // does not match.
    for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        const QString root =
            QDir::cleanPath(QDir::fromNativeSeparators(qEnvironmentVariable(variable)));
        if (!root.isEmpty() && (path.compare(root, Qt::CaseInsensitive) == 0 ||
                                path.startsWith(root + u'/', Qt::CaseInsensitive)))
            return true;
    }
#else
    Q_UNUSED(folder);
#endif
    return false;
}

QString usersOwnFolder()
{
#ifdef Q_OS_WIN
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    // mkpath makes the Programs parent where missing; an unset LOCALAPPDATA, or a failed mkpath,
    // gives the empty result below.
    if (!local.isEmpty() && QDir(local).mkpath(QStringLiteral("Programs")))
        return QDir::toNativeSeparators(QDir(local).filePath(QStringLiteral("Programs/Kelvoran")));
#endif
    return QString();
}

QString commandLineName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("kelvoran-cli.exe");
#else
    return QStringLiteral("kelvoran-cli");
#endif
}

QString programCopyName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Kelvo.exe");
#else
    return QStringLiteral("Kelvo");
#endif
}

} // namespace ui::install
