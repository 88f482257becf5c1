/*
 * Checks and repairs a table stored in SQLite. checkIndexes compares the live table's indexes with
 * the template's layout and with SQLite's integrity_check findings. It rebuilds the key indexes,
 * recreates each secondary index that is missing, differs or is reported damaged, and then checks
 * the table again. repairTable copies all records into a fresh work table built from the table's
 * structure, lets it replace the original, and carries the old auto number counter over from
 * sqlite_sequence.
 */
#include "tablerepair.h"
#include "common/progress.h"
#include "storedlayout.h"
#include "common/userquestions.h"
#include "database.h"
#include "common/tablelayout.h"
#include "tableops.h"

#include <QSqlQuery>

namespace kx {

namespace {

// The findings of SQLite's check of one table and its indexes; empty when sound.
QStringList integrityProblems(Database& db, const QString& table)
{
    QStringList out;
    // When the check itself cannot run, the result is a one-line list holding the error, so
    // callers see a problem rather than an empty list that would mean sound.
    if (!db.forEachRow(QStringLiteral("PRAGMA integrity_check(") + quoteName(table) + QLatin1Char(')'),
                       [&](const QSqlQuery& q) {
                           const QString line = q.value(0).toString();
                           // integrity_check reports a single "ok" row for a sound table; every
                           // other row is a finding.
                           if (line != QLatin1String("ok"))
                               out.append(line);
                       }))
        return {QStringLiteral("integrity_check: ") + db.lastError()};
    return out;
}

bool mentions(const QStringList& problems, const QString& indexName)
{
    // The index name is matched after a space, ignoring case, the way it stands inside
    // integrity_check messages; with the prefix sqlite_autoindex_ any key index matches.
    for (const QString& p : problems)
        if (p.contains(QLatin1Char(' ') + indexName, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

bool checkIndexes(const TableRef& templateTable, const TableRef& data, Progress& progress)
{
    const auto tmpl = tableStructure(templateTable);
    if (!tmpl)
        return false;
    progress.setAction(QStringLiteral("Daten prüfen"));
    Database db(data.dir, Database::Mode::ExistingOnly);
    // actualTableName gives the name as stored; an empty result means the table is missing and
    // there is nothing to check.
    const QString name = db.isOpen() ? db.actualTableName(data.name) : QString();
    if (name.isEmpty())
        return false;
    const auto live = readTableDef(db, name);
    if (!live)
        return false;
    // The findings are gathered once, before any rebuild, and every index below is judged against
    // this same list.
    const QStringList problems = integrityProblems(db, name);

    // The key lives in the table itself (or SQLite's own index of it):
    // rebuilding all of the table's indexes puts it right.
    if (mentions(problems, QStringLiteral("sqlite_autoindex_")) && !db.exec(QStringLiteral("REINDEX ") + quoteName(name)))
        return false;
    for (const IndexDef& want : tmpl->indexes) {
        const QString stored = storedIndexName(name, want.name);
        const auto have = std::find_if(live->indexes.begin(), live->indexes.end(),
                                       [&](const IndexDef& ix) { return ix.name.compare(want.name, Qt::CaseInsensitive) == 0; });
        // An index is left alone only when the live table has one of that name (case ignored), it
        // equals the template's definition, and no finding names its stored SQLite name.
        const bool sound = have != live->indexes.end() && *have == want && !mentions(problems, stored);
        if (sound)
            continue;
        progress.setAction(QStringLiteral("fehlerhafter Index:") + want.name);
        // A TableDef holding only this index makes indexStatements produce the CREATE statements
        // for this index alone.
        TableDef one;
        one.indexes = {want};
        if (!db.exec(QStringLiteral("DROP INDEX IF EXISTS ") + quoteName(stored)))
            return false;
        for (const QString& s : one.indexStatements(name))
            if (!db.exec(s))
                return false;
    }
    // After the rebuilds, any finding that remains lies in the table's data itself, which only
    // repairTable can mend.
    if (!integrityProblems(db, name).isEmpty())
        return false;
    progress.setAction(QStringLiteral("fertig"));
    return true;
}

bool repairTable(const TableRef& table, UserQuestions& ui, Progress& progress)
{
    const QString path = table.displayPath();
    const auto def = tableStructure(table);
    const TableRef work{table.dir, QStringLiteral("REBUILD_") + table.name};
    if (!def || !createTableFromDef(*def, work)) {
        ui.error(path + QStringLiteral("\nStrukture konnte nicht erstellt werden"));
        return false;
    }
    // The counter is read before the copy because replacing the table loses its sqlite_sequence
    // row; the block closes this connection before copyRecords opens its own.
    qlonglong counter = 0;
    {
        Database db(table.dir, Database::Mode::ExistingOnly);
        counter = db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {table.name})
                      .toLongLong();
    }
    const CopyOutcome copied = copyRecords(table, work, progress);
    if (!copied.ok || !replaceTable(table, work.name, ui)) {
        // The work table is removed on any failure so that a later run does not meet a leftover
        // REBUILD_ table.
        deleteTable(work, ui);
        ui.error(path + QStringLiteral("\nReparatur fehlgeschalgen"));
        return false;
    }
    // The rebuilt table numbers on where the old one stopped.
    Database db(table.dir, Database::Mode::ExistingOnly);
    // The condition "seq < ?" only ever raises the counter: with an old counter of 10 and copied
    // records ending at 8, seq goes from 8 to 10 and the next record gets 11; a counter of 0
    // changes nothing.
    db.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ? COLLATE NOCASE AND seq < ?"),
            {counter, table.name, counter});
    return true;
}

} // namespace kx
