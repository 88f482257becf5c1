/*
 * Connects the main window's company actions to the company flow. The flow handles choosing a
 * company, editing the current company's data and opening a setup page that the main window asks
 * for. Its opened and changed signals are fed back to the main window. Before each wizard runs,
 * the flow is told whether passwords may be edited, based on the password-protection action. The
 * last step syncs that flag and starts the flow's first-show run.
 */
#include "companyshell.h"

#include "books/companyflow.h"

#include "books/datasession.h"
#include "shell/companyactions.h"
#include "hauptfenster.h"

#include <QAction>
#include <QCoreApplication>

namespace kx::gui {

// main and flow are captured by reference in the handlers, so both must outlive them.
void connectCompanyWindows(THauptfenster& main, CompanyFlow& flow)
{
    // The wizard's passwords follow the password-protection action.
    const auto syncPasswords = [&main, &flow] {
        // If there is no such action, protection is null and the passwords stay read-only.
        const QAction* protection = main.action(QStringLiteral("Action_Passwortschutz"));
        flow.setPasswordsEditable(protection && protection->isEnabled());
    };
    main.setActionHandler(QStringLiteral("Action_Mandant"), [&flow, syncPasswords] {
        syncPasswords();
        // A failed sign-on at opening ends the program.
        if (flow.chooseCompany() == CompanyFlow::Outcome::SignOnFailed)
            QCoreApplication::exit(0);
    });
    main.setActionHandler(QStringLiteral("Action_Firmendaten"), [&flow, syncPasswords] {
        syncPasswords();
        flow.editCurrentCompany(WizardMode::EditCurrent);
    });
    QObject::connect(&main, &THauptfenster::companySetupRequested, &flow,
                     [&flow, syncPasswords](CompanySetupPage page) {
                         // A request for no page opens nothing.
                         if (page == CompanySetupPage::None)
                             return;
                         syncPasswords();
                         // Every page other than CollectiveAccounts opens the wizard in TaxOffice
                         // mode.
                         flow.editCurrentCompany(page == CompanySetupPage::CollectiveAccounts
                                                     ? WizardMode::CollectiveAccounts
                                                     : WizardMode::TaxOffice);
                     });
    // The flow's state is read when the signal arrives, so the main window receives the actions
    // for the company just opened.
    QObject::connect(&flow, &CompanyFlow::companyOpened, &main,
                     [&main, &flow](const OpenedYear&) { main.companyOpened(companyActions(flow.state())); });
    QObject::connect(&flow, &CompanyFlow::companyChanged, &main, &THauptfenster::refreshCaption);
    // Synced before the first-show run, so a wizard opened by that run already has the right
    // password setting.
    syncPasswords();
    flow.runOnFirstShow();
}

} // namespace kx::gui
