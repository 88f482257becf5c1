#include "accountrenumber.h"

#include "accountrecord.h"
#include "common/userquestions.h"
#include "store/database.h"
#include "store/unitofwork.h"

namespace kx {

namespace {

struct AccountColumns {
    const char* table;
    QStringList fields;
};

// Every field of the year's tables that holds an account number.
const QList<AccountColumns>& accountColumns()
{
    static const QList<AccountColumns> columns = {
        {"BUCHUNG", {"Soll", "Haben", "USTSollKonto", "USTHabenKonto"}},
        {"MACRO", {"Soll", "Haben", "USTSollKonto", "USTHabenKonto"}},
        {"OP", {"Kontonummer", "Gegenkonto"}},
        {"MWST", {"Steuerkonto", "NSteuerkonto", "IST_Steuerkonto", "Skonto", "Minderung"}},
        {"Buget", {"Kontonummer"}},
        {"UEBERWEI", {"FIBU_Kontonummer"}},
        {"SCHECKS", {"Geldkonto"}},
    };
    return columns;
}

// One pass over the table: each field that names the old number takes the new one.
bool moveColumns(Database& db, const AccountColumns& c, qint64 from, qint64 to)
{
    const QString table = QString::fromLatin1(c.table);
    if (!db.tableExists(table))
        return true;
    QStringList sets, conditions;
    QVariantList setBinds, whereBinds;
    for (const QString& f : c.fields) {
        const QString q = quoteName(f);
        sets.append(q + QStringLiteral("=CASE WHEN ") + q + QStringLiteral("=? THEN ? ELSE ") + q + QStringLiteral(" END"));
        setBinds << from << to;
        conditions.append(q + QStringLiteral("=?"));
        whereBinds << from;
    }
    return db.exec(QStringLiteral("UPDATE ") + quoteName(table) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                       + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" OR ")),
                   setBinds + whereBinds);
}

} // namespace

RenumberResult renumberAccount(Database& db, qint64 oldNumber, const QString& typed, UserQuestions& ui)
{
    using Outcome = RenumberResult::Outcome;
    const auto newNumber = parseAccountNumber(typed);
    if (!newNumber || *newNumber == oldNumber)
        return {Outcome::Ignored, {}};
    bool targetExists = false;
    {
        // One unit of work: the checks run under the write lock, so no other
        // workstation can take the new number between the check and the move.
        UnitOfWork work(db.dir());
        if (!work.isActive())
            return {Outcome::Failed, work.error()};
        Database& w = work.db();
        targetExists = accountName(w, *newNumber).has_value();
        if (!targetExists) {
            const auto account = readAccount(w, oldNumber);
            if (!account)
                return w.failed() ? RenumberResult{Outcome::Failed, w.lastError()} : RenumberResult{Outcome::Ignored, {}};
            bool ok = true;
            for (const AccountColumns& c : accountColumns())
                ok = ok && moveColumns(w, c, oldNumber, *newNumber);
            if (ok && w.tableExists(QStringLiteral("ADRESSEN")))
                ok = w.exec(QStringLiteral("UPDATE ADRESSEN SET Kontonummer=? WHERE Kontonummer=? OR (KNummer=? AND KNummer>0)"),
                            {*newNumber, oldNumber, account->adresse});
            ok = ok && w.exec(QStringLiteral("UPDATE KONTEN SET Kontonummer=? WHERE Kontonummer=?"), {*newNumber, oldNumber});
            if (!ok || !work.commit())
                return {Outcome::Failed, work.error()};
            return {Outcome::Renumbered, {}};
        }
    }
    // The message is shown after the write lock is given back.
    ui.warning(kAccountExistsMessage);
    return {Outcome::TargetExists, {}};
}

} // namespace kx
