#pragma once
#include "vatperiod.h"
#include "vatreturn.h"
#include "vatreturnvalues.h"

#include <optional>

namespace kx {

struct CompanyState;

// The pre-return of a period of the open year, computed the same way for
// every front end: the company's taxation method, the year's postings, the
// period's year, text and code.
struct VatReturnRun {
    VatReturnResult result;
    VatReturnPeriod period;
};

// Nothing with a German text in *error when the settings or the year cannot
// be read; *noVat is set (and nothing returned) for a company that keeps no
// VAT, which the callers refuse rather than report as a failure.
std::optional<VatReturnRun> runVatReturn(const CompanyState& state, const EvaluationPeriod& period, ErrorList& hints,
                                         UserQuestions& ui, Progress& progress, QString* error, bool* noVat);

// "Der Mandant führt keine Umsatzsteuerrechnung."
QString noVatMessage();

// Whether the hints of a run hold more than their headline: lines the hint
// window has to show.
bool hasVatReturnFindings(const ErrorList& hints);
// The findings alone, without the list's heading and its underline.
QStringList vatReturnFindings(const ErrorList& hints);

struct PostingSettings;

// The currency part of the options: whether the books are kept in euro and
// the short names of the book's and the other currency.
void setVatReturnCurrencies(VatReturnOptions& options, const PostingSettings& settings);

// What the form and the text template print: the company's record (the
// "FIRMA." names) and the computed return. False with the database's text
// when the company cannot be read; values stay unchanged then.
bool storeVatReturnOfCompany(ReportValues& values, const CompanyState& state, const VatReturnRun& run,
                             const VatReturnOptions& options, QString* error);

} // namespace kx
