#pragma once
#include <QString>

namespace kx {

class Progress;
class UserQuestions;
struct CompanyState;

struct AlignmentResult {
    bool ok = false;
    bool nextYearExists = false;
    int accountsAdded = 0;
    int addressesAdded = 0;
};

inline const QString kAlignQuestion = QStringLiteral("Möchten Sie die Konten mit dem folgenden Buchungsjahr abgleichen?");

// Gives the next year every account of the open year it lacks (by
// Kontonummer), field by field, with the account's address copied under the
// next free address number. Accounts the next year has stay as they are.
// Without a next year nothing happens. One transaction.
AlignmentResult alignAccountsWithNextYear(const CompanyState& state, Progress& progress);

// The menu command: asks kAlignQuestion first; nullopt-like result (ok
// false, nothing done) on No.
AlignmentResult askAndAlignAccounts(const CompanyState& state, UserQuestions& ui, Progress& progress);

} // namespace kx
