#pragma once

#include <set>
#include <vector>

#include <QtGlobal>

namespace query {

// The records (as numbered before any deletion) that deleting the lines
// carrying `lineNumbers`, one by one in that order with the numbers above
// each deleted record lowered by one after it, removes from `count` records.
std::set<qint32> recordsDeletedByLines(const std::vector<qint32>& lineNumbers, qint32 count);

} // namespace query
