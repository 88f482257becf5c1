/*
 * Picks a MANDANT record's display name: the first non-empty Firma field, else first and last
 * name, else MandantenNr.
 */
#include "companydisplayname.h"

#include <QSqlRecord>
#include <QVariant>

namespace kx {

QString companyDisplayName(const QSqlRecord& m)
{
    auto field = [&](const char* name) { return m.value(QLatin1String(name)).toString(); };
    for (const char* name : {"Firma1", "Firma2", "Firma3"}) {
        const QString v = field(name);
        if (!v.isEmpty())
            return v;
    }
    // Trimming removes the joining space when one name is empty.
    const QString person = (field("Vorname") + QLatin1Char(' ') + field("Name")).trimmed();
    if (!person.isEmpty())
        return person;
    return field("MandantenNr");
}

} // namespace kx
