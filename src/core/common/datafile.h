#pragma once
#include <QString>

namespace kx {

// Every data directory (program, company, year, template) keeps its tables in
// one SQLite file of this name.
inline const QString kDatabaseFileName = QStringLiteral("kontorix.db");

} // namespace kx
