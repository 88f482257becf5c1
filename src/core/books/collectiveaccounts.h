#pragma once
#include <QString>

namespace kx {

struct CompanyInput;

// A collective account repeats every movement of the debtors (Ebene0 4) or
// of the creditors (Ebene0 5). A debtor or creditor cannot be one: its own
// movements would come back to it. Neither can a personal account number
// (10000 and above), which is a debtor or creditor once it is created. The wizard's save (new and existing
// companies, so also `company create` and the company settings) refuses
// such an account with the message this returns; empty when both fit.
//
// The accounts checked are the chosen ones, or the chart's presets where none
// was chosen, against the chart's accounts for a new company (companyDirName
// empty) and against every year of the company directory programDir/companyDirName.
QString collectiveAccountProblem(const QString& programDir, const CompanyInput& input, int firstYear,
                                 const QString& companyDirName);

} // namespace kx
