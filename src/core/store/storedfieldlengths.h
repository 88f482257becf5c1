#pragma once
#include <QString>
#include <QVariantMap>

namespace kx {

class Database;

// fieldLengthProblem() against the live layout of table in db: the German
// refusal of the first text longer than its field, or empty.
QString storedFieldLengthProblem(Database& db, const QString& table, const QVariantMap& values);

// The size of a text field of the live table; 0 when unknown or unsized.
int storedTextFieldSize(Database& db, const QString& table, const QString& field);

} // namespace kx
