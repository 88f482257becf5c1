/*
 * An editing window for template lines: an entry mask above a `PostingRowsTable` of the templates
 * table. Clicking a row loads it into the mask and sets `editing_` to its `BuchNr`. `newLine`
 * clears the mask and sets `editing_` to 0, so `storeLine` either rewrites the shown line or adds
 * a new one through `storeTemplateLine`. Typing into either account field sets `keyPending_`, and
 * `preselectKey` then proposes a VAT key from the two accounts, once per edit. The list reloads
 * directly after stores and deletes, or 300 ms after order or search edits; placement and order
 * are read at construction and written on close under `WINPOS\MACRO`.
 */
#include "tmacros.h"

#include "vatkeychoice.h"
#include "accountfield.h"
#include "postingrowstable.h"
#include "tbu_suche.h"

#include "tmacro_li.h"

#include "common/enterasnext.h"

#include "accounts/postingtexts.h"
#include "accounts/vatkeys.h"
#include "books/companystate.h"
#include "common/clock.h"
#include "common/userquestions.h"
#include "common/numbers.h"
#include "posting/entrymask.h"
#include "posting/numberranges.h"
#include "posting/openitemdelete.h"
#include "posting/postingamounts.h"
#include "posting/postingsettings.h"
#include "posting/templates.h"
#include "common/windowplacing.h"
#include "store/settingsstore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace kx::gui {

namespace {

const QString kSection = QStringLiteral("WINPOS\\MACRO");
const PlacementDefaults kPlacementDefaults{1000, 900, 600, 500, QStringLiteral("0")};

// Zero or negative numbers show as an empty field instead of "0"; 1200 shows as "1200".
QString accountText(qint64 n)
{
    return n > 0 ? QString::number(n) : QString();
}

// Sets the object name, and the tooltip only for a non-empty hint, then returns the same pointer
// so a widget can be created, named and stored in one expression.
template <class W>
W* named(W* w, const char* name, const QString& hint = {})
{
    w->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        w->setToolTip(hint);
    return w;
}

} // namespace

