#include "EibiDays.h"

#include <QList>

#include "store/ScheduleRecord.h"

namespace eibi {

namespace {

// Weekday of a two-letter day name, Sunday 1 .. Saturday 7; 0 for none.
int weekdayOfName(QStringView name)
{
    static const char16_t* const names[] = {u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"};
    for (int i = 0; i < 7; ++i) {
        if (name == QStringView(names[i]))
            return i + 1;
    }
    return 0;
}

std::optional<quint8> digitMask(QStringView text)
{
    quint8 mask = 0;
    for (const QChar c : text) {
        if (c < u'1' || c > u'7')
            return std::nullopt;
        mask |= store::dayBit(c.digitValue() % 7 + 1); // 1 Monday .. 6 Saturday, 7 Sunday
    }
    return mask;
}

// One item of a list: a range "We-Mo" or day names run together "SaSu".
std::optional<quint8> itemMask(QStringView item)
{
    if (item.size() == 5 && item.at(2) == u'-') {
        const int from = weekdayOfName(item.first(2));
        const int to = weekdayOfName(item.last(2));
        if (from == 0 || to == 0)
            return std::nullopt;
        quint8 mask = store::dayBit(from);
        for (int day = from; day != to; day = day % 7 + 1)
            mask |= store::dayBit(day % 7 + 1);
        return mask;
    }
    if (item.isEmpty() || item.size() % 2 != 0)
        return std::nullopt;
    quint8 mask = 0;
    for (qsizetype i = 0; i < item.size(); i += 2) {
        const int day = weekdayOfName(item.sliced(i, 2));
        if (day == 0)
            return std::nullopt;
        mask |= store::dayBit(day);
    }
    return mask;
}

} // namespace

std::optional<quint8> daysMask(QStringView text)
{
    if (text.isEmpty())
        return store::AllDays;
    if (text.at(0).isDigit())
        return digitMask(text);
    quint8 mask = 0;
    for (const QStringView item : text.split(u',')) {
        const std::optional<quint8> part = itemMask(item);
        if (!part)
            return std::nullopt;
        mask |= *part;
    }
    return mask;
}

quint8 followingDays(quint8 mask)
{
    // Sunday..Friday move up one bit; Saturday (bit 7) becomes Sunday (bit 1).
    return static_cast<quint8>(((mask & 0x7E) << 1) | ((mask & 0x80) >> 6));
}

} // namespace eibi
