/*
 * Turns EiBi target-area codes into region names for a record's zone. A fixed table pairs each
 * published code with its published name. findArea looks a code up in that table, and shortName
 * drops the explanation in brackets. targetName either names a code of the table directly or joins
 * a direction entry such as "N.." with a region entry; any other code comes back unchanged.
 */
#include "TargetAreas.h"

namespace eibi {

namespace {

struct Area
{
    const char16_t* code;
    const char16_t* name; // as published
};

// The target-area codes published with the EiBi schedules.
constexpr Area areas[] = {
    {u"Af", u"Africa"},
    {u"Am", u"America(s)"},
    {u"As", u"Asia"},
    {u"C..", u"Central .."},
    {u"Car", u"Caribbean, Gulf of Mexico, Florida Waters"},
    {u"Cau", u"Caucasus"},
    {u"CIS", u"Commonwealth of Independent States (Former Soviet Union)"},
    {u"CNA", u"Central North America"},
    {u"E..", u"East .."},
    {u"ENA", u"Eastern North America"},
    {u"ENE", u"East-northeast"},
    {u"ESE", u"East-southeast"},
    {u"Eu", u"Europe (often including North Africa/Middle East)"},
    {u"FE", u"Far East"},
    {u"Glo", u"Global"},
    {u"In", u"Indian subcontinent"},
    {u"LAm", u"Latin America (=Central and South America)"},
    {u"ME", u"Middle East"},
    {u"N..", u"North .."},
    {u"NAO", u"North Atlantic Ocean"},
    {u"NE", u"Northeast"},
    {u"NNE", u"North-northeast"},
    {u"NNW", u"North-northwest"},
    {u"NW", u"Northwest"},
    {u"Oc", u"Oceania (Australia, New Zealand, Pacific Ocean)"},
    {u"S..", u"South .."},
    {u"SAO", u"South Atlantic Ocean"},
    {u"SE", u"Southeast"},
    {u"SEA", u"South East Asia"},
    {u"SEE", u"South East Europe"},
    {u"Sib", u"Siberia"},
    {u"SSE", u"South-southeast"},
    {u"SSW", u"South-southwest"},
    {u"SW", u"Southwest"},
    {u"Tib", u"Tibet"},
    {u"W..", u"West .."},
    {u"WIO", u"Western Indian Ocean"},
    {u"WNA", u"Western North America"},
    {u"WNW", u"West-northwest"},
    {u"WSW", u"West-southwest"},
};

// An exact, case-sensitive comparison; nullptr when the code is not in the table.
const Area* findArea(QStringView code)
{
    for (const Area& area : areas) {
        if (code == QStringView(area.code))
            return &area;
    }
    return nullptr;
}

// A published name without its explanation in brackets: "Europe", "Oceania".
QString shortName(const Area& area)
{
    const QStringView name(area.name);
    const qsizetype bracket = name.indexOf(u" (");
    // "Europe (often ...)" becomes "Europe"; "America(s)" has no space before its bracket and
    // stays whole here.
    return (bracket < 0 ? name : name.first(bracket)).toString();
}

} // namespace

QString targetName(QStringView code)
{
    // The direction entries ("N..") are not names on their own: "N.." falls through both tests and
    // is returned as it stands.
    if (const Area* area = findArea(code); area && !code.endsWith(u".."))
        return shortName(*area);
    // A prefix joins only a region written in mixed case ("NAm", "CAf"), so that
    // an upper-case country code such as "CME" (Cameroon) is never split.
    if (code.size() >= 3 && code.sliced(1) != code.sliced(1).toString().toUpper()) {
        const Area* prefix = findArea(QString(code.at(0)) + QStringLiteral(".."));
        const Area* region = findArea(code.sliced(1));
        // The region may not itself be a direction entry.
        if (prefix && region && !QStringView(region->code).endsWith(u"..")) {
            QString regionName = shortName(*region);
            regionName.remove(QStringLiteral("(s)")); // "North America", not "North America(s)"
            // chopped(3) drops " .." from "North ..", so "NAm" gives "North" + " " + "America",
            // and "SAs" gives "South Asia".
            return QStringView(prefix->name).chopped(3).toString() + u' ' + regionName;
        }
    }
    return code.toString();
}

} // namespace eibi
