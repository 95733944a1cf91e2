#pragma once

namespace bench {

// Times the station search window, offscreen, on data files of 10,000 and
// 100,000 records: opening it, one station refresh, one key stroke in the
// station box and one hour click. Prints one line per measure. Makes the
// QApplication it needs when none exists yet.
void stationFindBench();

} // namespace bench
