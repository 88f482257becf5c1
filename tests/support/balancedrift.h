/*
 * Reports which accounts' stored running balances no longer match a fresh replay of every posting,
 * for tests that check balances stay consistent. Two balance books are loaded with the same
 * running fields. The second is cleared and rebuilt by applying each posting in BuchNr order. Each
 * of the four values is then compared per account, rounded to cents, and every mismatch becomes
 * one text line.
 */
#pragma once
#include "common/errorlist.h"
#include "posting/balances.h"
#include "posting/postingtable.h"
#include "posting/postingwriter.h"
#include "store/database.h"

#include <QSqlQuery>
#include <QStringList>

namespace kx::test {

// The running fields of every account against a replay of all postings:
// the lines of the accounts that differ, empty when they agree to the cent.
inline QStringList runningBalanceDrift(Database& db, qint64 receivables, qint64 payables)
{
    const BalanceFields fields = BalanceFields::running();
    BalanceBook stored(receivables, payables);
    // Loaded like the stored book so it holds the same account set before clear() zeroes it and
    // the replay fills it again.
    BalanceBook replay(receivables, payables);
    if (!stored.load(db, fields) || !replay.load(db, fields))
        return {"Konten nicht lesbar: " + db.lastError()};
    replay.clear();
    ErrorList errors;
    if (!db.forEachRow("SELECT " + postingtable::kColumns + " FROM BUCHUNG ORDER BY BuchNr", {}, [&](const QSqlQuery& q) {
            // Every posting is applied forward in number order, so the replay ends at the sum of
            // all postings as the running fields should.
            replay.apply(balanceValuesOf(postingtable::fromRow(q)), BalanceBook::Direction::Forward, false, true,
                         errors);
        }))
        return {"Buchungen nicht lesbar: " + db.lastError()};
    QStringList drift;
    for (auto it = stored.accounts().constBegin(); it != stored.accounts().constEnd(); ++it) {
        const BalanceBook::Account* r = replay.account(it.key());
        // Four value slots per account; a difference only below the cent, such as 10.004 against
        // 10.001, rounds to 10.00 on both sides and is not reported.
        for (int i = 0; i < 4; ++i) {
            const Amount a = it->values[size_t(i)].round(2);
            const Amount b = r->values[size_t(i)].round(2);
            if (a != b)
                drift.append(QString("%1 Feld %2: %3 statt %4")
                                 .arg(it.key())
                                 .arg(i)
                                 .arg(a.toDouble(), 0, 'f', 2)
                                 .arg(b.toDouble(), 0, 'f', 2));
        }
    }
    return drift;
}

} // namespace kx::test
