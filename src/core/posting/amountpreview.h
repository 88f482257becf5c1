#pragma once
#include "posting/postingamounts.h"

#include <QString>

// What the posting window shows below its amount field, recomputed on every
// change of amount, VAT key, entry mode and entry currency: the other side
// of the split (net of a gross entry, gross of a net entry, the tax itself)
// in the entry currency and in the counter currency, and the rounding
// difference between the two.

namespace kx {

class CurrencyTable;

struct AmountPreviewInput {
    QString amountText;                  // the amount field as typed
    EntryMode mode = EntryMode::Gross;
    double rate = 0;                     // the chosen key's rate on the typed date (today when empty), a fraction
    bool fromGross = false;              // the key's RKosten
    int entryCurrency = 0;               // GELD Zaehler the amount is typed in; 0 = the book currency
    int bookCurrency = 0;                // Buchungswaehrung
    int otherCurrency = 0;               // the window's second currency (national or euro, whichever is not the book's)
    int euro = 0;                        // WaehrungEuro
};

// The texts of the window's labels. Amounts are shown rounded to 2 places in
// the company's amount format, German grouping ("1.234,56", amountText of
// common/numbers.h), each followed by a blank and the currency's
// Kurzbezeichnung ("84,03 EUR").
//
// The counter currency is the currency the entry is converted into: the
// other currency when the entry is in the book currency, the book currency
// when it is in the other one.
struct AmountPreview {
    QString lbText;        // LB_Text: "Nettobetrag", "Bruttobetrag" or "Steuerbetrag"
    QString lbBetrag;      // LB_Betrag: round2(n), entry currency; "???" without amount
    QString lbBetragHint;  // its hint: the same as LB_Text
    QString label10;       // Label10: the entry currency's short name
    QString betrag2;       // Betrag2: the amount converted into the counter currency (c), with its name
    QString lbBetrag2;     // LB_Betrag2: round2(n'), counter currency
    QString lbDiffer;      // LB_Differ: "d EUR Rundungsdifferenz"; empty while hidden
    bool lbDifferVisible = false;
    QString lbDifferHint;  // LB_Differ's hint
    // False when a currency was not found in GELD (the values then count
    // it with the factor 1, see Conversion::found).
    bool currenciesFound = true;
};

// A typed amount whose figures leave Amount's range shows "???" for them.
// The preview of rule "amount preview": a the typed amount (readNumber), c
// its conversion into the counter currency rounded to 2 places; n the
// derivedAmount of a (net of a gross entry, a - a·r with RKosten or
// a / (r + 1); gross of a net entry, a / (1 - r) with RKosten or a · (r + 1);
// a itself in tax mode), n' the same of c. The difference d = round2(n) -
// round2(n' converted back into the entry currency) is shown when it is not
// 0 and the entry is not in the book currency. An empty amount, or a rule
// that divides by zero, shows "???" in LB_Betrag.
AmountPreview amountPreview(const AmountPreviewInput& input, const CurrencyTable& currencies);

} // namespace kx
