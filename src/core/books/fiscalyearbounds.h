#pragma once
#include "common/dates.h"

#include <QString>

namespace kx {

// The first and last day of the open fiscal year: reads Jahr_Start/Jahr_Ende
// of the year's BU_JAHR record (company directory) and Jahr_Start of the
// MANDANT record (program directory) and applies fiscalYearRange. A record
// that cannot be read gives no range (isValid() false), and its German text in error.
DateRange readFiscalYearBounds(const QString& programDir, const QString& companyDir, int mandant, int year,
                               QString* error = nullptr);

} // namespace kx
