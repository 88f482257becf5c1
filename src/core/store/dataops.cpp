/*
 * Small query helpers over Database: the next free number of a column, a filtered SELECT * whose
 * failure shows as an empty optional, and a record count of any statement.
 */
#include "dataops.h"

#include "database.h"

#include <QVariant>

namespace kx {

int nextNumber(Database& db, const QString& field, const QString& table)
{
    // With MAX 41 in the column the result is 42; the alias is only a column name.
    const QVariant max = db.scalar(QStringLiteral("SELECT MAX(") + quoteName(field) + QStringLiteral(") AS Summe FROM ")
                                   + quoteName(table));
    if (!max.isValid())
        return 1;
    return max.toInt() + 1; // NULL of an empty table reads as 0
}

std::optional<QSqlQuery> openQuery(Database& db, const QString& table, const QString& condition,
                                   const QVariantList& binds)
{
    QSqlQuery q = db.select(QStringLiteral("SELECT * FROM ") + quoteName(table) + QStringLiteral(" WHERE ") + condition,
                            binds);
    if (!q.isActive())
        return std::nullopt;
    return q;
}

int countQueryRecords(Database& db, const QString& statement, const QVariantList& binds)
{
    // The statement becomes a subquery, so it must be one that is usable inside FROM (...).
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + statement + QLatin1Char(')'), binds);
    return n.isValid() ? n.toInt() : 0;
}

} // namespace kx
