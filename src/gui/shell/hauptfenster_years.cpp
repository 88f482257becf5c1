// The main window's handlers of the fiscal-year actions: change and create
// a year, close months, align the next year's accounts, carry forward.
#include "hauptfenster.h"
#include "shell/companyactions.h"

#include "accountmanager.h"
#include "common/clock.h"
#include "common/errorlist.h"
#include "common/errorwindow.h"
#include "posting/balances.h"
#include "posting/bookschanges.h"
#include "yearend/accountalignment.h"
#include "yearend/carryforward.h"
#include "books/datasession.h"
#include "common/waitingwindow.h"
#include "books/tbu_jahr.h"
#include "books/tbuja_n.h"
#include "books/tmoabschluss.h"
#include "yearend/tsald_vor.h"

namespace kx::gui {

void THauptfenster::Action_Buchungsjahr_wechselnExecute()
{
    if (!state().hasOpenYear())
        return;
    TBu_jahr window(state(), this);
    if (window.exec() == QDialog::Accepted && openYear(window.chosenYear()))
        offerBalanceRecomputation();
}

bool THauptfenster::openYear(int year)
{
    // The connections are re-pointed: the account list lets go of its table first.
    accountManager_->setDatabase(nullptr);
    const OpenedYear opened = session_.changeYear(year);
    if (opened.ok() || opened.status == OpenedYear::Status::StructureFailed) {
        companyOpened(companyActions(state()));
        return true;
    }
    if (opened.status == OpenedYear::Status::DataError)
        ui_.error(opened.problem);
    showYearAccounts();
    return false;
}

// A changed year's running balances may be stale.
void THauptfenster::offerBalanceRecomputation()
{
    Database* year = session_.openYearDatabase();
    if (!year)
        return;
    ErrorList errors;
    TWarten waiting(this);
    recomputeRunningBalances(*year, state().SammelkontoForderungen, state().SammelkontoVerbindlichkeiten, ui_, errors,
                             waiting);
    waiting.finish();
    if (!errors.isEmpty()) {
        TFehler window(this);
        window.execLines(errors);
    }
    showYearAccounts();
}

// "Salden neu berechnen": the recomputation asks first and shows its
// progress; the open windows then show the balances as rebuilt.
void THauptfenster::Action_SaldenNeuBerechnenExecute()
{
    if (!state().hasOpenYear())
        return;
    offerBalanceRecomputation();
    booksChanges().announce(BooksChanges::Accounts, this);
}

void THauptfenster::Action_Buchungsjahr_AnlegenExecute()
{
    if (!state().hasOpenYear())
        return;
    TWarten_Neu waiting(this);
    TBuja_n window(state(), ui_, waiting, *clock_, this);
    const bool created = window.exec() == QDialog::Accepted;
    waiting.finish();
    // The open year stays open and is opened anew.
    if (created)
        openYear(state().AktJahr);
}

void THauptfenster::Action_MonatsabschlussExecute()
{
    if (!state().hasOpenYear())
        return;
    TMoabschluss window(state(), session_.locks(), ui_, this);
    if (window.isReady())
        window.exec();
}

void THauptfenster::Action_Kontenabgleich_NextYearExecute()
{
    if (!state().hasOpenYear() || !ui_.askYesNo(QStringLiteral("Frage"), kAlignQuestion))
        return;
    TWarten waiting(this);
    waiting.start(QStringLiteral("Kontenabgleich mit Folgejahr"));
    alignAccountsWithNextYear(state(), waiting);
    waiting.finish();
}

void THauptfenster::Action_Salden_NextYearExecute()
{
    if (!state().hasOpenYear())
        return;
    warnIfCarriedBefore(state(), ui_);
    TSald_vor window(state(), ui_, this);
    window.exec();
}

} // namespace kx::gui
