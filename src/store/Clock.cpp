/*
 * Gives SystemClock the real UTC time of day and the current local offset from UTC.
 */
#include "Clock.h"

#include <QDateTime>

namespace store {

QTime SystemClock::utcTimeOfDay() const
{
    return QDateTime::currentDateTimeUtc().time();
}

int SystemClock::utcOffsetSeconds() const
{
    return QDateTime::currentDateTime().offsetFromUtc();
}

} // namespace store
