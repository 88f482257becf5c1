/*
 * A dialog that lists personal accounts in an upper grid and, in a lower grid, the open items of
 * the current account or of all accounts, together with their sum. The constructor builds both
 * parts and loads the accounts. It then connects the radio buttons, the sort box and account row
 * changes to loadItems, which queries items and sum again and keeps the current item by its
 * Nummer. In pick kinds the dialog is modal, and Auswählen, a double click or Enter on the item
 * grid stores the current item's Nummer in picked_ and accepts. Otherwise a close button accepts
 * the dialog. Dunning and removal act on the current item, reload and announce the change. Dunning
 * letters and the list go out through printRequest_, which opens the print dialog by default and
 * can be replaced.
 */
#include "top_ver.h"

#include "bookschanges.h"

#include "books/companystate.h"
#include "common/clock.h"
#include "common/numbers.h"
#include "common/userquestions.h"
#include "posting/openitemforposting.h"
#include "report/reportfiles.h"
#include "reports/openitemprints.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// An invalid date, such as an unset discount or net date, gives an empty cell instead of text.
QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Grids are read only and select single whole rows. The row header is hidden, and the column count
// comes from the number of captions.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& captions)
{
    auto* t = new QTableWidget(0, int(captions.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(captions);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(22);
    return t;
}

// right aligns amount and number cells to the right; text cells keep the default alignment.
QTableWidgetItem* cell(const QString& text, bool right = false)
{
    auto* c = new QTableWidgetItem(text);
    if (right)
        c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return c;
}

} // namespace

TOP_Ver::TOP_Ver(const PostingWindowsContext& ctx, OpenItemListKind kind, qint64 account, QWidget* parent)
    : ConnectedWindow<QDialog>(ctx.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent), ctx_(ctx),
      kind_(kind), account_(account)
{
    setObjectName(QStringLiteral("TOP_Ver"));
    setWindowTitle(kOpenItemListCaption);
    // Only pick kinds are modal, because only they hand back a result through picked().
    setModal(isPickMode(kind));

    // Upper part: the personal accounts.
    accountPart_ = new QWidget(this);
    accountPart_->setObjectName(QStringLiteral("PA_Konten"));
    // The label above the accounts comes from personalAccountsQuery for the same kind and account
    // that loadAccounts uses.
    accountLabel_ = new QLabel(personalAccountsQuery(kind, account).label, accountPart_);
    accountLabel_->setObjectName(QStringLiteral("LB_Konten"));
    accountSearch_ = new QLineEdit(accountPart_);
    accountSearch_->setObjectName(QStringLiteral("E_KontoSuche"));
    accountSearch_->setToolTip(QStringLiteral("Suchbegriff: Kontonummer oder Kontobezeichnung\r\n\r\nbei der "
                                              "Kontobezeichnung kann mit % eine Teilsuche gemacht werden"));
    accountSearch_->setClearButtonEnabled(true);
    accountGrid_ = grid(accountPart_, "DBGrid_Konten", {QStringLiteral("Kontonummer"), QStringLiteral("Kontobezeichnung")});
    accountGrid_->setColumnWidth(0, 110);
    accountGrid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto* av = new QVBoxLayout(accountPart_);
    av->setContentsMargins(0, 0, 0, 0);
    auto* ah = new QHBoxLayout;
    ah->addWidget(accountLabel_);
    ah->addStretch(1);
    ah->addWidget(new QLabel(QStringLiteral("Suche:"), accountPart_));
    ah->addWidget(accountSearch_);
    av->addLayout(ah);
    av->addWidget(accountGrid_, 1);

    // Lower part: the items.
    oneAccount_ = new QRadioButton(QStringLiteral("OP's von nur einem Konto sehen"), this);
    oneAccount_->setObjectName(QStringLiteral("RB_EinKonto"));
    allItems_ = new QRadioButton(QStringLiteral("alle OP's anzeigen"), this);
    allItems_->setObjectName(QStringLiteral("RB_AlleOP"));
    sort_ = new QComboBox(this);
    sort_->setObjectName(QStringLiteral("CB_Sortierung"));
    // The first entry is empty and stands for OpenItemSort::None. Each entry keeps its enum value
    // as item data, which loadItems and shownItemsQuery convert back with toInt.
    sort_->addItem(QString(), int(OpenItemSort::None));
    for (OpenItemSort s : {OpenItemSort::Kontonummer, OpenItemSort::Belegnummer, OpenItemSort::Bezeichnung,
                           OpenItemSort::Betrag, OpenItemSort::Offen, OpenItemSort::Termin3})
        sort_->addItem(sortColumn(s), int(s));
    itemSearch_ = new QLineEdit(this);
    itemSearch_->setObjectName(QStringLiteral("E_OPSuche"));
    itemSearch_->setToolTip(QStringLiteral("Suchbegriff für die OP-Suche"));
    auto* searchButton = new QPushButton(QStringLiteral("OP-Suche"), this);
    searchButton->setObjectName(QStringLiteral("BT_OPSuche"));
    searchButton->setAutoDefault(false);
    itemGrid_ = grid(this, "DBGrid_OP",
                     {QStringLiteral("Konto"), QStringLiteral("Belegnummer"), QStringLiteral("Bezeichnung"),
                      QStringLiteral("Datum"), QStringLiteral("Betrag"), QStringLiteral("Bezahlt"),
                      QStringLiteral("Offen"), QStringLiteral("Skonto bis"), QStringLiteral("Netto bis"),
                      QStringLiteral("Mahnstufe")});
    // Column 1 gets 100, columns 0 and 9 get 75, and the rest get 88. Column 2 is skipped because
    // it stretches to fill the width.
    for (int c : {0, 1, 3, 4, 5, 6, 7, 8, 9})
        itemGrid_->setColumnWidth(c, c == 1 ? 100 : c == 0 || c == 9 ? 75 : 88);
    itemGrid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // With ActionsContextMenu the right-click menu lists the grid's own actions, here only
    // Op-Entfernen.
    itemGrid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* remove = new QAction(QStringLiteral("Op-Entfernen"), itemGrid_);
    remove->setObjectName(QStringLiteral("Action_OpEntfernen"));
    itemGrid_->addAction(remove);
    connect(remove, &QAction::triggered, this, &TOP_Ver::removeItem);
    sum_ = new QLabel(this);
    sum_->setObjectName(QStringLiteral("LB_Summe"));

    dunning_ = new QWidget(this);
    dunning_->setObjectName(QStringLiteral("PA_Mahnung"));
    auto* dh = new QHBoxLayout(dunning_);
    dh->setContentsMargins(0, 0, 0, 0);
    dh->addWidget(new QLabel(QStringLiteral("Mahnung:"), dunning_));
    const QStringList hints = {QStringLiteral("druckt die 1.Mahnung"), QStringLiteral("druckt die 2.Mahnung"),
                               QStringLiteral("druckt die 3.Mahnung"), QStringLiteral("druckt die letzte Mahnung")};
    // Levels run from 1 to 4, and the hint for a level sits at index level - 1. The lambda
    // captures level by value, so each button dunns with its own level.
    for (int level = 1; level <= 4; ++level) {
        auto* b = new QPushButton(QStringLiteral("%1.").arg(level), dunning_);
        b->setObjectName(QStringLiteral("BT_Mahnung%1").arg(level));
        b->setToolTip(hints[level - 1]);
        b->setAutoDefault(false);
        b->setFixedWidth(40);
        connect(b, &QPushButton::clicked, this, [this, level] { dun(level); });
        dh->addWidget(b);
    }

    auto* printList = new QPushButton(QStringLiteral("&Liste drucken"), this);
    printList->setObjectName(QStringLiteral("BB_ListeDrucken"));
    printList->setAutoDefault(false);
    connect(printList, &QPushButton::clicked, this, &TOP_Ver::printList);
    // The grid exports come with the export functions; until then the button stays off.
    auto* excel = new QPushButton(QStringLiteral("Excel-Export"), this);
    excel->setObjectName(QStringLiteral("BB_Excel"));
    excel->setAutoDefault(false);
    // The button is never connected, so it only shows.
    excel->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dunning_);
    buttons->addStretch(1);
    buttons->addWidget(printList);
    buttons->addWidget(excel);
    if (isPickMode(kind)) {
        auto* take = new QPushButton(QStringLiteral("Aus&wählen"), this);
        take->setObjectName(QStringLiteral("BB_Auswaehlen"));
        take->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("&Abbruch"), this);
        cancel->setObjectName(QStringLiteral("BB_Abbruch"));
        cancel->setAutoDefault(false);
        connect(take, &QPushButton::clicked, this, &TOP_Ver::pick);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(take);
        buttons->addWidget(cancel);
        // A double click calls pick(), which uses the grid's current row; the clicked row and
        // column passed by the signal are not used.
        connect(itemGrid_, &QTableWidget::cellDoubleClicked, this, &TOP_Ver::pick);
    } else {
        auto* close = new QPushButton(QStringLiteral("Schliessen"), this);
        close->setObjectName(QStringLiteral("BB_Schliessen"));
        close->setDefault(true);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(close);
    }

    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("offene Posten:"), this));
    options->addWidget(oneAccount_);
    options->addWidget(allItems_);
    options->addSpacing(16);
    options->addWidget(new QLabel(QStringLiteral("Sortierung:"), this));
    options->addWidget(sort_);
    options->addStretch(1);
    options->addWidget(itemSearch_);
    options->addWidget(searchButton);
    auto* sumLine = new QHBoxLayout;
    sumLine->addStretch(1);
    sumLine->addWidget(new QLabel(QStringLiteral("Summe:"), this));
    sumLine->addWidget(sum_);

    auto* v = new QVBoxLayout(this);
    v->addWidget(accountPart_, 2);
    v->addLayout(options);
    v->addWidget(itemGrid_, 3);
    v->addLayout(sumLine);
    v->addLayout(buttons);

    // The accounts are loaded and the radio button is checked before the signals are connected, so
    // neither step triggers loadItems. It runs once explicitly further down.
    loadAccounts();
    (kind == OpenItemListKind::PickAll ? allItems_ : oneAccount_)->setChecked(true);
    connect(oneAccount_, &QRadioButton::toggled, this, &TOP_Ver::loadItems);
    connect(sort_, &QComboBox::currentIndexChanged, this, &TOP_Ver::loadItems);
    // Items reload only when the account row really changes, and only in the one-account view. In
    // the all-items view the account grid is hidden.
    connect(accountGrid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous && oneAccount_->isChecked())
            loadItems();
    });
    connect(accountSearch_, &QLineEdit::returnPressed, this, &TOP_Ver::searchAccount);
    connect(itemSearch_, &QLineEdit::returnPressed, this, &TOP_Ver::searchItem);
    connect(searchButton, &QPushButton::clicked, this, &TOP_Ver::searchItem);
    itemGrid_->installEventFilter(this);
    // The default request opens the print dialog. setPrintRequest replaces it, and dun() and
    // printList() call only printRequest_.
    printRequest_ = [this](int kind, const QString& project, const TDruckerausgabe::JobBuilder& build) {
        showPrintDialog(ctx_.state, ctx_.ui, this, kind, project, build);
    };
    loadItems();
    resize(1000, 640);
    itemGrid_->setFocus();
    // Changes that other windows announce to open items or postings reload the item grid.
    followBooksChanges(this, BooksChanges::OpenItems | BooksChanges::Postings, [this] { loadItems(); });
}

