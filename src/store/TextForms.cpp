#include "TextForms.h"

#include "OleDate.h"

namespace store {

namespace {

// Length of the text before the first run of two blanks; a field with no such
// run loses its one trailing blank, if any.
qsizetype cutLength(const char* field, qsizetype width)
{
    for (qsizetype i = 0; i + 1 < width; ++i) {
        if (field[i] == ' ' && field[i + 1] == ' ')
            return i;
    }
    if (width > 0 && field[width - 1] == ' ')
        return width - 1;
    return width;
}

} // namespace

QString cutAtDoubleSpace(const char* field, qsizetype width)
{
    return cp1252::decode(field, cutLength(field, width));
}

QByteArray cutAtDoubleSpaceBytes(const char* field, qsizetype width)
{
    return QByteArray(field, cutLength(field, width));
}

QString daysText(quint8 mask)
{
    static const char Letters[] = "SMTWTFS";
    QString text(7, QLatin1Char('-'));
    for (int day = 0; day < 7; ++day) {
        if (mask & (2 << day))
            text[day] = QLatin1Char(Letters[day]);
    }
    return text;
}

QString timeText(double time)
{
    const auto seconds = ole::secondsOfDay(time);
    if (!seconds)
        return QStringLiteral("??:??");
    const int hours = *seconds / 3600;
    const int minutes = (*seconds / 60) % 60;
    const QChar text[5] = {QChar(u'0' + hours / 10), QChar(u'0' + hours % 10), QChar(u':'),
                           QChar(u'0' + minutes / 10), QChar(u'0' + minutes % 10)};
    return QString(text, 5);
}

QString frequencyText(qint16 freq)
{
    return QString::number(freq);
}

QString frequencySeparator(qint16 freq, const QString& wide)
{
    return freq > 9999 ? wide.left(wide.size() - 1) : wide;
}

} // namespace store
