#pragma once
#include "statementdata.h"

#include <QStringList>

namespace kx {

// The line table of the cash-basis result form (ReportValues::cashBasis,
// 2000 entries): entry n holds the sum of the period amounts of the accounts
// whose EAR is n (1..1999), as text with two decimals ("1234.50"); lines no
// account feeds stay empty. The form's own sums are filled from its lines:
// 159 receipts, 199 expenses, 219 the taxable profit.
QStringList cashBasisLines(const StatementData& data);

// The lines the form adds up (Kennzahlen of the "Anlage EÜR").
const QList<int>& cashBasisReceiptLines();
const QList<int>& cashBasisExpenseLines();

// The form's page projects for a fiscal year: EAR01.CRD … EAR05.CRD before
// 2006, then four pages of the edition the year uses.
QStringList cashBasisFormPages(int fiscalYear);

// The non-zero entries (line number, value), by line number.
QList<QPair<int, Amount>> cashBasisEntries(const QStringList& lines);

} // namespace kx
