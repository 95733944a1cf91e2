/*
 * Converts between Windows-1252 bytes and UTF-16 text. Bytes below 0x80 and from 0xA0 up are their
 * own code points, and the 32 bytes 0x80..0x9F go through one table. Encoding searches that table
 * backwards, so a decoded text encodes to the same bytes. Anything without a byte becomes one "?".
 */
#include "Cp1252.h"

#include <array>

namespace store::cp1252 {

namespace {

// 0x80..0x9F; the undefined bytes map to the C1 control of the same value.
constexpr std::array<char16_t, 32> HighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of one UTF-16 code unit, or -1 when Windows-1252 has none.
int byteOf(char16_t unit)
{
    // Outside 0x80..0x9F the Latin-1 code unit equals its byte.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    // The index found in the table is the byte's offset from 0x80.
    for (int i = 0; i < 32; ++i) {
        if (HighTable[static_cast<std::size_t>(i)] == unit)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

void decodeInto(const char* bytes, qsizetype size, QChar* out)
{
    // ORing every byte leaves the high bit set exactly when some byte is 0x80 or above; "AB" gives
    // 0x41|0x42 = 0x43, so it takes the plain copy.
    unsigned char all = 0; // most fields are ASCII, which decodes as itself
    for (qsizetype i = 0; i < size; ++i)
        all |= static_cast<unsigned char>(bytes[i]);
    if (all < 0x80) {
        for (qsizetype i = 0; i < size; ++i)
            out[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i])));
        return;
    }
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out[i] = (byte >= 0x80 && byte < 0xA0) ? QChar(HighTable[byte - 0x80]) : QChar(byte);
    }
}

QString decode(const char* bytes, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    decodeInto(bytes, size, text.data());
    return text;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A whole surrogate pair is one character and gives one "?". A lone surrogate falls
        // through to byteOf, gets -1, and also becomes "?".
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // one character, one "?"
            bytes.append('?');
            continue;
        }
        const int byte = byteOf(unit);
        bytes.append(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return bytes;
}

bool canEncode(QStringView text)
{
    // This checks single code units, so any surrogate (paired or not) makes the answer false.
    for (const QChar c : text) {
        if (byteOf(c.unicode()) < 0)
            return false;
    }
    return true;
}

} // namespace store::cp1252
