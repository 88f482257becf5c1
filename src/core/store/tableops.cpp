/*
 * Table-level operations on a data directory whose tables live either as legacy Paradox files or
 * in one SQLite database. tableStructure and countRecords look for a Paradox table first and then
 * the database. Creating, copying, renaming and replacing act on the database, each in a
 * transaction of its own. copyRecords streams a record source into one prepared INSERT and carries
 * auto numbers over while they rise. replaceTable swaps a work table in under the table's name and
 * only afterwards moves the old Paradox files into an archive folder found by freeArchiveDir.
 */
#include "tableops.h"
#include "common/progress.h"
#include "storedlayout.h"
#include "common/userquestions.h"
#include "database.h"
#include "legacy/paradoxtable.h"
#include "recordsource.h"
#include "sqlerrors.h"
#include "tablebuilder.h"
#include "valueconvert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace kx {

namespace {

const QString kCopyHeadline = QStringLiteral("Datenbankinhalt kopieren ....");
const QString kCopyAction = QStringLiteral("Tabelle kopieren");

// Names are compared ignoring case; the result is -1 when no field matches.
int fieldIndex(const TableDef& def, const QString& name)
{
    for (int i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The highest auto number a table has handed out so far.
qlonglong lastAutoNumber(Database& db, const QString& table, const FieldDef& autoField)
{
    // The result is the larger of the sqlite_sequence counter and the field's maximum. The counter
    // also remembers numbers of deleted records, and the maximum covers a table with no sequence
    // row. Example: seq 50 and MAX 42 give 50, so a copied number 45 is not kept.
    const qlonglong seq
        = db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {table}).toLongLong();
    const qlonglong max = db.scalar(QStringLiteral("SELECT MAX(") + quoteName(autoField.name) + QStringLiteral(") FROM ")
                                    + quoteName(table))
                              .toLongLong();
    return std::max(seq, max);
}

// Gives every index of TABLE the stored name TABLE$INDEX again (after a rename).
bool renameIndexes(Database& db, const QString& table, QString* error)
{
    // The layout is read under the new name, so the index statements built from it carry that
    // name. Only indexes with stored SQL are dropped, because indexes SQLite makes for key and
    // unique constraints have none and cannot be dropped.
    const auto def = readTableDef(db, table);
    if (!def)
        return false;
    QStringList stored;
    if (!db.forEachRow(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? "
                                      "AND sql IS NOT NULL"),
                       {def->name}, [&](const QSqlQuery& q) { stored.append(q.value(0).toString()); })) {
        if (error)
            *error = db.lastError();
        return false;
    }
    for (const QString& s : stored)
        if (!db.exec(QStringLiteral("DROP INDEX ") + quoteName(s))) {
            if (error)
                *error = db.lastError();
            return false;
        }
    for (const QString& s : def->indexStatements(def->name))
        if (!db.exec(s)) {
            if (error)
                *error = db.lastError();
            return false;
        }
    return true;
}

// The archive folder is tried first, then its subfolders 2, 3 and so on, until one holds none of
// the files' names. Example: if the archive already has KONTEN.DB, the next candidate is the
// subfolder 2.
QString freeArchiveDir(const QString& dir, const QFileInfoList& files)
{
    const QDir base(QDir(dir).filePath(kConvertedParadoxDir));
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? base.path() : base.filePath(QString::number(n));
        bool clash = false;
        for (const QFileInfo& f : files)
            clash = clash || QFileInfo::exists(QDir(candidate).filePath(f.fileName()));
        if (!clash)
            return candidate;
    }
}

} // namespace

std::optional<TableDef> tableStructure(const TableRef& table, QString* error)
{
    // A Paradox table is looked for first, so when both a Paradox table and a database table
    // exist, the Paradox table's structure is returned.
    const QString paradox = findParadoxTable(table.dir, table.name);
    if (!paradox.isEmpty()) {
        ParadoxTable px(paradox);
        if (!px.isOpen()) {
            if (error)
                *error = px.error();
            return std::nullopt;
        }
        return px.structure();
    }
    // A directory without a database is reported as a missing table.
    if (!hasDatabase(table.dir)) {
        if (error)
            *error = QStringLiteral("Tabelle fehlt: ") + table.displayPath();
        return std::nullopt;
    }
    Database db(table.dir, Database::Mode::ReadOnly);
    auto def = db.isOpen() ? readTableDef(db, table.name) : std::nullopt;
    if (!def && error)
        *error = QStringLiteral("Tabelle fehlt: ") + table.displayPath();
    return def;
}

