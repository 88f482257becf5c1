#include "database.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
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
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
    if (mode == Mode::ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open()) {
        setError(db.lastError().text());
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
}

bool Database::exec(const QString& statement, const QVariantList& binds)
{
    QSqlQuery q(sql());
    if (!q.prepare(statement)) {
        setError(q.lastError().text());
        return false;
    }
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        setError(q.lastError().text());
        return false;
    }
    return true;
}

QSqlQuery Database::select(const QString& statement, const QVariantList& binds)
{
    QSqlQuery q(sql());
    q.setForwardOnly(true);
    if (!q.prepare(statement)) {
        setError(q.lastError().text());
        return q;
    }
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        setError(q.lastError().text());
    return q;
}

QVariant Database::scalar(const QString& statement, const QVariantList& binds)
{
    QSqlQuery q = select(statement, binds);
    if (q.isActive() && q.next())
        return q.value(0);
    return {};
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
    QSqlDatabase db = sql();
    if (!db.transaction()) {
        setError(db.lastError().text());
        return false;
    }
    return true;
}

bool Database::commit()
{
    QSqlDatabase db = sql();
    if (!db.commit()) {
        setError(db.lastError().text());
        return false;
    }
    return true;
}

bool Database::rollback()
{
    return sql().rollback();
}

} // namespace kx
