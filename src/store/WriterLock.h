#pragma once

#include <QString>
#include <QtGlobal>

#include "Result.h"

namespace store {

// One writer at a time on a data file: the program holds this lock while it
// runs, and the command line's writes take it for their duration. The lock is
// the file "~KV.lock" in the data file's canonical folder, so every spelling
// of the folder (a trailing separator, a link) meets the same lock. The system
// releases it when its process ends, so a lock left by a crash is taken over.
class WriterLock
{
public:
    static const QString LockFileName; // "~KV.lock"

    WriterLock() = default; // for no folder yet: see setFolder()
    explicit WriterLock(const QString& dataFolder);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Takes the lock. A refusal is busy() when a running program holds it (its
    // process and, on a shared folder, its host are named); otherwise the
    // message names the lock file and why it cannot be made.
    Result<> tryLock();
    void unlock();
    bool isLocked() const { return m_handle >= 0; }
    // Points the lock at the data file of another folder; a lock held on
    // another folder is released first.
    void setFolder(const QString& dataFolder);

    QString lockFilePath() const { return m_path; }
    // Exchanges what the two locks point at and hold.
    void swap(WriterLock& other) noexcept;

private:
    QString m_folder;
    QString m_path;
    qintptr m_handle = -1; // the locked file's handle (a file number, or Windows' handle)
};

} // namespace store
