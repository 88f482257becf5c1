/*
 * Runs the VAT pre-return for a company's open year and prepares what its forms print.
 * runVatReturn reads the posting settings, turns away a company without VAT, opens the year's
 * database and hands the period and taxation method to computeVatReturn. It then pairs the result
 * with the return's period. The hint helpers read the ErrorList that computeVatReturn fills, past
 * its heading and underline. storeVatReturnOfCompany reads the company record before it fills the
 * report values through storeVatReturn.
 */
#include "vatreturnrun.h"

#include "books/companystate.h"
#include "common/errorlist.h"
#include "posting/postingsettings.h"
#include "reports/statementrun.h"
#include "store/database.h"

namespace kx {

QString noVatMessage() { return QStringLiteral("Der Mandant führt keine Umsatzsteuerrechnung."); }

// A list holding only the heading and its underline, or fewer lines, counts as having no findings.
bool hasVatReturnFindings(const ErrorList& hints)
{
    // "Umsatzsteuervoranmeldung:" and its underline.
    return hints.lines().size() > 2;
}

QStringList vatReturnFindings(const ErrorList& hints)
{
    return hints.lines().mid(2);
}

std::optional<VatReturnRun> runVatReturn(const CompanyState& state, const EvaluationPeriod& period, ErrorList& hints,
                                         UserQuestions& ui, Progress& progress, QString* error, bool* noVat)
{
    *noVat = false;
    const auto settings = readPostingSettings(state, error);
    if (!settings)
        return std::nullopt;
    if (settings->method == TaxationMethod::NoVat) {
        *noVat = true;
        *error = noVatMessage();
        return std::nullopt;
    }
    Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    VatReturnRequest request;
    // A whole-year period leaves range empty, so every posting of the year is read instead of a
    // dated selection.
    if (!period.wholeYear())
        request.range = period.range;
    request.method = settings->method;
    auto result = computeVatReturn(db, request, hints, ui, progress, error);
    if (!result)
        return std::nullopt;
    // The period is derived from the open year and the month of the fiscal year's first date.
    return VatReturnRun{std::move(*result),
                        vatReturnPeriod(period, state.AktJahr, settings->fiscalYear.first.month())};
}

void setVatReturnCurrencies(VatReturnOptions& options, const PostingSettings& settings)
{
    options.bookInEuro = settings.bookCurrency == settings.euroCurrency;
    options.bookCurrencyName = settings.currencyShortName(settings.bookCurrency);
    options.otherCurrencyName = settings.currencyShortName(settings.otherCurrency);
}

bool storeVatReturnOfCompany(ReportValues& values, const CompanyState& state, const VatReturnRun& run,
                             const VatReturnOptions& options, QString* error)
{
    // The company is read before values is touched, so a failed read leaves values unchanged.
    NameList company;
    if (!readCompanyValues(state.Programmverzeichnis, state.AktMandant, company, error))
        return false;
    values.company = company;
    storeVatReturn(values, run.result, run.period, options, state.land, company.value(QStringLiteral("Steuernummer")));
    return true;
}

} // namespace kx
