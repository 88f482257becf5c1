#pragma once
#include "accountrecord.h"
#include "addresses.h"

#include <QString>

namespace kx {

class Database;

inline const QString kNumberTakenMessage = QStringLiteral("Die Kontonummer gibt es schon, bitte eine andere wählen!");

// What the wizard's first page shows for the typed number: nothing for an
// empty or unreadable number, "Belegt durch: <name>" (red) for a taken one,
// "Kontonummer ist frei" (green) for a free one. Only a free number lets
// the user go on.
struct NumberCheck {
    enum class State { Empty, Invalid, Taken, Free };
    State state = State::Empty;
    QString text;
    bool canContinue() const { return state == State::Free; }
};

NumberCheck checkNewAccountNumber(Database& db, const QString& text);

// The wizard's last page: where it shows no tax fields, the VAT key and the
// return line are cleared.
void applyWizardPanels(AccountRecord& record);

// Creates the account as the wizard does, after the checks the windows make
// step by step: a free positive number, a place in the classification without
// further entries below it, a VAT key of MWST, a Sonderfunktion of the year's
// list and a return line of 0..99 (0: none). The problem is the German text
// to show.
struct CreationResult {
    bool ok = false;
    QString problem;
};
CreationResult createAccount(Database& db, AccountRecord record, int fiscalYear);

// The same with what the address and bank windows left pending for the new
// account: its address link, the name built from the address when it had
// none, and its bank data are stored with it in one transaction, and the
// linked address is filed under the number the account finally got.
CreationResult createAccount(Database& db, AccountRecord record, int fiscalYear, const AccountContact& pending);

} // namespace kx
