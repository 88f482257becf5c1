/*
 * Keeps one value store for the whole process, created on first call, and builds print contexts
 * from company state plus that store.
 */
#include "reportfiles.h"

#include "books/companystate.h"

namespace kx::gui {

ReportValues& sessionReportValues()
{
    static ReportValues values;
    return values;
}

ReportContext reportContextOf(const CompanyState& state)
{
    return {state.Programmverzeichnis, state.Mandantverzeichnis, state.Jahrverzeichnis, state.AktMandant,
            state.Buchungswaehrung, &sessionReportValues(), {}};
}

} // namespace kx::gui
