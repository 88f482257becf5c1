// The posting window's list: orders, searches, the entry cursor's place.
#include "tbuchen.h"
#include "tbuchen_parts.h"

#include "accountfield.h"
#include "bookschanges.h"
#include "postinglistmodel.h"
#include "skontorechner.h"
#include "tbu_suche.h"

#include "accounts/tkonten_suche.h"

#include "accounts/costcentres.h"
#include "accounts/postingtexts.h"
#include "books/companystate.h"
#include "common/clock.h"
#include "common/errorlist.h"
#include "common/numbers.h"
#include "common/plausibledates.h"
#include "common/userquestions.h"
#include "shell/windowplacement.h"
#include "posting/amountpreview.h"
#include "posting/currencyconversion.h"
#include "posting/documentnumbers.h"
#include "posting/keypreselection.h"
#include "posting/numberranges.h"
#include "posting/openitem.h"
#include "posting/openitemforposting.h"
#include "posting/postingtable.h"
#include "posting/storerequests.h"
#include "store/settingsstore.h"
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>


namespace kx::gui {

using namespace tbuchen_parts;

// Keeps the posting window's list in step with the entry mask. applyListFilter builds a filter
// from the sort box, search text and date range, shows only the search inputs the chosen order
// uses, and reloads the list model. refreshList and booksChangedElsewhere reload it while keeping
// the selected posting. In the batch and cash-book modes a change of current row loads that
// posting into the mask through showPosting, so reloads block the selection model's signals to
// keep the mask's contents. In Dialog mode the list only drives the actions, and deleting is
// refused there.
void TBuchen::applyListFilter()
{
    // The filter is applied now, so any pending delayed run is dropped.
    filterTimer_->stop();
    PostingListFilter f;
    // Area 1 holds the dialog postings and 0 the others, the same split requestFromMask uses. Only
    // the cash book narrows further to its cash account; other modes pass 0.
    f.art = mode_ == Dialog ? 1 : 0;
    f.order = postingListOrderOf(cbSort_->currentIndex());
    f.search = suchen_->text();
    f.from = von_->date();
    f.to = bis_->date();
    f.cashAccount = mode_ == CashBook ? cashAccount_ : 0;
    // The order decides which search input applies: none, the text field, or the from/to date
    // pair. The label and the widgets shown follow it.
    const PostingListSearch search = postingListSearchOf(f.order);
    lbSuche_->setText(postingListSearchLabel(f.order));
    lbSuche_->setVisible(search != PostingListSearch::None);
    suchen_->setVisible(search == PostingListSearch::Text);
    von_->setVisible(search == PostingListSearch::DateRange);
    bis_->setVisible(search == PostingListSearch::DateRange);
    {
        // Replacing the rows can move the current row and fire listRowChanged, which in the entry
        // modes would load a posting over the mask. Blocked, the mask keeps what it shows.
        const QSignalBlocker block(grid_->selectionModel());
        list_->setFilter(f);
    }
    grid_->setColumnHidden(0, true);
    grid_->setColumnHidden(PostingListModel::kSplitColumn, true);
    grid_->setColumnWidth(3, 220);
    // UniqueConnection lets this run on every filter change without connecting the handler twice.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TBuchen::listRowChanged,
            Qt::UniqueConnection);
    // In the entry modes each filter change leaves the mask on a new record. Dialog postings are
    // never edited in the mask.
    if (mode_ != Dialog)
        startNewRecord();
}

void TBuchen::refreshList()
{
    // The current posting's number is kept because the refresh may move it to another row. It is 0
    // when no row is current.
    const qint64 keep = listBuchNr();
    {
        const QSignalBlocker block(grid_->selectionModel());
        list_->refresh();
    }
    // Only a found row (rowOf >= 0) is selected again. A posting that dropped out of the list
    // leaves no selection.
    const int row = keep > 0 ? list_->rowOf(keep) : -1;
    if (row >= 0) {
        // Signals stay blocked so that selecting the same posting again does not reload it into
        // the mask and overwrite edits not yet stored.
        const QSignalBlocker block(grid_->selectionModel());
        grid_->selectRow(row);
    }
}

void TBuchen::booksChangedElsewhere()
{
    refreshList();
    // A stored posting the mask shows that is gone from this window's area
    // (transferred to the dialog area, deleted) cannot be changed here any
    // more: the mask starts a new entry instead of offering a stale one.
    if (current_ && mode_ != Dialog) {
        const auto stored = postingtable::read(database(), current_->buchNr);
        if (!stored || stored->art != 0) {
            startNewRecord();
            return;
        }
    }
    // The balances beside both account fields are recomputed, since the other window's change may
    // have moved them.
    accountTyped(true);
    accountTyped(false);
}

void TBuchen::announcePostings()
{
    booksChanges().announce(BooksChanges::Postings | BooksChanges::OpenItems | BooksChanges::Accounts, this);
}

// 0 means no current row. Callers treat any value <= 0 as "no posting".
qint64 TBuchen::listBuchNr() const
{
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? list_->buchNr(i.row()) : 0;
}

void TBuchen::listRowChanged()
{
    updateActions();
    if (mode_ == Dialog)
        return; // the list is not the entry cursor: dialog postings cannot change
    const qint64 nr = listBuchNr();
    if (nr > 0)
        showPosting(nr);
}

void TBuchen::moveList(int step)
{
    if (list_->rowCount() == 0)
        return;
    // With no current row the start is -1, so a step of 1 lands on row 0. Steps -2 and 2 jump to
    // the first and last row. Any other step is clamped, e.g. with 5 rows, row 4 and step 1 stays
    // on row 4.
    int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
    if (step == -2)
        row = 0;
    else if (step == 2)
        row = list_->rowCount() - 1;
    else
        row = std::clamp(row + step, 0, list_->rowCount() - 1);
    // This is not blocked, so in the entry modes the new row's posting loads into the mask.
    grid_->selectRow(row);
}

void TBuchen::deleteListPosting()
{
    const qint64 nr = listBuchNr();
    if (mode_ == Dialog || nr <= 0)
        return;
    ErrorList hints;
    // The hooks route account creation and open-item confirmation through the window's links.
    LinkedHooks hooks(links_, this);
    PostingEngine engine(database(), settings_, ctx_.ui, hooks, ctx_.clock, hints);
    const DeleteResult r = engine.remove(nr);
    // Only Deleted clears the mask and refreshes. Failed shows the error, and any other status
    // leaves the window as it was.
    if (r.status == DeleteStatus::Failed)
        ctx_.ui.error(r.error);
    if (r.status == DeleteStatus::Deleted) {
        current_.reset();
        refreshList();
        startNewRecord();
        announcePostings();
    }
}

} // namespace kx::gui
