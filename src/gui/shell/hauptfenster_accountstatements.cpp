// The account statements ("Kontenauszüge ausgeben") for the four account
// groups of the main window.
#include "hauptfenster.h"

#include "books/companystate.h"
#include "reports/tkontowahl.h"

namespace kx::gui {

void THauptfenster::openStatements(int selection)
{
    if (!state().hasOpenYear())
        return;
    TKontowahl window(state(), ui_, settings_, accountWindowsContext(), selection, this);
    window.exec();
}

void THauptfenster::Action_Auszug_AlleExecute() { openStatements(0); }
void THauptfenster::Action_KontoauszugExecute() { openStatements(0); }
void THauptfenster::Action_Auszug_SachkontenExecute() { openStatements(1); }
void THauptfenster::Action_Auszug_DebitorenExecute() { openStatements(2); }
void THauptfenster::Action_Auszug_KreditorenExecute() { openStatements(3); }

} // namespace kx::gui
