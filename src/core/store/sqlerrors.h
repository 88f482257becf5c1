#pragma once
#include <QSqlError>

namespace kx {

// True when SQLite refused a record for its content (key violation, required
// field, type): the record is skipped and the run goes on. Anything else
// (disk full, damaged file) stops the run.
bool isRecordRefusal(const QSqlError& error);

} // namespace kx
