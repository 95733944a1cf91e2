#pragma once

#include <optional>

#include <QLocale>
#include <QString>
#include <QStringView>

namespace store {

// Reading and writing of date, time and number texts under one locale. The
// locale is handed in: the program gives QLocale::system(), tests pin one.
class Regional
{
public:
    explicit Regional(QLocale locale = QLocale::system());

    const QLocale& locale() const { return m_locale; }

    // A date text: the locale's short form with 1- or 2-digit day and month and a
    // 2- or 4-digit year ("/", "-" or "." as separator), "yyyy-MM-dd", or eight
    // digits in the locale's day/month/year order. Blanks around are ignored.
    // Gives the day value (fraction 0), or nullopt when it is no date.
    std::optional<double> readDate(QStringView text) const;

    // A time of day: "H:mm" or "HH:mm", optionally ":ss"; 0..23 hours. Gives the
    // time value (whole part 0), or nullopt.
    static std::optional<double> readTime(QStringView text);

    // A whole number: optional sign, digits, optionally the locale's decimal
    // separator and a fraction, rounded half to even; nullopt outside min..max.
    std::optional<qint64> readWholeNumber(QStringView text, qint64 min, qint64 max) const;
    std::optional<qint16> readInt16(QStringView text) const;

    // The same number grammar without rounding (the frequency search compares
    // the exact value, so a fraction matches nothing).
    std::optional<double> readDecimal(QStringView text) const;

    // The locale's short date form with a four-digit year, or "yyyy-MM-dd" where
    // that form is not all digits and separators; "??/??/????" for no date.
    QString dateText(double day) const;

private:
    QLocale m_locale;
    QString m_dateFormat;   // display form, four-digit year
    bool m_dayFirst = true; // order of the eight-digit form
    bool m_yearFirst = false;
};

} // namespace store
