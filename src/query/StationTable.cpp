/*
 * Keeps each distinct 52-byte Station field once, numbered by first appearance, in an
 * open-addressing table of 64-bit slots. insert hashes the raw bytes, probes linearly through
 * slotOf, and either returns the stored number or copies the field into the key list and fills the
 * slot. grow doubles the slots and reinserts every key.
 */
#include "StationTable.h"

#include <cstring>

namespace query {

namespace {

constexpr std::size_t Width = store::ScheduleRecord::StationWidth;
// The hash reads six 8-byte words (bytes 0 to 47) and a 4-byte tail (48 to 51), exactly 52 bytes.
static_assert(Width == 52, "the hash reads six words and a half");

quint64 wordAt(const char* bytes)
{
    quint64 word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Mixes the field's bytes a word at a time (multiply and fold, as the fast
// general-purpose hashes do); every byte counts.
quint64 hashOf(const char* field)
{
    constexpr quint64 Multiplier = 0x9E3779B97F4A7C15ULL;
    quint32 tail;
    std::memcpy(&tail, field + 48, sizeof tail);
    quint64 hash = tail;
    for (std::size_t at = 0; at < 48; at += 8) {
        hash = (hash ^ wordAt(field + at)) * Multiplier;
        hash ^= hash >> 29;
    }
    return hash * Multiplier;
}

quint32 tagOf(quint64 hash)
{
    return static_cast<quint32>(hash >> 32);
}

} // namespace

qsizetype StationTable::slotOf(const char* field, quint64 hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    // Linear probing; the loop always ends because insert keeps the table at most half full, so an
    // empty slot exists.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const quint64 slot = m_slots[at];
        if (slot == 0)
            return static_cast<qsizetype>(at);
        const std::size_t number = static_cast<quint32>(slot) - 1;
        if (static_cast<quint32>(slot >> 32) == tagOf(hash) &&
            std::memcmp(m_keys[number].data(), field, Width) == 0)
            return static_cast<qsizetype>(at);
    }
}

StationTable::Found StationTable::insert(const char* field)
{
    // Example: with 32 keys and 64 slots, 2 * 33 = 66 > 64, so the slots grow to 128; an empty
    // table grows to 64 first.
    if (2 * (m_keys.size() + 1) > m_slots.size())
        grow(); // at most half full: short probes
    const quint64 hash = hashOf(field);
    quint64& slot = m_slots[static_cast<std::size_t>(slotOf(field, hash))];
    if (slot != 0)
        return {static_cast<quint32>(slot) - 1, false};
    StationKey& key = m_keys.emplace_back();
    std::memcpy(key.data(), field, Width);
    // After emplace_back the size is the new key's number + 1, as the slot format wants.
    slot = (quint64{tagOf(hash)} << 32) | m_keys.size();
    return {m_keys.size() - 1, true};
}

void StationTable::grow()
{
    m_slots.assign(std::max<std::size_t>(64, 2 * m_slots.size()), 0);
    for (std::size_t number = 0; number < m_keys.size(); ++number) {
        const char* field = m_keys[number].data();
        const quint64 hash = hashOf(field);
        m_slots[static_cast<std::size_t>(slotOf(field, hash))] =
            (quint64{tagOf(hash)} << 32) | (number + 1);
    }
}

} // namespace query
