/*
 * Gives a table copy one pull-style reader over three kinds of source table. openRecordSource
 * tries, in order, a Paradox file in the table's directory, a table of db's own directory, and a
 * table of another directory's database attached to db under one fixed schema name. DatabaseSource
 * counts the rows and then opens a RowCursor ordered by primary key, or by rowid when there is
 * none. ParadoxSource walks record numbers from 0. In both, a stored error stops further reads,
 * and an attached source detaches its schema when it is destroyed.
 */
#include "recordsource.h"
#include "attach.h"
#include "database.h"
#include "rowcursor.h"
#include "storedlayout.h"
#include "legacy/paradoxtable.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kx {

namespace {

// Every attached source uses this one name, and both the destructor and the failure path in
// openRecordSource detach by it.
const QString kAttachedSchema = QStringLiteral("kx_source");

class DatabaseSource final : public RecordSource {
public:
    DatabaseSource(Database& db, TableDef def, const QString& schema, bool attached)
        : db_(db), def_(std::move(def)), attached_(attached)
    {
        // With no schema the bare table name resolves in db's own file; otherwise it is prefixed
        // with the schema, both parts quoted.
        const QString from = schema.isEmpty() ? quoteName(def_.name) : quoteName(schema) + QLatin1Char('.') + quoteName(def_.name);
        QStringList cols, order;
        for (const auto& f : def_.fields)
            cols.append(quoteName(f.name));
        for (const auto& k : def_.primaryKey)
            order.append(quoteName(k));
        // A table without a primary key is read in rowid order, so it is still read in a fixed
        // order.
        if (order.isEmpty())
            order.append(QStringLiteral("rowid"));
        // The count is a separate query run before the cursor opens; when it fails, no cursor is
        // made and next() stops at once on error_.
        count_ = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + from).toLongLong();
        if (db.failed()) {
            error_ = db.lastError();
            return;
        }
        rows_ = std::make_unique<RowCursor>(db, QStringLiteral("SELECT ") + cols.join(QLatin1Char(','))
                                                    + QStringLiteral(" FROM ") + from + QStringLiteral(" ORDER BY ")
                                                    + order.join(QLatin1Char(',')));
        if (rows_->failed())
            error_ = rows_->error();
    }
    ~DatabaseSource() override
    {
        // The cursor goes first, so no statement still reads the attached schema when it is
        // detached. A source that failed in its constructor is detached here as well.
        rows_.reset();
        if (attached_) {
            QSqlQuery detach(db_.sql());
            detach.exec(QStringLiteral("DETACH DATABASE ") + quoteName(kAttachedSchema));
        }
    }

    const TableDef& structure() const override { return def_; }
    qint64 count() const override { return count_; }
    QString error() const override { return error_; }
    // openRecordSource calls this right after construction, so it reflects only the count and
    // cursor setup.
    bool ok() const { return error_.isEmpty(); }
    void finish() override
    {
        if (rows_)
            rows_->finish();
    }

    bool next(QVariantList& values) override
    {
        if (!error_.isEmpty())
            return false;
        // At a plain end the cursor's error is empty, so error() stays empty and the caller sees
        // only the end of the data.
        if (!rows_->next()) {
            error_ = rows_->error();
            return false;
        }
        // Values follow def_'s field order, which is also the order of the SELECT column list.
        values.resize(def_.fields.size());
        for (int i = 0; i < def_.fields.size(); ++i)
            values[i] = rows_->value(i);
        return true;
    }

private:
    Database& db_;
    TableDef def_;
    bool attached_;
    std::unique_ptr<RowCursor> rows_;
    qint64 count_ = 0;
    QString error_;
};

class ParadoxSource final : public RecordSource {
public:
    // The ParadoxTable opens in its constructor; isOpen and openError report the outcome before
    // any read.
    explicit ParadoxSource(const QString& file) : table_(file) {}

    bool isOpen() const { return table_.isOpen(); }
    QString openError() const { return table_.error(); }
    const TableDef& structure() const override { return table_.structure(); }
    qint64 count() const override { return table_.recordCount(); }
    QString error() const override { return error_; }

    bool next(QVariantList& values) override
    {
        // next_ counts the records handed out so far. A record that cannot be read leaves next_
        // unchanged and sets error_.
        if (next_ >= table_.recordCount())
            return false;
        auto rec = table_.record(next_);
        if (!rec) {
            error_ = table_.error();
            return false;
        }
        ++next_;
        values = std::move(*rec);
        return true;
    }

private:
    ParadoxTable table_;
    qint64 next_ = 0;
    QString error_;
};

// Compares canonical paths, so a relative spelling, one with "..", or a link to the same directory
// all count as that directory.
bool sameDirectory(const QString& a, const QString& b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

} // namespace

std::unique_ptr<RecordSource> openRecordSource(Database& db, const TableRef& table, QString* error)
{
    auto fail = [&](const QString& e) {
        if (error)
            *error = e;
        return nullptr;
    };
    // A Paradox file of that name takes precedence over any database table in the same directory.
    const QString paradox = findParadoxTable(table.dir, table.name);
    if (!paradox.isEmpty()) {
        auto src = std::make_unique<ParadoxSource>(paradox);
        if (!src->isOpen())
            return fail(src->openError());
        return src;
    }
    if (sameDirectory(table.dir, db.dir())) {
        auto def = readTableDef(db, table.name);
        if (!def)
            return fail(QStringLiteral("Tabelle fehlt: ") + table.displayPath());
        // db's own table is read without a schema, so there is nothing to detach.
        auto src = std::make_unique<DatabaseSource>(db, *def, QString(), false);
        if (!src->ok())
            return fail(src->error());
        return src;
    }
    if (!hasDatabase(table.dir))
        return fail(QStringLiteral("Tabelle fehlt: ") + table.displayPath());
    // The other directory's file is attached so one transaction reads and
    // writes; read-only, so copying from a template never waits for another
    // copy from it.
    QString attachError;
    if (!attachDatabase(db, table.dir, kAttachedSchema, AttachMode::ReadOnly, &attachError))
        return fail(attachError);
    std::optional<TableDef> def;
    {
        // readTableDef queries sqlite_master and table_info on the connection it is given, which
        // for db would describe db's own tables. A separate read-only connection reads the other
        // directory's layout instead, and it closes at the end of this block.
        Database other(table.dir, Database::Mode::ReadOnly);
        if (other.isOpen())
            def = readTableDef(other, table.name);
    }
    if (!def) {
        // No source owns the attachment yet, so it is detached here. Once the source exists, its
        // destructor detaches instead, also when fail() discards it below.
        db.exec(QStringLiteral("DETACH DATABASE ") + quoteName(kAttachedSchema));
        return fail(QStringLiteral("Tabelle fehlt: ") + table.displayPath());
    }
    auto src = std::make_unique<DatabaseSource>(db, *def, kAttachedSchema, true);
    if (!src->ok())
        return fail(src->error());
    return src;
}

} // namespace kx
