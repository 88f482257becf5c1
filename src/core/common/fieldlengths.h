#pragma once
#include "tablelayout.h"

#include <QString>
#include <QVariantMap>

namespace kx {

// The size of a text field of the layout; 0 when the field is no sized text
// or not in the layout.
int textFieldSize(const TableDef& def, const QString& field);

// "Das Feld Firma1 nimmt höchstens 60 Zeichen auf." for the first value that
// is longer than its text field; empty when every value fits. Field names
// compare without regard to case; values of unknown fields are not judged here.
QString fieldLengthProblem(const TableDef& def, const QVariantMap& values);

} // namespace kx
