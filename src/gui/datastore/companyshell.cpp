/*
 * Wires the company flow into the main window. Menu actions and setup requests call the flow's
 * wizard with the password flag read at that moment. The flow's companyOpened and companyChanged
 * signals push a fresh CompanyView into the main window, then refresh the caption. Shutdown writes
 * the session's start configuration and program settings. The handlers hold the main window, flow
 * and session by reference, so all three must live as long as the handlers can run.
 */
#include "companyshell.h"

#include "companyflow.h"

#include "datastore/companies.h"
#include "shell/hauptfenster.h"

#include <QAction>
#include <QCoreApplication>

namespace kx::gui {

namespace {

// The main window's picture of the open company; the action flags come from
// opening it and stay as they are when only its data were edited.
CompanyView companyView(const CompanyState& state, CompanyView view)
{
    view.programTitle = CompanyState::Programmtitel();
    view.companyName = state.MandantName;
    view.year = state.AktJahr;
    view.payablesAccount = state.SammelkontoVerbindlichkeiten;
    view.receivablesAccount = state.SammelkontoForderungen;
    view.federalState = state.land;
    // Every field except the action flags passed in with view is taken from the state. The tax
    // office number is cleared first, so a company with no record in the program directory shows
    // none rather than the previous company's.
    view.taxOfficeNumber.clear();
    if (const auto record = findCompany(state.Programmverzeichnis, state.AktMandant))
        view.taxOfficeNumber = record->value(QStringLiteral("F_Finanznr")).toString();
    return view;
}

} // namespace

void connectCompanyWindows(THauptfenster& main, CompanyFlow& flow, DataSession& session)
{
    // Evaluated at each call, not once: whether the password protection action is enabled decides
    // whether the wizard lets passwords be edited.
    const auto passwordsEditable = [&main] {
        const QAction* protection = main.action(QStringLiteral("Action_Passwortschutz"));
        return protection && protection->isEnabled();
    };
    main.setActionHandler(QStringLiteral("Action_Mandant"), [&flow, passwordsEditable] {
        flow.setPasswordsEditable(passwordsEditable());
        // A failed sign-on at opening ends the program.
        if (flow.chooseCompany() == CompanyFlow::Outcome::SignOnFailed)
            QCoreApplication::exit(1);
    });
    main.setActionHandler(QStringLiteral("Action_Firmendaten"), [&flow, passwordsEditable] {
        flow.setPasswordsEditable(passwordsEditable());
        flow.editCurrentCompany(WizardMode::EditCurrent);
    });
    QObject::connect(&main, &THauptfenster::companySetupRequested, &flow,
                     [&flow, passwordsEditable](CompanySetupPage page) {
                         // None asks for no page, so nothing opens; every page other than
                         // CollectiveAccounts opens the tax office page.
                         if (page == CompanySetupPage::None)
                             return;
                         flow.setPasswordsEditable(passwordsEditable());
                         flow.editCurrentCompany(page == CompanySetupPage::CollectiveAccounts
                                                     ? WizardMode::CollectiveAccounts
                                                     : WizardMode::TaxOffice);
                     });
    QObject::connect(&flow, &CompanyFlow::companyOpened, &main, [&main, &flow](const OpenedYear& opened) {
        // Only an opening sets the VAT action visibility and the cash-basis flag (AktAbArt equal
        // to 1); companyChanged later passes main.company() back in and so keeps them.
        CompanyView view = companyView(flow.state(), main.company());
        view.vatActionsVisible = opened.actions.vatReturnVisible;
        view.cashBasisAccounts = flow.state().AktAbArt == 1;
        main.setCompany(view);
        flow.refreshCaption();
    });
    QObject::connect(&flow, &CompanyFlow::companyChanged, &main, [&main, &flow] {
        main.setCompany(companyView(flow.state(), main.company()));
        // One caption rule for every change of company: the company state's.
        flow.refreshCaption();
    });
    // Connected with the flow as context, so the settings are no longer written once the flow is
    // destroyed.
    QObject::connect(&main, &THauptfenster::shuttingDown, &flow, [&session] {
        session.writeStartConfiguration();
        session.writeProgramSettings();
    });
    // Called after every connection exists, so whatever the first run emits already finds its
    // handlers.
    flow.runOnFirstShow();
}

} // namespace kx::gui
