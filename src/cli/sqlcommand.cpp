/*
 * Runs one read-only SQL query on the open year's database and prints the result rows as a list.
 * The statement is checked before the year is opened, and the query runner can still refuse it as
 * NotReading. Faulty queries are Refused, and runner data errors are DataError.
 */
#include "context.h"

#include "store/sqlguard.h"

#include <optional>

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
    // The writer is created only when the runner reports the column names. The row callback and
    // finish() rely on that callback having run first.
    std::optional<ListWriter> out;
    const ReadOnlyQuery run = runReadOnlyQuery(
        c.state().Jahrverzeichnis, statement, [&](const QStringList& columns) { out.emplace(c.out(), columns); },
        [&](const QSqlRecord& row) { out->row(fieldsOf(row)); });
    switch (run.outcome) {
    case ReadOnlyQuery::Outcome::Done:
        out->finish();
        return Success;
    case ReadOnlyQuery::Outcome::NotReading:
        return c.fail(Refused, onlyReading);
    case ReadOnlyQuery::Outcome::Faulty:
        return c.fail(Refused, QStringLiteral("Die Abfrage ist fehlerhaft: ") + run.error);
    // DataError leaves the switch and fails with the runner's error text.
    case ReadOnlyQuery::Outcome::DataError:
        break;
    }
    return c.fail(DataError, run.error);
}

} // namespace kx::cli
