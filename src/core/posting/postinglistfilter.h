#pragma once
#include "postingrecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace kx {

class Database;

// The orders and searches of the lists beside an entry mask: the batch
// transfer window over BUCHUNG, the template window and the template picker
// over MACRO. Each order has its search: account orders take the number
// typed (and, when no row has it, the number to the number followed by
// "999999"), text orders the rows starting with the text, the date order the
// date range; an empty search limits nothing.
enum class ListOrder { Belegnummer, Datum, Haben, Soll, Text, Kosten1, Kosten2 };

// "nach Belegnummer", "nach Datum", ... as the order boxes show them.
QString listOrderCaption(ListOrder order);

struct ListFilter {
    QString table = QStringLiteral("BUCHUNG"); // or "MACRO"
    ListOrder order = ListOrder::Belegnummer;
    QString search;
    QDate from; // the date order's range; invalid: open
    QDate to;
    std::optional<int> art;  // only rows of this Art
    qint64 account = 0;      // > 0: only rows with this account on either side
};

// The WHERE condition (values bound) and ORDER BY of the list.
struct ListQuery {
    QString where;
    QVariantList binds;
    QString orderBy;
};
ListQuery listQuery(Database& db, const ListFilter& filter);

// The rows of the list in its order; nullopt on a read error (error set).
std::optional<QList<PostingRecord>> listPostings(Database& db, const ListFilter& filter, QString* error);

// "alle Buchungen in den Dialog übernehmen": the batch postings of the list as
// it is shown (its order's search and date range) become dialog postings in
// one transaction. The count, -1 on a database error.
int transferListedToDialog(Database& year, ListFilter filter, QString* error);

// What the account labels beside an entry mask show: the name and the
// running balance; nullopt for an unknown account.
struct AccountShown {
    QString name;
    Amount saldo;
};
std::optional<AccountShown> accountShown(Database& year, qint64 number);

} // namespace kx