// On a failed query the error is shown, and accounts_ and the grid keep their earlier content.
void TOP_Ver::loadAccounts()
{
    QString error;
    const auto accounts = personalAccounts(database(), kind_, account_, &error);
    if (!accounts) {
        ctx_.ui.error(error);
        return;
    }
    accounts_ = *accounts;
    // Blocking the grid's signals keeps the refill and the choice of the first row from running
    // loadItems once per row.
    QSignalBlocker block(accountGrid_);
    accountGrid_->setRowCount(int(accounts_.size()));
    for (int r = 0; r < accounts_.size(); ++r) {
        accountGrid_->setItem(r, 0, cell(QString::number(accounts_[r].kontonummer)));
        accountGrid_->setItem(r, 1, cell(accounts_[r].kontobezeichnung));
    }
    if (!accounts_.isEmpty())
        accountGrid_->setCurrentCell(0, 0);
}

// Gives -1 when no row is current or the row lies outside accounts_, for example when the list is
// empty.
qint64 TOP_Ver::currentAccount() const
{
    const int row = accountGrid_->currentRow();
    return row >= 0 && row < accounts_.size() ? accounts_[row].kontonummer : -1;
}

// In the all-items view the account part and the dunning buttons are hidden, and the view comes
// from allItemsView for this kind.
void TOP_Ver::loadItems()
{
    const bool all = allItems_->isChecked();
    accountPart_->setVisible(!all);
    dunning_->setVisible(!all);
    const OpenItemView view = all ? allItemsView(kind_) : OpenItemView::OneAccount;
    const qint64 account = currentAccount();
    const auto sort = OpenItemSort(sort_->currentData().toInt());
    // The Nummer of the current item is remembered so the same item stays selected after the
    // reload. It is 0 when no item is chosen.
    const qint64 keep = currentItem() ? currentItem()->nummer : 0;
    QString error;
    const auto items = openItems(database(), view, account, sort, &error);
    // The sum is queried only when the items loaded. After any error items_, the grid and the sum
    // keep their earlier values.
    const auto sum = items ? openItemsSum(database(), view, account, &error) : std::nullopt;
    if (!items || !sum) {
        ctx_.ui.error(error);
        return;
    }
    items_ = *items;
    itemGrid_->setRowCount(int(items_.size()));
    // The remembered item wins when it is still listed, otherwise the first row is chosen. For
    // example, if Nummer 17 moved to row 4, row 4 becomes current; if 17 is gone, row 0 does. An
    // empty list leaves no current cell.
    int row = items_.isEmpty() ? -1 : 0;
    for (int r = 0; r < items_.size(); ++r) {
        const OpenItem& i = items_[r];
        if (i.nummer == keep)
            row = r;
        itemGrid_->setItem(r, 0, cell(QString::number(i.kontonummer)));
        itemGrid_->setItem(r, 1, cell(i.belegnummer));
        itemGrid_->setItem(r, 2, cell(i.bezeichnung));
        itemGrid_->setItem(r, 3, cell(dateText(i.opDatum)));
        itemGrid_->setItem(r, 4, cell(amountText(2, i.betrag.toDouble()), true));
        itemGrid_->setItem(r, 5, cell(amountText(2, i.bezahlt.toDouble()), true));
        itemGrid_->setItem(r, 6, cell(amountText(2, i.offen.toDouble()), true));
        itemGrid_->setItem(r, 7, cell(dateText(i.termin1)));
        itemGrid_->setItem(r, 8, cell(dateText(i.termin3)));
        itemGrid_->setItem(r, 9, cell(QString::number(i.status), true));
    }
    if (row >= 0)
        itemGrid_->setCurrentCell(row, 0);
    sum_->setText(amountText(2, sum->toDouble()));
}

