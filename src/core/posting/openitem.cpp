/*
 * Maps OpenItem to and from rows of the OP table and holds the only SQL that writes them. kFields
 * fixes the column order: kColumns, fromRow's positional reads, valuesOf and the INSERT and UPDATE
 * statements all follow it. Nummer comes first in that order and is left for the table to assign
 * on insert. The helper conversions store zero links, empty texts and invalid dates as NULL, and
 * fromRow turns NULL back into 0, empty or invalid, so such fields survive a round trip. insert
 * and update run amountsWithinLimit before any SQL, and update and remove go through
 * changeOneItem.
 */
#include "openitem.h"

#include "common/numbers.h"
#include "store/database.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace kx {

namespace {

// Order is the contract here: fromRow reads entry i at column f + i, and valuesOf lists values for
// entries 1 to 31 in this same sequence.
const QStringList kFields = {
    QStringLiteral("Nummer"),         QStringLiteral("Kontonummer"),    QStringLiteral("Gegenkonto"),
    QStringLiteral("Belegnummer"),    QStringLiteral("Bezeichnung"),    QStringLiteral("OPDatum"),
    QStringLiteral("Betrag"),         QStringLiteral("Offen"),          QStringLiteral("Bezahlt"),
    QStringLiteral("Verrechnet"),     QStringLiteral("Skonto"),         QStringLiteral("Skonto2"),
    QStringLiteral("SkontoBe"),       QStringLiteral("Termin1"),        QStringLiteral("Termin2"),
    QStringLiteral("Termin3"),        QStringLiteral("MwSt_Satz"),      QStringLiteral("Dialognummer"),
    QStringLiteral("Stapelnummer"),   QStringLiteral("Abgeschlossen"),  QStringLiteral("Abschlussdatum"),
    QStringLiteral("Status"),         QStringLiteral("Mahnung1"),       QStringLiteral("Mahnung2"),
    QStringLiteral("Mahnung3"),       QStringLiteral("Mahnung4"),       QStringLiteral("Bemerkung"),
    QStringLiteral("Auftrag"),        QStringLiteral("FakturaAuftrag"), QStringLiteral("KFMTrans"),
    QStringLiteral("KFMAbgeschlossen"), QStringLiteral("IUpdate")};

// IUpdate is written and parsed with this one pattern; a stored text that does not match parses to
// an invalid QDateTime, which valuesOf then writes back as NULL.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QDate dateOf(const QVariant& v)
{
    // Only the first ten characters are used, so a plain date and a timestamp in kDateTimeFormat
    // both give the date; NULL or empty text gives an invalid QDate.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
}

QVariant amountValue(Amount a)
{
    // Rounded to bookedDecimals before it becomes a double, so no more decimals reach the column
    // than are booked.
    return a.round(bookedDecimals).toDouble();
}

QVariant linkValue(qint64 n)
{
    // A link of 0 means none and is stored as NULL; fromRow's toLongLong turns NULL back into 0.
    return n != 0 ? QVariant(n) : QVariant();
}

QVariant textValue(const QString& s)
{
    // Empty text is stored as NULL, and toString on a NULL column gives the empty string back.
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Every field but Nummer, in kFields order.
QVariantList valuesOf(const OpenItem& i)
{
    // Kontonummer is written as it is, even when 0, unlike the other numeric links; an unset
    // MwSt_Satz becomes NULL so that fromRow can tell it apart from a rate of 0.
    return {i.kontonummer,
            linkValue(i.gegenkonto),
            textValue(i.belegnummer),
            textValue(i.bezeichnung),
            dateValue(i.opDatum),
            amountValue(i.betrag),
            amountValue(i.offen),
            amountValue(i.bezahlt),
            amountValue(i.verrechnet),
            i.skonto,
            i.skonto2,
            amountValue(i.skontoBe),
            dateValue(i.termin1),
            dateValue(i.termin2),
            dateValue(i.termin3),
            i.mwstSatz ? QVariant(*i.mwstSatz) : QVariant(),
            linkValue(i.dialognummer),
            linkValue(i.stapelnummer),
            i.abgeschlossen,
            dateValue(i.abschlussdatum),
            i.status,
            dateValue(i.mahnung[0]),
            dateValue(i.mahnung[1]),
            dateValue(i.mahnung[2]),
            dateValue(i.mahnung[3]),
            textValue(i.bemerkung),
            textValue(i.auftrag),
            textValue(i.fakturaAuftrag),
            i.kfmTrans,
            i.kfmAbgeschlossen,
            i.iUpdate.isValid() ? QVariant(i.iUpdate.toString(kDateTimeFormat)) : QVariant()};
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Rows the last statement of db changed.
// Runs an UPDATE or DELETE of one item by its Nummer: an item that is gone
// meanwhile is kOpenItemMissing, not a silent no-op.
bool changeOneItem(Database& db, const QString& statement, const QVariantList& binds, QString* error)
{
    // A failing statement keeps the database's own message; only a statement that succeeded goes
    // on to the row count.
    if (!db.exec(statement, binds)) {
        setError(error, db.lastError());
        return false;
    }
    if (db.changes() != 1) {
        setError(error, kOpenItemMissing);
        return false;
    }
    return true;
}

} // namespace

namespace openitemtable {

// Built from kFields, so every SELECT that uses it delivers the columns at the positions fromRow
// expects.
const QString kColumns = kFields.join(QStringLiteral(", "));

OpenItem fromRow(const QSqlQuery& q, int f)
{
    // f shifts every position, so a caller can select other columns first and place kColumns after
    // them.
    auto v = [&q, f](int i) { return q.value(f + i); };
    auto amount = [&v](int i) { return Amount::fromDouble(v(i).toDouble()); };
    OpenItem i;
    i.nummer = v(0).toLongLong();
    i.kontonummer = v(1).toLongLong();
    i.gegenkonto = v(2).toLongLong();
    i.belegnummer = v(3).toString();
    i.bezeichnung = v(4).toString();
    i.opDatum = dateOf(v(5));
    i.betrag = amount(6);
    i.offen = amount(7);
    i.bezahlt = amount(8);
    i.verrechnet = amount(9);
    i.skonto = v(10).toDouble();
    i.skonto2 = v(11).toDouble();
    i.skontoBe = amount(12);
    i.termin1 = dateOf(v(13));
    i.termin2 = dateOf(v(14));
    i.termin3 = dateOf(v(15));
    // A NULL rate leaves the optional empty rather than setting 0.
    if (!v(16).isNull())
        i.mwstSatz = v(16).toInt();
    i.dialognummer = v(17).toLongLong();
    i.stapelnummer = v(18).toLongLong();
    i.abgeschlossen = v(19).toInt();
    i.abschlussdatum = dateOf(v(20));
    i.status = v(21).toInt();
    // Mahnung1 to Mahnung4 sit at positions 22 to 25 and fill mahnung[0] to mahnung[3].
    for (int m = 0; m < 4; ++m)
        i.mahnung[size_t(m)] = dateOf(v(22 + m));
    i.bemerkung = v(26).toString();
    i.auftrag = v(27).toString();
    i.fakturaAuftrag = v(28).toString();
    i.kfmTrans = v(29).toLongLong();
    i.kfmAbgeschlossen = v(30).toInt();
    i.iUpdate = QDateTime::fromString(v(31).toString(), kDateTimeFormat);
    return i;
}

std::optional<OpenItem> read(Database& db, qint64 nummer, QString* error)
{
    // Cleared first, so a message left over from an earlier call is not mistaken for a read error
    // of this one.
    setError(error, QString());
    std::optional<OpenItem> item;
    if (!db.forEachRow(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM OP WHERE Nummer = ?"), {nummer},
                       [&item](const QSqlQuery& q) {
                           // The callback keeps the row it is handed and answers false; item stays
                           // nullopt when no row has this Nummer.
                           item = fromRow(q);
                           return false;
                       })) {
        setError(error, db.lastError());
        return std::nullopt;
    }
    return item;
}

namespace {

// Every path that writes an item passes here: an amount above the largest
// booked amount is refused, whichever window or command made it.
bool amountsWithinLimit(const OpenItem& item, QString* error)
{
    // Only Betrag, Offen and Bezahlt are tested; Verrechnet and SkontoBe are not part of this
    // check.
    if (!exceedsBookedLimit(item.betrag) && !exceedsBookedLimit(item.offen) && !exceedsBookedLimit(item.bezahlt))
        return true;
    setError(error, kAmountLimitMessage);
    return false;
}

} // namespace

bool insert(Database& db, OpenItem& item, QString* error)
{
    // The limit is tested before any SQL, so a refused item leaves the table untouched and
    // item.nummer unchanged.
    if (!amountsWithinLimit(item, error))
        return false;
    // Every invoice stores one: the statement is built once and kept prepared.
    static const QString statement = [] {
        // Nummer is left out so that the table assigns it: 31 columns get 31 placeholders,
        // matching the 31 values of valuesOf.
        const QStringList fields = kFields.mid(1);
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks.append(QStringLiteral("?"));
        return QStringLiteral("INSERT INTO OP (%1) VALUES (%2)").arg(fields.join(QStringLiteral(", ")), marks.join(','));
    }();
    if (!db.execDirect(statement, valuesOf(item))) {
        setError(error, db.lastError());
        return false;
    }
    // The row id reported for this insert becomes the item's Nummer, which callers then use to
    // link the posting.
    item.nummer = db.lastInsertRowId();
    return true;
}

bool update(Database& db, const OpenItem& item, QString* error)
{
    if (!amountsWithinLimit(item, error))
        return false;
    // Uses the same 31 columns as insert, each as "column = ?", and rebuilds the list on every
    // call.
    QStringList sets;
    for (const QString& f : kFields.mid(1))
        sets.append(f + QStringLiteral(" = ?"));
    QVariantList binds = valuesOf(item);
    // The last placeholder belongs to the WHERE clause, so Nummer itself is never rewritten.
    binds.append(item.nummer);
    return changeOneItem(db, QStringLiteral("UPDATE OP SET %1 WHERE Nummer = ?").arg(sets.join(QStringLiteral(", "))),
                         binds, error);
}

bool remove(Database& db, qint64 nummer, QString* error)
{
    // Deletes by Nummer only; postings that link to the item are not touched here.
    return changeOneItem(db, QStringLiteral("DELETE FROM OP WHERE Nummer = ?"), {nummer}, error);
}

} // namespace openitemtable
} // namespace kx
