#pragma once

#include <functional>
#include <utility>

namespace store {

// Steps of the writes at which a test seam may stop or fail the operation.
enum class WriteStep
{
    AppendWrite, // before the new records are written
    AppendFlush, // after the write, before the flush to disk
    TempWrite,   // before the records of a rewrite go to "~KV.tmp"
    TempFlush,   // after that write, before its flush
    Rename,      // before "~KV.tmp" replaces the data file
    FolderFlush, // after the rename, before the folder is flushed
    ScanRead,    // before each block of a scan is read (Fail: a read error)
    RecordRead,  // before one record is read by its number (Fail: a read error)
};

// What the seam tells the operation to do at a step.
enum class StepAction
{
    Continue,
    Fail,         // the step fails as a file-system error would
    Crash,        // the process "dies": the operation stops at once, no clean-up
    CrashHalfway, // as Crash, after writing only part of what the step writes
};

// Asked by the record file at each step of each write and before each block
// of a scan. This one lets every step go on; tests hand in one that stops or
// fails a step.
class WriteSeam
{
public:
    virtual ~WriteSeam() = default;
    virtual StepAction at(WriteStep) { return StepAction::Continue; }
};

// A seam that asks a function.
class StepHook final : public WriteSeam
{
public:
    explicit StepHook(std::function<StepAction(WriteStep)> hook) : m_hook(std::move(hook)) {}
    StepAction at(WriteStep step) override { return m_hook(step); }

private:
    std::function<StepAction(WriteStep)> m_hook;
};

} // namespace store
