#pragma once
#include <QString>

namespace kx {

class UserQuestions;
class Progress;
struct TableDef;

// Brings the tables of a data directory up to the structure of its template
// directory (MAN_ST, start_mandant, start_jahr).
enum class CheckResult {
    UpToDate,         // nothing to do, or every table converted
    Failed,           // at least one table failed; the marker was not written
    TemplatesMissing, // the template marker is missing: the installation is broken
};

// Reads only the two version markers when nothing changed; otherwise converts
// every table through NEW_ work tables, creates missing tables and fills
// empty ones with the template's records.
CheckResult quickCheck(const QString& dataDir, const QString& templateDir, bool warn, UserQuestions& ui,
                       Progress& progress);

// Compares every table with its template whatever the markers say, converts
// those that differ and checks (and if need be repairs) every table's
// indexes. Neither reads nor writes the marker and fills no empty table.
CheckResult fullCheck(const QString& dataDir, const QString& templateDir, bool warn, UserQuestions& ui,
                      Progress& progress);

// Same fields (name, type, size) in the same order, same key, same indexes.
bool compareStructure(const TableDef& templateTable, const TableDef& dataTable);

// Gives every empty table of DATADIR the records of its template.
bool fillRecords(const QString& dataDir, const QString& templateDir, UserQuestions& ui, Progress& progress);

} // namespace kx
