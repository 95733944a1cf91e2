#pragma once

#include <QtGlobal>

namespace eibi {

// The largest schedule file that is read or downloaded; a season's file is
// about 1 MB.
inline constexpr qint64 MaxScheduleFileBytes = 64 * 1024 * 1024;

} // namespace eibi
