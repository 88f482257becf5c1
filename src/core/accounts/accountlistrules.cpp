/*
 * Applies the account list's rules for placing and storing rows against the classification tree.
 * storeListedAccount first checks the node with placeOnNode and maps each changed field onto the
 * allowed list. It then checks text lengths and adds the node's levels and Funktion. Inside one
 * transaction it re-reads exactly the fields it will write, compares them with what the grid
 * showed, and issues a single UPDATE. The BWA setters count the matching rows and update them in
 * one transaction, and accountListStatement builds the print query from the same node filter the
 * BWA setter uses.
 */
#include "accountlistrules.h"

#include "classification.h"
#include "store/database.h"
#include "store/storedfieldlengths.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace kx {

std::optional<QString> placeOnNode(const ClassificationTree& tree, int node, AccountRecord& record)
{
    // A negative node (nothing chosen) or a node with children is refused before record is
    // touched, so on a refusal record keeps its previous levels.
    if (node < 0 || !tree.isLeaf(node))
        return kAccountListRefusal;
    // The leaf's key supplies all four levels at once.
    record.levels = tree.node(node).key;
    return std::nullopt;
}

const QStringList& listedAccountFields()
{
    // A function-local static, built on the first call; the returned reference stays valid for the
    // rest of the program. Levels and Funktion are left out because storeListedAccount adds them
    // itself from the node and the window.
    static const QStringList fields{
        QStringLiteral("Kontobezeichnung"), QStringLiteral("Steuersatz"),   QStringLiteral("UST Automatik"),
        QStringLiteral("UST-POS"),          QStringLiteral("BWA"),          QStringLiteral("EAR"),
        QStringLiteral("Geld"),             QStringLiteral("Adresse"),      QStringLiteral("Buchungstext"),
        QStringLiteral("Belegnummer"),      QStringLiteral("Bank"),         QStringLiteral("Bankleitzahl"),
        QStringLiteral("Bank_KontoNr"),     QStringLiteral("Bank_BIC"),     QStringLiteral("Bank_IBAN")};
    return fields;
}

namespace {

// Values as SQLite hands them back and as a grid holds them: NULL only
// equals NULL, anything else compares as text (1 and "1" are the same).
bool sameValue(const QVariant& a, const QVariant& b)
{
    // A NULL on either side only matches a NULL on the other; any two non-null values are compared
    // by their text, so an int 5 and a string "5" match.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}

// A field of a row as the grid read it, whatever the spelling of its name;
// a field the grid did not read counts as empty.
QVariant fieldOf(const QVariantMap& row, const QString& field)
{
    // A linear case-insensitive scan, so a grid key "kontobezeichnung" finds "Kontobezeichnung";
    // if the map holds two spellings, the first in key order wins.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

QVariant storedValue(const QVariant& v)
{
    // An empty text becomes NULL, so clearing a cell in the grid stores NULL rather than an empty
    // string.
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()) ? QVariant() : v;
}

} // namespace

std::optional<QString> storeListedAccount(Database& db, const ClassificationTree& tree, int node,
                                          const ListedAccountChange& change)
{
    AccountRecord placed;
    // On a refusal nothing has been read or written yet.
    if (auto refusal = placeOnNode(tree, node, placed))
        return refusal;
    QVariantMap written;
    // Each changed key is replaced by its spelling from listedAccountFields, so the SQL always
    // uses that spelling. A single key outside the list rejects the whole change before any
    // database access.
    for (auto it = change.changed.cbegin(); it != change.changed.cend(); ++it) {
        const auto field = std::find_if(listedAccountFields().cbegin(), listedAccountFields().cend(),
                                        [&](const QString& f) { return f.compare(it.key(), Qt::CaseInsensitive) == 0; });
        if (field == listedAccountFields().cend())
            return QStringLiteral("Das Feld %1 kann in der Kontenliste nicht geändert werden.").arg(it.key());
        written.insert(*field, storedValue(it.value()));
    }
    // Only string values go to the length check; NULLs from emptied texts and numeric values are
    // skipped.
    QVariantMap texts;
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        if (it.value().typeId() == QMetaType::QString)
            texts.insert(it.key(), it.value());
    if (const QString tooLong = storedFieldLengthProblem(db, QStringLiteral("KONTEN"), texts); !tooLong.isEmpty())
        return tooLong;
    // Because the levels and Funktion join written, the check below also compares them with shown,
    // so the grid's row has to carry Ebene0..3 (and Funktion when set) as it read them; a missing
    // one counts as NULL and refuses.
    written.insert(QStringLiteral("Ebene0"), placed.levels.ebene0);
    written.insert(QStringLiteral("Ebene1"), placed.levels.ebene1);
    written.insert(QStringLiteral("Ebene2"), placed.levels.ebene2);
    written.insert(QStringLiteral("Ebene3"), placed.levels.ebene3);
    if (change.funktion)
        written.insert(QStringLiteral("Funktion"), *change.funktion);

    // fields, sets and binds all follow written's sorted key order, so each placeholder lines up
    // with its value; the account number is appended last for the WHERE.
    QStringList fields, sets;
    QVariantList binds;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        fields.append(quoteName(it.key()));
        sets.append(quoteName(it.key()) + QStringLiteral("=?"));
        binds.append(it.value());
    }
    binds.append(change.kontonummer);

