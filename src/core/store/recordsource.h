#pragma once
#include "common/tablelayout.h"
#include "tableref.h"

#include <QVariantList>
#include <memory>

namespace kx {

class Database;

// Reads the records of one table in key order, whichever engine holds it:
// a table of a directory's database or an old Paradox file.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    virtual const TableDef& structure() const = 0;
    virtual qint64 count() const = 0;
    // The next record's values in field order; false at the end or on a read
    // error (error() then says which).
    virtual bool next(QVariantList& values) = 0;
    virtual QString error() const = 0;
    // Ends reading before the writing transaction commits.
    virtual void finish() {}
};

// Opens TABLE for reading through the connection db writes with: a table of
// db's own directory directly, one of another directory attached to it (which
// must happen outside a transaction), a Paradox file with pxlib.
std::unique_ptr<RecordSource> openRecordSource(Database& db, const TableRef& table, QString* error);

} // namespace kx
