#pragma once
#include <QString>

namespace kx {

struct CompanyInput;
struct CompanyResult;
struct NewYearResult;
class UserQuestions;

// The checks a company's record or a new fiscal year passes before anything
// is written; the company wizard, the year window and kontorix-cli all end up here.

// A company needs a name: a company name (Firma1..3) or the person's name
// that the display name falls back to. Its first year must be plausible and
// every text must fit its field of the company list's layout in programDir.
// The German refusal, or empty.
QString companyInputProblem(const QString& programDir, const CompanyInput& input);

// The refusal of a year outside the plausible range, or empty. Year 0 (none
// chosen yet) is left to the year window's own message.
QString newFiscalYearProblem(int year);

// The same checks as the creation's first step: a refusal is shown as a
// warning and returned with its text; ok is false and problem empty otherwise.
CompanyResult refuseCompanyInput(const QString& programDir, const CompanyInput& input, UserQuestions& ui);
NewYearResult refuseNewFiscalYear(int year, UserQuestions& ui);

inline const QString kCompanyNameMissing =
    QStringLiteral("Bitte geben Sie einen Firmennamen oder den Namen des Inhabers ein!");

} // namespace kx
