#pragma once
#include <QString>
#include <QtGlobal>

namespace kx {

class Database;

// The numbers a posting carries besides its BuchNr: the document number
// (Buchungsnummer) drawn from a range of Belegnr, its sort key
// (BuchungsnummerSort) and the group number (Splittnummer) of split postings
// and templates. Every function takes the year's connection.

// The proposal of the range's next number: the trimmed range name followed by
// the range's Nummer + 1 ("RE" at 41: "RE42"; the default range "" at 41:
// "42"). The first range in Ix_Beleg order whose Beleg equals rangeName and
// that is not DeAktiv counts; when there is none, one is appended with
// Nummer 0. That append is the only write: one statement, so it belongs to
// the caller's transaction when one is open and is a transaction of its own
// otherwise. The counter is never changed here. Empty with error set when the
// table cannot be read or written.
QString nextDocumentNumber(Database& yearDb, const QString& rangeName, QString* error);

// What advancing did for one store. The check of a store and its repeat after
// an open-item settlement share one, so that a number whose rest is no number
// (the chosen range "A" in "AB7") moves its range once. A store that failed
// rolled its advance back: the next attempt starts with a fresh one.
struct AdvancedNumber {
    qint64 rangeKey = 0; // Zaehler of the range advanced, 0: none yet
    QString documentNumber;
};

enum class AdvanceResult { Advanced, Unchanged, Failed };

// Advances the counter of the range whose next number documentNumber (as
// stored, not trimmed) is. The prefix is the chosen range when it occurs in
// the number; else the default range when the number reads as a number; else
// the longest leading part of the number that begins some range's Beleg. The
// range whose Beleg is that prefix moves when the rest of the number is its
// Nummer + 1, or when the rest is no positive number. A gap, a number typed
// twice or one of an earlier year moves nothing.
//
// Runs inside the caller's write transaction (UnitOfWork or
// Database::transaction(), BEGIN IMMEDIATE): that transaction is the lock on
// the counter. Failed sets error to the German cause. The sort key is the
// caller's (documentSortKey).
AdvanceResult advanceDocumentNumber(Database& yearDb, const QString& documentNumber, const QString& chosenRange,
                                    QString* error, AdvancedNumber* once = nullptr);

// BuchungsnummerSort of a document number: every digit run as exactly 10
// digits, zero runs shortened while the key is longer than 40 characters, and
// the last 7 digits of the running sequence appended when the key has at most
// 32 characters ("RE123", 57: "RE00000001230000057").
QString documentSortKey(const QString& documentNumber, qint64 runningSequence);

// One more than the highest BuchNr of BUCHUNG, 1 for an empty table: the
// BuchNr the next stored posting will probably get. 0 on a read error, with
// yearDb.failed() and lastError() set.
qint64 nextRunningSequence(Database& yearDb);

// One more than the highest Splittnummer of BUCHUNG and of MACRO (negative
// ones count as 0), so that posting and template groups never share a
// number. 0 with error set on a read error.
qint64 nextGroupNumber(Database& yearDb, QString* error);

} // namespace kx
