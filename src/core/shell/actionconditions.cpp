/*
 * Checks made before some main-window actions. Each returns None when its setting is present.
 * Otherwise it tells the user through UserQuestions and names the company-wizard page to open
 * instead.
 */
#include "actionconditions.h"

#include "common/numbers.h"

namespace kx {

namespace {
// The shared first line of the warnings, using "\r" as the line break.
const QString kNotSetUp = QStringLiteral("Der Mandant ist nicht richtig eingestellt!\r");

// A message window "Achtung:" with the single button "&weiter".
Question noticeWithContinue(const QString& text)
{
    Question q;
    q.kind = Question::Kind::Warning;
    q.caption = QStringLiteral("Achtung:");
    q.text = text;
    q.buttons = {QStringLiteral("&weiter")};
    q.defaultButton = 0;
    // Default and cancel are both the single button, so every way of closing the window gives the
    // same answer.
    q.cancelButton = 0;
    return q;
}
} // namespace

CompanySetupPage requireCollectiveAccounts(UserQuestions& ui, int payablesAccount, int receivablesAccount)
{
    // Zero means an account is not set. One message covers both accounts, whichever is missing.
    if (payablesAccount != 0 && receivablesAccount != 0)
        return CompanySetupPage::None;
    ui.warning(kNotSetUp
                   + QStringLiteral("Wählen Sie die Sammelkonten für Forderungen\rund Verbindlichkeiten aus!"));
    return CompanySetupPage::CollectiveAccounts;
}

CompanySetupPage requireFederalState(UserQuestions& ui, int federalStateIndex)
{
    // A negative index means no state has been chosen; index 0 is a valid choice.
    if (federalStateIndex >= 0)
        return CompanySetupPage::None;
    ui.warning(kNotSetUp + QStringLiteral("Wählen Sie das Land aus!"));
    return CompanySetupPage::TaxOffice;
}

CompanySetupPage requireTaxOfficeNumber(UserQuestions& ui, const QString& taxOfficeNumber)
{
    if (isValidTaxOfficeNumber(taxOfficeNumber))
        return CompanySetupPage::None;
    // Unlike the other checks, this one goes through ask with a notice; the answer is not used.
    ui.ask(noticeWithContinue(QStringLiteral("Die Finanzsamtsnummer ist falsch!\nBitte tragen Sie diese ein!")));
    return CompanySetupPage::TaxOffice;
}

} // namespace kx
