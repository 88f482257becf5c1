#pragma once
#include <QString>

namespace kx {

// The user's own queries on a year's tables: exactly one statement that
// starts with SELECT or WITH (comments before it allowed, one closing ";").
// The query is still run on a read-only connection; this check gives the
// user a clear refusal for anything else.
bool isSingleReadStatement(const QString& sql);

} // namespace kx
