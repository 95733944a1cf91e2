/*
 * Converts a ScheduleRecord to and from its 172-byte stored form, with each field at the fixed
 * offset the header gives it and each number little-endian. fromBytes and toBytes mirror each
 * other field by field, and equality compares the two encoded forms.
 */
#include "ScheduleRecord.h"

#include <cstring>

#include <QtEndian>

namespace store {

namespace {

void writeDouble(char* at, double value)
{
    // The double's bit pattern is copied into an integer, so the byte order can be set to
    // little-endian whatever the host's order.
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, at);
}

} // namespace

ScheduleRecord ScheduleRecord::blank()
{
    // The numbers keep their default 0; only the three text fields need filling.
    ScheduleRecord record;
    record.Station.fill(' ');
    record.ProgName.fill(' ');
    record.Zone.fill(' ');
    return record;
}

ScheduleRecord ScheduleRecord::fromBytes(const char* bytes)
{
    ScheduleRecord record;
    std::memcpy(record.Station.data(), bytes + StationOffset, StationWidth);
    record.STime = numberAt(bytes, STimeOffset);
    record.ETime = numberAt(bytes, ETimeOffset);
    record.SDate = numberAt(bytes, SDateOffset);
    record.EDate = numberAt(bytes, EDateOffset);
    // Days and Langue are single raw bytes, and Freq is a 16-bit little-endian value at offset 86.
    record.Days = static_cast<quint8>(bytes[DaysOffset]);
    record.Langue = static_cast<quint8>(bytes[LangueOffset]);
    record.Freq = qFromLittleEndian<qint16>(bytes + FreqOffset);
    std::memcpy(record.ProgName.data(), bytes + ProgNameOffset, ProgNameWidth);
    std::memcpy(record.Zone.data(), bytes + ZoneOffset, ZoneWidth);
    return record;
}

void ScheduleRecord::toBytes(char* bytes) const
{
    std::memcpy(bytes + StationOffset, Station.data(), StationWidth);
    writeDouble(bytes + STimeOffset, STime);
    writeDouble(bytes + ETimeOffset, ETime);
    writeDouble(bytes + SDateOffset, SDate);
    writeDouble(bytes + EDateOffset, EDate);
    bytes[DaysOffset] = static_cast<char>(Days);
    bytes[LangueOffset] = static_cast<char>(Langue);
    qToLittleEndian(Freq, bytes + FreqOffset);
    std::memcpy(bytes + ProgNameOffset, ProgName.data(), ProgNameWidth);
    std::memcpy(bytes + ZoneOffset, Zone.data(), ZoneWidth);
}

bool ScheduleRecord::operator==(const ScheduleRecord& other) const
{
    // Byte for byte, so that NaN values compare like any other bytes.
    char mine[Size];
    char theirs[Size];
    // Because the encoded bytes are compared, 0.0 and -0.0 count as different values.
    toBytes(mine);
    other.toBytes(theirs);
    return std::memcmp(mine, theirs, Size) == 0;
}

} // namespace store
