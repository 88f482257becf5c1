#include "accountdelete.h"

#include "books/companystate.h"
#include "books/startconfig.h"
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
        if (db.failed()) // unreadable: the caller sees db.failed()
            return std::nullopt;
    }
    return std::nullopt;
}

bool isCollectiveAccount(const QString& companyDir, qint64 kontonummer)
{
    CompanyState company;
    readCompanyConfig(companyDir, company);
    return kontonummer > 0
           && (kontonummer == company.SammelkontoVerbindlichkeiten || kontonummer == company.SammelkontoForderungen);
}

bool deleteAccount(Database& db, qint64 kontonummer, const QString& companyDir, UserQuestions& ui, QString* problem)
{
    if (!db.scalar(QStringLiteral("SELECT 1 FROM KONTEN WHERE Kontonummer=?"), {kontonummer}).isValid()) {
        if (problem && db.failed())
            *problem = db.lastError();
        return false;
    }
    if (!ui.askYesNo(QStringLiteral("Frage"),
                     QStringLiteral("Soll das Konto ") + QString::number(kontonummer) + QStringLiteral(" gelöscht werden?")))
        return false;
    bool used = isCollectiveAccount(companyDir, kontonummer);
    {
        // The use is looked for under the write lock, so a posting stored a
        // moment ago on another workstation is seen.
        Transaction t(db);
        if (!t.isActive()) {
            if (problem)
                *problem = db.lastError();
            return false;
        }
        used = used || findAccountUse(db, kontonummer).has_value();
        if (!used) {
            if (db.failed() || !db.exec(QStringLiteral("DELETE FROM KONTEN WHERE Kontonummer=?"), {kontonummer})
                || !t.commit()) {
                if (problem)
                    *problem = db.lastError();
                return false;
            }
            return true;
        }
    }
    ui.warning(kAccountInUseMessage);
    return false;
}

} // namespace kx
