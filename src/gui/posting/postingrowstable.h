#pragma once
#include "posting/postingrecord.h"

#include <QList>
#include <QTableWidget>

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

private:
    QList<PostingColumn> columns_;
};

} // namespace kx::gui
