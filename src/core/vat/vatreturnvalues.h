#pragma once
#include "vatperiod.h"
#include "vatreturn.h"

#include "reportdata/reportvalues.h"

namespace kx {

// The choices of the return besides its period.
struct VatReturnOptions {
    bool corrected = false;  // "berichtigte Umsatzsteuer-Anmeldung"
    bool documents = false;  // "Belege werden gesondert eingereicht"
    bool zeroBlank = false;  // "Nullwerte beim Ausdruck nicht Ausgeben"
    // "Auswertung in <other currency>": only the label and the euro marker
    // change, the amounts stay in the book currency.
    bool otherCurrency = false;
    bool bookInEuro = true;
    QString bookCurrencyName;
    QString otherCurrencyName;
};

// "UST_STEUERNUMMER": the state's prefix, the tax number with "/" for ".",
// the state's suffix and the period code, blank-separated. land is the
// index in federalStates(); outside the sixteen German states prefix and
// suffix are empty.
QString vatTaxNumber(int land, const QString& steuernummer, const QString& periodCode);

// Puts a computed return into the program-wide values the form prints
// read: the line tables, "ZEITRAUM", "AUSWERTUNG", "BERICHTIGT", "BELEGE",
// "EURO" and, with the company's land and tax number, "UST_STEUERNUMMER".
void storeVatReturn(ReportValues& values, const VatReturnResult& result, const VatReturnPeriod& period,
                    const VatReturnOptions& options, int land, const QString& steuernummer);

} // namespace kx
