/*
 * Checks a typed account number for the wizard and creates accounts after repeating the windows'
 * checks. createChecked runs those checks in a fixed order, applies the wizard's panel rule, and
 * then inserts the account and, when one is given, its pending contact in one transaction. The two
 * createAccount overloads differ only in that contact. Each refusal returns the German text to
 * show, and the first failed check ends the run.
 */
#include "accountcreation.h"

#include "accountpanels.h"
#include "specialfunctions.h"
#include "store/database.h"

namespace kx {

// Examples: blanks give Empty, text that parseAccountNumber rejects gives Invalid, a number with a
// name gives Taken with that name, and anything else gives Free.
NumberCheck checkNewAccountNumber(Database& db, const QString& text)
{
    if (text.trimmed().isEmpty())
        return {NumberCheck::State::Empty, {}};
    const auto number = parseAccountNumber(text);
    if (!number)
        return {NumberCheck::State::Invalid, {}};
    if (const auto name = accountName(db, *number))
        return {NumberCheck::State::Taken, QStringLiteral("Belegt durch: ") + *name};
    return {NumberCheck::State::Free, QStringLiteral("Kontonummer ist frei")};
}

void applyWizardPanels(AccountRecord& record)
{
    // Only ebene0 and ebene2 of the classification decide whether the tax fields are shown.
    if (!wizardPanels(record.levels.ebene0, record.levels.ebene2).tax) {
        record.ustPos = QVariant();
        record.steuersatz = QVariant();
    }
}

namespace {

bool isLeafPlace(Database& db, const LevelKey& key)
{
    // Builds the whole outline tree on every call. A key that no node carries counts as no leaf,
    // so the account is refused.
    const ClassificationTree tree = ClassificationTree::build(db, ClassificationTree::Form::Outline);
    for (int n = 0; n < tree.nodes().size(); ++n)
        if (tree.node(n).hasKey && tree.node(n).key == key)
            return tree.isLeaf(n);
    return false;
}

} // namespace

namespace {

CreationResult createChecked(Database& db, AccountRecord record, int fiscalYear, const AccountContact* pending)
{
    if (record.kontonummer <= 0)
        return {false, QStringLiteral("Nummer des Kontos, es sind nur Zahlen erlaubt!")};
    if (accountName(db, record.kontonummer))
        return {false, kNumberTakenMessage};
    if (!isLeafPlace(db, record.levels))
        return {false, QStringLiteral("Wählen Sie im Baumdiagramm einen Eintrag\naus, der keine weiteren Untereinträge enthält!")};
    if (record.funktion < 0 || record.funktion >= specialFunctionTexts(fiscalYear).size())
        return {false, QStringLiteral("Diese Sonderfunktion gibt es nicht.")};
    // A return line of 0 passes this check and is cleared on the next line, so it is stored as
    // none. For example, -1 and 100 are refused.
    if (record.ustPos.isValid() && (record.ustPos.toInt() < 0 || record.ustPos.toInt() > 99))
        return {false, QStringLiteral("USt-Pos muß zwischen 1 und 99 liegen!")};
    if (record.ustPos.isValid() && record.ustPos.toInt() == 0)
        record.ustPos = QVariant();
    // The VAT key must exist as an MwSt_Satz row in MWST.
    if (record.steuersatz.isValid()
        && !db.scalar(QStringLiteral("SELECT 1 FROM MWST WHERE MwSt_Satz=?"), {record.steuersatz.toInt()}).isValid())
        return {false, QStringLiteral("Diesen Steuersatz gibt es nicht.")};
    // Runs after the checks, so a VAT key accepted above is still cleared when the classification
    // shows no tax fields.
    applyWizardPanels(record);
    QString problem;
    Transaction t(db);
    if (!insertAccount(db, record, &problem))
        return {false, problem.isEmpty() ? db.lastError() : problem};
    if (pending) {
        AccountContact contact = *pending;
        // The contact takes the account's final number and name, not the ones the address window
        // saw.
        contact.Kontonummer = record.kontonummer;
        contact.Kontobezeichnung = record.kontobezeichnung;
        if (!storeAccountContact(db, contact, &problem))
            return {false, problem};
        // The number may have changed after the address was stored.
        if (contact.Adresse > 0
            && !db.exec(QStringLiteral("UPDATE ADRESSEN SET Kontonummer = ? WHERE KNummer = ?"),
                        {contact.Kontonummer, contact.Adresse}))
            return {false, db.lastError()};
    }
    if (!t.commit())
        return {false, db.lastError()};
    return {true, {}};
}

} // namespace

CreationResult createAccount(Database& db, AccountRecord record, int fiscalYear)
{
    return createChecked(db, std::move(record), fiscalYear, nullptr);
}

CreationResult createAccount(Database& db, AccountRecord record, int fiscalYear, const AccountContact& pending)
{
    // The account is linked to the pending address before any check runs.
    record.adresse = pending.Adresse;
    // The address window names a nameless account after its address.
    if (record.kontobezeichnung.trimmed().isEmpty())
        record.kontobezeichnung = pending.Kontobezeichnung;
    return createChecked(db, std::move(record), fiscalYear, &pending);
}

} // namespace kx
