// The main window's actions for the VAT keys.
#include "hauptfenster.h"

#include "accounts/tmwst_ein.h"
#include "books/datasession.h"

namespace kx::gui {

void THauptfenster::Action_SteuersaetzeExecute()
{
    // The keys belong to a fiscal year: nothing to edit before one is open.
    if (!state().hasOpenYear())
        return;
    TMwSt_Ein window(state().Jahrverzeichnis, session_.locks(), ui_, this);
    window.exec();
}

} // namespace kx::gui
