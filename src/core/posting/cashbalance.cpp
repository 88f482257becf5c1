/*
 * Recognises cash-box accounts by account type and the words of their name, and after a posting is
 * stored builds one warning for each of its two accounts that the posting lowered and that is a
 * cash box now standing below zero.
 */
#include "cashbalance.h"

#include "entrymask.h"

#include "common/numbers.h"

#include <QRegularExpression>

namespace kx {

namespace {

constexpr int kMoneyAccounts = 17;

// The posting takes money out of the account: its credit with a positive
// amount, or its debit with a negative one (a reversal of a receipt).
bool lowers(const PostingRecord& p, qint64 account)
{
    // Example: a gross of 50 with Haben 1000 lowers 1000, and so does a gross of -50 with Soll
    // 1000.
    return (p.haben == account && p.brutto > Amount()) || (p.soll == account && p.brutto < Amount());
}

} // namespace

bool isCashBoxAccount(int ebene2, const QString& name)
{
    if (ebene2 != kMoneyAccounts)
        return false;
    // Any run of non-letters separates words, and the name is lowercased first, so "Nebenkasse 1"
    // gives "nebenkasse" and matches.
    static const QRegularExpression words(QStringLiteral("[^\\p{L}]+"));
    const QStringList parts = name.toLower().split(words, Qt::SkipEmptyParts);
    for (const QString& w : parts)
        if ((w.startsWith(QLatin1String("kasse")) || w.endsWith(QLatin1String("kasse")))
            && !w.endsWith(QLatin1String("sparkasse")))
            return true;
    return false;
}

QStringList cashBelowZeroWarnings(Database& year, const PostingRecord& stored)
{
    QStringList warnings;
    for (const qint64 number : {stored.soll, stored.haben}) {
        // An account number of 0 or below is skipped without a lookup.
        if (number <= 0 || !lowers(stored, number))
            continue;
        const std::optional<MaskAccount> account = lookUpMaskAccount(year, QString::number(number));
        if (!account || !isCashBoxAccount(account->ebene2, account->name) || !(account->saldo < Amount()))
            continue;
        warnings.append(kCashBelowZero + QStringLiteral(" Konto ") + QString::number(number) + QLatin1Char(' ')
                        + account->name + QStringLiteral(": ") + amountText(2, account->saldo.toDouble()));
    }
    return warnings;
}

} // namespace kx
