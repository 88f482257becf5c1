#pragma once
#include "statementdata.h"

namespace kx {

// The profit-and-loss window's modes: the statement (0), the cash-basis
// result as text (4) and as the official form (5).
enum class ProfitAndLossMode { Statement = 0, CashBasisText = 4, CashBasisForm = 5 };

inline bool isCashBasis(ProfitAndLossMode mode) { return mode != ProfitAndLossMode::Statement; }

// The profit-and-loss text of the period amounts: the template's lines,
// "Jahresüberschuß : " and the lines of the BILANZ rows of Art 0. Revenue
// adds, expense subtracts. On a cash basis the receipts also take the output
// VAT accounts and the taxes the input VAT accounts that feed a VAT-return
// line; in the statement mode a difference to the balance-sheet accounts
// (currency conversion) is shown and added to the result.
struct ProfitAndLoss {
    QStringList lines;
    Amount result; // "Jahresüberschuß"
    // The side's lines for a report page (the conversion difference among
    // them), without the template and the result.
    QList<StatementRow> rows;
};

ProfitAndLoss buildProfitAndLoss(const StatementData& data, const StatementOptions& options, ProfitAndLossMode mode,
                                 const QStringList& templateLines);

// The template text for the mode: on a cash basis every "Gewinn- und
// Verlust" (any case) reads "Einnahme - Ausgabe".
QStringList profitAndLossTemplate(QStringList lines, ProfitAndLossMode mode);

// The window title of the mode.
QString profitAndLossTitle(ProfitAndLossMode mode);

} // namespace kx
