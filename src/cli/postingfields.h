#pragma once
#include "output.h"

#include "posting/postingrecord.h"

namespace kx::cli {

// A posting as the commands print it: the BUCHUNG fields by name, amounts as
// numbers, empty fields as null.
Fields postingFields(const PostingRecord& p);
QStringList postingColumns();

} // namespace kx::cli
