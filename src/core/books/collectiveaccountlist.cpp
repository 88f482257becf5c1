/*
 * Builds the wizard's collective-account lists from KONTEN, each led by the 'none' entry. It also
 * picks the entry to preselect and reads the account number back from an entry's text.
 */
#include "collectiveaccountlist.h"

#include "store/database.h"

#include <QVariant>

namespace kx {

QList<AccountChoice> collectiveAccountChoices(const QString& accountsDir, CollectiveKind kind)
{
    QList<AccountChoice> out{{0, QStringLiteral("0 = keine Zuordnung")}};
    // A directory without a database gives only the 'none' entry.
    if (!hasDatabase(accountsDir))
        return out;
    Database db(accountsDir, Database::Mode::ReadOnly);
    const QString condition = kind == CollectiveKind::Receivables ? QStringLiteral("Ebene3 = 19")
                                                                  : QStringLiteral("Ebene2 = 25");
    QList<AccountChoice> accounts;
    // A list cut short by a read error would offer a wrong choice: only the "none" entry then.
    if (!db.forEachRow(QStringLiteral("SELECT Kontonummer, Kontobezeichnung FROM KONTEN WHERE ") + condition
                           + QStringLiteral(" ORDER BY Kontonummer"),
                       [&](const QSqlQuery& q) {
                           accounts.append({q.value(0).toInt(), q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()});
                       }))
        return out;
    return out + accounts;
}

int preselectedChoice(const QList<AccountChoice>& choices, int current)
{
    // The search starts at 1 to skip the 'none' entry. A current value of 0, or one not in the
    // list, falls to the first account entry: with choices none, 1400 and 1410 and current 9999
    // the answer is 1.
    if (current != 0)
        for (int i = 1; i < choices.size(); ++i)
            if (choices[i].number == current)
                return i;
    return choices.size() > 1 ? 1 : 0;
}

int accountOfChoiceText(const QString& text)
{
    // '1400 Forderungen' gives 1400. The 'none' entry and text without a leading number both give
    // 0.
    return text.section(QLatin1Char(' '), 0, 0).toInt();
}

} // namespace kx
