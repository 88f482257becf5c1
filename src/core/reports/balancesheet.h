#pragma once
#include "statementdata.h"

namespace kx {

// The balance sheet of the period amounts: the template's lines, the assets
// side (BILANZ Art 1) and the liabilities side (Art 2) with their totals.
// The year's result, the balancing difference, open carry-forwards and a
// deficit not covered by equity are added in the blocks whose keys the
// charts of accounts reserve for them (level 2: 30, 31, 32; level 1: 12).
struct BalanceSheet {
    QStringList lines;
    Amount assets;      // "Summe der Aktiva"
    Amount liabilities; // "Summe der Passiva"
    // Each side's lines for a report page.
    QList<StatementRow> assetRows, liabilityRows;
};

BalanceSheet buildBalanceSheet(const StatementData& data, const StatementOptions& options,
                               const QStringList& templateLines);

} // namespace kx
