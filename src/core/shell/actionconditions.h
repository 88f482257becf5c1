#pragma once
#include "common/userquestions.h"

#include <QString>

namespace kx {

// The checks some main-window actions make before they open their window.
// Each one that fails tells the user why; the caller then opens the company
// wizard on the page named by the result instead.
enum class CompanySetupPage { None, CollectiveAccounts, TaxOffice };

// Balance sheet, BWA, P&L and the carry-forward need both collective accounts.
CompanySetupPage requireCollectiveAccounts(UserQuestions& ui, int payablesAccount, int receivablesAccount);

// The VAT pre-return and the extension-of-time filing need the federal state.
CompanySetupPage requireFederalState(UserQuestions& ui, int federalStateIndex);

// The extension-of-time filing also needs a four-digit tax office number
// (F_Finanznr, trimmed, four characters, read as a non-zero number).
bool isValidTaxOfficeNumber(const QString& taxOfficeNumber);
CompanySetupPage requireTaxOfficeNumber(UserQuestions& ui, const QString& taxOfficeNumber);

// The tax number as the filing window shows it: every "." becomes "/".
QString taxNumberForFiling(const QString& taxNumber);

} // namespace kx
