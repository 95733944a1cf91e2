#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace store::cp1252 {

// Decodes Windows-1252 bytes. The five undefined bytes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become U+0081.. so that encoding gives them back unchanged.
QString decode(const char* bytes, qsizetype size);
// The same into `out`, which has room for `size` characters.
void decodeInto(const char* bytes, qsizetype size, QChar* out);
inline QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

// Encodes to Windows-1252; a character it cannot hold becomes "?".
QByteArray encode(QStringView text);

// True when every character of `text` has a Windows-1252 byte.
bool canEncode(QStringView text);

} // namespace store::cp1252
