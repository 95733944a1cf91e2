/*
 * Lists, writes and copies the files that sit beside a data file. keepFile writes through
 * QSaveFile, so a reader finds either the old file or the new one, whole. copyIfMissing reads one
 * source whole and writes it with keepFile, but only where the target is absent. copyMissingFiles
 * gathers the data file and each kept file as source and target pairs and copies them in order. On
 * the first failure it passes the copies made so far to removeCopies.
 */
#include "KeptFiles.h"

#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "store/DataFolder.h"

namespace session {

QStringList keptFiles(const QString& folder)
{
    // Gives bare names, not paths, sorted by name, so the copies are made in the same order on
    // every run.
    return QDir(folder).entryList(store::keptFilePatterns(), QDir::Files, QDir::Name);
}

base::Result<> keepFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path); // a temporary name beside it, renamed on commit
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return base::failure(QStringLiteral("cannot keep the file %1: %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    return {};
}

namespace {

// Copies `source` as `target` where `target` is missing, with the source's
// permission bits; true in `copied` when it made the copy.
base::Result<> copyIfMissing(const QString& source, const QString& target, bool& copied)
{
    // Cleared first, so the caller sees false on every early return.
    copied = false;
    // An existing target is never overwritten, and a source that is missing or no regular file is
    // no error: the call succeeds and copies nothing.
    if (QFileInfo::exists(target) || !QFileInfo(source).isFile())
        return {};
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return base::failure(QStringLiteral("cannot read %1: %2")
                                 .arg(QDir::toNativeSeparators(source), file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll reports no failure of its own, so the device's error state is what tells a failed
    // read from a whole one.
    if (file.error() != QFileDevice::NoError)
        return base::failure(QStringLiteral("cannot read %1: %2")
                                 .arg(QDir::toNativeSeparators(source), file.errorString()));
    if (base::Result<> kept = keepFile(target, bytes); !kept)
        return kept;
    // Set before the permission step, so that when only the permissions fail the caller still
    // learns a file was written and can remove it.
    copied = true;
    if (!QFile::setPermissions(target, file.permissions()))
        return base::failure(QStringLiteral("cannot keep the permissions of %1")
                                 .arg(QDir::toNativeSeparators(target)));
    return {};
}

} // namespace

base::Result<QStringList> copyMissingFiles(const QString& from, const QString& to)
{
    std::vector<std::pair<QString, QString>> copies;
    // The data file is looked up in `to` and copied only when none is found there, so a folder
    // with its own data file keeps it.
    const QString newData = store::findDataFile(to);
    if (!QFileInfo::exists(newData))
        copies.emplace_back(store::findDataFile(from), newData);
    for (const QString& name : keptFiles(from))
        copies.emplace_back(QDir(from).filePath(name), QDir(to).filePath(name));
    QStringList made;
    for (const auto& [source, target] : copies) {
        bool copied = false;
        const base::Result<> result = copyIfMissing(source, target, copied);
        if (copied)
            made.append(target);
        // A copy that was written but then failed is already in `made`, so it is removed together
        // with the earlier ones.
        if (!result) {
            removeCopies(made);
            return result.error();
        }
    }
    return made;
}

void removeCopies(const QStringList& copies)
{
    for (const QString& path : copies)
        QFile::remove(path);
}

} // namespace session
