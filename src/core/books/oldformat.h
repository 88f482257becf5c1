#pragma once
#include <QString>

namespace kx {

class Progress;
class UserQuestions;

// Data sets of the old format keep their batch postings in a table STAPEL of
// their own (as a database table or still as the Paradox file STAPEL.DB).
bool holdsOldBatchTable(const QString& yearDir);

// Brings an old year directory to one posting table: dialog postings get
// Art 1, the batch postings move into BUCHUNG with Art 0, open items and
// booking templates get the fields the new format expects, STAPEL goes.
// Runs after the structure checks; everything happens in one transaction so
// that an interrupted run leaves the year as it was and can simply run again.
// A failure shows "ACHTUNG: Fehler bei der Versionsumstellung :" with the cause.
bool convertOldFormat(const QString& yearDir, UserQuestions& ui, Progress& progress);

} // namespace kx
