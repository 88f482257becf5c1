#pragma once
#include <QString>
#include <QtGlobal>

namespace kx {

class Database;
class UserQuestions;

inline const QString kAccountExistsMessage = QStringLiteral("Konto existiert schon!");

struct RenumberResult {
    enum class Outcome { Renumbered, Ignored, TargetExists, Failed };
    Outcome outcome = Outcome::Ignored;
    QString problem; // database failure
};

// "Kontonummer verändern": the account and everything that names it moves to
// the typed number. A text that is no positive number, or the current
// number, changes nothing; an existing number is refused with "Konto
// existiert schon!". Postings and templates change on each of their four
// account fields; open items, the VAT keys' accounts, budget lines,
// transfers, cheques and the linked address follow, so that nothing is left
// pointing at a number that no longer exists. One unit of work on the
// database of db's directory (its own connection, BEGIN IMMEDIATE, the checks
// under the write lock, one commit), one UPDATE per table.
RenumberResult renumberAccount(Database& db, qint64 oldNumber, const QString& typed, UserQuestions& ui);

} // namespace kx
