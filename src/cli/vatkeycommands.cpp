/*
 * Implements the vatkey command with two sub-commands: list prints every stored key row of the
 * open year under its column names, and rate reports, for one key number and one date, the rate,
 * the taxation method and the tax accounts. runVatKey checks the word count and parses the key and
 * date. It then rejects unused options, opens the year and hands a read-only database to one of
 * the two helpers. The rate path builds a VatKeyTable over the year and the company's taxation,
 * locates the key, and asks the table for values that depend on the date.
 */
#include "context.h"

#include "accounts/companytaxation.h"
#include "accounts/vatkeys.h"
#include "accounts/vatkeytable.h"

namespace kx::cli {

namespace {

// vatkey list: every key of the open year in key order, all fields.
int listKeys(Context& c, Database& year)
{
    // A missing result means the read failed, and the cause is taken from the database's last
    // error.
    const std::optional<QList<QSqlRecord>> keys = readVatKeyRows(year);
    if (!keys)
        return c.fail(DataError, year.lastError());
    QList<Fields> rows;
    QStringList columns;
    for (const QSqlRecord& key : *keys) {
        // The header comes from the first row's field names only. With no keys, both the rows and
        // the columns stay empty.
        if (columns.isEmpty())
            for (int i = 0; i < key.count(); ++i)
                columns.append(key.fieldName(i));
        rows.append(fieldsOf(key));
    }
    c.out().list(rows, columns);
    return Success;
}

// vatkey rate KEY DATE: what a posting on that date gets from the key under
// the company's taxation method.
int rateOnDate(Context& c, Database& year, int number, const QDate& date)
{
    CompanyTaxation taxation(c.state());
    VatKeyTable keys(year, taxation);
    // locate selects the key that current() returns below. An unknown number is refused rather
    // than treated as a data error.
    if (!keys.locate(number))
        return c.fail(Refused, QStringLiteral("Den Steuersatz %1 gibt es nicht.").arg(number));
    // The rate is a fraction: 0.07 times 100 gives the 7 printed below, passed through Amount to
    // drop the floating-point tail.
    const double rate = keys.rateOn(date);
    c.out().record({
        {QStringLiteral("MwSt_Satz"), number},
        {QStringLiteral("Name"), keys.current()->name},
        {QStringLiteral("Datum"), date},
        {QStringLiteral("UST_Art"), int(keys.method())},
        // The percentage as the key holds it (7, not 7.000000000000001).
        {QStringLiteral("MwSt"), amountValue(Amount::fromDouble(rate * 100))},
        {QStringLiteral("Steuerkonto"), keys.taxAccountOn(date)},
        {QStringLiteral("IST_Steuerkonto"), keys.cashBasisTaxAccountOn(date)},
    });
    return Success;
}

} // namespace

int runVatKey(Context& c)
{
    const QStringList& w = c.line().words;
    const QString sub = w.value(1);
    // Each sub-command needs an exact word count: "vatkey list" has two words and "vatkey rate KEY
    // DATE" has four. Any other count, extra words included, is a usage error.
    const bool list = sub == QLatin1String("list") && w.size() == 2;
    const bool rate = sub == QLatin1String("rate") && w.size() == 4;
    if (!list && !rate)
        return c.fail(Usage, QStringLiteral("vatkey erwartet \"list\" oder \"rate SCHLÜSSEL DATUM\"."));
    std::optional<int> number;
    QDate date;
    if (rate) {
        // Both words are parsed before either is checked, and a bad key is reported before a bad
        // date.
        number = parseInteger(w[2]);
        date = parseDate(w[3]);
        if (!number)
            return c.fail(Usage, QStringLiteral("Der Steuersatz muss eine Zahl sein: ") + w[2]);
        if (!date.isValid())
            return c.fail(Usage, QStringLiteral("Das Datum ist ungültig (JJJJ-MM-TT oder TT.MM.JJJJ): ") + w[3]);
    }
    // Options are rejected only after the words have parsed, and before the year is opened, so a
    // malformed command never opens the year.
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    // Neither sub-command writes. number is dereferenced only on the rate path, where it was
    // checked above.
    Database year(c.state().Jahrverzeichnis, Database::Mode::ReadOnly);
    return list ? listKeys(c, year) : rateOnDate(c, year, *number, date);
}

} // namespace kx::cli