TMacros::TMacros(const PostingWindowsContext& context, QWidget* parent)
    : ConnectedWindow<QWidget>(context.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent), context_(context)
{
    setObjectName(QStringLiteral("TMacros"));
    setWindowTitle(QStringLiteral("Macrobuchungen"));
    filter_.table = PostingListTable::Templates;
    filter_.art.reset();
    QString error;
    // Without readable settings, `bookCurrency_` keeps its initial value.
    if (const auto settings = readPostingSettings(context_.state, &error))
        bookCurrency_ = settings->bookCurrency;

    range_ = named(new QComboBox(this), "CB_Nummer", QStringLiteral("Belegnummernkreis"));
    // The default range is ensured before the active range names are read into the box; if that
    // read fails, the box stays empty.
    if (!ensureDefaultRange(database(), &error))
        context_.ui.error(error);
    range_->addItems(activeRangeNames(database(), &error).value_or(QStringList()));
    debit_ = named(new QLineEdit(this), "TSoll");
    credit_ = named(new QLineEdit(this), "THaben");
    for (QLineEdit* e : {debit_, credit_})
        acceptAccountDrops(e);
    auto* debitSearch = accountSearchButton(context_, debit_, "SB_KontenSoll", this);
    auto* creditSearch = accountSearchButton(context_, credit_, "SB_KontenHaben", this);
    text_ = named(new QComboBox(this), "TText");
    // Editable with `NoInsert`: typed text becomes the current text, but is not added to the list
    // of choices.
    text_->setEditable(true);
    text_->setInsertPolicy(QComboBox::NoInsert);
    text_->addItems(postingTextChoices(database()));
    amount_ = named(new QLineEdit(this), "Betrag", QStringLiteral("Betrag (Höhe) der Buchung"));
    mode_ = named(new QComboBox(this), "CB_Br_Ne");
    mode_->addItems({QStringLiteral("Bruttobetrag"), QStringLiteral("Nettobetrag")});
    vat_ = named(new QComboBox(this), "CB_MwSt", QStringLiteral("wählen Sie hier den richtigen MwSt-Setuersatz aus"));
    for (const VatKey& k : readVatKeys(database()))
        vat_->addItem(k.name, k.number);
    cost1_ = named(new QLineEdit(this), "DB_Kosten1");
    cost2_ = named(new QLineEdit(this), "DB_Kosten2");
    group_ = named(new QLineEdit(this), "DB_Splittnummer", QStringLiteral("gleiche Splittnummer: eine Macrobuchung aus mehreren Zeilen"));
    group_->setMaxLength(9);
    for (QLineEdit* e : {debit_, credit_}) {
        // `textEdited` fires only for user typing, not for `setText`, so loading a line in
        // `chooseLine` does not flag a pending key.
        connect(e, &QLineEdit::textEdited, this, [this] { keyPending_ = true; });
        connect(e, &QLineEdit::editingFinished, this, [this] {
            // Left for "&Buchen": the store preselects first and shows a changed key before storing it.
            if (QApplication::focusWidget() != store_)
                preselectKey();
        });
    }

    auto* store = named(new QPushButton(QStringLiteral("&Buchen"), this), "BT_Buchen");
    store_ = store;
    store->setDefault(true);
    auto* discard = named(new QPushButton(QStringLiteral("Buchung &verwerfen"), this), "BT_Verwerfen");
    auto* remove = named(new QPushButton(QStringLiteral("Buchung l&öschen"), this), "BT_Loeschen");
    auto* fresh = named(new QPushButton(QStringLiteral("neue Buchung"), this), "BT_Neu");
    auto* find = named(new QPushButton(QStringLiteral("Buchung suchen"), this), "BT_Suchen");
    auto* close = named(new QPushButton(QStringLiteral("Schließen"), this), "BT_Schliessen");
    // Only `&Buchen` stays default, so Enter outside the mask fields presses nothing else.
    for (QPushButton* b : {discard, remove, fresh, find, close})
        b->setAutoDefault(false);
    connect(store, &QPushButton::clicked, this, [this] { storeLine(); });
    // Discarding and starting a new line do the same thing: unsaved edits are cleared and
    // `editing_` goes back to 0.
    connect(discard, &QPushButton::clicked, this, &TMacros::newLine);
    connect(fresh, &QPushButton::clicked, this, &TMacros::newLine);
    connect(remove, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(find, &QPushButton::clicked, this, &TMacros::searchLine);
    connect(close, &QPushButton::clicked, this, [this] { (parentWidget() ? parentWidget() : this)->close(); });

    order_ = named(new QComboBox(this), "CB_Sort", QStringLiteral("Reihenfolge der Buchungen in der Liste"));
    for (PostingListOrder o : templateListOrders())
        order_->addItem(postingListOrderName(o));
    search_ = named(new QLineEdit(this), "ED_Suchen");
    auto* searchLabel = named(new QLabel(QStringLiteral("Suchbegriff"), this), "LB_Suche");
    searchLabel->setBuddy(search_);
    list_ = named(new PostingRowsTable(templateColumns(), this), "DBGrid1");
    // A single click loads the clicked row into the mask for editing.
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) { chooseLine(row); });

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(300);
    connect(timer_, &QTimer::timeout, this, &TMacros::refresh);
    // Order and search edits only restart the timer; the mask's own fields never reload the list.
    connect(order_, &QComboBox::currentIndexChanged, timer_, qOverload<>(&QTimer::start));
    connect(search_, &QLineEdit::textChanged, timer_, qOverload<>(&QTimer::start));

    auto* mask = new QGridLayout;
    const auto caption = [this](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, this);
        l->setBuddy(buddy);
        return l;
    };
    const QList<std::pair<QString, QWidget*>> first = {{QStringLiteral("Macronr / Belegnummernkreis"), range_},
                                                       {QStringLiteral("Sollkonto"), debit_},
                                                       {QStringLiteral("Habenkonto"), credit_},
                                                       {QStringLiteral("Buchungstext"), text_}};
    const QList<std::pair<QString, QWidget*>> second = {{QStringLiteral("Betrag"), amount_},
                                                        {QStringLiteral("Eingabeart"), mode_},
                                                        {QStringLiteral("MwSt-Satz"), vat_},
                                                        {QStringLiteral("Kostenstelle"), cost1_},
                                                        {QStringLiteral("Kostenträger"), cost2_},
                                                        {QStringLiteral("Splittnummer"), group_}};
    // Row 1 takes the first four fields in columns 0 to 3. Debit and credit each share a cell with
    // their search button, and the posting text (column 3) spans three columns, up to column 5.
    for (int c = 0; c < first.size(); ++c) {
        mask->addWidget(caption(first[c].first, first[c].second), 0, c);
        QToolButton* search = c == 1 ? debitSearch : c == 2 ? creditSearch : nullptr;
        if (!search) {
            mask->addWidget(first[c].second, 1, c, 1, c == 3 ? 3 : 1);
            continue;
        }
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(first[c].second);
        h->addWidget(search);
        mask->addLayout(h, 1, c);
    }
    // Rows 2 and 3 hold the six remaining captions and fields in columns 0 to 5.
    for (int c = 0; c < second.size(); ++c) {
        mask->addWidget(caption(second[c].first, second[c].second), 2, c);
        mask->addWidget(second[c].second, 3, c);
    }
    mask->setColumnStretch(3, 1);
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {store, discard, remove, fresh, find})
        actions->addWidget(b);
    actions->addStretch(1);
    actions->addWidget(close);
    auto* bar = new QHBoxLayout;
    bar->addWidget(order_);
    bar->addWidget(searchLabel);
    bar->addWidget(search_, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(mask);
    v->addLayout(actions);
    v->addLayout(bar);
    v->addWidget(list_, 1);

    // The tab chain is built pairwise in the listed order, starting at the range box.
    QWidget* previous = range_;
    for (QWidget* w : std::initializer_list<QWidget*>{debit_, credit_, text_, amount_, mode_, vat_, cost1_, cost2_,
                                                      group_, store, discard, remove, fresh, find, order_, search_,
                                                      list_, close}) {
        setTabOrder(previous, w);
        previous = w;
    }
    EnterAsNext::install(this);

    const WindowPlacement p = readWindowPlacement(context_.settings, kSection, kPlacementDefaults);
    // The stored sort text is clamped to the six orders; non-numeric text gives 0.
    order_->setCurrentIndex(std::clamp(p.sort.toInt(), 0, int(templateListOrders().size()) - 1));
    placeWindow(this, p);
    // The list is loaded first. `newLine` then leaves an empty mask with focus on the range box.
    refresh();
    newLine();
}

