#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include <QString>

#include "store/Cp1252.h"
#include "store/TextForms.h"

namespace query {

// Builds one list line in a single buffer: each piece is written in place, so a
// line costs one allocation however many pieces it has.
class LineWriter
{
public:
    explicit LineWriter(qsizetype capacity)
        : m_text(capacity, Qt::Uninitialized), m_at(m_text.data())
    {
    }

    LineWriter& text(QLatin1StringView piece)
    {
        for (const char c : piece)
            *m_at++ = QLatin1Char(c);
        return *this;
    }
    LineWriter& text(const QString& piece)
    {
        std::copy(piece.cbegin(), piece.cend(), m_at);
        m_at += piece.size();
        return *this;
    }
    // A fixed-width field, filling included.
    template <std::size_t N> LineWriter& field(const std::array<char, N>& bytes)
    {
        store::cp1252::decodeInto(bytes.data(), static_cast<qsizetype>(N), m_at);
        m_at += N;
        return *this;
    }
    LineWriter& time(double value)
    {
        store::writeTimeText(value, m_at);
        m_at += 5;
        return *this;
    }
    LineWriter& days(quint8 mask)
    {
        store::writeDaysText(mask, m_at);
        m_at += 7;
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
        if (freq < 0)
            *m_at++ = QLatin1Char('-');
        while (count > 0)
            *m_at++ = QLatin1Char(digits[--count]);
        return *this;
    }

    QString finish()
    {
        m_text.truncate(m_at - m_text.constData());
        return std::move(m_text);
    }

private:
    QString m_text;
    QChar* m_at;
};

} // namespace query
