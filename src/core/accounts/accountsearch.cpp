/*
 * Turns the account search clause into full statements and runs them either into a list of
 * number-and-name hits or into a grid model. textAfterModeSwitch keeps the typed text only when it
 * suits the new search mode.
 */
#include "accountsearch.h"

#include "accountrecord.h"
#include "store/database.h"
#include "store/querylistmodel.h"

#include <QSqlQuery>

namespace kx {

QString accountSearchStatement(AccountGroup group, AccountSearchMode mode, const QString& text, QVariantList* binds)
{
    const SqlFragment clause = accountSearchClause(group, mode, text);
    if (binds)
        *binds = clause.binds;
    // clause.sql is appended right after the table name, the same way the other statements here
    // append their WHERE fragments.
    return QStringLiteral("SELECT Kontonummer,Kontobezeichnung FROM KONTEN") + clause.sql;
}

QList<AccountHit> searchAccounts(Database& db, AccountGroup group, AccountSearchMode mode, const QString& text)
{
    QVariantList binds;
    const QString statement = accountSearchStatement(group, mode, text, &binds);
    QList<AccountHit> hits;
    // On a read failure the result is an empty list, the same as when nothing matches.
    if (!db.forEachRow(statement, binds,
                       [&](const QSqlQuery& q) { hits.append({q.value(0).toLongLong(), q.value(1).toString()}); }))
        return {};
    return hits;
}

bool showAccountSearch(QueryListModel& grid, Database& db, AccountGroup group, AccountSearchMode mode,
                       const QString& text, QString* error)
{
    QVariantList binds;
    const QString statement = accountSearchStatement(group, mode, text, &binds);
    return grid.show(db, statement, binds, error);
}

QString textAfterModeSwitch(AccountSearchMode newMode, const QString& text)
{
    // Example: "4711" switched to name mode becomes empty, and "Bank" switched to number mode
    // becomes empty. "0" is no account number, so it is kept in name mode.
    const bool isNumber = parseAccountNumber(text).has_value();
    if (newMode == AccountSearchMode::ByNumber)
        return isNumber ? text : QString();
    return isNumber ? QString() : text;
}

} // namespace kx
