#include "database.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <atomic>

namespace kx {

namespace {
std::atomic<quint64> connectionCounter{0};
}

QString databaseFile(const QString& dir)
{
    return QDir(dir).filePath(kDatabaseFileName);
}

bool hasDatabase(const QString& dir)
{
    return QFileInfo::exists(databaseFile(dir));
}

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
    if (mode != Mode::ReadOnly) {
        // A posting the user saw stored survives a power cut.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }
}

Database::~Database()
{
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

bool Database::exec(const QString& statement, const QVariantList& binds)
{
    failed_ = false;
    QSqlQuery q(sql());
    if (!q.prepare(statement)) {
        setError(q.lastError());
        return false;
    }
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        setError(q.lastError());
        return false;
    }
    return true;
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
    QSqlQuery q = select(statement, binds);
    if (!q.isActive())
        return {};
    if (q.next())
        return q.value(0);
    if (q.lastError().isValid())
        setError(q.lastError());
    return {};
}

bool Database::eachRow(const QString& statement, const QVariantList& binds,
                       const std::function<bool(const QSqlQuery&)>& onRow)
{
    QSqlQuery q = select(statement, binds);
    if (!q.isActive())
        return false;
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

QString Database::actualTableName(const QString& table) const
{
    QSqlQuery q(sql());
    q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"));
    q.addBindValue(table);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return {};
}

bool Database::tableExists(const QString& table) const
{
    return !actualTableName(table).isEmpty();
}

QStringList Database::tables() const
{
    QStringList out;
    QSqlQuery q(sql());
    if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                              "AND name NOT LIKE 'sqlite_%' ORDER BY name"))) {
        while (q.next())
            out.append(q.value(0).toString());
    }
    return out;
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
