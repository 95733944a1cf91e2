#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include <QtEndian>
#include <QtGlobal>

namespace store {

// One broadcast schedule exactly as it stands in the data file: 172 bytes,
// fields back to back, numbers little-endian, texts Windows-1252 filled with blanks.
struct ScheduleRecord
{
    static constexpr int Size = 172;
    static constexpr int StationWidth = 52;
    static constexpr int ProgNameWidth = 52;
    static constexpr int ZoneWidth = 32;

    // Byte offsets of the fields within a record.
    static constexpr int StationOffset = 0;
    static constexpr int STimeOffset = 52;
    static constexpr int ETimeOffset = 60;
    static constexpr int SDateOffset = 68;
    static constexpr int EDateOffset = 76;
    static constexpr int DaysOffset = 84;
    static constexpr int LangueOffset = 85;
    static constexpr int FreqOffset = 86;
    static constexpr int ProgNameOffset = 88;
    static constexpr int ZoneOffset = 140;

    std::array<char, StationWidth> Station{};
    double STime = 0;
    double ETime = 0;
    double SDate = 0;
    double EDate = 0;
    quint8 Days = 0;
    quint8 Langue = 0;
    qint16 Freq = 0;
    std::array<char, ProgNameWidth> ProgName{};
    std::array<char, ZoneWidth> Zone{};

    // A record with every text field all blanks and every number 0.
    static ScheduleRecord blank();

    // Decodes the 172 bytes at `bytes`.
    static ScheduleRecord fromBytes(const char* bytes);
    // The number stored at `offset` of a record's bytes (little-endian).
    static double numberAt(const char* bytes, int offset)
    {
        const quint64 bits = qFromLittleEndian<quint64>(bytes + offset);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Encodes the record into the 172 bytes at `bytes`.
    void toBytes(char* bytes) const;

    bool operator==(const ScheduleRecord& other) const;
};

// The Days field holds one bit per weekday: bit 1 Sunday .. bit 7 Saturday
// (weekday Sunday 1 .. Saturday 7, as the queries count); bit 0 is unused.
constexpr quint8 dayBit(int weekday)
{
    return static_cast<quint8>(1u << weekday);
}
// Every weekday's bit.
constexpr quint8 AllDays = 0xFE;
// The day letters of the days text, Sunday first: "SMTWTFS".
inline constexpr char DayLetters[] = "SMTWTFS";

// The highest frequency a record takes, in kHz.
constexpr int HighestFrequency = 30000;

// Stores `text` (already Windows-1252 bytes) left-aligned into `field`, cut to
// its width or filled up with blanks.
template <std::size_t N> void setFixedText(std::array<char, N>& field, const QByteArray& text);

} // namespace store

#include <QByteArray>

namespace store {

template <std::size_t N> void setFixedText(std::array<char, N>& field, const QByteArray& text)
{
    const std::size_t n = std::min<std::size_t>(N, static_cast<std::size_t>(text.size()));
    std::copy_n(text.constData(), n, field.begin());
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}

} // namespace store
