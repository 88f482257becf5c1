#pragma once
#include <QString>
#include <QStringList>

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
// empty ones with the template's records. Either way empty amounts of the
// accounts become 0 (zeroEmptyAmounts).
CheckResult quickCheck(const QString& dataDir, const QString& templateDir, bool warn, UserQuestions& ui,
                       Progress& progress);

// Compares every table with its template whatever the markers say, converts
// those that differ and checks (and if need be repairs) every table's
// indexes, and gives empty amounts of the accounts 0. Neither reads nor
// writes the marker and fills no empty table: a table missing or empty where
// its template has records is reported and the check fails.
CheckResult fullCheck(const QString& dataDir, const QString& templateDir, bool warn, UserQuestions& ui,
                      Progress& progress);

// Same fields (name, type, size) in the same order, same key, same indexes.
bool compareStructure(const TableDef& templateTable, const TableDef& dataTable);

// The tables of TEMPLATEDIR (only those of ONLY when given) that hold
// records but are missing or empty in DATADIR.
QStringList tablesLackingRecords(const QString& dataDir, const QString& templateDir, const QStringList& only = {});

// The message for a table of tablesLackingRecords().
QString lackingRecordsMessage(const QString& dataDir, const QString& table);

// Amount fields that hold NULL get 0, as the templates give them: a NULL
// balance turns every sum through it into NULL. False when it failed.
bool zeroEmptyAmounts(const QString& dataDir);

// Gives every empty table of DATADIR the records of its template.
bool fillRecords(const QString& dataDir, const QString& templateDir, UserQuestions& ui, Progress& progress);

} // namespace kx
