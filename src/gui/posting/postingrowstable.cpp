/*
 * Shows a list of posting records in a read-only table widget whose columns, and their order, the
 * caller chooses, such as postingColumns or templateColumns. Unlike the paged posting model,
 * showList reads every matching record at once. showRows copies the records and builds every cell
 * as text straight away, so the table holds a snapshot that only another showList or showRows
 * changes. caption, cell and rightAligned map each column kind to its header, its text and its
 * alignment.
 */
#include "postingrowstable.h"

#include "common/numbers.h"

#include <QHeaderView>

namespace kx::gui {

namespace {

QString caption(PostingColumn c)
{
    // The trailing empty return is reached only for a value outside the enumeration; the same
    // holds for cell below.
    switch (c) {
    case PostingColumn::Belegnummer:
        return QStringLiteral("Belegnummer");
    case PostingColumn::Belegnummernkreis:
        return QStringLiteral("Belegnummernkreis");
    case PostingColumn::Datum:
        return QStringLiteral("Datum");
    case PostingColumn::Buchungstext:
        return QStringLiteral("Buchungstext");
    case PostingColumn::Soll:
        return QStringLiteral("Sollkonto");
    case PostingColumn::Haben:
        return QStringLiteral("Habenkonto");
    case PostingColumn::Brutto:
        return QStringLiteral("Brutto");
    case PostingColumn::Netto:
        return QStringLiteral("Netto");
    case PostingColumn::UstBetrag:
        return QStringLiteral("USt-Betrag");
    case PostingColumn::Kosten1:
        return QStringLiteral("Kostenstelle");
    case PostingColumn::Kosten2:
        return QStringLiteral("Kostenträger");
    case PostingColumn::Splittnummer:
        return QStringLiteral("Splittnummer");
    }
    return {};
}

QString numberText(qint64 n)
{
    // Zero and negative numbers show blank, so an account or split number of 0 leaves its cell
    // empty.
    return n > 0 ? QString::number(n) : QString();
}

QString cell(const PostingRecord& p, PostingColumn c)
{
    switch (c) {
    case PostingColumn::Belegnummer:
    // Both document-number columns show the same field; only the caption differs between the
    // posting and the template list.
    case PostingColumn::Belegnummernkreis:
        return p.buchungsnummer;
    case PostingColumn::Datum:
        return p.datum.isValid() ? p.datum.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    case PostingColumn::Buchungstext:
        return p.buchungstext;
    case PostingColumn::Soll:
        return numberText(p.soll);
    case PostingColumn::Haben:
        return numberText(p.haben);
    case PostingColumn::Brutto:
        // Amounts use amountText with two decimals, the same format as the posting list model.
        return amountText(2, p.brutto.toDouble());
    case PostingColumn::Netto:
        return amountText(2, p.netto.toDouble());
    case PostingColumn::UstBetrag:
        return amountText(2, p.ustBetrag.toDouble());
    case PostingColumn::Kosten1:
        return p.kosten1;
    case PostingColumn::Kosten2:
        return p.kosten2;
    case PostingColumn::Splittnummer:
        return numberText(p.splittnummer);
    }
    return {};
}

bool rightAligned(PostingColumn c)
{
    // Accounts, amounts and split numbers are right-aligned; document numbers, dates, texts and
    // cost fields stay left.
    switch (c) {
    case PostingColumn::Soll:
    case PostingColumn::Haben:
    case PostingColumn::Brutto:
    case PostingColumn::Netto:
    case PostingColumn::UstBetrag:
    case PostingColumn::Splittnummer:
        return true;
    default:
        return false;
    }
}

} // namespace

const QList<PostingColumn>& postingColumns()
{
    // Built once on first use and shared by every table that uses it; the order here is the order
    // of the table's columns.
    static const QList<PostingColumn> columns = {
        PostingColumn::Belegnummer, PostingColumn::Datum,  PostingColumn::Buchungstext, PostingColumn::Soll,
        PostingColumn::Haben,       PostingColumn::Brutto, PostingColumn::Netto,        PostingColumn::UstBetrag,
        PostingColumn::Kosten1,     PostingColumn::Kosten2};
    return columns;
}

const QList<PostingColumn>& templateColumns()
{
    // Templates have no date column and end with the split number.
    static const QList<PostingColumn> columns = {
        PostingColumn::Belegnummernkreis, PostingColumn::Soll,    PostingColumn::Haben,
        PostingColumn::Buchungstext,      PostingColumn::Brutto,  PostingColumn::Netto,
        PostingColumn::Kosten1,           PostingColumn::Kosten2, PostingColumn::Splittnummer};
    return columns;
}

// columns_ is a copy, so later changes to the caller's list do not reach the cells.
PostingRowsTable::PostingRowsTable(const QList<PostingColumn>& columns, QWidget* parent)
    : QTableWidget(0, int(columns.size()), parent), columns_(columns)
{
    QStringList captions;
    for (PostingColumn c : columns)
        captions.append(caption(c));
    setHorizontalHeaderLabels(captions);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    // Narrow number columns leave the text column the room it needs.
    horizontalHeader()->setDefaultSectionSize(94);
    horizontalHeader()->setMinimumSectionSize(60);
    // Column 0 gets 120 whatever its kind; in both lists above it is a document-number column.
    setColumnWidth(0, 120);
    // A column list without Buchungstext gets no stretched column, since indexOf then gives -1.
    const int text = int(columns.indexOf(PostingColumn::Buchungstext));
    if (text >= 0)
        horizontalHeader()->setSectionResizeMode(text, QHeaderView::Stretch);
}

bool PostingRowsTable::showList(Database& db, const PostingListFilter& filter, QString* error)
{
    const auto rows = listPostings(db, filter, error);
    // On a failed read the table keeps its previous rows, and the error reaches the caller only
    // through error.
    if (!rows)
        return false;
    showRows(*rows);
    return true;
}

void PostingRowsTable::showRows(const QList<PostingRecord>& rows)
{
    // rows_ keeps the records behind the cells. setRowCount drops the rows beyond the new count
    // and setItem replaces the items of the rest, so an empty list clears the table.
    rows_ = rows;
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns_.size(); ++c) {
            auto* item = new QTableWidgetItem(cell(rows[r], columns_[c]));
            if (rightAligned(columns_[c]))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(r, c, item);
        }
}

} // namespace kx::gui
