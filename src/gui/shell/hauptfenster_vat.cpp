// The VAT pre-return and the extension application. Both actions' rows ask
// for the federal state (the extension also for the tax-office number)
// before the handlers run.
#include "hauptfenster.h"

#include "books/companies.h"
#include "books/companystate.h"
#include "vat/taxnumber.h"
#include "vat/tfm_elster.h"
#include "vat/tust_voranmeldung.h"

#include <QSqlRecord>

namespace kx::gui {

void THauptfenster::Action_USTExecute()
{
    if (!state().hasOpenYear())
        return;
    auto* window = new TUSt_Voranmeldung(state(), ui_, settings_);
    connect(window, &TUSt_Voranmeldung::companySetupRequested, this, &THauptfenster::companySetupRequested);
    addDocumentWindow(window);
}

void THauptfenster::Action_USTDauerfristExecute()
{
    if (!state().hasOpenYear())
        return;
    const std::optional<QSqlRecord> company = findCompany(state().Programmverzeichnis, state().AktMandant);
    const QString taxNumber = company ? company->value(QStringLiteral("Steuernummer")).toString() : QString();
    auto* window = new TFM_Elster(state(), ui_, settings_, taxNumberForFiling(taxNumber), TFM_Elster::Start::Extension,
                                  this);
    window->show();
}

} // namespace kx::gui
