#include "context.h"

#include "datastore/database.h"

#include <QSqlRecord>

namespace kx::cli {

// accounts: the open year's chart of accounts.
int runAccounts(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("accounts erwartet keine weiteren Angaben."));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis, Database::Mode::ReadOnly);
    const QStringList columns = {QStringLiteral("Kontonummer"), QStringLiteral("Kontobezeichnung"),
                                 QStringLiteral("Ebene0"),      QStringLiteral("Ebene1"),
                                 QStringLiteral("Ebene2"),      QStringLiteral("Ebene3"),
                                 QStringLiteral("Steuersatz"),  QStringLiteral("UST-POS"),
                                 QStringLiteral("Saldo"),       QStringLiteral("B_Saldo")};
    QStringList quoted;
    for (const QString& col : columns)
        quoted.append(quoteName(col));
    QSqlQuery q = year.select(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", "))
                              + QStringLiteral(" FROM KONTEN ORDER BY Kontonummer"));
    if (!q.isActive())
        return c.fail(DataError, year.lastError());
    QList<Fields> rows;
    while (q.next())
        rows.append(fieldsOf(q.record()));
    c.out().list(rows, columns);
    return Success;
}

} // namespace kx::cli
