#include "database.h"
#include "rowcursor.h"

#include <QDir>
#include <QSqlDriver>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <atomic>
#include <sqlite3.h>

namespace kx {

namespace {
std::atomic<quint64> connectionCounter{0};
} // namespace

QString databaseFile(const QString& dir)
{
    return QDir(dir).filePath(kDatabaseFileName);
}

bool hasDatabase(const QString& dir)
{
    return QFileInfo::exists(databaseFile(dir));
}

namespace {

QString truncation(Database& db, const QString& file)
{
    // A file that ends before the pages its header counts was cut short (a
    // copy broken off, a full disk). Within one read transaction: while it
    // lasts, no log frame the count includes can be checkpointed away, so an
    // empty log means the count is the file's alone. The file is never opened
    // here beside SQLite: closing another descriptor of it would drop the
    // locks this process holds on it.
    if (!db.exec(QStringLiteral("BEGIN DEFERRED")))
        return {};
    const qint64 pages = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    const qint64 pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    const QFileInfo wal(file + QStringLiteral("-wal"));
    const bool logged = wal.exists() && wal.size() > 0;
    const qint64 size = QFileInfo(file).size();
    db.exec(QStringLiteral("COMMIT"));
    if (logged || pages * pageSize <= size)
        return {};
    return QStringLiteral("die Datei endet nach %1 von %2 Bytes").arg(size).arg(pages * pageSize);
}

} // namespace

Database::Database(const QString& dir, Mode mode) : dir_(dir)
{
    connection_ = QStringLiteral("kx-%1").arg(++connectionCounter);
    const QString file = databaseFile(dir);
    if (mode != Mode::CreateIfMissing && !QFileInfo::exists(file)) {
        setError(QStringLiteral("Datenbank nicht gefunden: ") + file);
        return;
    }
    if (mode == Mode::CreateIfMissing && !QDir().mkpath(dir)) {
        setError(QStringLiteral("Verzeichnis kann nicht angelegt werden: ") + dir);
        return;
    }
    const bool existed = QFileInfo::exists(file);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(file);
    // A file in WAL mode in a directory nobody may write (a read-only data
    // root) could not get its shared-memory file: it is read as it lies.
    if (QFileInfo::exists(file) && !QFileInfo(dir).isWritable()) {
        mode = Mode::ReadOnly;
        db.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
    }
    // URIs let a read-only attachment carry its mode (attach.h).
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_URI");
    if (mode == Mode::ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open()) {
        setError(db.lastError());
        return;
    }
    open_ = true;
    // A damaged file is refused at opening, naming the file, instead of
    // answering later as if tables were missing. Cheap enough for every
    // connection: the header against the file's size and one pass over the
    // schema; the full integrity check belongs to the structure check.
    if (existed) {
        if (!scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).isValid()) {
            const QString error = lastError();
            open_ = false;
            db.close();
            setError(error);
            return;
        }
        const QString cut = truncation(*this, file);
        if (!cut.isEmpty()) {
            setError(QStringLiteral("Die Datenbank %1 ist beschädigt (%2). Bitte spielen Sie eine Datensicherung ein.")
                         .arg(file, cut));
            open_ = false;
            db.close();
            return;
        }
    }
    if (mode != Mode::ReadOnly) {
        // A posting the user saw stored survives a power cut.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }
}

// A statement prepared on the SQLite handle, finalized with its Database.
struct Database::Direct {
    sqlite3_stmt* stmt = nullptr;
    ~Direct() { sqlite3_finalize(stmt); }
};

void* Database::handle() const
{
    if (!handle_ && open_) {
        const QVariant v = sql().driver() ? sql().driver()->handle() : QVariant();
        if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
            handle_ = *static_cast<sqlite3* const*>(v.data());
    }
    return handle_;
}

bool Database::execDirect(const QString& statement, const QVariantList& binds)
{
    failed_ = false;
    auto* db = static_cast<sqlite3*>(handle());
    if (!db)
        return exec(statement, binds);
    auto& slot = direct_[statement];
    const auto fail = [&](int code) {
        setError(QSqlError(QStringLiteral("Unable to execute statement"), QString::fromUtf8(sqlite3_errmsg(db)),
                           QSqlError::StatementError, QString::number(code)));
        if (slot && slot->stmt)
            sqlite3_reset(slot->stmt);
        return false;
    };
    if (!slot) {
        slot = std::make_unique<Direct>();
        const QByteArray text = statement.toUtf8();
        if (const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &slot->stmt, nullptr);
            rc != SQLITE_OK) {
            const bool r = fail(rc);
            direct_.erase(statement);
            return r;
        }
    }
    sqlite3_stmt* st = slot->stmt;
    if (const int rc = bindDirect(st, binds); rc != SQLITE_OK)
        return fail(rc);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        return fail(rc);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return true;
}

