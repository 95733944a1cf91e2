#pragma once

namespace eibi {

// Whether a frequency, in kHz as the schedule file writes it, lies where
// utility stations transmit and broadcasters do not: below 148.5 kHz, or
// strictly inside one of the aeronautical and maritime mobile allocations of
// the short-wave range (4063-4438 kHz, 8100-9040 kHz, ...). 4063 and 4438 are
// outside; 4063.5 is inside.
bool isUtilityFrequency(double khz);

} // namespace eibi
