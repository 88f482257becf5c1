#pragma once
#include "common/tablelayout.h"

namespace kx {

class Database;

// Creates an empty table with the layout's fields, key and indexes.
bool createTable(Database& db, const TableDef& def, const QString& tableName, QString* error = nullptr);

// Appends the records of a ";"-separated UTF-8 file whose first line names
// the fields. Empty cells are stored as NULL; a cell may be quoted with '"'.
bool loadCsvRecords(Database& db, const TableDef& def, const QString& tableName, const QString& csvFile,
                    QString* error = nullptr);

// Splits one line of such a file.
QStringList splitCsvLine(const QString& line, QChar separator = QLatin1Char(';'));

} // namespace kx
