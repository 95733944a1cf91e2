#pragma once

// Runs the built kelvoran-cli (its path in KELVORAN_CLI_PATH, defined by the
// test's target) as a separate process, its settings kept in a folder of the
// test's own, and takes snapshots of a folder to show that a command changed no
// file it was not asked to change.

#include <functional>
#include <map>

#include <QDateTime>
#include <QEventLoop>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "support/TestSupport.h"

namespace testing {

struct CliResult
{
    bool crashed = false;
    int exitCode = -1;
    QString out;
    QString err;

    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// Starts kelvoran-cli: `home` receives the child's settings; `locale` is its LC_ALL.
inline void startCli(QProcess& process, const QStringList& arguments, const QString& home,
                     const QString& locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
#ifdef Q_OS_WIN
    // The file a Linux child keeps its settings in, instead of the registry.
    environment.insert(QStringLiteral("KELVORAN_SETTINGS"),
                       home + QStringLiteral("/config/Kelvoran/Kelvoran.conf"));
#endif
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KELVORAN_CLI_PATH), arguments);
}

// The result of a finished (or, after 30 s, killed) kelvoran-cli.
inline CliResult cliResult(QProcess& process, bool finished)
{
    CliResult result;
    if (!finished) {
        process.kill();
        process.waitForFinished();
        result.crashed = true;
        return result;
    }
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Runs kelvoran-cli and waits, blocking this thread. `prepare`, when given,
// sets the process up before it starts (its output file, a child modifier).
inline CliResult runCli(const QStringList& arguments, const QString& home,
                        const QString& locale = QStringLiteral("fr_FR.UTF-8"),
                        const std::function<void(QProcess&)>& prepare = {})
{
    QProcess process;
    if (prepare)
        prepare(process);
    startCli(process, arguments, home, locale);
    return cliResult(process, process.waitForFinished(30000));
}

// Runs kelvoran-cli while this thread's event loop goes on (for servers of
// the test that the child talks to).
inline CliResult runCliServing(const QStringList& arguments, const QString& home,
                               const QString& locale = QStringLiteral("fr_FR.UTF-8"))
{
    QProcess process;
    startCli(process, arguments, home, locale);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    return cliResult(process, process.state() == QProcess::NotRunning);
}

// What a folder holds: each entry's kind, bytes and modification time.
struct Entry
{
    bool isDir = false;
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const Entry& other) const
    {
        return isDir == other.isDir && bytes == other.bytes && modified == other.modified;
    }
};
using Snapshot = std::map<QString, Entry>;

inline Snapshot snapshot(const QString& folder)
{
    Snapshot entries;
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : infos) {
        Entry entry;
        entry.isDir = info.isDir();
        if (!entry.isDir)
            entry.bytes = testing::readBytes(info.filePath());
        entry.modified = info.lastModified();
        entries[info.fileName()] = entry;
    }
    return entries;
}

// The names whose entries differ between two snapshots (added, removed, changed).
inline QStringList changedNames(const Snapshot& before, const Snapshot& after)
{
    QStringList names;
    for (const auto& [name, entry] : before) {
        const auto found = after.find(name);
        if (found == after.end() || !(found->second == entry))
            names.append(name);
    }
    for (const auto& [name, entry] : after) {
        if (!before.count(name))
            names.append(name);
    }
    return names;
}

} // namespace testing