// Returns true only when `showPreselectedKey` reports a change. Without a pending edit it returns
// false at once, so repeated calls do nothing until the next typing in an account field.
bool TMacros::preselectKey()
{
    if (!keyPending_)
        return false;
    keyPending_ = false;
    const qint64 soll = resolveTypedAccount(database(), debit_->text()).number;
    const qint64 haben = resolveTypedAccount(database(), credit_->text()).number;
    return showPreselectedKey(vat_, database(), context_.state.withoutVat(), soll, haben);
}

void TMacros::newLine()
{
    // `editing_` 0 makes the next store add a new line instead of rewriting one.
    editing_ = 0;
    keyPending_ = false;
    for (QLineEdit* e : {debit_, credit_, amount_, cost1_, cost2_, group_})
        e->clear();
    // Index -1 alone leaves typed text in the editable box, so the text is cleared as well.
    text_->setCurrentIndex(-1);
    text_->setCurrentText(QString());
    vat_->setCurrentIndex(0);
    // The list no longer marks a line once the mask is empty.
    list_->clearSelection();
    range_->setFocus();
}

void TMacros::chooseLine(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    const PostingRecord& p = rows_[row];
    editing_ = p.buchNr;
    keyPending_ = false;
    const int r = range_->findText(p.buchungsnummer);
    // A range name missing from the box falls back to its first entry.
    range_->setCurrentIndex(std::max(r, 0));
    debit_->setText(accountText(p.soll));
    credit_->setText(accountText(p.haben));
    text_->setCurrentText(p.buchungstext);
    // A net template keeps its net amount; a gross one has Netto 0.
    const bool net = !p.netto.isZero();
    mode_->setCurrentIndex(net ? 1 : 0);
    // The amount is shown with two decimals. Example: Netto 84.03 gives "Nettobetrag" and 84.03;
    // Netto 0 with Brutto 100 gives "Bruttobetrag" and 100.
    amount_->setText(fieldAmountText(net ? p.netto : p.brutto, 2));
    // A template without a key, or with a key the box does not list, shows the first entry.
    vat_->setCurrentIndex(p.mwst ? std::max(0, vat_->findData(*p.mwst)) : 0);
    cost1_->setText(p.kosten1);
    cost2_->setText(p.kosten2);
    // Split number 0 shows as an empty field.
    group_->setText(accountText(p.splittnummer));
}

