#pragma once

#include <optional>

#include <QStringView>
#include <QtGlobal>

namespace eibi {

// The weekday mask (Sunday 2, Monday 4 .. Saturday 128) of an EiBi days field:
// empty for every day; day names "Mo".."Su" alone, run together ("SaSu"), in
// ranges that may wrap the week ("We-Mo") and in lists ("Tu,Fr", "Mo-We,Sa");
// digits with 1 for Monday .. 7 for Sunday ("1245"). nullopt for every other
// form ("irr", "alt", "1.Sa", "15Sep", ...).
std::optional<quint8> daysMask(QStringView text);

// The mask of the days that follow the given ones (Saturday is followed by Sunday).
quint8 followingDays(quint8 mask);

} // namespace eibi
