/*
 * Shows account numbers and names in a read-only table with single-row selection, filled by
 * showAccountSearch() into a QueryListModel. search() refills the model, labels the two columns
 * and selects the first row. currentNumber() and selectNumber() work on the number in column 0 of
 * each row.
 */
#include "accountsearchgrid.h"

#include "accounts/accountsearch.h"
#include "store/querylistmodel.h"

#include <QHeaderView>

namespace kx::gui {

AccountSearchGrid::AccountSearchGrid(Database& db, QWidget* parent) : QTableView(parent), db_(db), model_(new QueryListModel(this))
{
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    setWordWrap(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(true);
}

void AccountSearchGrid::search(AccountGroup group, AccountSearchMode mode, const QString& text)
{
    showAccountSearch(*model_, db_, group, mode, text);
    // The headers are set after the refill so that they label the columns the query produced.
    model_->setHeaderData(0, Qt::Horizontal, QStringLiteral("Kontonummer"));
    model_->setHeaderData(1, Qt::Horizontal, QStringLiteral("Kontobezeichnung"));
    setColumnWidth(0, 110);
    // After a search that finds nothing, no row is selected and currentNumber() returns 0.
    if (model_->rowCount() > 0)
        selectIndex(0);
}

void AccountSearchGrid::selectIndex(int row)
{
    // Setting the current index as well as selecting the row makes currentNumber() follow the
    // selection.
    setCurrentIndex(model_->index(row, 0));
    selectRow(row);
}

qint64 AccountSearchGrid::currentNumber() const
{
    const QModelIndex current = currentIndex();
    // The number is read from column 0 whichever cell is current.
    return current.isValid() ? model_->index(current.row(), 0).data().toLongLong() : 0;
}

void AccountSearchGrid::selectNumber(qint64 number)
{
    // The search is linear. When the number is not listed, the current selection stays as it was.
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->index(row, 0).data().toLongLong() == number) {
            selectIndex(row);
            scrollTo(model_->index(row, 0));
            return;
        }
}

int AccountSearchGrid::rowCount() const
{
    return model_->rowCount();
}

} // namespace kx::gui