int Database::bindDirect(void* statement, const QVariantList& binds)
{
    auto* st = static_cast<sqlite3_stmt*>(statement);
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds.at(i);
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(st, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Long:
            case QMetaType::Short:
                rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, i + 1, v.toDouble());
                break;
            case QMetaType::QDate:
                rc = sqlite3_bind_text(st, i + 1, v.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                       SQLITE_TRANSIENT);
                break;
            default: {
                const QString text = v.toString();
                rc = sqlite3_bind_text16(st, i + 1, text.utf16(), int(text.size() * sizeof(char16_t)),
                                         SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

void Database::setDirectError(int code)
{
    auto* db = static_cast<sqlite3*>(handle());
    setError(QSqlError(QStringLiteral("Unable to fetch row"), db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString(),
                       QSqlError::StatementError, QString::number(code & 0xff)));
}

qint64 DirectRow::integer(int column) const
{
    return sqlite3_column_int64(static_cast<sqlite3_stmt*>(statement_), column);
}

double DirectRow::real(int column) const
{
    return sqlite3_column_double(static_cast<sqlite3_stmt*>(statement_), column);
}

QByteArray DirectRow::text(int column) const
{
    auto* st = static_cast<sqlite3_stmt*>(statement_);
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return QByteArray::fromRawData(bytes, sqlite3_column_bytes(st, column));
}

bool Database::eachRowDirect(const QString& statement, const QVariantList& binds,
                             const std::function<bool(const DirectRow&)>& onRow)
{
    failed_ = false;
    auto* db = static_cast<sqlite3*>(handle());
    if (!db) {
        setError(QStringLiteral("Die Datenbank %1 ist nicht geöffnet.").arg(databaseFile(dir_)));
        return false;
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray text = statement.toUtf8();
    if (const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr); rc != SQLITE_OK) {
        setDirectError(rc);
        return false;
    }
    // Finalized on every way out, so no read stays open on the file.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(st, sqlite3_finalize);
    if (const int rc = bindDirect(st, binds); rc != SQLITE_OK) {
        setDirectError(rc);
        return false;
    }
    const DirectRow row(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (!onRow(row))
            return true;
    // A damaged page ends the rows with an error, never taken for the end.
    if (rc != SQLITE_DONE) {
        setDirectError(rc);
        return false;
    }
    return true;
}

qint64 Database::lastInsertRowId() const
{
    auto* db = static_cast<sqlite3*>(handle());
    return db ? sqlite3_last_insert_rowid(db) : 0;
}

int Database::changes() const
{
    auto* db = static_cast<sqlite3*>(handle());
    return db ? sqlite3_changes(db) : 0;
}

Database::~Database()
{
    prepared_.clear();
    direct_.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

void Database::setError(const QString& e)
{
    lastError_ = e;
    failed_ = true;
}

void Database::setError(const QSqlError& e)
{
    setError(describe(e));
}

QString Database::describe(const QSqlError& error) const
{
    const QString file = databaseFile(dir_);
    const QString text = error.text();
    switch (error.nativeErrorCode().toInt()) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("Die Datenbank %1 wird gerade an einem anderen Arbeitsplatz geschrieben. "
                              "Bitte versuchen Sie es gleich noch einmal.")
            .arg(file);
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return QStringLiteral("Die Datenbank %1 ist beschädigt (%2). Bitte spielen Sie eine Datensicherung ein.")
            .arg(file, text);
    case 10: // SQLITE_IOERR
    case 13: // SQLITE_FULL
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("Die Datenbank %1 kann nicht gelesen oder geschrieben werden (%2).").arg(file, text);
    default:
        return text;
    }
}

// A prepared statement for one run: the cached one when it is free, else a
// fresh one. Reset when the run ends, so that no statement keeps a read
// open on the file.
class Database::Lease {
public:
    Lease(Database& db, const QString& statement) : db_(db)
    {
        auto it = db.prepared_.find(statement);
        if (it != db.prepared_.end() && !it->second.busy) {
            entry_ = &it->second;
            entry_->busy = true;
            query_ = &entry_->query;
            return;
        }
        QSqlQuery q(db.sql());
        q.setForwardOnly(true);
        if (!q.prepare(statement)) {
            db.setError(q.lastError());
            return;
        }
        // A bounded cache: statements built from varying texts do not pile up.
        if (it == db.prepared_.end() && db.prepared_.size() < 256) {
            entry_ = &db.prepared_.emplace(statement, Prepared{std::move(q), true}).first->second;
            query_ = &entry_->query;
            return;
        }
        own_ = std::move(q);
        query_ = &own_;
    }
    ~Lease()
    {
        if (!query_)
            return;
        query_->finish();
        if (entry_)
            entry_->busy = false;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    // Null when the statement could not be prepared (the error is set).
    QSqlQuery* query() const { return query_; }
    bool run(const QVariantList& binds)
    {
        for (int i = 0; i < binds.size(); ++i)
            query_->bindValue(i, binds.at(i));
        if (query_->exec())
            return true;
        db_.setError(query_->lastError());
        return false;
    }

private:
    Database& db_;
    Prepared* entry_ = nullptr;
    QSqlQuery own_;
    QSqlQuery* query_ = nullptr;
};

bool Database::exec(const QString& statement, const QVariantList& binds)
{
    failed_ = false;
    Lease s(*this, statement);
    return s.query() && s.run(binds);
}

QSqlQuery Database::select(const QString& statement, const QVariantList& binds)
{
    failed_ = false;
    QSqlQuery q(sql());
    q.setForwardOnly(true);
    if (!q.prepare(statement)) {
        setError(q.lastError());
        return q;
    }
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        setError(q.lastError());
    return q;
}

QVariant Database::scalar(const QString& statement, const QVariantList& binds)
{
    failed_ = false;
    Lease s(*this, statement);
    if (!s.query() || !s.run(binds))
        return {};
    QSqlQuery& q = *s.query();
    if (q.next())
        return q.value(0);
    if (q.lastError().isValid())
        setError(q.lastError());
    return {};
}

bool Database::eachRow(const QString& statement, const QVariantList& binds,
                       const std::function<bool(const QSqlQuery&)>& onRow)
{
    failed_ = false;
    Lease s(*this, statement);
    if (!s.query() || !s.run(binds))
        return false;
    QSqlQuery& q = *s.query();
    while (q.next())
        if (!onRow(q))
            return true;
    // next() answers false at the end and on a read error alike.
    if (q.lastError().isValid()) {
        setError(q.lastError());
        return false;
    }
    return true;
}

// The schema reads are const for their callers; a damaged schema page still
// counts as the connection's failure, so that "no such table" is never
// reported for a file that could not be read.
QString Database::actualTableName(const QString& table) const
{
    QString name;
    auto* self = const_cast<Database*>(this);
    if (!self->forEachRow(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"),
                          {table}, [&](const QSqlQuery& q) {
                              name = q.value(0).toString();
                              return false;
                          }))
        return {};
    return name;
}

bool Database::tableExists(const QString& table) const
{
    return !actualTableName(table).isEmpty();
}

QStringList Database::tables() const
{
    QStringList out;
    auto* self = const_cast<Database*>(this);
    if (!self->forEachRow(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                                         "AND name NOT LIKE 'sqlite_%' ORDER BY name"),
                          [&](const QSqlQuery& q) { out.append(q.value(0).toString()); }))
        return {};
    return out;
}

RowCursor::RowCursor(Database& db, const QString& statement, const QVariantList& binds)
    : db_(db), query_(db.select(statement, binds))
{
    if (!query_.isActive())
        error_ = db_.lastError();
}

RowCursor::~RowCursor()
{
    query_.finish();
}

bool RowCursor::next()
{
    if (failed())
        return false;
    if (query_.next())
        return true;
    // As in eachRow: the end and a read error both answer false.
    if (query_.lastError().isValid())
        error_ = db_.describe(query_.lastError());
    return false;
}

bool Database::transaction()
{
    return exec(QStringLiteral("BEGIN IMMEDIATE"));
}

bool Database::commit()
{
    return exec(QStringLiteral("COMMIT"));
}

bool Database::rollback()
{
    return exec(QStringLiteral("ROLLBACK"));
}

} // namespace kx
