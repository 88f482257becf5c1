#pragma once
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>

namespace kx {

// The user's own queries on a year's tables: exactly one statement that
// starts with SELECT or WITH (comments before it allowed, one closing ";").
// The query is still run on a read-only connection; this check gives the
// user a clear refusal for anything else.
bool isSingleReadStatement(const QString& sql);

// Runs such a query on a read-only connection to the year in dir (with
// "query_only" on as well) and hands out its column names once, then every
// row as it comes: a result of millions of rows is never held whole.
struct ReadOnlyQuery {
    enum class Outcome {
        Done,
        NotReading, // not a single read, or a write hidden behind WITH
        Faulty,     // the statement is wrong: error holds the driver's text
        DataError   // the file cannot be read: error holds the German text
    };
    Outcome outcome = Outcome::DataError;
    QString error;
};
ReadOnlyQuery runReadOnlyQuery(const QString& dir, const QString& statement,
                               const std::function<void(const QStringList& columns)>& onColumns,
                               const std::function<void(const QSqlRecord& row)>& onRow);

} // namespace kx
