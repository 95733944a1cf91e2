#pragma once

#include <cstring>
#include <optional>

#include <QDate>
#include <QString>
#include <QtEndian>

#include "store/OleDate.h"
#include "store/ScheduleRecord.h"

namespace query {

using store::ScheduleRecord;

// The numbers of a record, its texts left out: all that the record tests look
// at. A scan reads them straight from a record's bytes, so that only the
// records a list keeps are decoded whole.
struct RecordNumbers
{
    double STime = 0;
    double ETime = 0;
    double SDate = 0;
    double EDate = 0;
    quint8 Days = 0;
    quint8 Langue = 0;
    qint16 Freq = 0;

    RecordNumbers() = default;
    // A decoded record's numbers (implicit: every test takes a record too).
    RecordNumbers(const ScheduleRecord& record) // NOLINT(google-explicit-constructor)
        : STime(record.STime), ETime(record.ETime), SDate(record.SDate), EDate(record.EDate),
          Days(record.Days), Langue(record.Langue), Freq(record.Freq)
    {
    }
    // The numbers of a record's stored bytes (ScheduleRecord::Size of them).
    static RecordNumbers ofBytes(const char* bytes)
    {
        RecordNumbers numbers;
        numbers.STime = numberAt(bytes, ScheduleRecord::STimeOffset);
        numbers.ETime = numberAt(bytes, ScheduleRecord::ETimeOffset);
        numbers.SDate = numberAt(bytes, ScheduleRecord::SDateOffset);
        numbers.EDate = numberAt(bytes, ScheduleRecord::EDateOffset);
        numbers.Days = static_cast<quint8>(bytes[ScheduleRecord::DaysOffset]);
        numbers.Langue = static_cast<quint8>(bytes[ScheduleRecord::LangueOffset]);
        numbers.Freq = qFromLittleEndian<qint16>(bytes + ScheduleRecord::FreqOffset);
        return numbers;
    }

private:
    static double numberAt(const char* bytes, int offset)
    {
        const quint64 bits = qFromLittleEndian<quint64>(bytes + offset);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

// Validity: SDate on or before `day` and EDate on or after it, both included.
inline bool isValidOn(const RecordNumbers& record, qint64 day)
{
    const auto first = store::ole::fastDayNumber(record.SDate);
    const auto last = store::ole::fastDayNumber(record.EDate);
    return first && last && *first <= day && *last >= day;
}

// ---- Main window ------------------------------------------------------------

// What the on-air test compares a record against.
struct OnAirQuery
{
    int languageIndex = 0; // 0 "Toutes", 1 "Français" (code 0), 2 "Anglais" (code 1)
    int weekday = 1;       // of the local date, Sunday 1 .. Saturday 7
    qint64 today = 0;      // day number of the local date
    int utcSeconds = 0;    // the time box, seconds of the day

    static OnAirQuery make(int languageIndex, QDate today, int utcSeconds);
};

// Most records hold times of day in [0, 0.99) and whole day numbers. For them
// the tests compare the stored numbers themselves, with no jump that depends
// on the record: a time rounds to at most n seconds exactly when it is below
// n + 0.5 seconds (halves round up), and a whole day number compares as itself.
inline bool hasPlainNumbers(const RecordNumbers& record)
{
    const auto isTimeOfDay = [](double value) { return (value >= 0.0) & (value < 0.99); };
    const auto isWholeDay = [](double value) {
        return value >= 1.0 && value <= 2958465.0 &&
               static_cast<double>(static_cast<qint64>(value)) == value;
    };
    return (isTimeOfDay(record.STime) & isTimeOfDay(record.ETime)) && isWholeDay(record.SDate) &&
           isWholeDay(record.EDate);
}
inline bool isPlainValidOn(const RecordNumbers& record, qint64 day)
{
    const auto value = static_cast<double>(day);
    return (record.SDate <= value) & (record.EDate >= value);
}

// The test through the general conversions of times and dates.
bool isOnAirAnyValues(const RecordNumbers& record, const OnAirQuery& query);

inline bool isOnAir(const RecordNumbers& record, const OnAirQuery& query)
{
    if (!hasPlainNumbers(record))
        return isOnAirAnyValues(record, query);
    const double at = query.utcSeconds + 0.5;
    return ((query.languageIndex == 0) | (query.languageIndex == record.Langue + 1)) &
           ((record.Days & store::dayBit(query.weekday)) != 0) &
           (record.STime * store::ole::SecondsPerDay < at) &
           (record.ETime * store::ole::SecondsPerDay >= at) & isPlainValidOn(record, query.today);
}

// Zone (32), separator, frequency, two blanks, start "-" end.
QString frequencyLine(const ScheduleRecord& record);

// ---- Frequency search ---------------------------------------------------------

// `freq` is the box read as an exact number; a fraction or a value outside the
// field's range matches nothing.
inline bool matchesFrequency(const RecordNumbers& record, double freq, qint64 today)
{
    return freq == static_cast<double>(record.Freq) && isValidOn(record, today);
}

// Station (52) " at " start " - " end " " days " " zone (32).
QString frequencyResultLine(const ScheduleRecord& record);

// ---- Station search -----------------------------------------------------------

// The hours a record lights: from the start hour to the end hour, less one when
// the end is on a full hour. nullopt when that range is empty (crossing
// midnight, ending at 00:00, no time).
struct HourRange
{
    int first = 0;
    int last = 0;
};
std::optional<HourRange> hourRange(const RecordNumbers& record);

// Valid today, STime at or before h:59 and ETime at or after h:01.
bool isOnInHourAnyValues(const RecordNumbers& record, int hour, qint64 today);

inline bool isOnInHour(const RecordNumbers& record, int hour, qint64 today)
{
    if (!hasPlainNumbers(record))
        return isOnInHourAnyValues(record, hour, today);
    const double startsBy = hour * 3600 + 59 * 60 + 0.5; // rounds to h:59 at the latest
    const double endsFrom = hour * 3600 + 60 - 0.5;      // rounds to h:01 at the earliest
    return (record.STime * store::ole::SecondsPerDay < startsBy) &
           (record.ETime * store::ole::SecondsPerDay >= endsFrom) & isPlainValidOn(record, today);
}

// start " - " end " " days separator freq " kHz " programme (52).
QString hourLine(const ScheduleRecord& record);

} // namespace query
