#include "context.h"

#include "store/database.h"
#include "store/sqlguard.h"

#include <QSqlError>
#include <QSqlRecord>

namespace kx::cli {

// sql "SELECT ...": a read-only query on the open year's tables.
int runSql(Context& c)
{
    if (c.line().words.size() != 2)
        return c.fail(Usage, QStringLiteral("sql erwartet genau eine Abfrage in Anführungszeichen."));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    const QString statement = c.line().words[1];
    const QString onlyReading = QStringLiteral("Erlaubt ist nur eine einzelne Abfrage, die mit SELECT oder WITH beginnt.");
    if (!isSingleReadStatement(statement))
        return c.fail(Refused, onlyReading);
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis, Database::Mode::ReadOnly);
    if (!year.isOpen())
        return c.fail(DataError, year.lastError());
    year.exec(QStringLiteral("PRAGMA query_only = ON"));
    QSqlQuery q = year.select(statement);
    // A write hidden behind WITH only meets the read-only connection.
    static constexpr int kSqliteReadOnly = 8;
    if (!q.isActive() && (q.lastError().nativeErrorCode().toInt() & 0xff) == kSqliteReadOnly)
        return c.fail(Refused, onlyReading);
    if (!q.isActive())
        return c.fail(Refused, QStringLiteral("Die Abfrage ist fehlerhaft: ") + q.lastError().text());
    QList<Fields> rows;
    QStringList columns;
    const QSqlRecord header = q.record();
    for (int i = 0; i < header.count(); ++i)
        columns.append(header.fieldName(i));
    while (q.next())
        rows.append(fieldsOf(q.record()));
    c.out().list(rows, columns);
    return Success;
}

} // namespace kx::cli
