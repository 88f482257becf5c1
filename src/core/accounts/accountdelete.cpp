#include "accountdelete.h"

#include "common/userquestions.h"
#include "store/database.h"

namespace kx {

std::optional<AccountUse> findAccountUse(Database& db, qint64 kontonummer)
{
    struct Check {
        AccountUse use;
        const char* table;
        const char* first;
        const char* second;
    };
    static const Check checks[] = {
        {AccountUse::PostingSide, "BUCHUNG", "Soll", "Haben"},
        {AccountUse::PostingTax, "BUCHUNG", "USTSollKonto", "USTHabenKonto"},
        {AccountUse::TemplateSide, "MACRO", "Soll", "Haben"},
        {AccountUse::TemplateTax, "MACRO", "USTSollKonto", "USTHabenKonto"},
        {AccountUse::VatKeyTax, "MWST", "Steuerkonto", "NSteuerkonto"},
        {AccountUse::VatKeyDiscount, "MWST", "Skonto", "Minderung"},
    };
    for (const Check& c : checks) {
        const QString table = QString::fromLatin1(c.table);
        if (!db.tableExists(table))
            continue;
        const QVariant hit = db.scalar(QStringLiteral("SELECT 1 FROM ") + quoteName(table) + QStringLiteral(" WHERE ")
                                           + quoteName(QString::fromLatin1(c.first)) + QStringLiteral("=? OR ")
                                           + quoteName(QString::fromLatin1(c.second)) + QStringLiteral("=? LIMIT 1"),
                                       {kontonummer, kontonummer});
        if (hit.isValid())
            return c.use;
    }
    return std::nullopt;
}

bool deleteAccount(Database& db, qint64 kontonummer, UserQuestions& ui, QString* problem)
{
    if (!db.scalar(QStringLiteral("SELECT 1 FROM KONTEN WHERE Kontonummer=?"), {kontonummer}).isValid())
        return false;
    if (findAccountUse(db, kontonummer)) {
        ui.warning(kAccountInUseMessage);
        return false;
    }
    Transaction t(db);
    if (!db.exec(QStringLiteral("DELETE FROM KONTEN WHERE Kontonummer=?"), {kontonummer}) || !t.commit()) {
        if (problem)
            *problem = db.lastError();
        return false;
    }
    return true;
}

} // namespace kx
