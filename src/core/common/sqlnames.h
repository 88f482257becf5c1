#pragma once
#include <QString>

namespace kx {

// Quotes a table, field or index name for SQL ("UST-POS", "UST Automatik").
QString quoteName(const QString& name);

} // namespace kx
