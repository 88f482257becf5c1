#pragma once
#include "reportnames.h"

#include <QStringList>

namespace kx {

// What the BWA layouts print beside the line table, derived from it when a
// job defines its names (kind 20), so that they always match the entries:
// - "BWA_ERGEBNIS1": the operating result, entry 85 - entry 87;
//   "BWA_ERGEBNIS2": the preliminary result, operating result + entry 90 +
//   entry 93 (the neutral lines carry their own sign);
//   "BWA_ERGEBNIS101", "BWA_ERGEBNIS102": the same from the year's start.
// - "BWA_PROZENT" + n: entry n as a percentage of the total output (entry
//   80, for n > 100 entry 180), two decimals;
//   "BWA_ERGEBNIS_PROZENT" + n: the same for the results.
// Texts as the line table's ("12.50"); empty when the entries they need are
// empty or the total output is 0.
NameList bwaResultNames(const QStringList& bwa);

} // namespace kx
