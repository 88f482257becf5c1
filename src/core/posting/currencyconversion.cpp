/*
 * Reads the company's GELD table and converts amounts between its currencies through the euro
 * currency, using ExactValue arithmetic and rounding only after each step. Side wraps a looked-up
 * row and falls back to factor 1 without Teiler when the row is missing or its factor is 0, so a
 * conversion always yields an amount and reports the gap through found. foreignCurrencyEntry uses
 * convertCurrency to turn an amount entered in a foreign currency into the book currency and
 * records that currency and factor for the posting.
 */
#include "currencyconversion.h"

#include "store/database.h"

#include <QSqlQuery>
#include <QVariant>

namespace kx {

const Currency* CurrencyTable::find(int zaehler) const
{
    // A linear search; with duplicate Zaehler values the first row wins.
    for (const Currency& c : rows_)
        if (c.zaehler == zaehler)
            return &c;
    return nullptr;
}

std::optional<CurrencyTable> readCurrencyTable(Database& company)
{
    QList<Currency> rows;
    const bool read = company.forEachRow(
        QStringLiteral("SELECT Zaehler, Kurzbezeichnung, Faktor, Teiler FROM GELD ORDER BY Zaehler"),
        [&rows](const QSqlQuery& q) {
            rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toBool()});
        });
    // The database keeps the failure state; the caller reads it from there.
    if (!read)
        return std::nullopt;
    return CurrencyTable(std::move(rows));
}

namespace {

// One side of a conversion; a currency that is missing or has no factor
// counts as factor 1 without Teiler.
struct Side {
    const Currency* row = nullptr;
    bool usable() const { return row && row->faktor != 0; }
    double factor() const { return usable() ? row->faktor : 1.0; }
    bool teiler() const { return usable() && row->teiler; }
    QString shortName() const { return row ? row->kurzbezeichnung : QString(); }
};

// Into the euro: × Faktor with Teiler, ÷ Faktor without.
ExactValue toEuro(const Side& source, const ExactValue& amount)
{
    const ExactValue f = ExactValue::ofDecimal(source.factor());
    // Example: with Faktor 2, 10 units become 20 euros when Teiler is set and 5 euros without it.
    return source.teiler() ? amount * f : amount / f;
}

// Out of the euro: ÷ Faktor with Teiler, × Faktor without.
ExactValue fromEuro(const Side& target, const ExactValue& amount)
{
    const ExactValue f = ExactValue::ofDecimal(target.factor());
    return target.teiler() ? amount / f : amount * f;
}

} // namespace

Conversion convertCurrency(const CurrencyTable& table, int euro, int from, int to, const ExactValue& amount)
{
    const Side source{table.find(from)};
    const Side target{table.find(to)};
    Conversion out;
    out.fromShort = source.shortName();
    out.toShort = target.shortName();
    if (from == to) {
        out.amount = amount.toAmount();
        out.found = source.row != nullptr;
        return out;
    }
    // The euro's own factor takes no part: it only has to be there.
    out.found = (from == euro ? source.row != nullptr : source.usable())
                && (to == euro ? target.row != nullptr : target.usable());
    if (to == euro) {
        out.amount = toEuro(source, amount).rounded(5);
        out.factor = source.factor();
    } else if (from == euro) {
        out.amount = fromEuro(target, amount).rounded(5);
        out.factor = target.factor();
    } else {
        // Two roundings: the euro value is rounded to 5 places and converted on as an Amount, then
        // rounded to 3. Example: source Faktor 2 and target Faktor 3, both without Teiler: 10
        // gives 5 euros, then 15.
        const Amount inEuro = toEuro(source, amount).rounded(5);
        out.amount = fromEuro(target, ExactValue::of(inEuro)).rounded(3);
        out.factor = source.factor();
    }
    return out;
}

Conversion convertCurrency(const CurrencyTable& table, int euro, int from, int to, Amount amount)
{
    return convertCurrency(table, euro, from, to, ExactValue::of(amount));
}

ForeignEntry foreignCurrencyEntry(const CurrencyTable& table, int euro, int entryCurrency, int bookCurrency,
                                  Amount entered)
{
    ForeignEntry out;
    // Currency 0 means no entry currency; geld and faktor stay empty and found stays true.
    if (entryCurrency == 0 || entryCurrency == bookCurrency) {
        out.amount = entered;
        out.shown = entered;
        return out;
    }
    const Conversion c = convertCurrency(table, euro, entryCurrency, bookCurrency, entered);
    out.amount = c.amount;
    // The stored amount keeps the conversion's places, while the field shows it with 2 decimals.
    out.shown = fixedDecimalsAmount(c.amount, 2);
    out.geld = entryCurrency;
    out.faktor = c.factor;
    out.found = c.found;
    return out;
}

} // namespace kx
