/*
 * Builds the list queries of the batch transfer and template windows from a ListFilter that names
 * its table as a string and has seven orders. listQuery collects conditions in a list and joins
 * them with AND, appending each bound value in the same order as its placeholder. listPostings
 * runs that query. transferListedToDialog reuses the same condition to turn the listed batch
 * postings into dialog postings inside one transaction. accountShown reads the name and balance
 * that an account label beside the mask shows.
 */
#include "postinglistfilter.h"

#include "postingtable.h"

#include "common/numbers.h"
#include "store/database.h"

#include <QSqlQuery>

namespace kx {

namespace {

// Only the two posting-shaped tables; a name never comes from the user.
QString tableOf(const ListFilter& f)
{
    // The comparison ignores case. Any other name, including an empty one, gives BUCHUNG.
    return f.table.compare(QLatin1String("MACRO"), Qt::CaseInsensitive) == 0 ? QStringLiteral("MACRO")
                                                                             : QStringLiteral("BUCHUNG");
}

QString fieldOf(ListOrder order)
{
    switch (order) {
    case ListOrder::Belegnummer:
        return QStringLiteral("Buchungsnummer");
    case ListOrder::Datum:
        return QStringLiteral("Datum");
    case ListOrder::Haben:
        return QStringLiteral("Haben");
    case ListOrder::Soll:
        return QStringLiteral("Soll");
    case ListOrder::Text:
        return QStringLiteral("Buchungstext");
    case ListOrder::Kosten1:
        return QStringLiteral("Kosten1");
    case ListOrder::Kosten2:
        return QStringLiteral("Kosten2");
    }
    // Reached only for a value outside the enumerators.
    return QStringLiteral("Buchungsnummer");
}

} // namespace

QString listOrderCaption(ListOrder order)
{
    switch (order) {
    case ListOrder::Belegnummer:
        return QStringLiteral("nach Belegnummer");
    case ListOrder::Datum:
        return QStringLiteral("nach Datum");
    case ListOrder::Haben:
        return QStringLiteral("nach Habenkonto");
    case ListOrder::Soll:
        return QStringLiteral("nach Sollkonto");
    case ListOrder::Text:
        return QStringLiteral("nach Buchungstext");
    case ListOrder::Kosten1:
        return QStringLiteral("nach Kostenstelle");
    case ListOrder::Kosten2:
        return QStringLiteral("nach Kostenträger");
    }
    // A value outside the enumerators gets an empty caption.
    return {};
}

ListQuery listQuery(Database& db, const ListFilter& f)
{
    const QString table = tableOf(f);
    const QString field = fieldOf(f.order);
    QStringList where;
    ListQuery q;
    if (f.art) {
        where.append(QStringLiteral("Art = ?"));
        q.binds.append(*f.art);
    }
    if (f.account > 0) {
        where.append(QStringLiteral("(Soll = ? OR Haben = ?)"));
        // The account is bound twice, once for each placeholder, right after Art, so that binds
        // and placeholders stay aligned.
        q.binds << f.account << f.account;
    }
    const QString search = f.search.trimmed();
    switch (f.order) {
    case ListOrder::Datum:
        if (f.from.isValid()) {
            where.append(QStringLiteral("Datum >= ?"));
            q.binds.append(f.from.toString(Qt::ISODate));
        }
        if (f.to.isValid()) {
            // Dates may carry a time: the end day counts to its last moment.
            where.append(QStringLiteral("Datum < ?"));
            q.binds.append(f.to.addDays(1).toString(Qt::ISODate));
        }
        break;
    case ListOrder::Haben:
    case ListOrder::Soll:
        if (!search.isEmpty()) {
            bool ok = false;
            const qint64 n = search.toLongLong(&ok);
            if (!ok) {
                where.append(QStringLiteral("0 = 1")); // not a number: no account matches
                break;
            }
            // The count looks only at this field in the whole table. It does not use the Art or
            // account conditions collected above.
            const QVariant hits =
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + field
                              + QStringLiteral(" = ?"),
                          {n});
            // Example: with search "12", a row with 12 gives "field = 12". Without one, the range
            // runs from 12 to 12999999.
            if (hits.toLongLong() > 0) {
                where.append(field + QStringLiteral(" = ?"));
                q.binds.append(n);
            } else {
                // Nothing with exactly that number: the accounts it begins.
                where.append(field + QStringLiteral(" BETWEEN ? AND ?"));
                q.binds << n << (search + QStringLiteral("999999")).toLongLong();
            }
        }
        break;
    default:
        if (!search.isEmpty()) {
            where.append(field + QStringLiteral(" >= ? AND ") + field + QStringLiteral(" <= ?"));
            // Here the lower bound is the search text itself, so a value equal to the text is
            // inside the range, as is any value continuing it with a character up to 127.
            q.binds << search << search + QChar(127);
        }
        break;
    }
    // With no conditions the result is "1 = 1", so a caller's "WHERE " plus the condition is
    // always valid SQL.
    q.where = where.isEmpty() ? QStringLiteral("1 = 1") : where.join(QStringLiteral(" AND "));
    // Only in BUCHUNG does the document number order use the BuchungsnummerSort column. MACRO is
    // ordered by the document number field itself.
    const QString key = f.order == ListOrder::Belegnummer && table == QLatin1String("BUCHUNG")
                            ? QStringLiteral("BuchungsnummerSort")
                            : field;
    q.orderBy = key + QStringLiteral(", BuchNr");
    return q;
}

