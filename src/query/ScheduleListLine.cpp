#include "ScheduleListLine.h"

#include <QStringBuilder>

#include "store/Regional.h"
#include "store/TextForms.h"

namespace query {

QString scheduleListLine(const store::ScheduleRecord& record, const store::Regional& regional)
{
    return QLatin1String("From ") % regional.dateText(record.SDate) % QLatin1String(" until ") %
           regional.dateText(record.EDate) % QLatin1String("  ") % store::timeText(record.STime) %
           QLatin1Char('-') % store::timeText(record.ETime) % QLatin1Char(' ') %
           store::daysText(record.Days) %
           store::frequencySeparator(record.Freq, QStringLiteral(" on  ")) %
           store::frequencyText(record.Freq) % QLatin1String(" kHz  ") %
           store::fullText(record.ProgName);
}

} // namespace query
