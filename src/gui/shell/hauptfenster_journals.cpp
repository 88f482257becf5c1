// The journals: posting, account, cost-centre and cost-unit journals, each
// for all postings or only the batch or dialog postings.
#include "hauptfenster.h"

#include "books/companystate.h"
#include "reports/tkonto_journal.h"

namespace kx::gui {

// Opens a non-modal journal window for one mode and scope, only with an open year. The eight
// actions below use these combinations: posting and account journals each over all, batch or
// dialog postings, and cost-centre and cost-unit journals over all postings only.
void THauptfenster::openJournal(JournalMode mode, JournalScope scope)
{
    if (state().hasOpenYear())
        addDocumentWindow(new TKonto_Journal(postingWindowsContext(), mode, scope));
}

void THauptfenster::Action_BuchungsjournalExecute()
{
    openJournal(JournalMode::Postings, JournalScope::All);
}

void THauptfenster::Action_KontenjournalExecute()
{
    openJournal(JournalMode::Account, JournalScope::All);
}

void THauptfenster::Action_StapelBuchungsjournalExecute()
{
    openJournal(JournalMode::Postings, JournalScope::Batch);
}

void THauptfenster::Action_StapelKontenjournalExecute()
{
    openJournal(JournalMode::Account, JournalScope::Batch);
}

void THauptfenster::Action_DialogBuchungsjournalExecute()
{
    openJournal(JournalMode::Postings, JournalScope::Dialog);
}

void THauptfenster::Action_DialogKontenjournalExecute()
{
    openJournal(JournalMode::Account, JournalScope::Dialog);
}

void THauptfenster::Action_AusKostenstellenExecute()
{
    // The cost journals are offered with JournalScope::All only; no batch or dialog variants exist
    // among the actions.
    openJournal(JournalMode::CostCentre, JournalScope::All);
}

void THauptfenster::Action_AusKostentraegerExecute()
{
    openJournal(JournalMode::CostUnit, JournalScope::All);
}

} // namespace kx::gui