std::optional<QList<PostingRecord>> listPostings(Database& db, const ListFilter& filter, QString* error)
{
    const ListQuery q = listQuery(db, filter);
    QList<PostingRecord> rows;
    const QString sql = QStringLiteral("SELECT ") + postingtable::kColumns + QStringLiteral(" FROM ")
                        + tableOf(filter) + QStringLiteral(" WHERE ") + q.where + QStringLiteral(" ORDER BY ")
                        + q.orderBy;
    if (!db.forEachRow(sql, q.binds, [&](const QSqlQuery& r) { rows.append(postingtable::fromRow(r)); })) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    return rows;
}

int transferListedToDialog(Database& year, ListFilter filter, QString* error)
{
    filter.table = QStringLiteral("BUCHUNG");
    // Table and Art are forced so that only the batch postings of BUCHUNG are changed. The
    // caller's order, search, date range and account still narrow the list.
    filter.art = 0;
    // The query is built before the transaction opens. Building it may run the account count
    // probe.
    const ListQuery q = listQuery(year, filter);
    Transaction t(year);
    // If the transaction did not start, finalizeBatchPostings is not called and the result is -1.
    const int changed = t.isActive() ? postingtable::finalizeBatchPostings(year, q.where, q.binds, error) : -1;
    if (changed < 0 || !t.commit()) {
        // An error text set by finalizeBatchPostings is kept. The database's last error fills it
        // only when it is still empty, for example after a failed commit.
        if (error && error->isEmpty())
            *error = year.lastError();
        return -1;
    }
    return changed;
}

std::optional<AccountShown> accountShown(Database& year, qint64 number)
{
    std::optional<AccountShown> shown;
    // A number of zero or below returns nullopt without reading the database.
    if (number <= 0)
        return shown;
    (void)year.forEachRow(QStringLiteral("SELECT Kontobezeichnung, Saldo FROM KONTEN WHERE Kontonummer = ?"), {number},
                          [&](const QSqlQuery& r) {
                              // The balance is read as a double and converted by
                              // Amount::fromDouble. Each row overwrites the last, and a read error
                              // is ignored, so the result is nullopt just as for an unknown
                              // account.
                              shown = AccountShown{r.value(0).toString(), Amount::fromDouble(r.value(1).toDouble())};
                          });
    return shown;
}

} // namespace kx
