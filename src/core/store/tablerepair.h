#pragma once
#include "tableref.h"

namespace kx {

class Progress;
class UserQuestions;

// Checks DATA's indexes against TEMPLATE's: a missing, changed or damaged
// secondary index is dropped and created again, a damaged key index rebuilt.
// False when the template table is missing or the table itself is damaged
// (then it needs repairTable).
bool checkIndexes(const TableRef& templateTable, const TableRef& data, Progress& progress);

// Rebuilds a damaged table: its records are copied into a fresh table of the
// same structure that then takes its place, in one transaction, so the old
// table stays as it was when the rebuild fails (no backup copy is needed).
bool repairTable(const TableRef& table, UserQuestions& ui, Progress& progress);

} // namespace kx
