/*
 * Maps PostingRecord to and from BUCHUNG rows and runs the single-row statements on them. kWritten
 * fixes the order of the 25 written columns. kColumns puts BuchNr first, which is the column order
 * fromRow reads. valuesOf produces binds in that same order for insert and update, and each empty
 * field becomes NULL. Updates and deletes of one stored row are checked with oneRow, so that a
 * vanished row counts as a failure. The single-field setters share setField, which builds its
 * column name from a literal that the callers pass.
 */
#include "postingtable.h"

#include "common/numbers.h"
#include "store/database.h"

#include <QSqlQuery>
#include <QVariant>

namespace kx::postingtable {

namespace {

// The fields in the order of kColumns, without BuchNr.
const QStringList kWritten = {
    QStringLiteral("Buchungsnummer"), QStringLiteral("BuchungsnummerSort"), QStringLiteral("Datum"),
    QStringLiteral("Soll"),           QStringLiteral("Haben"),              QStringLiteral("Brutto"),
    QStringLiteral("Netto"),          QStringLiteral("USTBetrag"),          QStringLiteral("MwSt"),
    QStringLiteral("USTSollKonto"),   QStringLiteral("USTHabenKonto"),      QStringLiteral("Buchungstext"),
    QStringLiteral("Kosten1"),        QStringLiteral("Kosten2"),            QStringLiteral("Splittnummer"),
    QStringLiteral("Art"),            QStringLiteral("Stapelnummer"),       QStringLiteral("Dialognummer"),
    QStringLiteral("Offen"),          QStringLiteral("OPAbgeschlossen"),    QStringLiteral("USTAbgerechnet"),
    QStringLiteral("Termin"),         QStringLiteral("Geld"),               QStringLiteral("Faktor"),
    QStringLiteral("IUpdate"),
};

// Empty number fields stay NULL, as the table keeps them.
QVariant number(qint64 v)
{
    // Zero is the empty value, so an empty account or open-item link is stored as NULL and never
    // as 0.
    return v ? QVariant(v) : QVariant();
}

QVariant text(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QVariant date(const QDate& d)
{
    // Dates are written as ISO text, for example "2024-03-31"; an invalid date is written as NULL.
    return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
}

// Amounts are stored as written by the check: Brutto, USTBetrag rounded
// there, Netto as typed in net mode.
QVariant money(Amount a)
{
    return a.toDouble();
}

QVariantList valuesOf(const PostingRecord& p)
{
    // The order here must match kWritten one to one, because insert and update bind these values
    // by position.
    return {text(p.buchungsnummer),
            text(p.buchungsnummerSort),
            date(p.datum),
            number(p.soll),
            number(p.haben),
            money(p.brutto),
            money(p.netto),
            money(p.ustBetrag),
            p.mwst ? QVariant(*p.mwst) : QVariant(),
            number(p.ustSollKonto),
            number(p.ustHabenKonto),
            text(p.buchungstext),
            text(p.kosten1),
            text(p.kosten2),
            number(p.splittnummer),
            p.art,
            number(p.stapelnummer),
            number(p.dialognummer),
            number(p.offen),
            number(p.opAbgeschlossen),
            int(p.ustAbgerechnet),
            date(p.termin),
            number(p.geld),
            p.faktor ? QVariant(*p.faktor) : QVariant(),
            p.iUpdate.isValid() ? QVariant(p.iUpdate.toString(Qt::ISODate)) : QVariant()};
}

// On failure the database's own error text goes to *error, so callers can pass it on as it is.
bool run(Database& db, const QString& sql, const QVariantList& binds, QString* error)
{
    if (db.exec(sql, binds))
        return true;
    if (error)
        *error = db.lastError();
    return false;
}

// A change or delete of one stored row touched exactly that row: a row that
// is gone must not have its balance effect taken out (again).
bool oneRow(Database& db, qint64 buchNr, QString* error)
{
    // Any count other than 1 is taken as a missing row, including 0 after another workstation
    // deleted it.
    if (db.changes() == 1)
        return true;
    if (error)
        *error = QStringLiteral("Die Buchung %1 gibt es nicht mehr.").arg(buchNr);
    return false;
}

bool setField(Database& db, const char* field, qint64 buchNr, const QVariant& value, QString* error)
{
    // The column name goes into the SQL text while the value and the BuchNr are bound, so only the
    // literal field names from the setters below reach the statement.
    return run(db, QStringLiteral("UPDATE BUCHUNG SET %1 = ? WHERE BuchNr = ?").arg(QLatin1String(field)),
               {value, buchNr}, error);
}

} // namespace

// The result is 26 columns: BuchNr at index 0 and the kWritten fields at 1 to 25, matching v(0) to
// v(25) in fromRow.
const QString kColumns = QStringLiteral("BuchNr, ") + kWritten.join(QStringLiteral(", "));

PostingRecord fromRow(const QSqlQuery& q, int first)
{
    // first lets the caller read a posting that starts at a later column of a wider SELECT.
    const auto v = [&](int i) { return q.value(first + i); };
    const auto amount = [&](int i) { return Amount::fromDouble(v(i).toDouble()); };
    PostingRecord p;
    p.buchNr = v(0).toLongLong();
    p.buchungsnummer = v(1).toString();
    p.buchungsnummerSort = v(2).toString();
    // Only the first 10 characters are parsed, so a stored value that carries a time still yields
    // its date.
    p.datum = QDate::fromString(v(3).toString().left(10), Qt::ISODate);
    p.soll = v(4).toLongLong();
    p.haben = v(5).toLongLong();
    p.brutto = amount(6);
    p.netto = amount(7);
    p.ustBetrag = amount(8);
    // A NULL MwSt leaves mwst empty, which marks a posting without a tax key; a stored 0 becomes a
    // key of 0.
    if (!v(9).isNull())
        p.mwst = v(9).toInt();
    p.ustSollKonto = v(10).toLongLong();
    p.ustHabenKonto = v(11).toLongLong();
    p.buchungstext = v(12).toString();
    p.kosten1 = v(13).toString();
    p.kosten2 = v(14).toString();
    p.splittnummer = v(15).toLongLong();
    p.art = v(16).toInt();
    p.stapelnummer = v(17).toLongLong();
    p.dialognummer = v(18).toLongLong();
    p.offen = v(19).toLongLong();
    p.opAbgeschlossen = v(20).toLongLong();
    p.ustAbgerechnet = v(21).toBool();
    p.termin = QDate::fromString(v(22).toString().left(10), Qt::ISODate);
    p.geld = v(23).toLongLong();
    if (!v(24).isNull())
        p.faktor = v(24).toDouble();
    // An empty or NULL IUpdate parses to an invalid QDateTime, which valuesOf writes back as NULL.
    p.iUpdate = QDateTime::fromString(v(25).toString(), Qt::ISODate);
    return p;
}

std::optional<PostingRecord> read(Database& db, qint64 buchNr, QString* error)
{
    std::optional<PostingRecord> found;
    const bool ok = db.forEachRow(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM BUCHUNG WHERE BuchNr = ?"),
                                  {buchNr}, [&](const QSqlQuery& q) {
                                      found = fromRow(q);
                                      // The callback stops after the first row; BuchNr identifies
                                      // a single row, so found holds that row or stays empty.
                                      return false;
                                  });
    // On success *error is cleared, so an empty error together with nullopt means the row does not
    // exist.
    if (error)
        *error = ok ? QString() : db.lastError();
    return ok ? found : std::nullopt;
}

bool insert(Database& db, PostingRecord& p, QString* error)
{
    // The statement is built once on the first call and has one "?" for each of the 25 written
    // columns.
    static const QString statement = [] {
        QStringList marks;
        for (int i = 0; i < kWritten.size(); ++i)
            marks.append(QStringLiteral("?"));
        return QStringLiteral("INSERT INTO BUCHUNG (") + kWritten.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
               + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    }();
    if (!db.execDirect(statement, valuesOf(p))) {
        if (error)
            *error = db.lastError();
        return false;
    }
    // p.buchNr is set only after a successful insert, so after a failure p still counts as not
    // stored.
    p.buchNr = db.lastInsertRowId();
    return true;
}

bool update(Database& db, const PostingRecord& p, QString* error)
{
    static const QString statement = [] {
        QStringList sets;
        for (const QString& f : kWritten)
            sets.append(f + QStringLiteral(" = ?"));
        return QStringLiteral("UPDATE BUCHUNG SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE BuchNr = ?");
    }();
    QVariantList values = valuesOf(p);
    // BuchNr goes last, as the 26th bind, for the WHERE clause after the 25 SET placeholders.
    values.append(p.buchNr);
    if (!db.execDirect(statement, values)) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return oneRow(db, p.buchNr, error);
}

bool remove(Database& db, qint64 buchNr, QString* error)
{
    // The delete runs first, and oneRow then confirms that exactly one row went, before
    // PostingWriter takes the row's balance effect out.
    return run(db, QStringLiteral("DELETE FROM BUCHUNG WHERE BuchNr = ?"), {buchNr}, error) && oneRow(db, buchNr, error);
}

bool setArt(Database& db, qint64 buchNr, int art, QString* error)
{
    return setField(db, "Art", buchNr, art, error);
}

bool setOpenItem(Database& db, qint64 buchNr, qint64 offen, QString* error)
{
    // A zero is written as NULL through number, which clears the link.
    return setField(db, "Offen", buchNr, number(offen), error);
}

bool setSettledItem(Database& db, qint64 buchNr, qint64 opAbgeschlossen, QString* error)
{
    return setField(db, "OPAbgeschlossen", buchNr, number(opAbgeschlossen), error);
}

bool setGroup(Database& db, qint64 buchNr, qint64 splittnummer, QString* error)
{
    return setField(db, "Splittnummer", buchNr, number(splittnummer), error);
}

bool touch(Database& db, qint64 buchNr, const QDateTime& now, QString* error)
{
    return setField(db, "IUpdate", buchNr, now.toString(Qt::ISODate), error);
}

int finalizeBatchPostings(Database& db, const QString& condition, const QVariantList& binds, QString* error)
{
    // The condition is wrapped in parentheses, so an OR inside it cannot reach rows outside Art =
    // 0.
    if (!run(db, QStringLiteral("UPDATE BUCHUNG SET Art = 1 WHERE Art = 0 AND (") + condition + QLatin1Char(')'), binds,
             error))
        return -1;
    // changes() gives the row count of the UPDATE just run, for example 40 when 40 batch postings
    // matched.
    return db.scalar(QStringLiteral("SELECT changes()")).toInt();
}

} // namespace kx::postingtable
