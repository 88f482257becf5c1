#pragma once
#include "common/amount.h"

#include <QList>
#include <QString>

namespace kx {

class ErrorList;
class Progress;
class UserQuestions;
struct CompanyState;

// An account offered in the carry-forward window: "number name ". (Its own
// name: books has an AccountChoice of another layout in the same namespace.)
struct CarryAccountChoice {
    qint64 Kontonummer = 0;
    QString text;
};

// Carry-forward accounts (Ebene0 = 3) and equity accounts (Ebene2 = 18) of a year.
QList<CarryAccountChoice> carryForwardAccounts(const QString& yearDir);
QList<CarryAccountChoice> equityAccounts(const QString& yearDir);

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
    Amount result;     // the carried profit (credit positive)
    // The error list holds findings for the "Hinweisfenster" (postings on
    // accounts that do not exist, left out of the balances).
    bool findings = false;
};

inline const QString kCarriedBeforeWarning =
    QStringLiteral("Warnung: Salden wurden schon ins nächste Jahr gebucht!\r"
                   "Doppeltes Ausführen dieser Funktion muß von Hand korrigiert werden!");

inline const QString kAccountsMissing =
    QStringLiteral("Bitte wählen Sie das Konto für die Saldenvorträge und das Konto für den Gewinn aus.");

inline const QString kEuroOnlyFromNationalCurrency =
    QStringLiteral("Das Jahr wird schon in Euro geführt.\rNur ein Jahr in Landeswährung kann auf Euro umgestellt werden!");

// What the carry-forward put into a year, as the bits kYearInEuro,
// kBalancesCarried and kOpenItemsCarried of its BU_JAHR.Status. The year's
// own file records them (PRAGMA user_version of its kontorix.db, which
// nothing else uses) in the same transaction as the postings and open items,
// so they can never disagree with what is there; BU_JAHR of the company file
// follows after that commit. 0 for a year without a file.
int carriedIntoYear(const QString& yearDir);

// BU_JAHR.Status of the company's year with the bits its file records; when
// BU_JAHR lacks some of them (a run that ended between the two commits), they
// are written into it. 0 for a year without a record.
int repairCarriedStatus(const QString& companyDir, int year);

// The window's opening: shows kCarriedBeforeWarning when the next year's
// balances were carried before. True when it warned.
bool warnIfCarriedBefore(const CompanyState& state, UserQuestions& ui);

// "Saldenvorträge buchen": aligns the accounts with the next year, computes
// the open year's balances over all its postings and writes the opening
// postings ("EB1", "EB2", ...) as batch postings into the next year: the
// year's result onto the equity account, then every balance-sheet, debtor
// and creditor account with a balance. The open items follow once.
//
// Refused before anything is written: a carry-forward account that is not
// one of carryForwardAccounts(), an equity account not of equityAccounts(),
// the switch to euro in a year kept in euro already.
//
// The next year's postings, open items and carried bits (carriedIntoYear)
// are one IMMEDIATE transaction of the next year's file, and the bits are
// read inside it: runs side by side, or after a run that was killed, copy the
// open items once. BU_JAHR.Status gets the bits after that commit.
// Postings on missing accounts land in errors (see CarryForwardResult::findings).
CarryForwardResult carryForward(const CompanyState& state, const CarryForwardOptions& options, UserQuestions& ui,
                                Progress& progress, ErrorList& errors);

} // namespace kx
