#pragma once
#include <QString>

namespace kx::test {

// Overwrites one 4 KiB-style page of a table in dir's kontorix.db with
// garbage, as a failing disk or a torn copy leaves it: a leaf page in the
// middle of the table's pages, so that a scan reads good rows before it and
// after it. The log is checkpointed first; no connection to the file may be
// open while it is damaged. Returns the page number (1 = first), 0 when the
// table or its pages could not be found.
int damageTablePage(const QString& dir, const QString& table);

} // namespace kx::test
