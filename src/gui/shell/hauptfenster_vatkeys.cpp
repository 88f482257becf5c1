// The main window's actions for the VAT keys.
#include "hauptfenster.h"

#include "accounts/tmwst_ein.h"
#include "store/database.h"
#include "books/datasession.h"

namespace kx::gui {

void THauptfenster::Action_SteuersaetzeExecute()
{
    // The keys belong to a fiscal year: nothing to edit before one is open.
    if (!state().hasOpenYear())
        return;
    Database year(state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    TMwSt_Ein window(year, session_.locks(), ui_, this);
    window.exec();
}

} // namespace kx::gui