bool createTableFromDef(const TableDef& def, const TableRef& target, QString* error)
{
    Database db(target.dir);
    if (!db.isOpen()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    Transaction tx(db);
    // An existing table of that name, in any case, is dropped in the same transaction as the
    // create. The target then stands empty with the new layout.
    const QString existing = db.actualTableName(target.name);
    if (!existing.isEmpty() && !db.exec(QStringLiteral("DROP TABLE ") + quoteName(existing))) {
        if (error)
            *error = db.lastError();
        return false;
    }
    if (!createTable(db, def, target.name, error))
        return false;
    if (!tx.commit()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}

bool createIndexes(const TableDef& def, const TableRef& table, QString* error)
{
    // The index statements use the table name as stored, whatever case the caller gave.
    Database db(table.dir, Database::Mode::ExistingOnly);
    const QString name = db.isOpen() ? db.actualTableName(table.name) : QString();
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("Tabelle fehlt: ") + table.displayPath();
        return false;
    }
    Transaction tx(db);
    for (const QString& s : def.indexStatements(name))
        if (!db.exec(s)) {
            if (error)
                *error = db.lastError();
            return false;
        }
    if (!tx.commit()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}

bool createTableLike(const TableRef& source, const TableRef& target, QString* error)
{
    const auto def = tableStructure(source, error);
    return def && createTableFromDef(*def, target, error);
}

CopyOutcome copyRecords(const TableRef& source, const TableRef& target, Progress& progress)
{
    CopyOutcome out;
    progress.setHeadline(kCopyHeadline);
    progress.setAction(kCopyAction);
    Database db(target.dir, Database::Mode::ExistingOnly);
    if (!db.isOpen()) {
        out.error = db.lastError();
        return out;
    }
    const auto targetDef = readTableDef(db, target.name);
    if (!targetDef) {
        out.error = QStringLiteral("Tabelle fehlt: ") + target.displayPath();
        return out;
    }
    std::unique_ptr<RecordSource> src = openRecordSource(db, source, &out.error);
    if (!src)
        return out;
    const TableDef& sourceDef = src->structure();

    // Target fields filled from the source, by name; the auto number apart.
    const FieldDef* autoField = targetDef->autoNumberField();
    // Source numbers are kept only when the source's first field is an auto number.
    const bool keepNumbers = autoField && !sourceDef.fields.isEmpty()
                             && sourceDef.fields.first().type == FieldType::AutoNumber;
    QList<QPair<int, FieldDef>> columns;
    QStringList names, marks;
    // The auto field comes first in the column list, matching its binding at position 0 in the
    // loop.
    if (autoField) {
        names.append(quoteName(autoField->name));
        marks.append(QStringLiteral("?"));
    }
    // Target fields with no source field of the same name are left out of the INSERT, and source
    // fields the target lacks are ignored.
    for (const FieldDef& f : targetDef->fields) {
        if (autoField && f.name == autoField->name)
            continue;
        const int from = fieldIndex(sourceDef, f.name);
        if (from < 0)
            continue;
        columns.append({from, f});
        names.append(quoteName(f.name));
        marks.append(QStringLiteral("?"));
    }

    Transaction tx(db);
    if (!tx.isActive()) {
        out.error = db.lastError();
        return out;
    }
    // The sequence counter is included, so numbers once handed out and deleted are not reused.
    qlonglong lastNumber = autoField ? lastAutoNumber(db, targetDef->name, *autoField) : 0;
    QSqlQuery insert(db.sql());
    if (!insert.prepare(QStringLiteral("INSERT INTO ") + quoteName(targetDef->name) + QStringLiteral(" (")
                        + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(','))
                        + QLatin1Char(')'))) {
        out.error = insert.lastError().text();
        return out;
    }
    const qint64 total = src->count();
    QVariantList values;
    qint64 n = 0;
    while (src->next(values)) {
        progress.setStep(++n, total);
        int pos = 0;
        if (autoField) {
            // Keeps the old number while the numbers rise; otherwise the table numbers on.
            const qlonglong v = keepNumbers ? values.first().toLongLong() : 0;
            // Example: with lastNumber 10 and source numbers 11, 12 and 5, the numbers 11 and 12
            // are kept and 5 gets NULL, so the table gives that record a new number.
            insert.bindValue(pos++, v > lastNumber ? QVariant(v) : QVariant());
        }
        for (const auto& c : columns)
            insert.bindValue(pos++, convertForField(values[c.first], c.second));
        if (!insert.exec()) {
            // A refused record is skipped and counted. Any other error ends the copy without a
            // commit.
            if (!isRecordRefusal(insert.lastError())) {
                out.error = insert.lastError().text();
                return out;
            }
            ++out.skipped;
            continue;
        }
        if (autoField)
            lastNumber = std::max(lastNumber, insert.lastInsertId().toLongLong());
        ++out.copied;
    }
    if (!src->error().isEmpty()) {
        out.error = src->error();
        return out;
    }
    src->finish();
    insert.finish();
    if (!tx.commit()) {
        out.error = db.lastError();
        return out;
    }
    out.ok = true;
    return out;
}

// The schema is an attached database, and both table names are matched ignoring case. Only columns
// present in both tables are copied, named as in the target. The target is emptied and refilled in
// source rowid order.
CopyOutcome replaceRecordsFromAttached(Database& db, const QString& schema, const QString& table)
{
    CopyOutcome out;
    const QString target = db.actualTableName(table);
    if (target.isEmpty()) {
        out.error = QStringLiteral("Tabelle fehlt: ") + TableRef{db.dir(), table}.displayPath();
        return out;
    }
    QString source;
    if (!db.forEachRow(QStringLiteral("SELECT name FROM ") + quoteName(schema)
                           + QStringLiteral(".sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"),
                       {table}, [&](const QSqlQuery& q) { source = q.value(0).toString(); })
        || source.isEmpty()) {
        // db.failed() tells a failed query apart from a table that is simply absent.
        out.error = db.failed() ? db.lastError() : QStringLiteral("Tabelle fehlt: ") + schema + QLatin1Char('.') + table;
        return out;
    }
    QStringList sourceFields;
    if (!db.forEachRow(QStringLiteral("PRAGMA ") + quoteName(schema) + QStringLiteral(".table_info(")
                           + quoteName(source) + QLatin1Char(')'),
                       {}, [&](const QSqlQuery& q) { sourceFields.append(q.value(1).toString()); })) {
        out.error = db.lastError();
        return out;
    }
    QStringList names;
    if (!db.forEachRow(QStringLiteral("PRAGMA main.table_info(") + quoteName(target) + QLatin1Char(')'), {},
                       [&](const QSqlQuery& q) {
                           const QString f = q.value(1).toString();
                           if (sourceFields.contains(f, Qt::CaseInsensitive))
                               names.append(quoteName(f));
                       })) {
        out.error = db.lastError();
        return out;
    }
    const QString cols = names.join(QLatin1Char(','));
    // OR IGNORE: a record the target refuses (a key twice, a required field) is skipped.
    if (!db.exec(QStringLiteral("DELETE FROM main.") + quoteName(target))
        || !db.exec(QStringLiteral("INSERT OR IGNORE INTO main.") + quoteName(target) + QStringLiteral(" (") + cols
                    + QStringLiteral(") SELECT ") + cols + QStringLiteral(" FROM ") + quoteName(schema) + QLatin1Char('.')
                    + quoteName(source) + QStringLiteral(" ORDER BY rowid"))) {
        out.error = db.lastError();
        return out;
    }
    const qint64 total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quoteName(schema) + QLatin1Char('.')
                                   + quoteName(source))
                             .toLongLong();
    out.copied = db.scalar(QStringLiteral("SELECT COUNT(*) FROM main.") + quoteName(target)).toLongLong();
    // The target was emptied first, so the difference is the number of ignored records. Example:
    // 120 source records and 117 in the target give 3 skipped.
    out.skipped = total - out.copied;
    out.ok = !db.failed();
    if (!out.ok)
        out.error = db.lastError();
    return out;
}

