#pragma once
#include <QString>

class QSqlRecord;

namespace kx {

// Firmenanzeige: Firma1, else Firma2, else Firma3, else "Vorname Name"
// trimmed, else MandantenNr of a MANDANT record.
QString companyDisplayName(const QSqlRecord& mandant);

} // namespace kx
