#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <QtGlobal>

#include "store/ScheduleRecord.h"

namespace query {

// The Station field, as stored: 52 bytes, filling blanks included.
using StationKey = std::array<char, store::ScheduleRecord::StationWidth>;

// The distinct Station fields met in a scan, numbered in the order they were
// first met. An open-addressing table over the raw bytes: a lookup hashes the
// field in place and compares bytes, with no text decoded and no node made.
class StationTable
{
public:
    struct Found
    {
        std::size_t number; // the field's place in keys()
        bool added;         // met for the first time
    };

    // The number of the Station field whose bytes begin at `field`.
    Found insert(const char* field);

    // The fields, in the order they were first met.
    const std::vector<StationKey>& keys() const { return m_keys; }

private:
    // A slot holds the key's number + 1 (0 for an empty slot) in its low 32
    // bits and the high 32 bits of the key's hash above them.
    qsizetype slotOf(const char* field, quint64 hash) const;
    void grow();

    std::vector<StationKey> m_keys;
    std::vector<quint64> m_slots;
};

} // namespace query
