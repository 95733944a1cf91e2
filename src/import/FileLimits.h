#pragma once

#include <QtGlobal>

namespace eibi {

// The largest schedule file that is read or downloaded; a season's file is
// about 1 MB.
inline constexpr qint64 MaxScheduleFileBytes = 64 * 1024 * 1024;
// The largest code-table file (README.TXT) that is read or downloaded; EiBi's
// is about 100 kB.
inline constexpr qint64 MaxSiteTableBytes = 8 * 1024 * 1024;

} // namespace eibi
