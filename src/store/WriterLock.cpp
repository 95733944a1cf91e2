#include "WriterLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace store {

namespace {

// One lock file per data folder, in the user's temporary folder so that a
// read-only program folder does not stop the program.
QString lockPathFor(const QString& dataFolder)
{
    const QString canonical = QFileInfo(dataFolder).absoluteFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("kelvoran-%1.lock").arg(QString::fromLatin1(hash)));
}

} // namespace

WriterLock::WriterLock(const QString& dataFolder)
    : m_path(lockPathFor(dataFolder)), m_lock(std::make_unique<QLockFile>(m_path))
{
    m_lock->setStaleLockTime(0); // only a dead owner makes it stale
}

WriterLock::~WriterLock() = default;

bool WriterLock::tryLock()
{
    return m_lock->tryLock(0);
}

void WriterLock::unlock()
{
    m_lock->unlock();
}

} // namespace store
