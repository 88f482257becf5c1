#pragma once
#include "tableref.h"

#include <QString>
#include <QStringList>

namespace kx {

class Progress;

struct MergeOutcome {
    bool ok = false;
    qint64 inserted = 0;
    qint64 updated = 0;
    qint64 refused = 0; // records TARGET would not take
    QString error;
};

// Brings SOURCE's records into TARGET: the record of TARGET with the same key
// values (compared as text; the first one found) takes every field of SOURCE
// except auto numbers and the excluded fields; a record without one is added.
// EXCLUDED lists field names as ";Belegnummer;Buchungstext;". When a write
// violates a key and TARGET's first field is a number, that field is raised
// by one and the write tried again. One transaction for the whole merge.
MergeOutcome mergeTable(const TableRef& source, const TableRef& target, const QStringList& keyFields,
                        const QString& excluded, Progress& progress);

} // namespace kx
