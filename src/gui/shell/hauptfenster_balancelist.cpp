// The balance list of the open year, opened with an account group.
#include "hauptfenster.h"

#include "books/companystate.h"
#include "reports/tsaldenliste.h"

namespace kx::gui {

void THauptfenster::openBalanceList(int group)
{
    if (state().hasOpenYear())
        addDocumentWindow(new TSaldenliste(postingWindowsContext(), group));
}

void THauptfenster::Action_SaldenlisteExecute()
{
    openBalanceList(0);
}

void THauptfenster::Action_Saldenliste_SachkontenExecute()
{
    openBalanceList(1);
}

void THauptfenster::Action_Saldenliste_DebitorenExecute()
{
    openBalanceList(2);
}

void THauptfenster::Action_Saldenliste_KreditorenExecute()
{
    openBalanceList(3);
}

} // namespace kx::gui
