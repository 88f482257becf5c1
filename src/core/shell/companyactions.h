#pragma once
#include <QString>

namespace kx {

struct CompanyState;

// What the main window shows for the open company: the actions that depend
// on the VAT method and on the kind of annual accounts.
struct CompanyActions {
    bool vatReturnVisible = true;      // VAT pre-return and extension of time
    bool recapitulativeVisible = true; // only together with the VAT pre-return
    QString balanceSheetCaption = QStringLiteral("&Bilanz");
    QString balanceSheetHint = QStringLiteral("Bilanz");
    QString profitLossCaption = QStringLiteral("&Gewinn- und Verlustrechnung");
    QString profitLossHint = QStringLiteral("Gewinn- und Verlustrechnung");
    int profitLossTag = 0;
};

// The actions for the company-year open in the state (AktUstArt, AktAbArt).
CompanyActions companyActions(const CompanyState& state);

} // namespace kx
