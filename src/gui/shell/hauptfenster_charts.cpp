// The chart window "grafische Auswertung", one action per start page.
#include "hauptfenster.h"

#include "accounts/tkonten_suche.h"
#include "books/companystate.h"
#include "reports/tfm_grafik.h"

namespace kx::gui {

// Opens a new non-modal chart window and does nothing without an open year. start is cast back to
// TFM_Grafik::Start, so callers pass one of its enumerators converted to int.
void THauptfenster::openChartWindow(int start)
{
    if (!state().hasOpenYear())
        return;
    auto* window = new TFM_Grafik(state(), ui_, TFM_Grafik::Start(start));
    // The closure captures this local context by value and runs the account search with it,
    // parented to whatever widget the chart window passes in.
    const AccountWindowsContext accounts = accountWindowsContext();
    window->setAccountChooser([accounts](QWidget* parent) { return TKonten_suche::run(accounts, parent); });
    addDocumentWindow(window);
}

// The six chart actions differ only in the start page they hand to openChartWindow.
void THauptfenster::Action_Grafik_SaldenExecute()
{
    openChartWindow(int(TFM_Grafik::Start::Salden));
}

void THauptfenster::Action_Grafik_GVExecute()
{
    openChartWindow(int(TFM_Grafik::Start::GewinnVerlust));
}

void THauptfenster::Action_Grafik_EinnahmenExecute()
{
    openChartWindow(int(TFM_Grafik::Start::Einnahmen));
}

void THauptfenster::Action_Grafik_AusgabenExecute()
{
    openChartWindow(int(TFM_Grafik::Start::Ausgaben));
}

void THauptfenster::Action_Grafik_ForderungenExecute()
{
    openChartWindow(int(TFM_Grafik::Start::Forderungen));
}

void THauptfenster::Action_Grafik_VerbindlichkeitenExecute()
{
    openChartWindow(int(TFM_Grafik::Start::Verbindlichkeiten));
}

} // namespace kx::gui
