#pragma once
#include "common/sqlnames.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace kx {

// Every data directory (program, company, year, template) keeps its tables in
// one SQLite file of this name.
inline const QString kDatabaseFileName = QStringLiteral("kontorix.db");

QString databaseFile(const QString& dir);
bool hasDatabase(const QString& dir);


// One connection to the database of one directory. Each object has its own
// connection, so windows and runs never share cursors.
class Database {
public:
    enum class Mode { CreateIfMissing, ExistingOnly, ReadOnly };

    explicit Database(const QString& dir, Mode mode = Mode::CreateIfMissing);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool isOpen() const { return open_; }
    const QString& dir() const { return dir_; }
    const QString& lastError() const { return lastError_; }
    QSqlDatabase sql() const { return QSqlDatabase::database(connection_, false); }
    QSqlQuery query() const { return QSqlQuery(sql()); }

    // Prepares, binds and runs one statement; false and lastError() on failure.
    bool exec(const QString& statement, const QVariantList& binds = {});
    // Runs a query and returns it positioned before the first row; check isActive().
    QSqlQuery select(const QString& statement, const QVariantList& binds = {});
    // First column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& statement, const QVariantList& binds = {});

    bool tableExists(const QString& table) const;
    QStringList tables() const; // user tables, without SQLite's own
    QString actualTableName(const QString& table) const; // stored spelling, empty if absent

    bool transaction();
    bool commit();
    bool rollback();

private:
    void setError(const QString& e);

    QString dir_;
    QString connection_;
    QString lastError_;
    bool open_ = false;
};

// Commits on commit(), rolls back otherwise: one user action, one transaction.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db), active_(db.transaction()) {}
    ~Transaction()
    {
        if (active_)
            db_.rollback();
    }
    bool isActive() const { return active_; }
    bool commit()
    {
        if (!active_)
            return false;
        active_ = false;
        return db_.commit();
    }

private:
    Database& db_;
    bool active_;
};

} // namespace kx
