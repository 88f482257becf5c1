#pragma once
#include <QList>
#include <QString>

namespace kx {

class ErrorList;
class Progress;
class UserQuestions;
struct CompanyState;

// An account offered in the carry-forward window: "number name ".
struct AccountChoice {
    qint64 Kontonummer = 0;
    QString text;
};

// Carry-forward accounts (Ebene0 = 3) and equity accounts (Ebene2 = 18) of a year.
QList<AccountChoice> carryForwardAccounts(const QString& yearDir);
QList<AccountChoice> equityAccounts(const QString& yearDir);

struct CarryForwardOptions {
    qint64 carryAccount = 0;  // "auf welches Konto sollen die Saldenvorträge gebucht werden:"
    qint64 equityAccount = 0; // "auf welches Konto sollen die Gewinne diese Jahres gebucht werden:"
    bool toEuro = false;      // "das neue Jahr auf Euro umstellen"
    QString filter;           // over the KONTEN fields, our filter grammar
};

struct CarryForwardResult {
    bool ok = false;
    int postings = 0;  // "EB" postings written
    int openItems = 0; // open items carried
    double result = 0; // the carried profit (credit positive)
};

inline const QString kCarriedBeforeWarning =
    QStringLiteral("Warnung: Salden wurden schon ins nächste Jahr gebucht!\r"
                   "Doppeltes Ausführen dieser Funktion muß von Hand korrigiert werden!");

inline const QString kAccountsMissing =
    QStringLiteral("Bitte wählen Sie das Konto für die Saldenvorträge und das Konto für den Gewinn aus.");

// The window's opening: shows kCarriedBeforeWarning when the next year's
// balances were carried before. True when it warned.
bool warnIfCarriedBefore(const CompanyState& state, UserQuestions& ui);

// "Saldenvorträge buchen": aligns the accounts with the next year, computes
// the open year's balances over all its postings and writes the opening
// postings ("EB1", "EB2", ...) as batch postings into the next year: the
// year's result onto the equity account, then every balance-sheet, debtor
// and creditor account with a balance. The open items follow once. The
// next year's postings, open items and status are written in one transaction.
CarryForwardResult carryForward(const CompanyState& state, const CarryForwardOptions& options, UserQuestions& ui,
                                Progress& progress, ErrorList& errors);

} // namespace kx