// Returns true only when the line was stored; the mask is then cleared for the next line.
bool TMacros::storeLine()
{
    // Accounts as the posting window reads them: a number, or the one
    // account with that exact name; any other name stores nothing.
    const TypedAccount debit = resolveTypedAccount(database(), debit_->text());
    const TypedAccount credit = resolveTypedAccount(database(), credit_->text());
    // The debit side is checked first; the first refused field gets the focus, and nothing is
    // stored.
    for (const auto& [account, field, side] : {std::tuple(debit, debit_, kDebitAccountLabel),
                                               std::tuple(credit, credit_, kCreditAccountLabel)}) {
        if (!account.refused())
            continue;
        if (account.status == TypedAccount::Status::Failed)
            context_.ui.error(account.error);
        else
            context_.ui.warning(typedAccountRefusal(side, field->text(), account));
        field->setFocus();
        return false;
    }
    // What is stored is what the mask shows: a key preselected only now is shown first.
    if (preselectKey())
        return false;
    TemplateLine t;
    t.line.buchungsnummer = range_->currentText();
    t.line.soll = debit.number;
    t.line.haben = credit.number;
    t.line.buchungstext = text_->currentText();
    t.line.kosten1 = cost1_->text().trimmed();
    t.line.kosten2 = cost2_->text().trimmed();
    // Non-numeric or negative text gives 0: "12" stores 12, "-3" and "abc" store 0.
    t.line.splittnummer = std::max<qint64>(0, group_->text().trimmed().toLongLong());
    t.mode = mode_->currentIndex() == 1 ? EntryMode::Net : EntryMode::Gross;
    t.entryCurrency = bookCurrency_;
    t.amountText = amount_->text().trimmed();
    t.vatKey = vat_->currentData().toInt();
    QString error;
    // `editing_` selects between adding (0) and rewriting that `BuchNr`; today's date comes from
    // the context clock.
    switch (storeTemplateLine(database(), t, editing_, context_.clock.today(), &error)) {
    case TemplateStore::Stored:
        refresh();
        newLine();
        return true;
    // `Beep` gives only the system beep, with no message, and the mask keeps its content.
    case TemplateStore::Beep:
        QApplication::beep();
        return false;
    case TemplateStore::Refused:
        context_.ui.warning(error);
        return false;
    // A failure shows the error and falls through to return false with the mask unchanged.
    case TemplateStore::Failed:
        context_.ui.error(error);
        break;
    }
    return false;
}

bool TMacros::deleteLine()
{
    // The line deleted is the list's current row, which a click also loaded into the mask.
    const int row = list_->currentRow();
    if (row < 0 || row >= rows_.size())
        return false;
    // Only the first answer (index 0) deletes.
    if (context_.ui.ask(deletePostingQuestion()) != 0)
        return false;
    QString error;
    // On failure the error is shown and the list and mask stay as they were.
    if (!deleteTemplateLine(database(), rows_[row].buchNr, &error)) {
        context_.ui.error(error);
        return false;
    }
    refresh();
    newLine();
    return true;
}

void TMacros::searchLine()
{
    TBu_suche search(context_, SearchTable::Templates, 0, 0, this);
    // The search dialog works on the templates table; only an accepted, positive `BuchNr` is
    // shown.
    if (search.exec() == QDialog::Accepted && search.chosen() > 0)
        showTemplateLine(search.chosen());
}

// Returns false when the line is not listed even after the search filter has been cleared.
bool TMacros::showTemplateLine(qint64 buchNr)
{
    const auto rowOf = [this, buchNr] {
        for (int r = 0; r < rows_.size(); ++r)
            if (rows_[r].buchNr == buchNr)
                return r;
        return -1;
    };
    int row = rowOf();
    // Only an active search text can hide the line, so the filter is cleared and the list reloaded
    // once. The `textChanged` timer start from `clear` is stopped by that `refresh`.
    if (row < 0 && !search_->text().isEmpty()) {
        search_->clear();
        refresh();
        row = rowOf();
    }
    if (row < 0)
        return false;
    list_->setCurrentCell(row, 0);
    // The row is scrolled into view before the mask is filled from it.
    list_->scrollToItem(list_->item(row, 0));
    chooseLine(row);
    return true;
}

// The mask keeps its content and `editing_` its line; `rows_` is replaced, so row indexes from
// earlier clicks refer to the new list.
void TMacros::refresh()
{
    timer_->stop();
    filter_.order = templateListOrders().value(order_->currentIndex(), PostingListOrder::DocumentNumber);
    filter_.search = search_->text();
    QString error;
    if (!list_->showList(database(), filter_, &error)) {
        context_.ui.error(error);
        return;
    }
    rows_ = list_->rows();
}

void TMacros::closeEvent(QCloseEvent* e)
{
    // The current placement is saved together with the order index, which the constructor reads
    // back as `p.sort`.
    writeWindowPlacement(context_.settings, kSection, currentPlacement(this, QString::number(order_->currentIndex())));
    QWidget::closeEvent(e);
}

} // namespace kx::gui
