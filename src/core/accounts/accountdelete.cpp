/*
 * Decides whether an account may be deleted and deletes it. findAccountUse probes seven pairs of
 * columns in a fixed order, and accountDeleteRefusal adds the company's collective accounts from
 * its configuration. deleteAccount checks for a refusal, asks the user, and then checks again
 * inside a transaction before the DELETE. A read failure returns nothing, just as a free account
 * does, so every caller must check db.failed() after an empty result.
 */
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
    // The order follows AccountUse and the first hit wins. For example, an account in both BUCHUNG
    // and MWST reports PostingSide.
    static const Check checks[] = {
        {AccountUse::PostingSide, "BUCHUNG", "Soll", "Haben"},
        {AccountUse::PostingTax, "BUCHUNG", "USTSollKonto", "USTHabenKonto"},
        {AccountUse::OpenItem, "OP", "Kontonummer", "Gegenkonto"},
        {AccountUse::TemplateSide, "MACRO", "Soll", "Haben"},
        {AccountUse::TemplateTax, "MACRO", "USTSollKonto", "USTHabenKonto"},
        {AccountUse::VatKeyTax, "MWST", "Steuerkonto", "NSteuerkonto"},
        {AccountUse::VatKeyDiscount, "MWST", "Skonto", "Minderung"},
    };
    for (const Check& c : checks) {
        const QString table = QString::fromLatin1(c.table);
        // A table this data set does not have counts as no use.
        if (!db.tableExists(table))
            continue;
        // Table and column names come only from the fixed list above and are quoted. The number is
        // bound twice, once for each column.
        const QVariant hit = db.scalar(QStringLiteral("SELECT 1 FROM ") + quoteName(table) + QStringLiteral(" WHERE ")
                                           + quoteName(QString::fromLatin1(c.first)) + QStringLiteral("=? OR ")
                                           + quoteName(QString::fromLatin1(c.second)) + QStringLiteral("=? LIMIT 1"),
                                       {kontonummer, kontonummer});
        if (hit.isValid())
            return c.use;
        // A failed read stops the search at once instead of trying the remaining tables.
        if (db.failed()) // unreadable: the caller sees db.failed()
            return std::nullopt;
    }
    return std::nullopt;
}

bool isCollectiveAccount(const QString& companyDir, qint64 kontonummer)
{
    CompanyState company;
    // Reads the company configuration afresh on every call.
    readCompanyConfig(companyDir, company);
    // A non-positive number never counts, so a configured value of 0 marks no account as
    // collective.
    return kontonummer > 0
           && (kontonummer == company.SammelkontoVerbindlichkeiten || kontonummer == company.SammelkontoForderungen);
}

namespace {

QString useReason(AccountUse use)
{
    switch (use) {
    case AccountUse::PostingSide:
        return QStringLiteral("Es gibt Buchungen auf diesem Konto.");
    case AccountUse::PostingTax:
        return QStringLiteral("Es ist das Steuerkonto gespeicherter Buchungen.");
    case AccountUse::OpenItem:
        return QStringLiteral("Es gibt offene Posten zu diesem Konto.");
    case AccountUse::TemplateSide:
        return QStringLiteral("Es wird in Macrobuchungen verwendet.");
    case AccountUse::TemplateTax:
        return QStringLiteral("Es ist das Steuerkonto von Macrobuchungen.");
    case AccountUse::VatKeyTax:
        return QStringLiteral("Es ist das Steuerkonto eines MwSt-Satzes.");
    case AccountUse::VatKeyDiscount:
        return QStringLiteral("Es ist das Skonto- oder Minderungskonto eines MwSt-Satzes.");
    }
    return {};
}

} // namespace

std::optional<QString> accountDeleteRefusal(Database& db, qint64 kontonummer, const QString& companyDir)
{
    // The collective check comes first and needs no database read.
    if (isCollectiveAccount(companyDir, kontonummer))
        return kAccountInUseMessage + QStringLiteral("\nEs ist ein Sammelkonto des Mandanten.");
    if (const std::optional<AccountUse> use = findAccountUse(db, kontonummer))
        return kAccountInUseMessage + QLatin1Char('\n') + useReason(*use);
    return std::nullopt;
}

bool deleteAccount(Database& db, qint64 kontonummer, const QString& companyDir, UserQuestions& ui, QString* problem)
{
    // For an account that does not exist, problem is set only when the read itself failed;
    // otherwise it is left untouched.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM KONTEN WHERE Kontonummer=?"), {kontonummer}).isValid()) {
        if (problem && db.failed())
            *problem = db.lastError();
        return false;
    }
    // A used account is refused before the user is asked to confirm a
    // delete that cannot happen.
    std::optional<QString> refusal = accountDeleteRefusal(db, kontonummer, companyDir);
    // An empty refusal after a failed read must not be taken to mean that the account may go.
    if (db.failed()) {
        if (problem)
            *problem = db.lastError();
        return false;
    }
    if (refusal) {
        ui.warning(*refusal);
        return false;
    }
    // When the user declines, the function returns false and leaves problem untouched.
    if (!ui.askYesNo(QStringLiteral("Frage"),
                     QStringLiteral("Soll das Konto ") + QString::number(kontonummer) + QStringLiteral(" gelöscht werden?")))
        return false;
    {
        // The use is looked for again under the write lock, so a posting
        // stored meanwhile on another workstation is seen.
        Transaction t(db);
        if (!t.isActive()) {
            if (problem)
                *problem = db.lastError();
            return false;
        }
        refusal = accountDeleteRefusal(db, kontonummer, companyDir);
        if (!refusal) {
            // db.failed() is checked again because the second check may also have returned nothing
            // after a failed read.
            if (db.failed() || !db.exec(QStringLiteral("DELETE FROM KONTEN WHERE Kontonummer=?"), {kontonummer})
                || !t.commit()) {
                if (problem)
                    *problem = db.lastError();
                return false;
            }
            return true;
        }
    }
    // Reached only when the second check, made after the confirmation, found a use.
    ui.warning(*refusal);
    return false;
}

} // namespace kx
