#pragma once
#include "common/tablelayout.h"

#include <optional>

namespace kx {

class Database;

// Reads the structure of a live table back from a database in the layout's
// form, so that it can be compared with its template field by field. Empty
// when the table is absent or could not be read (db.failed() tells which).
std::optional<TableDef> readTableDef(Database& db, const QString& table);

} // namespace kx
