/*
 * Models EiBi broadcasting seasons and derives them from names, file names and dates. Only the
 * private constructor builds a Season, from a summer flag and its starting year, and it fixes the
 * first and last days through lastSunday. fromName, fromFileName and of are the ways in; name and
 * place turn a season back into its code or into a date within it.
 */
#include "Season.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace eibi {

QDate lastSunday(int year, int month)
{
    const QDate last(year, month, QDate(year, month, 1).daysInMonth());
    // Sunday gives 0, so a month ending on Sunday keeps its last day; 31 March 2026 is a Tuesday
    // (2), so it steps back 2 days to 29 March.
    return last.addDays(-(last.dayOfWeek() % 7)); // dayOfWeek: Monday 1 .. Sunday 7
}

Season::Season(bool summer, int year) : m_summer(summer), m_year(year)
{
    m_first = lastSunday(year, summer ? 3 : 10);
    // Winter runs into March of the following year.
    m_last = summer ? lastSunday(year, 10) : lastSunday(year + 1, 3);
}

std::optional<Season> Season::fromName(QStringView name)
{
    if (name.size() != 3 || !name.at(1).isDigit() || !name.at(2).isDigit())
        return std::nullopt;
    const QChar half = name.at(0).toUpper();
    if (half != u'A' && half != u'B')
        return std::nullopt;
    // Two digits always mean 2000 to 2099.
    const int year = 2000 + name.at(1).digitValue() * 10 + name.at(2).digitValue();
    return Season(half == u'A', year);
}

std::optional<Season> Season::fromFileName(const QString& path)
{
    // The lookarounds keep a code from being part of a longer word or number: "sked-b25" matches,
    // "ab25" and "b255" do not.
    static const QRegularExpression pattern(QStringLiteral("(?<![A-Za-z0-9])[AaBb]\\d\\d(?!\\d)"));
    const QString base = QFileInfo(path).completeBaseName();
    QRegularExpressionMatchIterator it = pattern.globalMatch(base);
    std::optional<Season> found;
    while (it.hasNext())
        found = fromName(it.next().capturedView()); // the last one counts
    return found;
}

Season Season::of(QDate day)
{
    const int year = day.year();
    // The last Sunday of October already counts as the new B season, although it is also the
    // previous A season's lastDay.
    if (day >= lastSunday(year, 10))
        return Season(false, year);
    if (day >= lastSunday(year, 3))
        return Season(true, year);
    return Season(false, year - 1);
}

QString Season::name() const
{
    return QString(QChar(m_summer ? u'A' : u'B')) +
           QStringLiteral("%1").arg(m_year % 100, 2, 10, QChar(u'0'));
}

std::optional<QDate> Season::place(int day, int month) const
{
    // For B25, 15.11 falls in 2025 and 15.01 in 2026.
    const int year = (m_summer || month >= 7) ? m_year : m_year + 1;
    if (!QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

} // namespace eibi
