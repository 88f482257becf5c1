#pragma once
#include "common/sqlfragment.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kx {

class Database;

// The list beside the posting window's entry mask: one kind of posting
// (Art), in one of eight orders, limited by a range on the order's key.

enum class PostingListOrder { Input, DocumentNumber, Date, Credit, Debit, Text, Cost1, Cost2 };

// "nach Eingabereihenfolge" ... "nach Kostenträger", in the order of the list box.
QStringList postingListOrderNames();
PostingListOrder postingListOrderOf(int index); // out of range: input order

// Which search control the order uses, and the label above it.
enum class PostingListSearch { None, Text, DateRange };
PostingListSearch postingListSearchOf(PostingListOrder order);
QString postingListSearchLabel(PostingListOrder order); // "Suchbegriff", "von Datum - bis Datum" or empty

struct PostingListFilter {
    int art = 0;                 // 0 batch and cash book, 1 dialog
    PostingListOrder order = PostingListOrder::Input;
    QString search;              // ED_Suchen
    QDate from;                  // DP_von
    QDate to;                    // DP_bis
    qint64 cashAccount = 0;      // cash book: only postings with it on either side
};

// The condition (after WHERE) and ORDER BY of the list, values bound.
// Account orders take the typed number; when no posting of that kind has
// it, the range runs from the number to the number followed by "999999";
// an empty search is -999999 to 999999. Text orders take the values
// starting with the search text (text + char 0 to text + char 127).
struct PostingListQuery {
    SqlFragment where;
    QString orderBy;
};
PostingListQuery postingListQuery(Database& year, const PostingListFilter& filter);

} // namespace kx
