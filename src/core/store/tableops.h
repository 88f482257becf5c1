#pragma once
#include "common/tablelayout.h"
#include "tableref.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

class Database;
class Progress;
class UserQuestions;

// The data layer's table operations. Each opens its own connection to the
// directories it touches.

// The layout of a table, whichever engine holds it.
std::optional<TableDef> tableStructure(const TableRef& table, QString* error = nullptr);

// Creates TARGET empty with DEF's fields, key and indexes; a table of that
// name is dropped first (a work table left by an interrupted run).
bool createTableFromDef(const TableDef& def, const TableRef& target, QString* error = nullptr);

// Creates DEF's secondary indexes on TABLE (filling a table before its
// indexes exist is much faster).
bool createIndexes(const TableDef& def, const TableRef& table, QString* error = nullptr);

// "Tabelle strukturgleich anlegen": TARGET empty with SOURCE's fields and indexes.
bool createTableLike(const TableRef& source, const TableRef& target, QString* error = nullptr);

struct CopyOutcome {
    bool ok = false;
    qint64 copied = 0;
    qint64 skipped = 0; // records the target refused (a key violation, a required field)
    QString error;
};

// Appends every record of SOURCE to TARGET, field by field by name, in one
// transaction. An auto number in SOURCE's first field is kept whenever it is
// above the numbers given so far (1, 2, 5 stay 1, 2, 5 and the next record
// gets 6); TARGET's other auto number fields number themselves. A field the
// target cannot hold stays empty, a record it refuses is skipped. Fails when
// TARGET is missing or SOURCE cannot be read, leaving TARGET unchanged.
CopyOutcome copyRecords(const TableRef& source, const TableRef& target, Progress& progress);

// Replaces the records of db's TABLE by those of the table of the same name
// in the database attached to db as SCHEMA, field by field by name, inside
// the transaction db has open: several tables are copied with one commit. Auto
// numbers are kept; a record the target refuses is skipped. Fails (leaving the
// transaction to be rolled back) when either table is missing or unreadable.
CopyOutcome replaceRecordsFromAttached(Database& db, const QString& schema, const QString& table);

// "Tabelle kopieren": TARGET with SOURCE's structure, then its records.
CopyOutcome copyTable(const TableRef& source, const TableRef& target, Progress& progress);

// Number of records, or -1 when the table cannot be read.
qint64 countRecords(const TableRef& table);

// Drops the table, or moves an old Paradox table's files (.DB, .PX, .MB and
// its index files) into kConvertedParadoxDir. A table that still exists
// afterwards is shown with its path.
bool deleteTable(const TableRef& table, UserQuestions& ui);

// Renames a database table; its indexes take the names of the new table.
bool renameTable(const TableRef& table, const QString& newName, QString* error = nullptr);

// Deletes TABLE, then renames the work table WORKNAME of the same directory
// to TABLE's name.
bool replaceTable(const TableRef& table, const QString& workName, UserQuestions& ui, QString* error = nullptr);

// Moves the files of an old Paradox table into kConvertedParadoxDir (or a
// numbered directory below it when that already holds such files); movedTo
// receives the directory used.
bool moveParadoxFiles(const QString& dir, const QString& name, QString* error = nullptr, QString* movedTo = nullptr);

} // namespace kx
