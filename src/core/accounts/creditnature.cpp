/*
 * Decides whether an account keeps its balance with credit positive, from its three level codes
 * given directly or read from the account's KONTEN row; a failed read or an unknown number goes
 * into the caller's ErrorList and answers false.
 */
#include "creditnature.h"

#include "common/errorlist.h"
#include "store/database.h"

#include <QSqlQuery>

namespace kx {

bool isCreditNatured(int ebene0, int ebene1, int ebene2)
{
    // Ebene0 2 or 5 is credit-natured whatever the lower levels, and any other non-zero Ebene0 is
    // not. Example: (0,0,3) is true, (0,1,10) true, (0,1,3) false.
    if (ebene0 == 2 || ebene0 == 5)
        return true;
    if (ebene0 != 0)
        return false;
    if (ebene1 == 0)
        return ebene2 == 1 || ebene2 == 3 || ebene2 == 8;
    return ebene1 == 1 && ebene2 == 10;
}

bool isCreditNaturedAccount(Database& db, qint64 kontonummer, ErrorList& errors)
{
    std::optional<bool> credit;
    if (!db.forEachRow(QStringLiteral("SELECT Ebene0, Ebene1, Ebene2 FROM KONTEN WHERE Kontonummer=?"), {kontonummer},
                       [&](const QSqlQuery& q) {
                           // Returning false stops after the first row; an optional still empty
                           // afterwards means no row had the number, kept apart from a
                           // debit-natured account.
                           credit = isCreditNatured(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt());
                           return false;
                       })) {
        errors.add(db.lastError());
        return false;
    }
    if (!credit) {
        errors.add(QStringLiteral("Kontonr:") + QString::number(kontonummer) + QStringLiteral(" nicht gefunden ?!?!"));
        return false;
    }
    return *credit;
}

} // namespace kx
