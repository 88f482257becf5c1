/*
 * Finds where a TableRef's table lies by checking for a Paradox file first, then opening the
 * directory's database only when one exists and asking whether it holds the table.
 */
#include "tableref.h"
#include "database.h"
#include "legacy/paradoxtable.h"

#include <QDir>

namespace kx {

QString TableRef::displayPath() const
{
    return QDir(dir).filePath(name);
}

TableLocation locateTable(const TableRef& table)
{
    if (!findParadoxTable(table.dir, table.name).isEmpty())
        return TableLocation::Paradox;
    if (!hasDatabase(table.dir))
        return TableLocation::Missing;
    Database db(table.dir, Database::Mode::ExistingOnly);
    return db.isOpen() && db.tableExists(table.name) ? TableLocation::Database : TableLocation::Missing;
}

} // namespace kx
