#include "Clock.h"

#include <QDateTime>

namespace store {

QTime SystemClock::utcTimeOfDay() const
{
    return QDateTime::currentDateTimeUtc().time();
}

} // namespace store
