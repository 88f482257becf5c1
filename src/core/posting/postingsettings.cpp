#include "postingsettings.h"

#include "accounts/companytaxation.h"
#include "books/companystate.h"
#include "books/fiscalyearbounds.h"
#include "books/monthclosing.h"
#include "store/database.h"

#include <QSqlQuery>
#include <QVariant>

namespace kx {

// Collects the tax method, the currency and collective account settings, the fiscal year bounds,
// the closed months of BU_JAHR and the GELD currency table into one PostingSettings. A failure in
// any of these reads returns nullopt with the reason in *error. currencyShortName then answers
// from that table, with fixed short names as the fallback.
std::optional<PostingSettings> readPostingSettings(const CompanyState& state, QString* error)
{
    PostingSettings s;
    s.method = CompanyTaxation(state).method();
    s.bookCurrency = state.Buchungswaehrung;
    s.euroCurrency = state.WaehrungEuro;
    // When the book currency is the euro, the other currency is WaehrungLand; otherwise it is the
    // euro.
    s.otherCurrency = state.Buchungswaehrung == state.WaehrungEuro ? state.WaehrungLand : state.WaehrungEuro;
    s.receivables = state.SammelkontoForderungen;
    s.payables = state.SammelkontoVerbindlichkeiten;
    s.textFromAccountNames = state.posting.textFromAccountNames;

    QString problem;
    s.fiscalYear = readFiscalYearBounds(state.Programmverzeichnis, state.Mandantverzeichnis, state.AktMandant,
                                        state.AktJahr, &problem);
    // readFiscalYearBounds reports failure only through problem, so a non-empty text is treated as
    // an error.
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    Database company(state.Mandantverzeichnis, Database::Mode::ReadOnly);
    QStringList fields;
    for (int m = 1; m <= 12; ++m)
        fields.append(monthClosingField(m));
    const bool ok = company.forEachRow(QStringLiteral("SELECT ") + fields.join(QStringLiteral(", "))
                                           + QStringLiteral(" FROM BU_JAHR WHERE Buchungsjahr = ?"),
                                       {state.AktJahr}, [&](const QSqlQuery& q) {
                                           // Without a BU_JAHR row for the year, hasYearRecord
                                           // stays false and every month stays open.
                                           s.hasYearRecord = true;
                                           for (int m = 0; m < 12; ++m)
                                               s.closedMonths[size_t(m)] = q.value(m).toBool();
                                           return false;
                                       });
    // The currency table is read only after the month query succeeded, and either failure reports
    // company.lastError().
    std::optional<CurrencyTable> currencies = ok ? readCurrencyTable(company) : std::nullopt;
    if (!currencies) {
        if (error)
            *error = company.lastError();
        return std::nullopt;
    }
    s.currencies = *currencies;
    return s;
}

QString PostingSettings::currencyShortName(int zaehler) const
{
    if (const Currency* c = currencies.find(zaehler); c && !c->kurzbezeichnung.isEmpty())
        return c->kurzbezeichnung;
    // The fallback is kEuroShort when the currency is the company's euro currency, and the
    // national short name for any other currency.
    return zaehler == euroCurrency ? kEuroShort : kNationalCurrencyShort;
}

} // namespace kx
