#include "KeptFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "store/DataFolder.h"

namespace session {

QStringList keptFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("sked-*.csv"), QStringLiteral("eibi-readme.txt"),
                                   QStringLiteral("Favourites.txt")},
                                  QDir::Files, QDir::Name);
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

base::Result<> copyIfMissing(const QString& source, const QString& target)
{
    if (QFileInfo::exists(target) || !QFileInfo(source).isFile())
        return {};
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return base::failure(QStringLiteral("cannot read %1: %2")
                                 .arg(QDir::toNativeSeparators(source), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return base::failure(QStringLiteral("cannot read %1: %2")
                                 .arg(QDir::toNativeSeparators(source), file.errorString()));
    return keepFile(target, bytes);
}

} // namespace

base::Result<> copyMissingFiles(const QString& from, const QString& to)
{
    const QString oldData = store::findDataFile(from);
    const QString newData = store::findDataFile(to);
    if (!QFileInfo::exists(newData)) {
        if (const base::Result<> copied = copyIfMissing(oldData, newData); !copied)
            return copied;
    }
    for (const QString& name : keptFiles(from)) {
        if (const base::Result<> copied =
                copyIfMissing(QDir(from).filePath(name), QDir(to).filePath(name));
            !copied)
            return copied;
    }
    return {};
}

} // namespace session
