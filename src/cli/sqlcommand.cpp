#include "context.h"

#include "store/database.h"
#include "store/rowcursor.h"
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
    RowCursor rows(year, statement);
    if (rows.failed()) {
        const QSqlError error = rows.row().lastError();
        // A write hidden behind WITH only meets the read-only connection.
        static constexpr int kSqliteReadOnly = 8;
        if ((error.nativeErrorCode().toInt() & 0xff) == kSqliteReadOnly)
            return c.fail(Refused, onlyReading);
        // A file that cannot be read is a data error; a wrong statement is refused.
        if (year.describe(error) != error.text())
            return c.fail(DataError, rows.error());
        return c.fail(Refused, QStringLiteral("Die Abfrage ist fehlerhaft: ") + error.text());
    }
    QStringList columns;
    const QSqlRecord header = rows.row().record();
    for (int i = 0; i < header.count(); ++i)
        columns.append(header.fieldName(i));
    // Rows go out as they come: a result of millions of rows is never held whole.
    ListWriter out(c.out(), columns);
    while (rows.next())
        out.row(fieldsOf(rows.row().record()));
    if (rows.failed())
        return c.fail(DataError, rows.error());
    out.finish();
    return Success;
}

} // namespace kx::cli
