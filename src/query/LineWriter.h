#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include <QString>

#include "store/Cp1252.h"
#include "store/TextForms.h"

namespace query {

// Builds one list line in a single buffer: each piece is written in place, so a
// line costs one allocation however many pieces it has when `capacity` holds it.
// Every piece asks for its room first, and the buffer grows when the pieces are
// longer than `capacity` (a locale's long date form): no piece writes past it.
class LineWriter
{
public:
    explicit LineWriter(qsizetype capacity) : m_text(capacity, Qt::Uninitialized) {}

    LineWriter& text(QLatin1StringView piece)
    {
        QChar* at = room(piece.size());
        for (const char c : piece)
            *at++ = QLatin1Char(c);
        return *this;
    }
    LineWriter& text(const QString& piece)
    {
        std::copy(piece.cbegin(), piece.cend(), room(piece.size()));
        return *this;
    }
    // A fixed-width field, filling included.
    template <std::size_t N> LineWriter& field(const std::array<char, N>& bytes)
    {
        constexpr auto width = static_cast<qsizetype>(N);
        store::cp1252::decodeInto(bytes.data(), width, room(width));
        return *this;
    }
    LineWriter& time(double value)
    {
        store::writeTimeText(value, room(5));
        return *this;
    }
    LineWriter& days(quint8 mask)
    {
        store::writeDaysText(mask, room(7));
        return *this;
    }
    // The frequency with its separator: `wide` up to 9999, one blank less from 10000.
    LineWriter& frequency(qint16 freq, QLatin1StringView wide)
    {
        text(freq > 9999 ? wide.chopped(1) : wide);
        char digits[8];
        int count = 0;
        int value = freq < 0 ? -freq : freq;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        QChar* at = room(count + (freq < 0 ? 1 : 0));
        if (freq < 0)
            *at++ = QLatin1Char('-');
        while (count > 0)
            *at++ = QLatin1Char(digits[--count]);
        return *this;
    }

    QString finish()
    {
        m_text.truncate(m_used);
        return std::move(m_text);
    }

private:
    // The next `count` places of the line, the buffer grown first when they do
    // not fit.
    QChar* room(qsizetype count)
    {
        if (m_text.size() - m_used < count)
            m_text.resize(std::max(2 * m_text.size(), m_used + count));
        QChar* at = m_text.data() + m_used;
        m_used += count;
        return at;
    }

    QString m_text;
    qsizetype m_used = 0;
};

} // namespace query
