#pragma once
#include "posting/postinglist.h"
#include "posting/postingrecord.h"

#include <QList>
#include <QTableWidget>

namespace kx {
class Database;
}

namespace kx::gui {

// The read-only grids of postings and template lines in the split, template
// and batch-transfer windows: one row per record, the chosen columns with
// their German captions, account numbers and amounts right-aligned, amounts
// in German format.
enum class PostingColumn {
    Belegnummer,
    Belegnummernkreis, // the template's range, kept in Buchungsnummer
    Datum,
    Buchungstext,
    Soll,
    Haben,
    Brutto,
    Netto,
    UstBetrag,
    Kosten1,
    Kosten2,
    Splittnummer,
};

// Postings: Belegnummer, Datum, Buchungstext, Soll, Haben, Brutto, Netto, USt, cost centre and unit.
const QList<PostingColumn>& postingColumns();
// Template lines: range, Soll, Haben, Buchungstext, Brutto, Netto, cost centre and unit, Splittnummer.
const QList<PostingColumn>& templateColumns();

class PostingRowsTable : public QTableWidget {
    Q_OBJECT
public:
    PostingRowsTable(const QList<PostingColumn>& columns, QWidget* parent = nullptr);

    void showRows(const QList<PostingRecord>& rows);
    // Reads the list's rows (posting/postinglist.h) and shows them; false
    // with the error, the grid unchanged.
    bool showList(Database& db, const PostingListFilter& filter, QString* error);
    const QList<PostingRecord>& rows() const { return rows_; }

private:
    QList<PostingColumn> columns_;
    QList<PostingRecord> rows_;
};

} // namespace kx::gui