// The target is dropped and re-created with the source's layout before filling, so any records it
// held are lost.
CopyOutcome copyTable(const TableRef& source, const TableRef& target, Progress& progress)
{
    CopyOutcome out;
    if (!createTableLike(source, target, &out.error))
        return out;
    return copyRecords(source, target, progress);
}

// Each failure gives -1: an unopenable Paradox file, no database, no such table, or a failing
// count. 0 means the table is really empty.
qint64 countRecords(const TableRef& table)
{
    const QString paradox = findParadoxTable(table.dir, table.name);
    if (!paradox.isEmpty()) {
        ParadoxTable px(paradox);
        return px.isOpen() ? px.recordCount() : -1;
    }
    if (!hasDatabase(table.dir))
        return -1;
    Database db(table.dir, Database::Mode::ReadOnly);
    const QString name = db.isOpen() ? db.actualTableName(table.name) : QString();
    if (name.isEmpty())
        return -1;
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quoteName(name));
    return n.isValid() ? n.toLongLong() : -1;
}

// Files match when the name without their last suffix equals the table name, case ignored;
// KONTEN.DB and KONTEN.PX both match "Konten". The database file is never moved. With no matching
// file this returns true and moves nothing.
bool moveParadoxFiles(const QString& dir, const QString& name, QString* error, QString* movedTo)
{
    QFileInfoList files;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files))
        if (f.completeBaseName().compare(name, Qt::CaseInsensitive) == 0
            && f.fileName().compare(kDatabaseFileName, Qt::CaseInsensitive) != 0)
            files.append(f);
    if (files.isEmpty())
        return true;
    const QString archive = freeArchiveDir(dir, files);
    if (!QDir().mkpath(archive)) {
        if (error)
            *error = QStringLiteral("Verzeichnis kann nicht angelegt werden: ") + archive;
        return false;
    }
    // The folder is reported before the moves begin, so the caller learns it even when a later
    // move fails.
    if (movedTo)
        *movedTo = archive;
    for (const QFileInfo& f : files)
        if (!QFile::rename(f.filePath(), QDir(archive).filePath(f.fileName()))) {
            if (error)
                *error = QStringLiteral("Datei kann nicht verschoben werden: ") + f.filePath();
            return false;
        }
    return true;
}

