#pragma once
#include <QString>
#include <QStringList>

namespace kx::test {

// Every read loop goes through Database::forEachRow (or scalar, or the pull
// cursor RowCursor), which take a read error after the last row for what it
// is; a query stepped by hand with next() takes a damaged page for the end of
// the table. store/database.cpp is the one place that steps queries.
//
// A call counts as stepping a query when next() is called on a name declared
// in the same file as a QSqlQuery (variable, member or parameter), on an
// `auto` name taken from select()/query(), on any name ending in "query", or
// right on a select(...) call. Other iterators (Paradox records, QDirIterator,
// regular-expression matches, RowCursor) are not queries and pass.
//
// One line per offence: "file:line: name.next() ..." with file relative to src/.
QStringList querySteps(const QString& file, const QString& text);

// The offences of every .h and .cpp file below root (src/), in path order.
QStringList queryStepsBelow(const QString& root);

} // namespace kx::test
