#pragma once
#include "common/datafile.h"
#include "common/sqlnames.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>

namespace kx {


QString databaseFile(const QString& dir);
bool hasDatabase(const QString& dir);

// One row of Database::forEachRowDirect: its columns by position, read as
// SQLite holds them, without a QVariant per value. Valid during the call.
class DirectRow {
public:
    qint64 integer(int column) const;
    double real(int column) const;
    // The text as UTF-8; ISO dates compare correctly as bytes.
    QByteArray text(int column) const;

private:
    friend class Database;
    explicit DirectRow(void* statement) : statement_(statement) {}
    void* statement_;
};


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
    // The German text of the last failure. Failures of the file itself (busy,
    // damaged, unreadable) name the file.
    const QString& lastError() const { return lastError_; }
    // Whether the last exec, select, scalar or forEachRow failed; a scalar
    // that found no row has not failed.
    bool failed() const { return failed_; }
    QSqlDatabase sql() const { return QSqlDatabase::database(connection_, false); }
    QSqlQuery query() const { return QSqlQuery(sql()); }

    // Prepares, binds and runs one statement; false and lastError() on failure.
    bool exec(const QString& statement, const QVariantList& binds = {});
    // The same on the connection's own SQLite handle, the statement kept
    // prepared: for the writes the posting engine runs for every posting,
    // where Qt's binding layer costs more than SQLite itself. Values bind as
    // the Qt driver binds them (numbers, text, null; dates as ISO text).
    bool execDirect(const QString& statement, const QVariantList& binds);
    // Of the last execDirect or exec on this connection.
    qint64 lastInsertRowId() const;
    int changes() const;
    // Runs a query and returns it positioned before the first row; check isActive().
    QSqlQuery select(const QString& statement, const QVariantList& binds = {});
    // First column of the first row, or an invalid QVariant (see failed()).
    QVariant scalar(const QString& statement, const QVariantList& binds = {});

    // Runs a query and hands every row to onRow, which may return false to
    // stop early. False, with lastError(), when the statement or any row
    // fails: a damaged page ends a query's rows with an error, and that is
    // never taken for the last row. Every read loop goes through here.
    template <class OnRow>
    [[nodiscard]] bool forEachRow(const QString& statement, const QVariantList& binds, OnRow&& onRow)
    {
        return eachRow(statement, binds, [&onRow](const QSqlQuery& row) {
            if constexpr (std::is_same_v<std::invoke_result_t<OnRow&, const QSqlQuery&>, bool>)
                return onRow(row);
            else {
                onRow(row);
                return true;
            }
        });
    }
    template <class OnRow>
    [[nodiscard]] bool forEachRow(const QString& statement, OnRow&& onRow)
    {
        return forEachRow(statement, {}, std::forward<OnRow>(onRow));
    }
    // The same contract for the passes of an evaluation over every posting
    // of a year: the rows come straight from SQLite's statement, which
    // costs a fraction of Qt's row and value objects at a million rows.
    template <class OnRow>
    [[nodiscard]] bool forEachRowDirect(const QString& statement, const QVariantList& binds, OnRow&& onRow)
    {
        return eachRowDirect(statement, binds, [&onRow](const DirectRow& row) {
            if constexpr (std::is_same_v<std::invoke_result_t<OnRow&, const DirectRow&>, bool>)
                return onRow(row);
            else {
                onRow(row);
                return true;
            }
        });
    }

    bool tableExists(const QString& table) const;
    QStringList tables() const; // user tables, without SQLite's own
    QString actualTableName(const QString& table) const; // stored spelling, empty if absent

    // BEGIN IMMEDIATE: the write lock is taken at the start, so a second
    // writer waits for the busy timeout instead of failing when it upgrades.
    bool transaction();
    bool commit();
    bool rollback();

    // The German text for a failure of this database: file-level errors
    // (busy, damaged, unreadable, full) name the file; others keep SQLite's text.
    QString describe(const QSqlError& error) const;

private:
    bool eachRow(const QString& statement, const QVariantList& binds,
                 const std::function<bool(const QSqlQuery&)>& onRow);
    bool eachRowDirect(const QString& statement, const QVariantList& binds,
                       const std::function<bool(const DirectRow&)>& onRow);
    // Binds the values as the Qt driver would (numbers, text, null; dates as
    // ISO text); the failing SQLite code, or 0.
    static int bindDirect(void* statement, const QVariantList& binds);
    void setDirectError(int code);
    void setError(const QString& e);
    void setError(const QSqlError& e);

    // exec, scalar and forEachRow keep their statements prepared, by text:
    // preparing is most of the cost of a small statement, and the posting
    // engine runs the same few dozen again and again. A statement in use
    // (a nested read of the same text) is prepared afresh.
    class Lease;
    struct Prepared {
        QSqlQuery query;
        bool busy = false;
    };
    std::unordered_map<QString, Prepared> prepared_;
    struct Direct;
    std::unordered_map<QString, std::unique_ptr<Direct>> direct_;
    void* handle() const; // sqlite3*, looked up once
    mutable void* handle_ = nullptr;

    QString dir_;
    QString connection_;
    QString lastError_;
    bool failed_ = false;
    bool open_ = false;
};

// Commits on commit(), rolls back otherwise: one user action, one transaction.
// For actions that span files or attach them, see UnitOfWork (unitofwork.h).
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
