/*
 * Checks text values against the text field sizes of a table layout; fieldLengthProblem asks
 * textFieldSize about each value's field.
 */
#include "fieldlengths.h"

namespace kx {

int textFieldSize(const TableDef& def, const QString& field)
{
    for (const FieldDef& f : def.fields)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return f.type == FieldType::Text ? f.size : 0;
    return 0;
}

QString fieldLengthProblem(const TableDef& def, const QVariantMap& values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int size = textFieldSize(def, it.key());
        // A size of 0 means no limit, so such values are never refused here.
        if (size > 0 && it.value().toString().size() > size)
            return QStringLiteral("Das Feld ") + it.key() + QStringLiteral(" nimmt höchstens ") + QString::number(size)
                   + QStringLiteral(" Zeichen auf.");
    }
    return {};
}

} // namespace kx
