#pragma once

#include <array>
#include <cstddef>

#include <QString>

#include "Cp1252.h"

namespace store {

// The full text of a fixed-width field, filling blanks included.
template <std::size_t N> QString fullText(const std::array<char, N>& field)
{
    return cp1252::decode(field.data(), static_cast<qsizetype>(N));
}

// The field's text before its first run of two blanks; a field with no such run
// gives its text without its one trailing blank, if any.
QString cutAtDoubleSpace(const char* field, qsizetype width);
template <std::size_t N> QString cutAtDoubleSpace(const std::array<char, N>& field)
{
    return cutAtDoubleSpace(field.data(), static_cast<qsizetype>(N));
}
// The same cut as raw bytes (for comparisons without decoding).
QByteArray cutAtDoubleSpaceBytes(const char* field, qsizetype width);

// Seven characters, Sunday first: the day's letter when its bit is set, else "-".
QString daysText(quint8 mask);
// The same into `out`, which has room for 7 characters.
void writeDaysText(quint8 mask, QChar* out);

// "HH:mm" of a time value, 24-hour whatever the locale; "??:??" for no time.
// Seconds are dropped, never rounded.
QString timeText(double time);
// The same into `out`, which has room for 5 characters.
void writeTimeText(double time, QChar* out);

// The frequency in decimal, "-" in front of a negative number.
QString frequencyText(qint16 freq);

// The language code of a record: "fr" for 0, "en" for 1, else the number.
QString languageCode(quint8 langue);

// A text without its trailing blanks: a field's text as the station search
// shows it.
QString withoutTrailingBlanks(const QString& text);

// A count and its noun, in the plural unless the count is 1: "1 schedule",
// "0 schedules", "2 schedules".
QString countedNoun(qint64 count, const QString& noun);

// `text` ending a sentence: its full stop added, unless it ends in one already
// (a station's name may: "Radio Nova" gives "Radio Nova.", "Radio France Int."
// stays as it is).
QString endingSentence(const QString& text);

} // namespace store
