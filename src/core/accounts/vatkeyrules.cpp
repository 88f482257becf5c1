/*
 * Guards the MWST keys. A key can be deleted only while no account, posting or booking template
 * refers to it. Closing the editor checks every key's tax account before it renumbers the list
 * positions.
 */
#include "vatkeyrules.h"

#include "common/userquestions.h"
#include "store/database.h"
#include "vatkeys.h"

namespace kx {

bool vatKeyInUse(Database& yearDb, int number)
{
    // Accounts first: the most likely user; the first hit decides.
    static const QStringList uses = {QStringLiteral("SELECT 1 FROM KONTEN WHERE Steuersatz=? LIMIT 1"),
                                     QStringLiteral("SELECT 1 FROM BUCHUNG WHERE MwSt=? LIMIT 1"),
                                     QStringLiteral("SELECT 1 FROM MACRO WHERE MwSt=? LIMIT 1")};
    // A valid scalar means a row exists; the search stops at the first table with a hit.
    for (const QString& statement : uses)
        if (yearDb.scalar(statement, {number}).isValid())
            return true;
    return false;
}

bool deleteVatKey(Database& yearDb, int number, UserQuestions& ui)
{
    if (vatKeyInUse(yearDb, number)) {
        ui.error(kVatKeyInUse);
        return false;
    }
    return yearDb.exec(QStringLiteral("DELETE FROM MWST WHERE MwSt_Satz=?"), {number});
}

std::optional<int> closeVatKeys(Database& yearDb, UserQuestions& ui)
{
    const QList<VatKey> keys = readVatKeys(yearDb);
    for (const VatKey& k : keys) {
        // A tax account of 0 means none and is not checked.
        if (k.taxAccount == 0)
            continue;
        if (!yearDb.scalar(QStringLiteral("SELECT 1 FROM KONTEN WHERE Kontonummer=?"), {k.taxAccount}).isValid()) {
            ui.error(kMissingTaxAccount);
            return k.number;
        }
    }
    // The renumbering runs in one transaction, in the key order readVatKeys returns. Example: keys
    // 1, 3 and 7 get CB_Index 0, 1 and 2.
    Transaction t(yearDb);
    for (int i = 0; i < keys.size(); ++i)
        yearDb.exec(QStringLiteral("UPDATE MWST SET CB_Index=? WHERE MwSt_Satz=?"), {i, keys[i].number});
    t.commit();
    return std::nullopt;
}

} // namespace kx
