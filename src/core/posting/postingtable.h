#pragma once
#include "postingrecord.h"

#include <QList>
#include <QVariantList>
#include <QString>
#include <optional>

class QSqlQuery;

namespace kx {

class Database;

// The one place that writes BUCHUNG rows. Every function works inside the
// caller's write transaction (UnitOfWork or Database::transaction) and
// touches the row only: the balance effect belongs to PostingWriter, which
// is the caller of insert, update and remove everywhere.
namespace postingtable {

// The columns read by fromRow, in that order.
extern const QString kColumns;
PostingRecord fromRow(const QSqlQuery& q, int first = 0);

// The stored posting; nullopt when there is none or on a read error (error
// says which, empty when the row is simply missing).
std::optional<PostingRecord> read(Database& db, qint64 buchNr, QString* error = nullptr);

// Appends p and sets p.buchNr to the number the table gave it.
bool insert(Database& db, PostingRecord& p, QString* error);
// Writes every field of the stored row p.buchNr.
bool update(Database& db, const PostingRecord& p, QString* error);
bool remove(Database& db, qint64 buchNr, QString* error);

// Single-field changes that leave amounts and accounts alone, so no balance
// moves: the area (batch transfer), the open-item links, the sort key.
bool setArt(Database& db, qint64 buchNr, int art, QString* error);
bool setOpenItem(Database& db, qint64 buchNr, qint64 offen, QString* error);
bool setSettledItem(Database& db, qint64 buchNr, qint64 opAbgeschlossen, QString* error);
bool setGroup(Database& db, qint64 buchNr, qint64 splittnummer, QString* error);
bool touch(Database& db, qint64 buchNr, const QDateTime& now, QString* error); // IUpdate := now
// Batch postings (Art 0) matching condition (built from field names and "?"
// by the caller, values bound) become dialog postings; the count, -1 on error.
int finalizeBatchPostings(Database& db, const QString& condition, const QVariantList& binds, QString* error);

} // namespace postingtable
} // namespace kx
