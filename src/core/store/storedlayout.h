#pragma once
#include "common/tablelayout.h"

#include <optional>

namespace kx {

class Database;

// Reads the structure of a live table back from a database in the layout's
// form, so that it can be compared with its template field by field.
std::optional<TableDef> readTableDef(const Database& db, const QString& table);

} // namespace kx
