/*
 * Builds the account list's SELECT from the chosen order and the classification filter, then shows
 * it in the list model with the filter's values bound.
 */
#include "accountlistquery.h"

#include "store/querylistmodel.h"

namespace kx {

QString accountListStatement(AccountListOrder order, const SqlFragment& filter)
{
    QString sql = QStringLiteral("SELECT Kontonummer, Kontobezeichnung FROM KONTEN");
    // The filter's placeholders are bound by showAccountList in the order given, so the SQL text
    // and the binds must come from the same SqlFragment.
    if (!filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter.sql;
    // Name order is the index St_Satz; the number breaks ties between equal names.
    sql += order == AccountListOrder::ByNumber ? QStringLiteral(" ORDER BY Kontonummer")
                                               : QStringLiteral(" ORDER BY Kontobezeichnung COLLATE NOCASE, Kontonummer");
    return sql;
}

bool showAccountList(QueryListModel& list, Database& db, AccountListOrder order, const SqlFragment& filter,
                     QString* error)
{
    return list.show(db, accountListStatement(order, filter), filter.binds, error);
}

} // namespace kx
