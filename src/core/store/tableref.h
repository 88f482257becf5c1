#pragma once
#include <QString>

namespace kx {

// A table of a data directory, the way the data layer names it: table NAME of
// DIR/kontorix.db or, in an old data set not yet converted, the Paradox file
// NAME.DB lying in DIR.
struct TableRef {
    QString dir;
    QString name;

    // "DIR/NAME", the form messages show a table in.
    QString displayPath() const;
};

enum class TableLocation { Missing, Database, Paradox };

// Where a table lies. A Paradox file wins over a database table of the same
// name: converted files are moved away, so one still lying in the directory
// came back later (a restored old backup) and holds the newer data.
TableLocation locateTable(const TableRef& table);
inline bool tableExists(const TableRef& table) { return locateTable(table) != TableLocation::Missing; }

// Old Paradox files that have been converted are kept here, below the data
// directory, so nothing stored is lost and nothing is converted twice.
inline const QString kConvertedParadoxDir = QStringLiteral("paradox-alt");

} // namespace kx
