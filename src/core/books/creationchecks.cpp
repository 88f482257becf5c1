/*
 * Checks a new company's input and a new fiscal year before anything is written, returning German
 * refusal text or an empty string; the refuse functions run the same checks, show any refusal as a
 * warning through UserQuestions and return it in a result struct.
 */
#include "creationchecks.h"

#include "common/fieldlengths.h"
#include "common/plausibledates.h"
#include "common/userquestions.h"
#include "companies.h"
#include "fiscalyears.h"
#include "store/database.h"
#include "store/storedlayout.h"

namespace kx {

QString companyInputProblem(const QString& programDir, const CompanyInput& input)
{
    // Becomes true once any of the five fields holds text other than whitespace, so a record with
    // only Vorname filled is named and one with only blanks is not.
    bool named = false;
    for (const char* name : {"Firma1", "Firma2", "Firma3", "Name", "Vorname"})
        named = named || !input.fields.value(QLatin1String(name)).toString().trimmed().isEmpty();
    if (!named)
        return kCompanyNameMissing;
    // Year 0 stands for the current year.
    if (input.year != 0)
        if (const QString problem = yearRangeProblem(input.year); !problem.isEmpty())
            return problem;
    // The company list is opened read-only; when it cannot be opened or its MANDANT layout cannot
    // be read, the length check is skipped and the input passes.
    Database fibu(programDir, Database::Mode::ReadOnly);
    if (const auto def = fibu.isOpen() ? readTableDef(fibu, QStringLiteral("MANDANT")) : std::nullopt)
        return fieldLengthProblem(*def, input.fields);
    return {};
}

QString newFiscalYearProblem(int year)
{
    // Year 0 passes here and is refused later by its caller.
    return year == 0 ? QString() : yearRangeProblem(year);
}

CompanyResult refuseCompanyInput(const QString& programDir, const CompanyInput& input, UserQuestions& ui)
{
    CompanyResult r;
    r.problem = companyInputProblem(programDir, input);
    r.refused = !r.problem.isEmpty();
    if (r.refused)
        ui.warning(r.problem);
    return r;
}

NewYearResult refuseNewFiscalYear(int year, UserQuestions& ui)
{
    NewYearResult r;
    r.problem = newFiscalYearProblem(year);
    r.refused = !r.problem.isEmpty();
    if (r.refused)
        ui.warning(r.problem);
    return r;
}

} // namespace kx
