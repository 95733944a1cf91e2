#include "Regional.h"

#include <array>
#include <cmath>

#include <QDate>

#include "OleDate.h"

namespace store {

namespace {

bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

int toInt(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits)
        value = value * 10 + (c.unicode() - '0');
    return value;
}

bool isDateSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// Widens a two-digit year: 00..29 are 2000..2029, 30..99 are 1930..1999.
int fullYear(QStringView digits)
{
    const int year = toInt(digits);
    if (digits.size() != 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

std::optional<double> dayValue(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid() || year < 100 || year > 9999)
        return std::nullopt;
    return ole::fromDate(date);
}

// The order of day (d), month (M) and year (y) in a date format.
QString fieldOrder(const QString& format)
{
    QString order;
    for (const QChar c : format) {
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) &&
            !order.contains(c))
            order.append(c);
    }
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

// The locale's short form with a four-digit year, when it is only d/M/y runs
// separated by single "/", "-" or "." characters and at most 10 characters wide.
QString displayFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    const QString iso = QStringLiteral("yyyy-MM-dd");
    int runs = 0;
    QChar previous;
    for (const QChar c : format) {
        const bool field = c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y');
        if (field) {
            if (c != previous)
                ++runs;
        } else if (!isDateSeparator(c) || !previous.isLetter()) {
            return iso;
        }
        previous = c;
    }
    // Day and month written with at most two digits, so the text stays short.
    if (runs != 3 || format.contains(QStringLiteral("ddd")) ||
        format.contains(QStringLiteral("MMM")) || format.size() > 10 || !previous.isLetter())
        return iso;
    return format;
}

} // namespace

Regional::Regional(QLocale locale) : m_locale(std::move(locale))
{
    m_dateFormat = displayFormat(m_locale);
    const QString order = fieldOrder(m_locale.dateFormat(QLocale::ShortFormat));
    m_dayFirst = order.startsWith(QLatin1Char('d'));
    m_yearFirst = order.startsWith(QLatin1Char('y'));
}

std::optional<double> Regional::readDate(QStringView text) const
{
    text = text.trimmed();
    if (text.size() == 8 && isDigits(text)) {
        if (m_yearFirst)
            return dayValue(toInt(text.mid(0, 4)), toInt(text.mid(4, 2)), toInt(text.mid(6, 2)));
        const int first = toInt(text.mid(0, 2));
        const int second = toInt(text.mid(2, 2));
        const int year = toInt(text.mid(4, 4));
        return m_dayFirst ? dayValue(year, second, first) : dayValue(year, first, second);
    }

    // Three groups of digits with the same separator twice.
    qsizetype firstSep = 0;
    while (firstSep < text.size() && !isDateSeparator(text[firstSep]))
        ++firstSep;
    if (firstSep == 0 || firstSep == text.size())
        return std::nullopt;
    const QChar separator = text[firstSep];
    const qsizetype secondSep = text.indexOf(separator, firstSep + 1);
    if (secondSep < 0 || text.indexOf(separator, secondSep + 1) >= 0)
        return std::nullopt;
    const std::array<QStringView, 3> groups = {text.mid(0, firstSep),
                                               text.mid(firstSep + 1, secondSep - firstSep - 1),
                                               text.mid(secondSep + 1)};
    for (const QStringView group : groups) {
        if (!isDigits(group) || group.size() > 4)
            return std::nullopt;
    }
    const auto dayOrMonth = [](QStringView g) { return g.size() <= 2; };
    const auto year = [](QStringView g) { return g.size() == 2 || g.size() == 4; };

    // "yyyy-MM-dd" whatever the locale.
    if (groups[0].size() == 4 && dayOrMonth(groups[1]) && dayOrMonth(groups[2]))
        return dayValue(toInt(groups[0]), toInt(groups[1]), toInt(groups[2]));
    if (m_yearFirst) {
        if (year(groups[0]) && dayOrMonth(groups[1]) && dayOrMonth(groups[2]))
            return dayValue(fullYear(groups[0]), toInt(groups[1]), toInt(groups[2]));
        return std::nullopt;
    }
    if (!dayOrMonth(groups[0]) || !dayOrMonth(groups[1]) || !year(groups[2]))
        return std::nullopt;
    const int first = toInt(groups[0]);
    const int second = toInt(groups[1]);
    const int fullYearValue = fullYear(groups[2]);
    return m_dayFirst ? dayValue(fullYearValue, second, first)
                      : dayValue(fullYearValue, first, second);
}