// The pointer points into items_ and holds only until the next loadItems replaces that list.
const OpenItem* TOP_Ver::currentItem() const
{
    const int row = itemGrid_->currentRow();
    return row >= 0 && row < items_.size() ? &items_[row] : nullptr;
}

void TOP_Ver::searchAccount()
{
    const int previous = accountGrid_->currentRow();
    // The search starts from the current row. A search that did not run changes nothing. A search
    // that finds nothing puts the selection back on the previous row and beeps.
    const AccountSearchResult r = searchPersonalAccount(accounts_, accountSearch_->text(), previous);
    if (!r.searched)
        return;
    if (!r.found) {
        accountGrid_->setCurrentCell(previous, 0);
        QApplication::beep();
        return;
    }
    accountGrid_->setCurrentCell(r.row, 0);
}

void TOP_Ver::searchItem()
{
    // When nothing matches, the focus goes back to the search field with its text selected, ready
    // to be typed over.
    const int row = searchOpenItem(items_, itemSearch_->text());
    if (row < 0) {
        itemSearch_->setFocus();
        itemSearch_->selectAll();
        return;
    }
    itemGrid_->setCurrentCell(row, 0);
    itemGrid_->setFocus();
}

void TOP_Ver::dun(int level)
{
    const OpenItem* item = currentItem();
    if (!item) {
        ctx_.ui.warning(kNoOpenItemChosen);
        return;
    }
    QString error;
    // The dunning is recorded first with the current clock time. On failure nothing is reloaded or
    // printed.
    if (!dunOpenItemNow(database(), item->nummer, level, ctx_.clock.now(), &error)) {
        ctx_.ui.error(error.isEmpty() ? database().lastError() : error);
        return;
    }
    // The Nummer is copied before loadItems, because loadItems replaces items_ and item may no
    // longer point to valid data afterwards.
    const qint64 nummer = item->nummer;
    loadItems();
    booksChanges().announce(BooksChanges::OpenItems, this);
    const CompanyState& state = ctx_.state;
    // The letter job is only described here. The builder captures the company state by reference
    // and the Nummer and level by value, and it runs when the print request asks for the job.
    printRequest_(kDunningPrintKind, dunningReportFile(level), [&state, nummer, level](QString* error) {
        return dunningLetterJob(reportContextOf(state), nummer, level, error);
    });
}

