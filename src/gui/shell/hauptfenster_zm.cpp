// The recapitulative statement: the journal window in its mode 4.
#include "hauptfenster.h"

namespace kx::gui {

void THauptfenster::Action_ZMMeldungExecute()
{
    openJournal(JournalMode::Recapitulative, JournalScope::All);
}

} // namespace kx::gui
