#pragma once
#include "common/userquestions.h"
#include "vat/taxnumber.h"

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
// (isValidTaxOfficeNumber, vat/taxnumber.h).
CompanySetupPage requireTaxOfficeNumber(UserQuestions& ui, const QString& taxOfficeNumber);

} // namespace kx