// Chooses the view, account and sort the same way loadItems does, so the printed list follows the
// grid.
SqlFragment TOP_Ver::shownItemsQuery() const
{
    const OpenItemView view = allItems_->isChecked() ? allItemsView(kind_) : OpenItemView::OneAccount;
    return openItemsQuery(view, currentAccount(), OpenItemSort(sort_->currentData().toInt()));
}

void TOP_Ver::printList()
{
    // An empty list prints nothing.
    if (items_.isEmpty())
        return;
    const CompanyState& state = ctx_.state;
    const SqlFragment shown = shownItemsQuery();
    // The job builder receives a copy of the query and runs it only when the print request asks
    // for the job.
    printRequest_(kOpenItemListPrintKind, kOpenItemListReportFile, [&state, shown](QString* error) {
        return openItemListJob(reportContextOf(state), shown, error);
    });
}

void TOP_Ver::removeItem()
{
    const OpenItem* item = currentItem();
    if (!item) {
        ctx_.ui.warning(kNoOpenItemChosen);
        return;
    }
    QString error;
    // The item is removed together with its link. On failure the grid stays as it was.
    if (!removeOpenItemAndLink(database(), item->nummer, &error)) {
        ctx_.ui.error(error.isEmpty() ? database().lastError() : error);
        return;
    }
    loadItems();
    // The creating posting lost its link to the item.
    booksChanges().announce(BooksChanges::OpenItems | BooksChanges::Postings, this);
}

