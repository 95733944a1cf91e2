/*
 * Holds the lock's shared parts: building, retargeting and swapping a WriterLock, plus the
 * lockfile helpers that write and parse the lock file's text and word the refusals. The text has
 * three lines: process id, host name and program name. ownContents writes them and holderIn reads
 * them back. onThisHost decides whether a holder can be judged from this computer, and busy,
 * beingTaken and cannotCreate build the failures that tryLock returns.
 */
#include "WriterLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include "DataFolder.h"
#include "LockHolder.h"

// What the lock of every system shares; each system's own taking and giving
// up is in WriterLockPosix.cpp and WriterLockWindows.cpp.
namespace store {

const QString WriterLock::LockFileName = QStringLiteral("~KV.lock");

void WriterLock::swap(WriterLock& other) noexcept
{
    std::swap(m_folder, other.m_folder);
    std::swap(m_path, other.m_path);
    // The handle is swapped together with the paths, so each lock's handle stays tied to the file
    // it names, and unlock on either lock removes the right file.
    std::swap(m_handle, other.m_handle);
}

WriterLock::WriterLock(const QString& dataFolder)
    : m_folder(canonicalDataFolder(dataFolder)), m_path(QDir(m_folder).filePath(LockFileName))
{
}

WriterLock::~WriterLock()
{
    unlock();
}

void WriterLock::setFolder(const QString& dataFolder)
{
    const QString folder = canonicalDataFolder(dataFolder);
    // An unchanged folder keeps a held lock. Only a real change releases it, and the new path is
    // not locked until tryLock is called.
    if (folder == m_folder)
        return;
    unlock();
    m_folder = folder;
    m_path = QDir(m_folder).filePath(LockFileName);
}

namespace lockfile {

namespace {

const QString ProgramName = QStringLiteral("Kelvoran");
const QString CommandLineName = QStringLiteral("kelvoran-cli");

// "kelvoran-cli" for the command line, "Kelvoran" for the program (whatever
// its copy is called).
QString ownProgram()
{
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Any executable whose name starts with the command-line name counts as the command line, a
    // suffix included; every other name reports the program.
    return executable.startsWith(CommandLineName) ? CommandLineName : ProgramName;
}

} // namespace

Holder holderIn(const QByteArray& contents)
{
    const QList<QByteArray> lines = contents.split('\n');
    Holder holder;
    holder.program = ProgramName;
    if (!lines.isEmpty())
        holder.pid = lines.at(0).trimmed().toLongLong();
    if (lines.size() > 1)
        holder.host = QString::fromUtf8(lines.at(1).trimmed());
    // Only the two names we write are shown: the file is anybody's text.
    if (lines.size() > 2 && lines.at(2).trimmed() == CommandLineName.toUtf8())
        holder.program = CommandLineName;
    return holder;
}

QByteArray ownContents()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + ownProgram().toUtf8() + '\n';
}

bool onThisHost(const Holder& holder)
{
    // An empty host, as in a file with a single line, counts as this host, so that lock is judged
    // locally.
    return holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
}

Result<> busy(const QString& folder, const QString& lockPath, const Holder& holder)
{
    const QString where = QDir::toNativeSeparators(folder);
    if (!onThisHost(holder))
        return failure(QStringLiteral("The data folder %1 is in use by %2 on the computer %3 "
                                      "(process %4). If it no longer runs there, remove %5.")
                           .arg(where, holder.program, holder.host, QString::number(holder.pid),
                                QDir::toNativeSeparators(lockPath)),
                       ErrorKind::Busy);
    const QString process =
        holder.pid > 0 ? QStringLiteral(" (process %1)").arg(holder.pid) : QString();
    return failure(QStringLiteral("The data folder %1 is in use by a running %2%3.")
                       .arg(where, holder.program, process),
                   ErrorKind::Busy);
}

Result<> beingTaken(const QString& folder)
{
    return failure(QStringLiteral("The data folder %1 is being taken by another program; try "
                                  "again in a moment.")
                       .arg(QDir::toNativeSeparators(folder)),
                   ErrorKind::Busy);
}

Result<> cannotCreate(const QString& lockPath, const QString& reason)
{
    return failure(QStringLiteral("Cannot create the lock file %1: %2")
                       .arg(QDir::toNativeSeparators(lockPath), reason));
}

} // namespace lockfile

} // namespace store
