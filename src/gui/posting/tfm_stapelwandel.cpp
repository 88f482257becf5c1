/*
 * Lists the postings that `filter_` selects (Art 0) in a `PostingRowsTable`, and moves either the
 * current one or everything listed into the dialog area through the core transfer calls. The order
 * box, the search text and the date range feed `filter_`. Every edit restarts a 300 ms single-shot
 * timer whose timeout runs `refresh`, so typing reloads the list once after a pause. `rows_` holds
 * a copy of the records the table shows, so table row indexes also index `rows_`. Both transfer
 * actions first run a pending reload so they act on what is shown, then reload and announce a
 * postings change; the window reloads as well when a postings change is announced elsewhere.
 */
#include "tfm_stapelwandel.h"

#include "bookschanges.h"
#include "postingrowstable.h"

#include "books/companystate.h"
#include "common/userquestions.h"
#include "common/numbers.h"
#include "posting/batchtransfer.h"
#include "posting/postingamounts.h"
#include "posting/postingsettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// The order box gets its entries in this sequence, and its current index is mapped back through
// this list, so an order added or moved here changes which box entry means what.
const QList<PostingListOrder> kOrders = {PostingListOrder::DocumentNumber, PostingListOrder::Date,   PostingListOrder::Credit,  PostingListOrder::Debit,
                                  PostingListOrder::Text,        PostingListOrder::Cost1, PostingListOrder::Cost2};

} // namespace

TFM_Stapelwandel::TFM_Stapelwandel(const PostingWindowsContext& context, QWidget* parent)
    : ConnectedWindow<QWidget>(context.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent), context_(context)
{
    setObjectName(QStringLiteral("TFM_Stapelwandel"));
    setWindowTitle(QStringLiteral("Stapelbuchungen übernehmen"));
    // Only postings of Art 0, the batch ones, are listed; a transferred posting drops out of the
    // list on the next reload.
    filter_.art = 0;

    order_ = new QComboBox(this);
    order_->setObjectName(QStringLiteral("CB_Sort"));
    order_->setToolTip(QStringLiteral("Reihenfolge der Buchungen in der Liste"));
    for (PostingListOrder o : kOrders)
        order_->addItem(postingListOrderName(o));
    searchLabel_ = new QLabel(QStringLiteral("Suchbegriff"), this);
    searchLabel_->setObjectName(QStringLiteral("LB_Suche"));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("ED_Suchen"));
    from_ = new QDateEdit(this);
    from_->setObjectName(QStringLiteral("DP_von"));
    to_ = new QDateEdit(this);
    to_->setObjectName(QStringLiteral("DP_bis"));
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    // The date pickers start with the fiscal year.
    QString error;
    // The pickers start with a valid fiscal year from the settings. If the read fails with an
    // error text, that text is shown. Otherwise, for example when the year is invalid, the pickers
    // keep their default dates without a message.
    if (const auto settings = readPostingSettings(context_.state, &error); settings && settings->fiscalYear.isValid()) {
        from_->setDate(settings->fiscalYear.first);
        to_->setDate(settings->fiscalYear.last);
    } else if (!error.isEmpty()) {
        context_.ui.error(error);
    }

    list_ = new PostingRowsTable(postingColumns(), this);
    list_->setObjectName(QStringLiteral("DBGrid1"));

    auto* one = new QPushButton(QStringLiteral("diese Buchung übernehmen"), this);
    one->setObjectName(QStringLiteral("BT_Uebernehmen"));
    one->setToolTip(QStringLiteral("diese Buchung in den Dialog übernehmen"));
    auto* all = new QPushButton(QStringLiteral("alle Buchungen in den Dialog übernehmen"), this);
    all->setObjectName(QStringLiteral("BT_Alle"));
    auto* close = new QPushButton(QStringLiteral("Fenster schließen"), this);
    close->setObjectName(QStringLiteral("BT_Schliessen"));
    // None of the three buttons becomes a default button that Enter would press.
    for (QPushButton* b : {one, all, close})
        b->setAutoDefault(false);
    connect(one, &QPushButton::clicked, this, [this] { transferCurrent(); });
    connect(all, &QPushButton::clicked, this, [this] { transferAll(); });
    // Inside the document area the sub-window frame closes, and this window with it.
    connect(close, &QPushButton::clicked, this, [this] { (parentWidget() ? parentWidget() : this)->close(); });

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(300);
    connect(timer_, &QTimer::timeout, this, &TFM_Stapelwandel::refresh);
    // A change of order goes through `orderChanged`, which also swaps the search field for the
    // date pickers before it starts the timer.
    connect(order_, &QComboBox::currentIndexChanged, this, &TFM_Stapelwandel::orderChanged);
    // Search and date edits only restart the timer, so several quick edits cause one reload 300 ms
    // after the last one.
    connect(search_, &QLineEdit::textChanged, timer_, qOverload<>(&QTimer::start));
    connect(from_, &QDateEdit::dateChanged, timer_, qOverload<>(&QTimer::start));
    connect(to_, &QDateEdit::dateChanged, timer_, qOverload<>(&QTimer::start));

    auto* bar = new QHBoxLayout;
    bar->addWidget(order_);
    bar->addWidget(searchLabel_);
    bar->addWidget(search_, 1);
    bar->addWidget(from_);
    bar->addWidget(to_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(one);
    buttons->addWidget(all);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addLayout(bar);
    v->addWidget(list_, 1);
    v->addLayout(buttons);
    setTabOrder(order_, search_);
    setTabOrder(search_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, list_);
    setTabOrder(list_, one);
    setTabOrder(one, all);
    setTabOrder(all, close);
    resize(1000, 600);
    // `orderChanged` sets `filter_.order` and the visible widgets before the first load. The
    // `refresh` right after it loads at once and stops the timer that `orderChanged` started.
    orderChanged();
    refresh();
    // Postings changed and announced by other windows reload this list.
    followBooksChanges(this, BooksChanges::Postings, [this] { refresh(); });
}

