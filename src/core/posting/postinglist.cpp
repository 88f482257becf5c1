/*
 * Turns the posting window's list settings into SQL and reads the rows. A list-box index becomes a
 * PostingListOrder, and each order picks its search control, its label and a key field from fixed
 * tables. postingListQuery builds a WHERE fragment with bound values and an ORDER BY from a
 * PostingListFilter. Only account orders query the database while building it, to choose between
 * an exact number and a widened range. listPostingNumbers and listPostings run that query over
 * BUCHUNG or MACRO, and the two template readers read MACRO directly.
 */
#include "postinglist.h"

#include "postingtable.h"

#include "store/database.h"

#include <QSqlQuery>

namespace kx {

// The position of each name must match the enumerator's value, because postingListOrderName and
// postingListOrderOf index this list by int(order).
QStringList postingListOrderNames()
{
    return {QStringLiteral("nach Eingabereihenfolge"), QStringLiteral("nach Belegnummer"), QStringLiteral("nach Datum"),
            QStringLiteral("nach Habenkonto"),         QStringLiteral("nach Sollkonto"),   QStringLiteral("nach Buchungstext"),
            QStringLiteral("nach Kostenstelle"),       QStringLiteral("nach Kostenträger")};
}

QString postingListOrderName(PostingListOrder order)
{
    // QStringList::value gives an empty string for an index outside the list instead of failing.
    return postingListOrderNames().value(int(order));
}

PostingListOrder postingListOrderOf(int index)
{
    // Cost2 is the last enumerator, so valid indexes are 0 to 7. Any other index, for example -1
    // or 8, falls back to Input.
    return index >= 0 && index <= int(PostingListOrder::Cost2) ? PostingListOrder(index) : PostingListOrder::Input;
}

PostingListSearch postingListSearchOf(PostingListOrder order)
{
    switch (order) {
    case PostingListOrder::Input:
        return PostingListSearch::None;
    case PostingListOrder::Date:
        return PostingListSearch::DateRange;
    // DocumentNumber, Credit, Debit, Text, Cost1 and Cost2 all use the text box, including the
    // account orders whose number is typed there.
    default:
        return PostingListSearch::Text;
    }
}

QString postingListSearchLabel(PostingListOrder order)
{
    switch (postingListSearchOf(order)) {
    case PostingListSearch::None:
        return {};
    case PostingListSearch::DateRange:
        return QStringLiteral("von Datum - bis Datum");
    case PostingListSearch::Text:
        break;
    }
    // The Text case breaks out of the switch so that every path ends in a return.
    return QStringLiteral("Suchbegriff");
}

namespace {

// Field names come from this fixed table, never from the user.
QString keyField(PostingListOrder order)
{
    switch (order) {
    case PostingListOrder::Input:
        return QStringLiteral("BuchNr");
    case PostingListOrder::DocumentNumber:
        return QStringLiteral("BuchungsnummerSort");
    case PostingListOrder::Date:
        return QStringLiteral("Datum");
    case PostingListOrder::Credit:
        return QStringLiteral("Haben");
    case PostingListOrder::Debit:
        return QStringLiteral("Soll");
    case PostingListOrder::Text:
        return QStringLiteral("Buchungstext");
    case PostingListOrder::Cost1:
        return QStringLiteral("Kosten1");
    case PostingListOrder::Cost2:
        return QStringLiteral("Kosten2");
    }
    // Reached only for a value outside the enumerators. It keeps the input order's key.
    return QStringLiteral("BuchNr");
}

void addStartsWith(SqlFragment& f, const QString& field, const QString& text)
{
    f.sql += QStringLiteral(" AND ") + field + QStringLiteral(" BETWEEN ? AND ?");
    // A prefix search becomes a range on the field: "Mü" binds "Mü" followed by char 0 as the low
    // end and "Mü" followed by char 127 as the high end.
    f.binds << text + QChar(0) << text + QChar(127);
}

} // namespace

QString postingListTableName(PostingListTable table)
{
    // Any value other than Templates reads BUCHUNG.
    return table == PostingListTable::Templates ? QStringLiteral("MACRO") : QStringLiteral("BUCHUNG");
}

PostingListQuery postingListQuery(Database& year, const PostingListFilter& filter)
{
    PostingListQuery q;
    // The always-true base lets every later condition be appended with " AND ", whether or not an
    // Art was given.
    q.where.sql = QStringLiteral("1 = 1");
    if (filter.art) {
        // This replaces the base instead of appending to it, so the fragment never starts with "1
        // = 1 AND".
        q.where.sql = QStringLiteral("Art = ?");
        q.where.binds << *filter.art;
    }
    const QString table = postingListTableName(filter.table);
    const QString field = keyField(filter.order);
    const QString search = filter.search.trimmed();
    switch (filter.order) {
    case PostingListOrder::Input:
        q.where.sql += QStringLiteral(" AND BuchNr BETWEEN ? AND ?");
        // The input order ignores the search text. Only this fixed BuchNr range limits it.
        q.where.binds << 0 << 99999999;
        break;
    case PostingListOrder::DocumentNumber:
        // The document number as typed, in the order of its sort key.
        if (!search.isEmpty())
            addStartsWith(q.where, QStringLiteral("Buchungsnummer"), search);
        break;
    case PostingListOrder::Date:
        if (filter.from.isValid()) {
            q.where.sql += QStringLiteral(" AND Datum >= ?");
            q.where.binds << filter.from.toString(Qt::ISODate);
        }
        if (filter.to.isValid()) {
            // A date may carry a time: the last day counts to its end.
            q.where.sql += QStringLiteral(" AND Datum < ?");
            // With a to date of the 31st, the condition is Datum before the 1st of the next month,
            // so rows with a time on the 31st are still included.
            q.where.binds << filter.to.addDays(1).toString(Qt::ISODate);
        }
        break;
    case PostingListOrder::Credit:
    case PostingListOrder::Debit: {
        bool isNumber = false;
        const qint64 n = search.toLongLong(&isNumber);
        if (search.isEmpty() || !isNumber) {
            q.where.sql += QStringLiteral(" AND ") + field + QStringLiteral(" BETWEEN ? AND ?");
            // An empty or non-numeric search, for example "12a", lists every row with the account
            // field between -999999 and 999999.
            q.where.binds << -999999 << 999999;
            break;
        }
        // The probe gets a copy of the binds, so the exact number never reaches the list's own
        // binds. It runs on the same table with only the conditions built so far: the base or Art.
        QVariantList exactBinds = q.where.binds;
        exactBinds << n;
        const QVariant exact = year.scalar(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ")
                                               + q.where.sql + QStringLiteral(" AND ") + field
                                               + QStringLiteral(" = ? LIMIT 1"),
                                           exactBinds);
        qint64 upper = n;
        // Example: with search "12" and a row having 12, the range is 12 to 12. With no such row,
        // the upper end becomes 12999999. If appending the digits overflows qint64, the upper end
        // is qint64's maximum.
        if (!exact.isValid()) {
            bool ok = false;
            const qint64 widened = (search + QStringLiteral("999999")).toLongLong(&ok);
            upper = ok ? widened : std::numeric_limits<qint64>::max();
        }
        q.where.sql += QStringLiteral(" AND ") + field + QStringLiteral(" BETWEEN ? AND ?");
        q.where.binds << n << upper;
        break;
    }
    case PostingListOrder::Text:
    case PostingListOrder::Cost1:
    case PostingListOrder::Cost2:
        if (!search.isEmpty())
            addStartsWith(q.where, field, search);
        break;
    }
    if (filter.cashAccount != 0) {
        // The cash-account condition applies on top of whatever order and search were chosen.
        q.where.sql += QStringLiteral(" AND (Soll = ? OR Haben = ?)");
        q.where.binds << filter.cashAccount << filter.cashAccount;
    }
    // BuchNr breaks ties between equal keys, so rows with the same key keep a stable order. It is
    // not repeated when it is already the key.
    q.orderBy = field == QLatin1String("BuchNr") ? field : field + QStringLiteral(", BuchNr");
    return q;
}

std::optional<QVector<qint64>> listPostingNumbers(Database& db, const PostingListFilter& filter, QString* error)
{
    const PostingListQuery q = postingListQuery(db, filter);
    QVector<qint64> numbers;
    const QString sql = QStringLiteral("SELECT BuchNr FROM ") + postingListTableName(filter.table)
                        + QStringLiteral(" WHERE ") + q.where.sql + QStringLiteral(" ORDER BY ") + q.orderBy;
    // Only BuchNr is read, through DirectRow. A read failure drops the partial list and returns
    // nullopt with the database's error.
    if (!db.forEachRowDirect(sql, q.where.binds, [&numbers](const DirectRow& r) { numbers.append(r.integer(0)); })) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    return numbers;
}

std::optional<QList<PostingRecord>> listPostings(Database& db, const PostingListFilter& filter, QString* error)
{
    const PostingListQuery q = postingListQuery(db, filter);
    QList<PostingRecord> rows;
    const QString sql = QStringLiteral("SELECT ") + postingtable::kColumns + QStringLiteral(" FROM ")
                        + postingListTableName(filter.table) + QStringLiteral(" WHERE ") + q.where.sql
                        + QStringLiteral(" ORDER BY ") + q.orderBy;
    // Each row is turned into a PostingRecord by postingtable::fromRow. On failure the partial
    // list is dropped.
    if (!db.forEachRow(sql, q.where.binds, [&](const QSqlQuery& r) { rows.append(postingtable::fromRow(r)); })) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    return rows;
}

std::optional<QList<PostingRecord>> listTemplateLines(Database& db, QString* error)
{
    QList<PostingRecord> rows;
    // No Art condition is applied, so lines of every kind are returned.
    if (!db.forEachRow(QStringLiteral("SELECT ") + postingtable::kColumns + QStringLiteral(" FROM MACRO ORDER BY BuchNr"),
                       {}, [&](const QSqlQuery& r) { rows.append(postingtable::fromRow(r)); })) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    return rows;
}

std::optional<PostingRecord> readTemplateLine(Database& db, qint64 macroNr, QString* error)
{
    std::optional<PostingRecord> line;
    // Cleared first, so a missing line (nullopt with an empty error) can be told apart from a read
    // error (nullopt with error set).
    if (error)
        error->clear();
    if (!db.forEachRow(QStringLiteral("SELECT ") + postingtable::kColumns + QStringLiteral(" FROM MACRO WHERE BuchNr = ?"),
                       {macroNr}, [&](const QSqlQuery& r) { line = postingtable::fromRow(r); return false; })) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    return line;
}

} // namespace kx
