/*
 * Builds code and text choice lists from the MWST and GELD lookup tables, and finds a code's
 * position in such a list.
 */
#include "accountchoices.h"

#include "store/database.h"

#include <QSqlQuery>

namespace kx {

namespace {

QList<Choice> read(Database& db, const QString& table, const QString& statement)
{
    // Column 0 of the statement is the code and column 1 the text. A closed database or a missing
    // table gives an empty list.
    QList<Choice> out;
    if (!db.isOpen() || !db.tableExists(table))
        return out;
    // A failed query discards any rows already read, so callers never get a partial list.
    if (!db.forEachRow(statement, [&](const QSqlQuery& q) { out.append({q.value(0).toInt(), q.value(1).toString()}); }))
        return {};
    return out;
}

} // namespace

QList<Choice> vatKeyChoices(Database& year)
{
    return read(year, QStringLiteral("MWST"), QStringLiteral("SELECT MwSt_Satz, Name FROM MWST ORDER BY CB_Index, MwSt_Satz"));
}

QList<Choice> currencyChoices(Database& company)
{
    return read(company, QStringLiteral("GELD"), QStringLiteral("SELECT Zaehler, Kurzbezeichnung FROM GELD ORDER BY Zaehler"));
}

QList<Choice> currencyChoicesOf(const QString& companyDir)
{
    // Uses its own read-only connection, which ends when the function returns.
    Database company(companyDir, Database::Mode::ReadOnly);
    return currencyChoices(company);
}

int choiceIndex(const QList<Choice>& choices, int code)
{
    // With duplicate codes, the first position wins.
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].code == code)
            return i;
    return -1;
}

} // namespace kx
