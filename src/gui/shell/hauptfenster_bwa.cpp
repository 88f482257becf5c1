// The business analysis window. Its action's row asks for both collective
// accounts before the handler runs.
#include "hauptfenster.h"

#include "books/companystate.h"
#include "reports/tbwa_form.h"

namespace kx::gui {

void THauptfenster::Action_BWAExecute()
{
    if (!state().hasOpenYear())
        return;
    addDocumentWindow(new TBWA_Form(state(), ui_));
}

} // namespace kx::gui
