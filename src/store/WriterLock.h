#pragma once

#include <memory>

#include <QString>

class QLockFile;

namespace store {

// One writer at a time on a data folder: the program holds this lock while it
// runs, and the command line's writes take it for their duration. A lock left
// by a process that died is taken over.
class WriterLock
{
public:
    explicit WriterLock(const QString& dataFolder);
    ~WriterLock();

    // False when another live process holds it.
    bool tryLock();
    void unlock();

    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace store