    Transaction t(db);
    if (!t.isActive())
        return db.lastError();
    // Read under the write lock: what another workstation stored since the
    // grid read the row is never overwritten unseen.
    std::optional<QSqlRecord> now;
    // Only the columns about to be written are read; the callback returns false to stop after the
    // first row.
    if (!db.forEachRow(QStringLiteral("SELECT ") + fields.join(QStringLiteral(", "))
                           + QStringLiteral(" FROM KONTEN WHERE Kontonummer=?"),
                       {change.kontonummer}, [&](const QSqlQuery& q) {
                           now = q.record();
                           return false;
                       }))
        return db.lastError();
    // No row means the account was deleted since the grid read it.
    if (!now)
        return kAccountChangedMeanwhile;
    // Compares the stored value with what the grid showed, not with the new value. Example: the
    // grid showed BWA 12 and another workstation stored 15, so the change is refused even though
    // the user typed 20.
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        if (!sameValue(now->value(it.key()), fieldOf(change.shown, it.key())))
            return kAccountChangedMeanwhile;
    // Either the UPDATE or the commit failing returns the database's error text.
    if (!db.exec(QStringLiteral("UPDATE KONTEN SET ") + sets.join(QStringLiteral(", "))
                     + QStringLiteral(" WHERE Kontonummer=?"),
                 binds)
        || !t.commit())
        return db.lastError();
    return std::nullopt;
}

namespace {

// binds is taken by value so prepending the BWA value leaves the caller's list alone. The count is
// read in the same transaction before the update. It is returned as the number changed, and 0 is
// returned if the update or the commit fails.
int updateBwa(Database& db, const QString& where, QVariantList binds, int bwa)
{
    Transaction t(db);
    const QVariant before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM KONTEN") + where, binds);
    // The SET placeholder precedes the WHERE placeholders. Example: " WHERE Kontonummer=?" with
    // {4711} becomes {bwa, 4711}.
    binds.prepend(bwa);
    if (!db.exec(QStringLiteral("UPDATE KONTEN SET BWA=?") + where, binds) || !t.commit())
        return 0;
    return before.toInt();
}

} // namespace

int setBwaLineForNode(Database& db, const ClassificationTree& tree, int node, int bwa)
{
    // Without a node nothing is updated and 0 is returned.
    if (node < 0)
        return 0;
    // This is the same filter accountListStatement uses, so the update reaches exactly the
    // accounts the list shows for this node.
    const SqlFragment filter = tree.deepestLevelFilter(node);
    return updateBwa(db, filter.sql, filter.binds, bwa);
}

int setBwaLineForAccount(Database& db, qint64 kontonummer, int bwa)
{
    return updateBwa(db, QStringLiteral(" WHERE Kontonummer=?"), {kontonummer}, bwa);
}

QString accountListStatement(const ClassificationTree& tree, int node, QVariantList* binds)
{
    // A negative node gives an empty fragment, which selects every account; binds may be null when
    // the caller needs none.
    const SqlFragment filter = node >= 0 ? tree.deepestLevelFilter(node) : SqlFragment{};
    if (binds)
        *binds = filter.binds;
    return QStringLiteral("SELECT * FROM KONTEN") + filter.sql + QStringLiteral(" ORDER BY Kontonummer");
}

} // namespace kx
