#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

namespace kx {

class Database;

// MAX(field) + 1 of the table; 1 when the table is empty or the statement fails.
int nextNumber(Database& db, const QString& field, const QString& table);

// "SELECT * FROM table WHERE condition" with the condition's "?" bound to the
// values; nullopt on any error. The caller builds the condition from field
// names (quoted with quoteName) and placeholders, never from typed text.
std::optional<QSqlQuery> openQuery(Database& db, const QString& table, const QString& condition,
                                   const QVariantList& binds = {});

// Runs a statement and returns the number of records it yields, 0 on error.
int countQueryRecords(Database& db, const QString& statement, const QVariantList& binds = {});

} // namespace kx
