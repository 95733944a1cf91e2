#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QStringView>

namespace eibi {

// A broadcasting season of the EiBi schedules: "A26" runs from the last Sunday
// of March 2026 to the last Sunday of October 2026 (summer), "B25" from the last
// Sunday of October 2025 to the last Sunday of March 2026 (winter). Both days
// belong to the season.
class Season
{
public:
    // "A26", "b25": a letter A or B and the year's last two digits.
    static std::optional<Season> fromName(QStringView name);
    // The season named in a file name ("sked-b25.csv" is B25), if any.
    static std::optional<Season> fromFileName(const QString& path);
    // The season on the air on `day`: A from the last Sunday of March up to the
    // day before the last Sunday of October, else B, named by the year it
    // starts in (January up to March's last Sunday is the previous year's B).
    static Season of(QDate day);

    QString name() const;
    bool isSummer() const { return m_summer; }
    QDate firstDay() const { return m_first; }
    QDate lastDay() const { return m_last; }

    // The date of `day`.`month` within the season's years: a winter season's
    // months from July on fall in its first year, the others in the next one.
    // nullopt when there is no such day (31 April, 29 February of a common year).
    std::optional<QDate> place(int day, int month) const;

private:
    Season(bool summer, int year);

    bool m_summer = true;
    int m_year = 2000;
    QDate m_first;
    QDate m_last;
};

// The last Sunday of a month.
QDate lastSunday(int year, int month);

} // namespace eibi
