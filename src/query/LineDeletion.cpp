/*
 * Maps a batch of line deletions, each numbered as left by the ones before it, back to the record
 * numbers the file had before the batch.
 */
#include "LineDeletion.h"

#include <algorithm>

namespace query {

std::set<qint32> recordsDeletedByLines(const std::vector<qint32>& lineNumbers, qint32 count)
{
    std::vector<qint32> numbers = lineNumbers;
    std::vector<qint32> removed; // original numbers, ascending
    qint32 remaining = count;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const qint32 deleted = numbers[i];
        if (deleted < 1 || deleted > remaining)
            continue; // rewrites the file unchanged
        // The deleted record's number before any deletion of this batch.
        qint32 original = deleted;
        for (const qint32 r : removed) {
            if (r <= original)
                ++original;
            else
                break;
        }
        removed.insert(std::upper_bound(removed.begin(), removed.end(), original), original);
        --remaining;
        for (std::size_t j = i + 1; j < numbers.size(); ++j) {
            if (numbers[j] > deleted)
                --numbers[j];
        }
    }
    return {removed.begin(), removed.end()};
}

} // namespace query
