#pragma once
#include "common/tablelayout.h"

#include <QVariant>

namespace kx {

// Turns a value read from one table into the value a field of another layout
// stores, the way a field takes a value "as text": numbers from number text,
// dates as YYYY-MM-DD, logicals as 0/1, text cut to the field's size. A value
// the field cannot hold becomes NULL, so a single bad field never stops a copy.
QVariant convertForField(const QVariant& value, const FieldDef& field);

} // namespace kx
