#pragma once

#include <QString>

#include "store/ScheduleRecord.h"

namespace store {
class Regional;
}

namespace query {

// "From " first day " until " last day "  " start "-" end " " days
// " on  "/" on " freq " kHz  " programme (52).
QString scheduleListLine(const store::ScheduleRecord& record, const store::Regional& regional);

} // namespace query
