#pragma once
#include "reports/evaluationperiod.h"

#include <QString>

namespace kx {

// The period of a VAT return as the form and the electronic return name it.
struct VatReturnPeriod {
    int year = 0;  // the calendar year the period belongs to
    QString text;  // "Januar 2009", "I. Quartal 2009", "Gesamtjahr 2009", "von: … bis: …"
    // Last two digits of the year and the period: "01".."12" months,
    // "41".."44" quarters, "19" the whole year; empty for a free range.
    QString code;
};

// fiscalYear: the open year's number; yearStartMonth: its first month. A
// month or quarter belongs to the calendar year of its first day.
VatReturnPeriod vatReturnPeriod(const EvaluationPeriod& period, int fiscalYear, int yearStartMonth);

} // namespace kx
