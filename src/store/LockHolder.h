#pragma once

#include <QByteArray>
#include <QString>

#include "Result.h"

// What the writer lock's file says of its holder, and the messages that name
// it: shared by the lock of each system.
namespace store::lockfile {

// Who holds a lock, as its file says: "pid\nhost\nprogram\n" (a lock of an
// earlier version names no program: it was the program).
struct Holder
{
    qint64 pid = 0;
    QString host;
    QString program;
};

Holder holderIn(const QByteArray& contents);
// The text this process writes into a lock it took.
QByteArray ownContents();
// Whether the holder runs on this computer (or the file names no host).
bool onThisHost(const Holder& holder);

// The refusal while `holder` holds the lock of `folder`.
Result<> busy(const QString& folder, const QString& lockPath, const Holder& holder);
Result<> cannotCreate(const QString& lockPath, const QString& reason);

// How long a lock that another writer is taking this moment (its file locked
// and still empty) is waited for: TakingWaits times TakingWaitMs.
inline constexpr int TakingWaits = 100;
inline constexpr unsigned long TakingWaitMs = 10;
// The refusal when it is still being taken after that.
Result<> beingTaken(const QString& folder);

} // namespace store::lockfile