std::optional<double> Regional::readTime(QStringView text)
{
    text = text.trimmed();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 1 || colon > 2)
        return std::nullopt;
    const QStringView hours = text.left(colon);
    QStringView rest = text.mid(colon + 1);
    QStringView seconds;
    if (rest.size() == 5 && rest[2] == QLatin1Char(':')) {
        seconds = rest.mid(3);
        rest = rest.left(2);
    }
    if (!isDigits(hours) || rest.size() != 2 || !isDigits(rest) ||
        (!seconds.isNull() && !isDigits(seconds)))
        return std::nullopt;
    const int h = toInt(hours);
    const int m = toInt(rest);
    const int s = seconds.isNull() ? 0 : toInt(seconds);
    if (h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return ole::fromTime(h, m, s);
}

namespace {

// The number grammar: blanks around, optional sign, digits, optionally the
// decimal separator and more digits.
struct NumberParts
{
    bool negative = false;
    QStringView whole;
    QStringView fraction;
};

std::optional<NumberParts> splitNumber(QStringView text, const QLocale& locale)
{
    text = text.trimmed();
    NumberParts parts;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))) {
        parts.negative = text[0] == QLatin1Char('-');
        text = text.mid(1);
    }
    const QString decimal = locale.decimalPoint();
    const qsizetype point = text.indexOf(decimal);
    parts.whole = point < 0 ? text : text.left(point);
    if (point >= 0) {
        parts.fraction = text.mid(point + decimal.size());
        if (!isDigits(parts.fraction))
            return std::nullopt;
    }
    if (!isDigits(parts.whole))
        return std::nullopt;
    return parts;
}

} // namespace

std::optional<qint64> Regional::readWholeNumber(QStringView text, qint64 min, qint64 max) const
{
    const auto parts = splitNumber(text, m_locale);
    if (!parts)
        return std::nullopt;
    QStringView whole = parts->whole;
    while (whole.size() > 1 && whole[0] == QLatin1Char('0'))
        whole = whole.mid(1);
    if (whole.size() > 15)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : whole)
        value = value * 10 + (c.unicode() - '0');

    // Round half to even on the exact decimal digits.
    const QStringView fraction = parts->fraction;
    if (!fraction.isEmpty()) {
        const int firstDigit = fraction[0].unicode() - '0';
        bool restNonZero = false;
        for (qsizetype i = 1; i < fraction.size(); ++i)
            restNonZero = restNonZero || fraction[i] != QLatin1Char('0');
        const bool up = firstDigit > 5 || (firstDigit == 5 && (restNonZero || value % 2 == 1));
        if (up)
            ++value;
    }
    if (parts->negative)
        value = -value;
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<qint16> Regional::readInt16(QStringView text) const
{
    const auto value = readWholeNumber(text, -32768, 32767);
    if (!value)
        return std::nullopt;
    return static_cast<qint16>(*value);
}

std::optional<double> Regional::readDecimal(QStringView text) const
{
    const auto parts = splitNumber(text, m_locale);
    if (!parts)
        return std::nullopt;
    QString plain = parts->whole.toString();
    if (!parts->fraction.isEmpty())
        plain += QLatin1Char('.') + parts->fraction.toString();
    bool ok = false;
    double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return parts->negative ? -value : value;
}

QString Regional::dateText(double day) const
{
    const auto date = ole::toDate(day);
    if (!date)
        return QStringLiteral("??/??/????");
    // The display form holds only d, M and y runs and separators: written here
    // directly, which is many times faster than the locale's general formatter.
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    date->getDate(&year, &month, &dayOfMonth);
    QString text;
    text.reserve(10);
    const auto put = [&text](int value, int width) {
        QChar digits[4];
        int count = 0;
        do {
            digits[count++] = QChar(u'0' + value % 10);
            value /= 10;
        } while (value > 0 && count < 4);
        for (int pad = count; pad < width; ++pad)
            text.append(QLatin1Char('0'));
        while (count > 0)
            text.append(digits[--count]);
    };
    const QString& format = m_dateFormat;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == QLatin1Char('d'))
            put(dayOfMonth, static_cast<int>(run));
        else if (c == QLatin1Char('M'))
            put(month, static_cast<int>(run));
        else if (c == QLatin1Char('y'))
            put(year, 4);
        else
            text.append(QStringView(format).mid(i, run));
        i += run;
    }
    return text;
}

} // namespace store
