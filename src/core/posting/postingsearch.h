#pragma once
#include "common/sqlfragment.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

// "Buchungen suchen": postings (or templates) of one kind whose chosen field
// equals or is like a search text. The field comes from a fixed list and the
// text is always a bound value.

enum class SearchTable { Postings, Templates }; // BUCHUNG, MACRO
QString searchTableName(SearchTable table);

// "Buchungsdatum", "Buchungsnummer", ... in the order of the field box.
QStringList postingSearchFieldNames();
inline constexpr int kPostingSearchDefaultField = 1; // "Buchungsnummer"

inline const QString kSearchNotPossible = QStringLiteral("Dieser Suchbegriff ist leider nicht möglich:\r\r");

struct PostingSearch {
    SearchTable table = SearchTable::Postings;
    int art = 0;
    qint64 account = 0; // cash book: only rows with it on either side; 0 all
};

// Every row of the kind: the dialog's list before a search.
SqlFragment postingSearchAll(const PostingSearch& search);

// The search for text in the field at fieldIndex: " = ?" for number
// fields, " LIKE ?" (wildcards % and _) for text and date fields; for
// "Betrag" every "," becomes ".". Nothing, with the reason in *reason, when
// the text is not a number for a number field or the field is unknown.
std::optional<SqlFragment> postingSearchQuery(const PostingSearch& search, int fieldIndex, const QString& text,
                                              QString* reason);

} // namespace kx
