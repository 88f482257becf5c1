#pragma once
#include "postingaccount.h"
#include "postingrecord.h"

#include "accounts/vatkeys.h"

#include <optional>

namespace kx {

class UserQuestions;
class VatKeyTable;

inline const QString kAutomaticRatesDifferMessage = QStringLiteral(
    "ACHTUNG: beide Konten sind DateV Automatikkonten\rund haben verschiedene MwSt Prozentsätze!\r"
    "Eine solche Buchung ist nicht zulässig!\r\rBuchen Sie über ein Zwischenkonto.");
inline const QString kKeyMismatchQuestion = QStringLiteral(
    "Die MwSt-Angabe in der Buchung stimmt nicht mit der des Kontos überein!\n"
    "Soll die Buchung trotzdem gespeichert werden oder nicht?");

// How the tax rules ended: the posting may go on, is refused (the check goes
// on and shows its other messages) or the check is abandoned at once.
enum class TaxVerdict { Accepted, Refused, Abandoned };

struct TaxRulesInput {
    TaxationMethod method = TaxationMethod::Accrual;
    QDate date;
    Amount amount; // the typed amount after the currency conversion
    int chosenKey = 0; // MwSt_Satz of the key chosen in the window (the table stands on it)
    const std::optional<PostingAccount>* debit = nullptr;
    const std::optional<PostingAccount>* credit = nullptr;
};

struct TaxRulesResult {
    TaxVerdict verdict = TaxVerdict::Accepted;
    // Credit account's default text, " an " and the debit account's: the
    // posting text the check uses when the user typed none.
    QString generatedText;
};

// The tax part of the check on a posting whose Brutto and Netto are split
// already: both automatic-tax accounts with the same rate, MwSt and
// USTBetrag, and which side's tax account takes the tax, asking the key
// mismatch question and "wohin mit der Steuer" where the accounts do not
// tell. May change the amounts (tax accounts, pure tax, "keine MwSt").
TaxRulesResult applyTaxRules(PostingRecord& p, VatKeyTable& keys, const TaxRulesInput& in, UserQuestions& ui);

} // namespace kx
