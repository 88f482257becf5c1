/*
 * Reads one KONTEN row into a PostingAccount and supplies an account's default posting text.
 */
#include "postingaccount.h"

#include "store/database.h"

#include <QSqlQuery>
#include <QVariant>

namespace kx {

QString PostingAccount::defaultText() const
{
    // Text made only of blanks counts as none and falls back to the name; any other text is
    // returned untrimmed.
    return postingText.trimmed().isEmpty() ? name : postingText;
}

std::optional<PostingAccount> readPostingAccount(Database& db, qint64 number, QString* error)
{
    std::optional<PostingAccount> found;
    const bool ok = db.forEachRow(
        QStringLiteral("SELECT Kontonummer, Kontobezeichnung, Buchungstext, Steuersatz, \"UST Automatik\", Funktion, "
                       "Ebene0, \"UST-POS\" FROM KONTEN WHERE Kontonummer = ?"),
        {number}, [&](const QSqlQuery& q) {
            PostingAccount a;
            a.number = q.value(0).toLongLong();
            a.name = q.value(1).toString();
            a.postingText = q.value(2).toString();
            // A NULL Steuersatz becomes -1 (no key), while a stored 0 stays a real key.
            a.steuersatz = q.value(3).isNull() ? -1 : q.value(3).toInt();
            a.automaticTax = q.value(4).toBool();
            a.funktion = q.value(5).toInt();
            a.ebene0 = q.value(6).toInt();
            a.ustPos = q.value(7).toInt();
            found = a;
            return false;
        });
    // The error is cleared on success, so nullopt with an empty error means no such account
    // exists.
    if (error)
        *error = ok ? QString() : db.lastError();
    return found;
}

} // namespace kx
