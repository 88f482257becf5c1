// The main window's actions of the chart of accounts: the account editor by
// account group and the account list by classification.
#include "hauptfenster.h"

#include "accounts/tkontenbearbeitung.h"
#include "accounts/tkontoansicht.h"
#include "books/companystate.h"
#include "report/tdruckerausgabe.h"

namespace kx::gui {

AccountWindowsContext THauptfenster::accountWindowsContext() const
{
    AccountWindowsContext context{state().Jahrverzeichnis, state().Mandantverzeichnis, state().AktJahr, &ui_};
    context.print = [this](QWidget* parent, int kind, const QString& project, const ReportDataset& rows) {
        showPrintDialog(state(), ui_, parent, kind, project, rows);
    };
    return context;
}

void THauptfenster::openAccountEditor(AccountGroup group)
{
    if (!state().hasOpenYear())
        return;
    TKontenbearbeitung editor(accountWindowsContext(), group, this);
    editor.exec();
    // The account list of the main window shows what the editor changed.
    showYearAccounts();
}

void THauptfenster::Action_KontenCFG_alleExecute()
{
    openAccountEditor(AccountGroup::All);
}

void THauptfenster::Action_KontenCFG_SachExecute()
{
    openAccountEditor(AccountGroup::GeneralLedger);
}

void THauptfenster::Action_KontenCFG_DebitorenExecute()
{
    openAccountEditor(AccountGroup::Debtors);
}

void THauptfenster::Action_KontenCFG_KreditorenExecute()
{
    openAccountEditor(AccountGroup::Creditors);
}

void THauptfenster::Action_KontenlisteExecute()
{
    if (state().hasOpenYear())
        addDocumentWindow(new TKontoansicht(accountWindowsContext()));
}

} // namespace kx::gui