void TFM_Stapelwandel::orderChanged()
{
    // An index of -1 (empty box) or one past the list falls back to `DocumentNumber`.
    filter_.order = kOrders.value(order_->currentIndex(), PostingListOrder::DocumentNumber);
    // Ordered by date, the label reads "von Datum - bis Datum" and the two pickers replace the
    // search field; `refresh` still copies all three values into the filter.
    const bool byDate = filter_.order == PostingListOrder::Date;
    searchLabel_->setText(byDate ? QStringLiteral("von Datum - bis Datum") : QStringLiteral("Suchbegriff"));
    search_->setVisible(!byDate);
    from_->setVisible(byDate);
    to_->setVisible(byDate);
    timer_->start();
}

void TFM_Stapelwandel::refresh()
{
    // Stopping the timer keeps a pending timeout from reloading a second time after this direct
    // call.
    timer_->stop();
    filter_.search = search_->text();
    filter_.from = from_->date();
    filter_.to = to_->date();
    // The chosen posting stays chosen while it is listed.
    const int chosenRow = list_->currentRow();
    // `rows_` still holds the previous list here, so the current row's `BuchNr` is read before the
    // reload; with no current row it is 0.
    const qint64 chosen = chosenRow >= 0 && chosenRow < rows_.size() ? rows_[chosenRow].buchNr : 0;
    QString error;
    // On a failed load the error is shown and `rows_` keeps the previous records.
    if (!list_->showList(database(), filter_, &error)) {
        context_.ui.error(error);
        return;
    }
    rows_ = list_->rows();
    if (rows_.isEmpty())
        return;
    int row = 0;
    // Example: the current posting had `BuchNr` 57 at row 2 and is now at row 5, so row 5 becomes
    // current; if 57 is no longer listed, row 0 is taken.
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].buchNr == chosen)
            row = i;
    list_->setCurrentCell(row, 0);
}

// Returns the number transferred; 0 when no row is current, the question is declined, or the
// transfer fails.
int TFM_Stapelwandel::transferCurrent()
{
    // A change still waiting for its timer is shown before anything is taken.
    if (timer_->isActive())
        refresh();
    const int row = list_->currentRow();
    if (row < 0 || row >= rows_.size())
        return 0;
    // Only the first answer (index 0) goes on; any other answer cancels without a change.
    if (context_.ui.ask(transferOneQuestion()) != 0)
        return 0;
    QString error;
    // A negative count means failure, with the reason in `error`.
    const int moved = transferToDialog(database(), {rows_[row]}, &error);
    if (moved < 0)
        context_.ui.error(error);
    // The reload runs after a failure too, so the list shows the stored state.
    refresh();
    if (moved > 0)
        booksChanges().announce(BooksChanges::Postings, this);
    // The transferred posting has left the list, so the same row index now holds the posting that
    // followed it. Example: row 3 of 5 moved, and the new row 3 is the old row 4. If the last row
    // moved, `refresh`'s choice of row 0 stays.
    if (row < list_->rowCount())
        list_->setCurrentCell(row, 0);
    return std::max(moved, 0);
}

int TFM_Stapelwandel::transferAll()
{
    if (timer_->isActive())
        refresh();
    // An empty list returns 0 without asking anything.
    if (rows_.isEmpty())
        return 0;
    // The core asks, then transfers in one statement what the list held
    // when it asked: a posting stored meanwhile stays in the batch.
    const ListedTransfer t = transferListedToDialog(database(), filter_, context_.ui);
    // Only `ChangedMeanwhile` and `Failed` show the error text; any other status passes without a
    // message.
    if (t.status == ListedTransfer::Status::ChangedMeanwhile || t.status == ListedTransfer::Status::Failed)
        context_.ui.error(t.error);
    const int moved = t.count;
    refresh();
    if (moved > 0)
        booksChanges().announce(BooksChanges::Postings, this);
    // The count is clamped at 0 so callers always get a non-negative number.
    return std::max(moved, 0);
}

} // namespace kx::gui
