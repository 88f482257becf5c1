// The master-data windows of the open year: cost centres, cost units and
// the frequent posting texts.
#include "hauptfenster.h"

#include "accounts/tbuchungstexte.h"
#include "accounts/tfm_kostenstellen.h"
#include "books/companystate.h"

namespace kx::gui {

void THauptfenster::Action_KostenstellenExecute()
{
    if (state().hasOpenYear())
        addDocumentWindow(new TFM_Kostenstellen(state().Jahrverzeichnis, CostKind::CostCentre, settings_, ui_));
}

void THauptfenster::Action_KostentraegerExecute()
{
    if (state().hasOpenYear())
        addDocumentWindow(new TFM_Kostenstellen(state().Jahrverzeichnis, CostKind::CostUnit, settings_, ui_));
}

void THauptfenster::Action_BuchungstexteExecute()
{
    if (!state().hasOpenYear())
        return;
    TBuchungstexte window(state().Jahrverzeichnis, ui_, this);
    window.exec();
}

} // namespace kx::gui
