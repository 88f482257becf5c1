/*
 * Builds the SQL and the in-memory results behind the open-item list: the personal accounts of the
 * upper part, the open items and their sum in the lower part, the two search fields, and the
 * dunning and removal steps on a stored item. The builders return SqlFragment text with positional
 * binds. The runners (personalAccounts, openItems, openItemsSum) pass those fragments to Database
 * and turn a failed query into nullopt, with the database's last error. Sort columns come only
 * from the fixed OpenItemSort list, so typed text never reaches an ORDER BY. dunOpenItem and
 * removeOpenItem read the item first, then write through openitemtable in the caller's
 * transaction.
 */
#include "openitemlist.h"

#include "store/database.h"

#include <QSqlQuery>
#include <algorithm>
#include <QVariant>

namespace kx {

namespace {

// Writes only when the caller passed a place for the message, so every error path here accepts a
// null error pointer.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The open items' condition of a view, with its binds. An empty Abgeschlossen
// counts as open, as 0 does.
SqlFragment viewCondition(OpenItemView view, qint64 account)
{
    // COALESCE turns a NULL Abgeschlossen into 0, so items with NULL or 0 are listed, and items
    // set to 100 (as applyChange does when it closes one) are not.
    const QString open = QStringLiteral("COALESCE(Abgeschlossen, 0)<1");
    switch (view) {
    case OpenItemView::OneAccount:
        return {QStringLiteral(" WHERE ") + open + QStringLiteral(" AND Kontonummer=?"), {account}};
    case OpenItemView::All:
        return {QStringLiteral(" WHERE ") + open, {}};
    case OpenItemView::DebtorRange:
        // BETWEEN is inclusive: account 69999 still counts as a debtor and 70000 as a creditor.
        return {QStringLiteral(" WHERE (Kontonummer BETWEEN 10000 AND 69999) AND ") + open, {}};
    case OpenItemView::CreditorRange:
        return {QStringLiteral(" WHERE (Kontonummer BETWEEN 70000 AND 99999) AND ") + open, {}};
    }
    // Reached only for a value outside the enum; the empty fragment then adds no WHERE, so
    // openItemsQuery would list every item, closed ones included.
    return {};
}

} // namespace

bool isPickMode(OpenItemListKind kind)
{
    return kind == OpenItemListKind::PickOfAccount || kind == OpenItemListKind::PickAll;
}

PersonalAccountsQuery personalAccountsQuery(OpenItemListKind kind, qint64 account)
{
    PersonalAccountsQuery out;
    // The LEFT OUTER JOIN keeps accounts without an address, whose address columns come back NULL;
    // personalAccounts reads only columns 0 and 1.
    out.query.sql = QStringLiteral("SELECT k.Kontonummer,k.Kontobezeichnung,a.* FROM Konten k LEFT OUTER JOIN adressen a "
                                   "ON (k.adresse=a.KNUMMER)");
    out.label = QStringLiteral("Debitoren/Kreditoren:");
    // Ebene0 4 and 5 are the two personal kinds. Debtors and Creditors keep one each, while
    // ManageAll, ManageBoth, PickAll and PickOfAccount with account 0 fall through to both.
    if (kind == OpenItemListKind::Debtors) {
        out.query.sql += QStringLiteral(" WHERE k.ebene0=4");
        out.label = QStringLiteral("Debitoren:");
    } else if (kind == OpenItemListKind::Creditors) {
        out.query.sql += QStringLiteral(" WHERE k.ebene0=5");
        out.label = QStringLiteral("Kreditoren:");
    } else if (kind == OpenItemListKind::PickOfAccount && account != 0) {
        // ADRESSEN has a Kontonummer too: the account's own is meant.
        out.query.sql += QStringLiteral(" WHERE k.Kontonummer=?");
        out.query.binds = {account};
    } else {
        out.query.sql += QStringLiteral(" WHERE (k.ebene0=4 OR k.ebene0=5)");
    }
    out.query.sql += QStringLiteral(" ORDER BY k.Kontonummer");
    return out;
}

std::optional<QList<PersonalAccount>> personalAccounts(Database& db, OpenItemListKind kind, qint64 account,
                                                       QString* error)
{
    const PersonalAccountsQuery q = personalAccountsQuery(kind, account);
    QList<PersonalAccount> out;
    // Column 0 is Kontonummer and column 1 is Kontobezeichnung. Any failure of the row loop
    // discards the partly filled list.
    if (!db.forEachRow(q.query.sql, q.query.binds, [&out](const QSqlQuery& row) {
            out.append({row.value(0).toLongLong(), row.value(1).toString()});
        })) {
        setError(error, db.lastError());
        return std::nullopt;
    }
    return out;
}

// Only Debtors and Creditors narrow the "all" view to a number range; ManageBoth, for example,
// gets All.
OpenItemView allItemsView(OpenItemListKind kind)
{
    switch (kind) {
    case OpenItemListKind::Debtors:
        return OpenItemView::DebtorRange;
    case OpenItemListKind::Creditors:
        return OpenItemView::CreditorRange;
    default:
        return OpenItemView::All;
    }
}

QString sortColumn(OpenItemSort sort)
{
    switch (sort) {
    case OpenItemSort::None:
        return {};
    case OpenItemSort::Kontonummer:
        return QStringLiteral("Kontonummer");
    case OpenItemSort::Belegnummer:
        return QStringLiteral("Belegnummer");
    case OpenItemSort::Bezeichnung:
        return QStringLiteral("Bezeichnung");
    case OpenItemSort::Betrag:
        return QStringLiteral("Betrag");
    case OpenItemSort::Offen:
        return QStringLiteral("Offen");
    case OpenItemSort::Termin3:
        return QStringLiteral("Termin3");
    }
    return {};
}

// Example: " betrag " is trimmed and matches Betrag with case ignored. None is not in the loop, so
// empty text gives nullopt rather than None.
std::optional<OpenItemSort> sortOfColumn(const QString& column)
{
    for (OpenItemSort s : {OpenItemSort::Kontonummer, OpenItemSort::Belegnummer, OpenItemSort::Bezeichnung,
                           OpenItemSort::Betrag, OpenItemSort::Offen, OpenItemSort::Termin3})
        if (sortColumn(s).compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

SqlFragment openItemsQuery(OpenItemView view, qint64 account, OpenItemSort sort)
{
    SqlFragment where = viewCondition(view, account);
    SqlFragment out{QStringLiteral("SELECT ") + openitemtable::kColumns + QStringLiteral(" FROM op") + where.sql,
                    where.binds};
    // The ORDER BY column comes only from sortColumn; None leaves the database's row order.
    if (sort != OpenItemSort::None)
        out.sql += QStringLiteral(" ORDER BY ") + sortColumn(sort);
    return out;
}

SqlFragment openItemsSumQuery(OpenItemView view, qint64 account)
{
    SqlFragment where = viewCondition(view, account);
    return {QStringLiteral("SELECT SUM(Offen) As Summe FROM op") + where.sql, where.binds};
}

std::optional<QList<OpenItem>> openItems(Database& db, OpenItemView view, qint64 account, OpenItemSort sort,
                                         QString* error)
{
    const SqlFragment q = openItemsQuery(view, account, sort);
    QList<OpenItem> out;
    if (!db.forEachRow(q.sql, q.binds, [&out](const QSqlQuery& row) { out.append(openitemtable::fromRow(row)); })) {
        setError(error, db.lastError());
        return std::nullopt;
    }
    return out;
}

std::optional<Amount> openItemsSum(Database& db, OpenItemView view, qint64 account, QString* error)
{
    const SqlFragment q = openItemsSumQuery(view, account);
    const QVariant sum = db.scalar(q.sql, q.binds);
    if (db.failed()) {
        setError(error, db.lastError());
        return std::nullopt;
    }
    return Amount::fromDouble(sum.toDouble()).round(2);
}

AccountSearchResult searchPersonalAccount(const QList<PersonalAccount>& accounts, const QString& typed, int currentRow)
{
    AccountSearchResult out;
    // The row starts at currentRow, so an empty or unsuccessful search hands back the caller's
    // row.
    out.row = currentRow;
    // Example: "meier*" sets partial and cleans to "MEIER", which finds "Meier KG" by containment;
    // plain "meier" would find only a name that is exactly "MEIER", or no account at all.
    const bool partial = typed.contains(QLatin1Char('%')) || typed.contains(QLatin1Char('*'));
    QString text = typed.trimmed();
    text.remove(QLatin1Char('%'));
    text.remove(QLatin1Char('*'));
    text = text.toUpper();
    if (text.isEmpty())
        return out;
    out.searched = true;
    for (int i = 0; i < accounts.size(); ++i) {
        const QString name = accounts[i].kontobezeichnung.toUpper();
        if (QString::number(accounts[i].kontonummer) == text || name == text || (partial && name.contains(text))) {
            out.found = true;
            out.row = i;
            return out;
        }
    }
    return out;
}

// With empty text every item contains it, so a non-empty list gives row 0.
int searchOpenItem(const QList<OpenItem>& items, const QString& text)
{
    const QString wanted = text.toUpper();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].bezeichnung.toUpper().contains(wanted) || items[i].belegnummer.toUpper().contains(wanted))
            return i;
    return -1;
}

void raiseDunningLevel(OpenItem& item, int level, const QDateTime& now)
{
    if (level < 1 || level > 4)
        return;
    // Example: status 3 dunned at level 2 keeps status 3, but Mahnung2 (index 1) still gets
    // today's date.
    item.status = std::max(item.status, level);
    item.mahnung[size_t(level - 1)] = now.date();
}

bool dunOpenItem(Database& db, qint64 nummer, int level, const QDateTime& now, QString* error)
{
    // The level is checked before the read, so an invalid level costs no database access.
    if (level < 1 || level > 4) {
        setError(error, kDunningLevelInvalid);
        return false;
    }
    QString readError;
    std::optional<OpenItem> item = openitemtable::read(db, nummer, &readError);
    if (!item) {
        // An empty readError with no item means the row does not exist, which is reported as
        // kOpenItemMissing.
        setError(error, readError.isEmpty() ? kOpenItemMissing : readError);
        return false;
    }
    raiseDunningLevel(*item, level, now);
    return openitemtable::update(db, *item, error);
}

QString dunningReportFile(int level)
{
    return QStringLiteral("MAHN%1.LST").arg(level);
}

SqlFragment dunningPostingQuery(const OpenItem& item)
{
    return {QStringLiteral("SELECT * FROM buchung WHERE buchnr=?"), {item.creatingPosting()}};
}

bool removeOpenItem(Database& db, qint64 nummer, const std::function<bool(qint64 buchNr)>& clearPostingLink,
                    QString* error)
{
    QString readError;
    const std::optional<OpenItem> item = openitemtable::read(db, nummer, &readError);
    if (!item) {
        setError(error, readError.isEmpty() ? kOpenItemMissing : readError);
        return false;
    }
    // The posting link is cleared before the item is deleted. It is skipped when the item has no
    // creating posting (number below 1) or no writer was given.
    if (item->creatingPosting() >= 1 && clearPostingLink && !clearPostingLink(item->creatingPosting())) {
        // A database failure reports the database's text; a writer that returned false without one
        // gets a message naming the posting.
        setError(error, db.failed() ? db.lastError()
                                    : QStringLiteral("Die Buchung %1 konnte nicht geändert werden!")
                                          .arg(item->creatingPosting()));
        return false;
    }
    return openitemtable::remove(db, nummer, error);
}

} // namespace kx