void TOP_Ver::pick()
{
    const OpenItem* item = currentItem();
    // Without a chosen item a warning appears and the dialog stays open.
    if (!item) {
        ctx_.ui.warning(kNoOpenItemChosen);
        return;
    }
    // The Nummer is stored before accept(), so picked() has it once exec() returns.
    picked_ = item->nummer;
    accept();
}

bool TOP_Ver::eventFilter(QObject* watched, QEvent* event)
{
    // In pick kinds Enter on the item grid picks the item instead of the grid's own handling.
    // Every other event goes to the base class filter.
    if (watched == itemGrid_ && event->type() == QEvent::KeyPress && isPickMode(kind_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pick();
            return true;
        }
    }
    return ConnectedWindow<QDialog>::eventFilter(watched, event);
}

std::optional<qint64> pickOpenItem(const PostingWindowsContext& ctx, QWidget* parent, qint64 account)
{
    // Account 0 lists the open items of all personal accounts; any other number lists only that
    // account.
    const OpenItemListKind kind = account == 0 ? OpenItemListKind::PickAll : OpenItemListKind::PickOfAccount;
    TOP_Ver w(ctx, kind, account, parent);
    // An account without open items shows no list at all.
    if (w.shownItems().isEmpty())
        return std::nullopt;
    // Anything but Accepted gives nullopt. After Accepted, picked() holds the Nummer stored by
    // pick().
    if (w.exec() != QDialog::Accepted)
        return std::nullopt;
    return w.picked();
}

} // namespace kx::gui
