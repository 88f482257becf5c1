/*
 * Checks values against a table's layout, and looks up text field sizes, by reading that layout
 * from the database on each call. An unreadable table gives no problem and a size of 0.
 */
#include "storedfieldlengths.h"

#include "common/fieldlengths.h"
#include "storedlayout.h"

namespace kx {

QString storedFieldLengthProblem(Database& db, const QString& table, const QVariantMap& values)
{
    const auto def = readTableDef(db, table);
    return def ? fieldLengthProblem(*def, values) : QString();
}

int storedTextFieldSize(Database& db, const QString& table, const QString& field)
{
    const auto def = readTableDef(db, table);
    return def ? textFieldSize(*def, field) : 0;
}

} // namespace kx
