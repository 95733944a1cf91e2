#pragma once

#include <bit>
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
        numbers.STime = ScheduleRecord::numberAt(bytes, ScheduleRecord::STimeOffset);
        numbers.ETime = ScheduleRecord::numberAt(bytes, ScheduleRecord::ETimeOffset);
        numbers.SDate = ScheduleRecord::numberAt(bytes, ScheduleRecord::SDateOffset);
        numbers.EDate = ScheduleRecord::numberAt(bytes, ScheduleRecord::EDateOffset);
        numbers.Days = static_cast<quint8>(bytes[ScheduleRecord::DaysOffset]);
        numbers.Langue = static_cast<quint8>(bytes[ScheduleRecord::LangueOffset]);
        numbers.Freq = qFromLittleEndian<qint16>(bytes + ScheduleRecord::FreqOffset);
        return numbers;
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

// Most records hold times of day in [0, 0.99) and day numbers from 1 to
// 2958465 (31/12/9999). For them the tests compare the raw bits of the stored
// numbers against bounds worked out once per query, with no conversion and no
// jump that depends on the record: a positive double orders as its bits do,
// and the time or day that a number rounds to passes a test exactly when the
// number lies on one side of a bound (see PlainBounds::make). A sign or a NaN
// gives bits above every plain range; -0 is left to the general conversions.
constexpr quint64 bitsOf(double value)
{
    return std::bit_cast<quint64>(value);
}
inline bool hasPlainNumbers(const RecordNumbers& record)
{
    const auto isTimeOfDay = [](double value) { return bitsOf(value) < bitsOf(0.99); };
    const auto isDay = [](double value) {
        return bitsOf(value) - bitsOf(1.0) <= bitsOf(2958465.0) - bitsOf(1.0);
    };
    return isTimeOfDay(record.STime) & isTimeOfDay(record.ETime) & isDay(record.SDate) &
           isDay(record.EDate);
}

// The bounds of a query, on the bits of plain numbers.
struct PlainBounds
{
    quint64 startBelow = 0;    // STime below: starts by the asked second
    quint64 endFrom = 0;       // ETime at least: ends after the asked second
    quint64 firstDayBelow = 0; // SDate below: valid from the asked day at the latest
    quint64 lastDayFrom = 0;   // EDate at least: valid until the asked day at least

    // For a start rounding to at most `latestStart` seconds, an end rounding to
    // at least `earliestEnd` seconds, and validity on `day`.
    static PlainBounds make(int latestStart, int earliestEnd, qint64 day);

    bool admit(const RecordNumbers& record) const
    {
        return (bitsOf(record.STime) < startBelow) & (bitsOf(record.ETime) >= endFrom) &
               (bitsOf(record.SDate) < firstDayBelow) & (bitsOf(record.EDate) >= lastDayFrom);
    }
};

// What the on-air test compares a record against.
struct OnAirQuery
{
    int languageIndex = 0; // 0 "Toutes", 1 "Français" (code 0), 2 "Anglais" (code 1)
    int weekday = 1;       // of the local date, Sunday 1 .. Saturday 7
    qint64 today = 0;      // day number of the local date
    int utcSeconds = 0;    // the time box, seconds of the day
    PlainBounds bounds;    // the same, for plain numbers

    static OnAirQuery make(int languageIndex, QDate today, int utcSeconds);
};

// The test through the general conversions of times and dates.
bool isOnAirAnyValues(const RecordNumbers& record, const OnAirQuery& query);

inline bool isOnAir(const RecordNumbers& record, const OnAirQuery& query)
{
    if (!hasPlainNumbers(record))
        return isOnAirAnyValues(record, query);
    return ((query.languageIndex == 0) | (query.languageIndex == record.Langue + 1)) &
           ((record.Days & store::dayBit(query.weekday)) != 0) & query.bounds.admit(record);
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
struct HourQuery
{
    int hour = 0;
    qint64 today = 0;
    PlainBounds bounds;

    static HourQuery make(int hour, qint64 today);
};
bool isOnInHourAnyValues(const RecordNumbers& record, int hour, qint64 today);

inline bool isOnInHour(const RecordNumbers& record, const HourQuery& query)
{
    if (!hasPlainNumbers(record))
        return isOnInHourAnyValues(record, query.hour, query.today);
    return query.bounds.admit(record);
}

// start " - " end " " days separator freq " kHz " programme (52).
QString hourLine(const ScheduleRecord& record);

} // namespace query