// The results of the move and of the drop are not checked. The outcome rests on tableExists
// afterwards, and a table still present is shown to the user and gives false.
bool deleteTable(const TableRef& table, UserQuestions& ui)
{
    if (!findParadoxTable(table.dir, table.name).isEmpty())
        moveParadoxFiles(table.dir, table.name);
    if (hasDatabase(table.dir)) {
        Database db(table.dir, Database::Mode::ExistingOnly);
        const QString name = db.isOpen() ? db.actualTableName(table.name) : QString();
        if (!name.isEmpty())
            db.exec(QStringLiteral("DROP TABLE ") + quoteName(name));
    }
    if (tableExists(table)) {
        ui.information(table.displayPath());
        return false;
    }
    return true;
}

// The rename and the renaming of the indexes share one transaction, so the index names follow the
// new table name.
bool renameTable(const TableRef& table, const QString& newName, QString* error)
{
    Database db(table.dir, Database::Mode::ExistingOnly);
    const QString name = db.isOpen() ? db.actualTableName(table.name) : QString();
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("Tabelle fehlt: ") + table.displayPath();
        return false;
    }
    Transaction tx(db);
    if (!db.exec(QStringLiteral("ALTER TABLE ") + quoteName(name) + QStringLiteral(" RENAME TO ") + quoteName(newName))) {
        if (error)
            *error = db.lastError();
        return false;
    }
    if (!renameIndexes(db, newName, error))
        return false;
    if (!tx.commit()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}

// The work table takes the table's name. The old table is dropped only if it exists.
bool replaceTable(const TableRef& table, const QString& workName, UserQuestions& ui, QString* error)
{
    Database db(table.dir, Database::Mode::ExistingOnly);
    const QString work = db.isOpen() ? db.actualTableName(workName) : QString();
    if (work.isEmpty()) {
        if (error)
            *error = QStringLiteral("Tabelle fehlt: ") + TableRef{table.dir, workName}.displayPath();
        return false;
    }
    {
        // Drop and rename in one step: a crash leaves either the old table or the new one.
        Transaction tx(db);
        const QString old = db.actualTableName(table.name);
        const bool ok = (old.isEmpty() || db.exec(QStringLiteral("DROP TABLE ") + quoteName(old)))
                        && db.exec(QStringLiteral("ALTER TABLE ") + quoteName(work) + QStringLiteral(" RENAME TO ")
                                   + quoteName(table.name))
                        && renameIndexes(db, table.name, error);
        if (!ok || !tx.commit()) {
            // An error already set by renameIndexes is kept rather than replaced by the database's
            // last error.
            if (error && error->isEmpty())
                *error = db.lastError();
            return false;
        }
    }
    // The old Paradox files go only after the new table stands; should moving
    // them fail, the next check converts them again and nothing is lost.
    if (!findParadoxTable(table.dir, table.name).isEmpty() && !moveParadoxFiles(table.dir, table.name, error)) {
        ui.information(table.displayPath());
        return false;
    }
    return true;
}

} // namespace kx
