#include "ScheduleListLine.h"

#include "store/Regional.h"
#include "store/TextForms.h"

namespace query {

QString scheduleListLine(const store::ScheduleRecord& record, const store::Regional& regional)
{
    return QStringLiteral("From ") + regional.dateText(record.SDate) + QStringLiteral(" until ") +
           regional.dateText(record.EDate) + QStringLiteral("  ") + store::timeText(record.STime) +
           QLatin1Char('-') + store::timeText(record.ETime) + QLatin1Char(' ') +
           store::daysText(record.Days) +
           store::frequencySeparator(record.Freq, QStringLiteral(" on  ")) +
           store::frequencyText(record.Freq) + QStringLiteral(" kHz  ") +
           store::fullText(record.ProgName);
}

} // namespace query
