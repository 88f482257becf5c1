#pragma once
#include "database.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace kx {

// The rows of one query for a reader that pulls them one at a time (a table
// copy fed from a database or a Paradox file alike). Where a callback will
// do, use Database::forEachRow instead.
//
// next() answers false at the end and on a failure; failed() and error()
// tell which, with the German text of Database::describe naming the file.
class RowCursor {
public:
    RowCursor(Database& db, const QString& statement, const QVariantList& binds = {});
    ~RowCursor();
    RowCursor(const RowCursor&) = delete;
    RowCursor& operator=(const RowCursor&) = delete;

    bool next();
    QVariant value(int column) const { return query_.value(column); }
    const QSqlQuery& row() const { return query_; }
    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }
    // Lets go of the statement before the connection changes (detach, close).
    void finish() { query_.finish(); }

private:
    Database& db_;
    QSqlQuery query_;
    QString error_;
};

} // namespace kx
