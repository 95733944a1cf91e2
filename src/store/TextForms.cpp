/*
 * Turns fixed-width record fields and raw values into display texts. Fields are cut at their first
 * double blank and decoded as CP1252. Day masks and times are written into caller-given buffers or
 * into fresh strings, and small helpers shape counts, language codes and sentences.
 */
#include "TextForms.h"

#include "OleDate.h"
#include "ScheduleRecord.h"

namespace store {

namespace {

// Length of the text before the first run of two blanks; a field with no such
// run loses its one trailing blank, if any.
qsizetype cutLength(const char* field, qsizetype width)
{
    // Width 6 "AB  CD" stops at i = 2 and gives "AB"; "ABCD E" has no pair of blanks and keeps all
    // 6; "ABCDE " drops its last blank and keeps 5.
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

void writeDaysText(quint8 mask, QChar* out)
{
    // Day index 0, Sunday, is tested with dayBit(1), so dayBit is numbered from 1.
    for (int day = 0; day < 7; ++day)
        out[day] = QLatin1Char((mask & dayBit(day + 1)) ? DayLetters[day] : '-');
}

QString daysText(quint8 mask)
{
    QString text(7, Qt::Uninitialized);
    writeDaysText(mask, text.data());
    return text;
}

void writeTimeText(double time, QChar* out)
{
    const auto seconds = ole::fastSecondsOfDay(time);
    if (!seconds) {
        for (int i = 0; i < 5; ++i)
            out[i] = QLatin1Char(i == 2 ? ':' : '?');
        return;
    }
    // For 49500 seconds: 49500 / 3600 = 13 and 49500 / 60 = 825, then 825 % 60 = 45, which gives
    // "13:45". The leftover seconds are lost to integer division.
    const int hours = *seconds / 3600;
    const int minutes = (*seconds / 60) % 60;
    out[0] = QChar(u'0' + hours / 10);
    out[1] = QChar(u'0' + hours % 10);
    out[2] = QChar(u':');
    out[3] = QChar(u'0' + minutes / 10);
    out[4] = QChar(u'0' + minutes % 10);
}

QString timeText(double time)
{
    QString text(5, Qt::Uninitialized);
    writeTimeText(time, text.data());
    return text;
}

QString frequencyText(qint16 freq)
{
    return QString::number(freq);
}

QString languageCode(quint8 langue)
{
    switch (langue) {
    case 0:
        return QStringLiteral("fr");
    case 1:
        return QStringLiteral("en");
    default:
        return QString::number(langue);
    }
}

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

QString countedNoun(qint64 count, const QString& noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun,
                                                    count == 1 ? QString() : QStringLiteral("s"));
}

QString endingSentence(const QString& text)
{
    return text.endsWith(u'.') ? text : text + u'.';
}

} // namespace store
