#pragma once
#include "reportdata/printjob.h"
#include "reportdata/reportlocations.h"

#include <QString>

namespace kx {
struct CompanyState;
}

namespace kx::gui {

// The computed values of the last evaluation of this session (BWA, cash-basis
// result, VAT return, the balance list's account values): each evaluation
// window stores what it computed here, every later print reads it.
ReportValues& sessionReportValues();

// What a print job reads from in the open company year.
ReportContext reportContextOf(const CompanyState& state);

} // namespace kx::gui
