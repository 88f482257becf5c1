#pragma once
#include "common/amount.h"
#include "posting/postingamounts.h"

#include <QList>
#include <QString>
#include <optional>

// Conversion of amounts between the currencies of the company's GELD table
// and the entry of a posting amount in another currency than the book's.

namespace kx {

class Database;

// One GELD row. Faktor is the units of this currency per euro, or the euros
// per unit when Teiler is set.
struct Currency {
    int zaehler = 0;
    QString kurzbezeichnung;
    double faktor = 0;
    bool teiler = false;
};

// The rows of GELD, looked up by Zaehler.
class CurrencyTable {
public:
    CurrencyTable() = default;
    explicit CurrencyTable(QList<Currency> rows) : rows_(std::move(rows)) {}

    // The row of that Zaehler; nullptr when there is none.
    const Currency* find(int zaehler) const;
    const QList<Currency>& rows() const { return rows_; }

private:
    QList<Currency> rows_;
};

// GELD of the company directory's connection; nothing, with db.failed() and
// lastError() set, when the table cannot be read.
std::optional<CurrencyTable> readCurrencyTable(Database& company);

// An amount converted from one currency into another.
struct Conversion {
    Amount amount;
    // The factor of the step to or from the euro, which BUCHUNG.Faktor keeps:
    // through the euro the source currency's Faktor; 1 when from = to.
    double factor = 1;
    QString fromShort; // Kurzbezeichnung of the source currency
    QString toShort;   // and of the target
    // False when a currency that the conversion needs (source or target) is
    // not in GELD or has the Faktor 0. It then counts with the factor 1 (and
    // without Teiler), its short name is empty, and the caller decides
    // whether to go on: the conversion gives no message of its own.
    bool found = true;
};

// Converts amount from currency `from` into `to` (GELD Zaehler), euro being
// the company's euro currency (WaehrungEuro):
// - from = to: the amount unchanged;
// - into the euro: × the source's Faktor when its Teiler is set, ÷ otherwise,
//   rounded to 5 places;
// - out of the euro: ÷ the target's Faktor when its Teiler is set, ×
//   otherwise, rounded to 5 places;
// - between two other currencies: into the euro as above (5 places), then ÷
//   the target's Faktor when its Teiler is set, × otherwise, rounded to 3
//   places.
// Rounding is roundAmount's rule on the exact product or quotient.
Conversion convertCurrency(const CurrencyTable& table, int euro, int from, int to, Amount amount);
// The same for a value that is not yet an amount (the preview converts an
// unrounded net or gross back); from = to gives it to Amount's 6 places.
Conversion convertCurrency(const CurrencyTable& table, int euro, int from, int to, const ExactValue& amount);

// The amount of a posting after its entry currency was taken into account.
struct ForeignEntry {
    Amount amount;      // in the book currency
    Amount shown;       // what the amount field then shows
    qint64 geld = 0;    // BUCHUNG.Geld: the entry currency, 0 when none
    std::optional<double> faktor; // BUCHUNG.Faktor: set together with geld
    bool found = true;  // as Conversion::found
};

// The first step of the amount handling: an amount entered in entryCurrency
// (0 or the book currency for the usual case). In another currency it is
// converted into the book currency; the amount is the conversion's value (5
// or 3 places), shown the same with 2 decimals as the amount field then
// shows it (fixedDecimalsAmount), geld the entry currency and faktor the
// conversion's factor. Otherwise amount and shown are the entered amount,
// and geld and faktor are empty.
ForeignEntry foreignCurrencyEntry(const CurrencyTable& table, int euro, int entryCurrency, int bookCurrency,
                                  Amount entered);

} // namespace kx
