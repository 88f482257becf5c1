#include "accountlistquery.h"

#include <QStringList>

namespace kx {

SqlClause levelFilter(const std::array<int, 4>& levels)
{
    SqlClause c;
    QStringList parts;
    for (int level = 3; level >= 0; --level) {
        if (levels[size_t(level)] < kNoLevel) {
            parts.append(QStringLiteral("Ebene%1=?").arg(level));
            c.binds.append(levels[size_t(level)]);
        }
    }
    c.where = parts.join(QStringLiteral(" AND "));
    return c;
}

QString accountListStatement(AccountListOrder order, const SqlClause& filter)
{
    QString sql = QStringLiteral("SELECT Kontonummer, Kontobezeichnung FROM KONTEN");
    if (!filter.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter.where;
    sql += order == AccountListOrder::ByNumber ? QStringLiteral(" ORDER BY Kontonummer")
                                               : QStringLiteral(" ORDER BY Kontobezeichnung COLLATE NOCASE, Kontonummer");
    return sql;
}

} // namespace kx
