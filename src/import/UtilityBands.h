#pragma once

#include <QStringList>
#include <QStringView>

namespace eibi {

// Whether a frequency, in kHz as the schedule file writes it, lies where
// utility stations transmit and broadcasters do not: below 148.5 kHz, or
// inside one of the aeronautical and maritime mobile allocations of the
// short-wave range, its ends included (4063-4438 kHz, 6200-6765 kHz, ...):
// 4063, 4063.5 and 6765 are inside, 4062.9 outside.
bool isUtilityFrequency(double khz);

// The words that make a station a utility station wherever it transmits: a
// mode or a utility service ("DWD Pinneberg RTTY", "FUG French Navy FSK",
// "E11 Polish Spy Numbers", "Bangkok Meteo").
QStringList utilityWords();

// Whether a station's name holds one of utilityWords() as a whole word,
// ignoring case: "Meteo" in "Bangkok Meteo", not in "Meteorology Today".
bool isUtilityStation(QStringView station);

} // namespace eibi
