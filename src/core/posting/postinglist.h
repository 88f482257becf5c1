#pragma once
#include "common/sqlfragment.h"
#include "postingrecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

class Database;

// The lists beside an entry mask: the posting window's and the batch
// transfer's over BUCHUNG, the template window's and picker's over MACRO;
// one kind of posting (Art), in one of eight orders, limited by a range on
// the order's key.

enum class PostingListOrder { Input, DocumentNumber, Date, Credit, Debit, Text, Cost1, Cost2 };

// "nach Eingabereihenfolge" ... "nach Kostenträger", in the order of the list box.
QStringList postingListOrderNames();
PostingListOrder postingListOrderOf(int index); // out of range: input order
QString postingListOrderName(PostingListOrder order);

// Which search control the order uses, and the label above it.
enum class PostingListSearch { None, Text, DateRange };
PostingListSearch postingListSearchOf(PostingListOrder order);
QString postingListSearchLabel(PostingListOrder order); // "Suchbegriff", "von Datum - bis Datum" or empty

// The two posting-shaped tables; a table name never comes from the user.
enum class PostingListTable { Postings, Templates }; // BUCHUNG, MACRO

struct PostingListFilter {
    PostingListTable table = PostingListTable::Postings;
    std::optional<int> art = 0;  // 0 batch and cash book, 1 dialog; none: every row (templates)
    PostingListOrder order = PostingListOrder::Input;
    QString search;              // ED_Suchen
    QDate from;                  // DP_von
    QDate to;                    // DP_bis
    qint64 cashAccount = 0;      // cash book (or "nur Konto n"): only rows with it on either side
};

// The condition (after WHERE) and ORDER BY of the list, values bound.
// Account orders take the typed number; when no posting of that kind has
// it, the range runs from the number to the number followed by "999999";
// an empty search (or one that is not a number) is -999999 to 999999. Text
// orders take the values starting with the search text (text + char 0 to
// text + char 127); an empty one limits nothing. The date order runs from
// DP_von to the end of DP_bis, each optional.
struct PostingListQuery {
    SqlFragment where;
    QString orderBy;
};
PostingListQuery postingListQuery(Database& year, const PostingListFilter& filter);

QString postingListTableName(PostingListTable table);

// The posting numbers of the list in its order, for a window that reads
// the records a page at a time (PostingPages); nullopt on a read error.
std::optional<QVector<qint64>> listPostingNumbers(Database& db, const PostingListFilter& filter, QString* error);

// The rows of the list in its order; nullopt on a read error (error set).
std::optional<QList<PostingRecord>> listPostings(Database& db, const PostingListFilter& filter, QString* error);

// Every template line of MACRO in BuchNr order, whatever its kind; nullopt
// on a read error (error set).
std::optional<QList<PostingRecord>> listTemplateLines(Database& db, QString* error);
// The template line macroNr as listTemplateLines reads it; nullopt when it
// is missing (error empty) or on a read error (error set).
std::optional<PostingRecord> readTemplateLine(Database& db, qint64 macroNr, QString* error);

} // namespace kx
