/*
 * Decides whether a schedule row belongs to a utility station rather than a broadcaster, either by
 * its frequency or by a word in the station's name. isUtilityFrequency tests a kHz value against
 * the long-wave start and a table of inclusive mobile bands. isUtilityStation tests the name
 * against a whole-word, case-insensitive pattern built once from utilityWords.
 */
#include "UtilityBands.h"

#include <algorithm>
#include <iterator>

#include <QRegularExpression>

namespace eibi {

namespace {

constexpr double LowestBroadcastKhz = 148.5; // the long-wave broadcast band's start

struct Band
{
    double low; // kHz, both ends inside
    double high;
};

// The aeronautical and maritime mobile allocations of the short-wave range.
constexpr Band UtilityBands[] = {
    {1606.5, 2300}, {2495, 3200},   {3400, 3500},   {4063, 4438},   {4650, 4750},
    {5450, 5730},   {6200, 6765},   {8100, 9040},   {10005, 10100}, {11175, 11400},
    {12230, 13360}, {15010, 15100}, {16360, 17410}, {17900, 18030}, {18780, 18900},
    {19680, 19800}, {21924, 22855}, {23200, 23350}, {25070, 25210},
};

} // namespace

bool isUtilityFrequency(double khz)
{
    // The bound is strict, so 148.5 kHz itself is a broadcast frequency; a value between two
    // bands, such as 2300.5, is not a utility frequency.
    return khz < LowestBroadcastKhz ||
           std::any_of(std::begin(UtilityBands), std::end(UtilityBands),
                       [khz](const Band& band) { return khz >= band.low && khz <= band.high; });
}

QStringList utilityWords()
{
    return {QStringLiteral("RTTY"),   QStringLiteral("FSK"),  QStringLiteral("Fax"),
            QStringLiteral("CW"),     QStringLiteral("USB"),  QStringLiteral("LSB"),
            QStringLiteral("HFDL"),   QStringLiteral("ALE"),  QStringLiteral("Meteo"),
            QStringLiteral("VOLMET"), QStringLiteral("Navy"), QStringLiteral("Coast Guard"),
            QStringLiteral("Numbers")};
}

bool isUtilityStation(QStringView station)
{
    // The pattern is built on the first call and reused after that.
    static const QRegularExpression words = [] {
        QStringList alternatives;
        for (const QString& word : utilityWords())
            alternatives.append(QRegularExpression::escape(word).replace(QStringLiteral("\\ "),
                                                                         QStringLiteral("\\s+")));
        // With Unicode properties, \b also counts non-ASCII letters as word characters when it
        // finds word ends.
        return QRegularExpression(QStringLiteral("\\b(%1)\\b").arg(alternatives.join(u'|')),
                                  QRegularExpression::CaseInsensitiveOption |
                                      QRegularExpression::UseUnicodePropertiesOption);
    }();
    return words.match(station.toString()).hasMatch();
}

} // namespace eibi
