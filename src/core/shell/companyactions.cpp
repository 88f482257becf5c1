#include "companyactions.h"
#include "books/companystate.h"

namespace kx {

CompanyActions companyActions(const CompanyState& state)
{
    CompanyActions a;
    // Without VAT (method 2) there is no pre-return; accounts kind 1 is the cash-basis result.
    a.vatReturnVisible = !state.withoutVat();
    a.recapitulativeVisible = a.vatReturnVisible;
    if (state.AktAbArt == 1) {
        a.balanceSheetCaption = QStringLiteral("&Einnahme/Überschussrechnung");
        a.balanceSheetHint = QStringLiteral("Einnahme/Überschussrechnung");
        a.profitLossCaption = QStringLiteral("&EAR-Formular");
        a.profitLossHint = QStringLiteral("EAR-Formular");
        a.profitLossTag = 5;
    }
    return a;
}

} // namespace kx
