/*
 * Expresses "the postings of an account" twice: once as an SQL condition on BUCHUNG and once as a
 * test on a posting held in memory. It then uses the SQL form to stream a chosen set of postings.
 * forEachChosenPosting joins each set criterion of a PostingChoice with AND, appending bind values
 * in the same order as their placeholders, and hands every row through postingtable::fromRow to
 * the callback.
 */
#include "accountpostings.h"

#include "postingtable.h"

#include "store/database.h"

#include <QSqlQuery>

namespace kx {

SqlFragment accountPostingsCondition(qint64 account)
{
    // Four placeholders, one per account column, each bound to the same number.
    return {QStringLiteral("(Soll = ? OR Haben = ? OR USTSollKonto = ? OR USTHabenKonto = ?)"),
            {account, account, account, account}};
}

bool postingBelongsToAccount(const PostingRecord& posting, qint64 account)
{
    if (account <= 0) // no account number: an empty VAT account field is 0
        return false;
    return posting.soll == account || posting.haben == account || posting.ustSollKonto == account
           || posting.ustHabenKonto == account;
}

bool forEachChosenPosting(Database& year, const PostingChoice& choice,
                          const std::function<void(const PostingRecord&)>& onPosting)
{
    QStringList where;
    QVariantList binds;
    if (choice.art) {
        where.append(QStringLiteral("Art = ?"));
        binds.append(*choice.art);
    }
    if (choice.from.isValid()) {
        where.append(QStringLiteral("Datum >= ?"));
        // Bounds are bound as ISO text, which compares in date order against Datum.
        binds.append(choice.from.toString(Qt::ISODate));
    }
    if (choice.to.isValid()) {
        where.append(QStringLiteral("Datum <= ?"));
        binds.append(choice.to.toString(Qt::ISODate));
    }
    if (choice.account) {
        const SqlFragment ofAccount = accountPostingsCondition(*choice.account);
        where.append(ofAccount.sql);
        binds.append(ofAccount.binds);
    }
    // With no criteria set, every posting of the year is read. ORDER BY BuchNr gives entry order
    // either way.
    const QString condition = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return year.forEachRow(QStringLiteral("SELECT ") + postingtable::kColumns + QStringLiteral(" FROM BUCHUNG") + condition
                               + QStringLiteral(" ORDER BY BuchNr"),
                           binds, [&](const QSqlQuery& q) { onPosting(postingtable::fromRow(q)); });
}

} // namespace kx
