/*
 * A modal dialog that runs one round of an open-item settlement. It shows the item and the posting
 * that created it, then offers the round's choices on one of two stacked pages. The list page
 * moves further open items into the selection and shows the credit left over. The other page holds
 * the discount, reduction, extension and partial-payment choices, the account table and the
 * extension days. Every choice button lives in the single exclusive group choices_, with its
 * SettlementChoice as id. choiceChanged enables the widgets that belong to the checked choice, and
 * options() reads everything back after exec. runSettlementWindow puts a callback on the
 * StoreRequest, so the engine opens the dialog once per round while it stores.
 */
#include "topausbuchen.h"

#include "accounts/accountsearch.h"
#include "books/companystate.h"
#include "common/numbers.h"
#include "common/userquestions.h"
#include "posting/postingaccount.h"
#include "posting/postingengine.h"
#include "posting/postingtable.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

QString money(Amount a)
{
    // Formats through the double value with two decimals, so every amount in this dialog shows
    // exactly two places.
    return amountText(2, a.toDouble());
}

QString dateText(const QDate& d)
{
    // An unset date gives an empty label rather than a placeholder date text.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QLabel* value(QWidget* parent, const char* name, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // The figures are read-only but can be marked and copied with the mouse.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QTableWidget* itemGrid(QWidget* parent, const char* name)
{
    // Both item grids share the same four columns (document number, description, open amount,
    // date) and the same read-only, single-row selection behaviour.
    auto* t = new QTableWidget(0, 4, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(
        {QStringLiteral("Belegnummer"), QStringLiteral("Bezeichnung"), QStringLiteral("Offen"), QStringLiteral("Datum")});
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    // Only the description column stretches, so the number, amount and date columns keep their
    // natural widths.
    t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    return t;
}

void fillItems(QTableWidget* t, const QList<OpenItem>& items)
{
    // The current row is read before the row count changes, because shrinking the table can move
    // or drop the current cell.
    const int keep = t->currentRow();
    t->setRowCount(int(items.size()));
    for (int r = 0; r < items.size(); ++r) {
        const OpenItem& i = items[r];
        auto* offen = new QTableWidgetItem(money(i.offen));
        offen->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(r, 0, new QTableWidgetItem(i.belegnummer));
        t->setItem(r, 1, new QTableWidgetItem(i.bezeichnung));
        t->setItem(r, 2, offen);
        t->setItem(r, 3, new QTableWidgetItem(dateText(i.opDatum)));
    }
    // Keeps the user's place where possible. If the cursor was on row 4 and the list now has 3
    // items, row 2 becomes current, and with no current row (-1) row 0 is taken. An empty list
    // leaves no current cell at all.
    if (!items.isEmpty())
        t->setCurrentCell(std::clamp(keep, 0, int(items.size()) - 1), 0);
}

} // namespace

TOpAusbuchen::TOpAusbuchen(const PostingWindowsContext& ctx, const SettlementRound& round, QWidget* parent)
    : ConnectedWindow<QDialog>(ctx.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent), ctx_(ctx),
      round_(round), others_(round.otherItems), selected_({round.item})
{
    setObjectName(QStringLiteral("TOpAusbuchen"));
    setWindowTitle(kSettlementCaption);
    setModal(true);
    // Only a positive posting number is looked up. Otherwise creating_ stays empty and
    // buildPostingGroup hides its group.
    if (round.item.creatingPosting() >= 1)
        creating_ = postingtable::read(database(), round.item.creatingPosting());

    choices_ = new QButtonGroup(this);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("PC_Ausbuchen"));
    // Order matters here: choiceButton records pages_->count() as a button's page. The list page
    // is built while the stack is empty (its buttons get page 0), and the discount page only after
    // the list page is added (its buttons get page 1).
    pages_->addWidget(buildListPage());
    pages_->addWidget(buildDiscountPage());
    // An overpayment shows the list page. Every other settlement case shows the discount page.
    pages_->setCurrentIndex(round.settlementCase == SettlementCase::Overpayment ? 0 : 1);

    auto* buchen = new QPushButton(QStringLiteral("&Buchen"), this);
    buchen->setObjectName(QStringLiteral("BB_Buchen"));
    buchen->setDefault(true);
    auto* abbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    abbruch->setObjectName(QStringLiteral("BB_Abbruch"));
    abbruch->setAutoDefault(false);
    // The buttons only close the window. The caller reads options() after exec returns Accepted.
    connect(buchen, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(buildItemGroup(), 1);
    top->addWidget(buildPostingGroup(), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(buchen);
    buttons->addWidget(abbruch);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(pages_, 1);
    v->addLayout(buttons);

    // The first choice the round offers is preset.
    for (QAbstractButton* b : choices_->buttons())
        if (b->isVisibleTo(this) && b->property("shownPage").toInt() == pages_->currentIndex()) {
            // A button hidden by choiceButton because the round does not offer it is skipped, so
            // the preset lands on the first offered choice of the shown page. If none matches, no
            // button is checked.
            b->setChecked(true);
            break;
        }
    // idToggled fires for the button being unchecked as well as the one being checked, so reacting
    // only to on runs choiceChanged once per switch. The connection is made after the preset, so
    // the preset itself is applied by the explicit call below.
    connect(choices_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            choiceChanged();
    });
    // Brings the lists, account table and days field into line with the preset before the window
    // is shown.
    choiceChanged();
    resize(900, 700);
}

QRadioButton* TOpAusbuchen::choiceButton(SettlementChoice choice, const char* name, QWidget* parent)
{
    auto* b = new QRadioButton(choiceCaption(choice), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(choiceHint(choice));
    b->setStatusTip(b->toolTip());
    // The stack's count at creation time is the index the page under construction will get,
    // because pages are added only after being built.
    b->setProperty("shownPage", pages_->count());
    // The choice value is the button id, so checkedId converts straight back into a
    // SettlementChoice.
    choices_->addButton(b, int(choice));
    // Choices the round does not offer are built but hidden. This keeps both page layouts the same
    // while the preset still skips them.
    b->setVisible(round_.offered.contains(choice));
    return b;
}

QWidget* TOpAusbuchen::buildItemGroup()
{
    // The item's figures are fixed for the whole round. Two discount rates with their deadlines,
    // and a final deadline without discount, are shown as stored.
    const OpenItem& i = round_.item;
    auto* g = new QGroupBox(QStringLiteral("Offener-Posten"), this);
    g->setObjectName(QStringLiteral("GB_OP"));
    auto* f = new QFormLayout(g);
    f->addRow(QStringLiteral("Betrag"), value(g, "LB_OPBetrag", money(i.betrag)));
    f->addRow(QStringLiteral("Beschreibung"), value(g, "LB_OPBeschreibung", i.bezeichnung));
    f->addRow(QStringLiteral("Skonto [%]"), value(g, "LB_OPSkonto", amountText(2, i.skonto)));
    f->addRow(QStringLiteral("mit Skonto bis zum"), value(g, "LB_OPTermin1", dateText(i.termin1)));
    f->addRow(QStringLiteral("Skonto [%]"), value(g, "LB_OPSkonto2", amountText(2, i.skonto2)));
    f->addRow(QStringLiteral("mit Skonto bis zum"), value(g, "LB_OPTermin2", dateText(i.termin2)));
    f->addRow(QStringLiteral("ohne Skonto bis zum"), value(g, "LB_OPTermin3", dateText(i.termin3)));
    f->addRow(QStringLiteral("Mahnstatus"), value(g, "LB_OPMahnstatus", QString::number(i.status)));
    f->addRow(QStringLiteral("noch offen"), value(g, "LB_OPOffen", money(i.offen)));
    QLabel* remark = value(g, "LB_OPBemerkung", i.bemerkung);
    remark->setWordWrap(true);
    f->addRow(QStringLiteral("Bemerkung"), remark);
    return g;
}

QWidget* TOpAusbuchen::buildPostingGroup()
{
    auto* g = new QGroupBox(QStringLiteral("Buchung, die den Offenen-Posten angelegt hat:"), this);
    g->setObjectName(QStringLiteral("GB_Buchung"));
    auto* f = new QFormLayout(g);
    // A default record stands in when no creating posting was read, so the labels can be built
    // either way. The group is hidden in that case.
    const PostingRecord p = creating_.value_or(PostingRecord());
    f->addRow(QStringLiteral("Buchungsnummer"), value(g, "LB_BuBuchungsnummer", p.buchungsnummer));
    f->addRow(QStringLiteral("Buchungstext"), value(g, "LB_BuBuchungstext", p.buchungstext));
    f->addRow(QStringLiteral("Sollkonto"), value(g, "LB_BuSoll", QString::number(p.soll)));
    f->addRow(QStringLiteral("Habenkonto"), value(g, "LB_BuHaben", QString::number(p.haben)));
    f->addRow(QStringLiteral("Bruttobetrag"), value(g, "LB_BuBrutto", money(p.brutto)));
    f->addRow(QStringLiteral("Nettobetrag"), value(g, "LB_BuNetto", money(p.netto)));
    f->addRow(QStringLiteral("Buchungsdatum"), value(g, "LB_BuDatum", dateText(p.datum)));
    g->setVisible(creating_.has_value());
    return g;
}

QWidget* TOpAusbuchen::buildListPage()
{
    auto* page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("OP_Liste"));
    // A personal account that cannot be read leaves its name label empty instead of failing the
    // page.
    const std::optional<PostingAccount> account = readPostingAccount(database(), round_.personalAccount);

    auto* figures = new QFormLayout;
    // The open sum and the credit are filled by showSelection, because both follow the selection
    // the user builds on this page.
    listOpen_ = value(page, "LB_ListeOffen");
    figures->addRow(QStringLiteral("offener Betrag"), listOpen_);
    figures->addRow(QStringLiteral("Buchungsbetrag"), value(page, "LB_ListeBuchungsbetrag", money(round_.amount)));
    credit_ = value(page, "LB_Guthaben");
    figures->addRow(QStringLiteral("Guthaben"), credit_);
    auto* konto = new QHBoxLayout;
    konto->addWidget(value(page, "LB_Personenkonto", QString::number(round_.personalAccount)));
    konto->addWidget(value(page, "LB_Personenkontoname", account ? account->name : QString()), 1);
    figures->addRow(QStringLiteral("Konto"), konto);

    auto* question = new QGroupBox(kOverpaymentQuestion, page);
    question->setObjectName(QStringLiteral("RG_Ueberzahlung"));
    auto* qv = new QVBoxLayout(question);
    qv->addWidget(choiceButton(SettlementChoice::FurtherItems, "RB_WeitereOP", question));
    qv->addWidget(choiceButton(SettlementChoice::Credit, "RB_Guthaben", question));
    qv->addWidget(choiceButton(SettlementChoice::AdjustAmount, "RB_Angleichen", question));

    lists_ = new QWidget(page);
    lists_->setObjectName(QStringLiteral("PA_Listen"));
    otherGrid_ = itemGrid(lists_, "DBGrid_KontoOP");
    selectedGrid_ = itemGrid(lists_, "DBGrid_AuswahlOP");
    auto* take = new QPushButton(QStringLiteral("OP Ausbuchen (Auswählen)"), lists_);
    take->setObjectName(QStringLiteral("BT_Auswaehlen"));
    take->setAutoDefault(false);
    auto* back = new QPushButton(QStringLiteral("OP nicht Ausbuchen (zurück nehmen)"), lists_);
    back->setObjectName(QStringLiteral("BT_Zuruecknehmen"));
    back->setAutoDefault(false);
    // select and takeBack move items between others_ and selected_ and then redraw both grids.
    connect(take, &QPushButton::clicked, this, &TOpAusbuchen::select);
    connect(back, &QPushButton::clicked, this, &TOpAusbuchen::takeBack);
    auto* lg = new QGridLayout(lists_);
    lg->setContentsMargins(0, 0, 0, 0);
    lg->addWidget(new QLabel(QStringLiteral("alle Offene-Posten des Kontos "), lists_), 0, 0);
    lg->addWidget(new QLabel(QStringLiteral("ausgewählte Offene-Posten zum ausbuchen"), lists_), 0, 1);
    lg->addWidget(otherGrid_, 1, 0);
    lg->addWidget(selectedGrid_, 1, 1);
    lg->addWidget(take, 2, 0);
    lg->addWidget(back, 2, 1);

    auto* upper = new QHBoxLayout;
    upper->addLayout(figures, 1);
    upper->addWidget(question, 1);
    auto* v = new QVBoxLayout(page);
    v->addLayout(upper);
    v->addWidget(lists_, 1);
    // Needs both grids and both figure labels created above; it fills them from the starting
    // selection, which is the round's item alone.
    showSelection();
    return page;
}

QWidget* TOpAusbuchen::buildDiscountPage()
{
    auto* page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("Skonto"));
    const int pageIndex = pages_->count();
    (void)pageIndex;

    auto* figures = new QFormLayout;
    // Shows the figures of the short payment as they stand when the round opens. For example, open
    // 100.00 and paid 97.00 show a difference of 3.00; nothing on this page changes them
    // afterwards.
    QLabel* open = value(page, "LB_SkontoOffen", money(round_.item.offen.round(2)));
    open->setToolTip(QStringLiteral("geschuldeter Betrag"));
    QLabel* paid = value(page, "LB_SkontoBuchungsbetrag", money(round_.amount));
    paid->setToolTip(QStringLiteral("Betrag, der nur gezahlt wird"));
    QLabel* diff = value(page, "LB_Differenz", money(round_.item.offen - round_.amount));
    diff->setToolTip(QStringLiteral("Fehlbetrag"));
    figures->addRow(QStringLiteral("offener Betrag"), open);
    figures->addRow(QStringLiteral("Buchungsbetrag"), paid);
    figures->addRow(QStringLiteral("Differenz"), diff);

    auto* group = new QGroupBox(page);
    group->setObjectName(QStringLiteral("RG_Minderzahlung"));
    auto* gv = new QVBoxLayout(group);
    gv->addWidget(choiceButton(SettlementChoice::Discount, "RB_Skonto", group));
    gv->addWidget(choiceButton(SettlementChoice::Reduction, "RB_Minderung", group));
    gv->addWidget(choiceButton(SettlementChoice::AdjustAmount, "RB_Angleichen2", group));
    gv->addWidget(choiceButton(SettlementChoice::ContinueOpen, "RB_Weiterfuehren", group));
    gv->addWidget(choiceButton(SettlementChoice::PartialPayment, "RB_Teilzahlung", group));
    auto* extension = new QHBoxLayout;
    extension->addSpacing(24);
    extension->addWidget(new QLabel(QStringLiteral("Zahlungsziel um"), group));
    days_ = new QSpinBox(group);
    days_->setObjectName(QStringLiteral("SE_Tage"));
    days_->setRange(0, 999);
    extension->addWidget(days_);
    extension->addWidget(new QLabel(QStringLiteral("Tage verlängern"), group));
    extension->addStretch(1);
    gv->addLayout(extension);
    auto* due = new QHBoxLayout;
    due->addSpacing(24);
    due->addWidget(new QLabel(QStringLiteral("entgültiges Zahlungsziel:"), group));
    dueDate_ = value(group, "LB_Zahlungsziel", dateText(round_.item.termin3));
    due->addWidget(dueDate_);
    due->addStretch(1);
    gv->addLayout(due);
    // The final due date is always recomputed from the item's last deadline plus the chosen days.
    // An item without that deadline keeps the label empty.
    connect(days_, &QSpinBox::valueChanged, this,
            [this](int d) { dueDate_->setText(dateText(round_.item.termin3.addDays(d))); });

    accounts_ = new QTableWidget(0, 2, page);
    accounts_->setObjectName(QStringLiteral("DBGrid_Konten"));
    accounts_->setHorizontalHeaderLabels({QStringLiteral("Kontonummer"), QStringLiteral("Kontobezeichnung")});
    accounts_->setSelectionBehavior(QAbstractItemView::SelectRows);
    accounts_->setSelectionMode(QAbstractItemView::SingleSelection);
    accounts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    accounts_->verticalHeader()->setVisible(false);
    accounts_->setColumnWidth(0, 110);
    accounts_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Ledger accounts are listed only for a short payment. In any other case the table stays
    // empty, and selectAccount can then only clear it.
    const QList<AccountHit> hits =
        round_.settlementCase == SettlementCase::ShortPayment
            ? searchAccounts(database(), AccountGroup::GeneralLedger, AccountSearchMode::ByNumber, QString())
            : QList<AccountHit>();
    accounts_->setRowCount(int(hits.size()));
    for (int r = 0; r < hits.size(); ++r) {
        auto* n = new QTableWidgetItem(QString::number(hits[r].kontonummer));
        // The account number is kept as item data, so selectAccount and options() compare and
        // return numbers without parsing cell text.
        n->setData(Qt::UserRole, hits[r].kontonummer);
        accounts_->setItem(r, 0, n);
        accounts_->setItem(r, 1, new QTableWidgetItem(hits[r].kontobezeichnung));
    }

    auto* upper = new QHBoxLayout;
    upper->addLayout(figures, 1);
    upper->addWidget(group, 2);
    auto* v = new QVBoxLayout(page);
    v->addLayout(upper);
    v->addWidget(
        new QLabel(QStringLiteral("wählen Sie das Konto aus, für die Minderungsbuchung oder die Skontoverbuchung:"), page));
    v->addWidget(accounts_, 1);
    return page;
}

void TOpAusbuchen::choiceChanged()
{
    const auto choice = SettlementChoice(choices_->checkedId());
    // The item lists are only shown while further items are chosen. Other choices still leave the
    // selection in selected_, and options() reports it whatever the choice.
    lists_->setVisible(choice == SettlementChoice::FurtherItems);
    const bool account = choice == SettlementChoice::Discount || choice == SettlementChoice::Reduction;
    // An account is needed only for a discount or a reduction, so only those two enable the table.
    accounts_->setEnabled(account);
    days_->setEnabled(choice == SettlementChoice::PartialPayment);
    if (account) {
        QString error;
        const std::optional<qint64> preset =
            presetSettlementAccount(database(), round_.item, creating_, choice, &error);
        // When no account can be preset, the error is shown and the table keeps whatever row it
        // had.
        if (!preset)
            ctx_.ui.error(error);
        else
            selectAccount(*preset);
    }
}

void TOpAusbuchen::selectAccount(qint64 account)
{
    for (int r = 0; r < accounts_->rowCount(); ++r)
        if (accounts_->item(r, 0)->data(Qt::UserRole).toLongLong() == account) {
            accounts_->setCurrentCell(r, 0);
            accounts_->scrollToItem(accounts_->item(r, 0));
            return;
        }
    // An account not in the table leaves no current row, so options() returns no account until the
    // user picks one.
    accounts_->setCurrentCell(-1, -1);
    accounts_->clearSelection();
}

void TOpAusbuchen::select()
{
    const int row = otherGrid_->currentRow();
    // Does nothing when no row of the account's items is current.
    if (row < 0 || row >= others_.size())
        return;
    // The item is appended after the ones already chosen, so the round's own item stays at index
    // 0.
    selected_.append(others_.takeAt(row));
    showSelection();
}

void TOpAusbuchen::takeBack()
{
    const int row = selectedGrid_->currentRow();
    // The picked item stays: it is the one this payment settles.
    if (row < 1 || row >= selected_.size())
        return;
    others_.append(selected_.takeAt(row));
    // Items put back are sorted by number, so the list of the account's items keeps a stable order
    // however often items move.
    std::sort(others_.begin(), others_.end(), [](const OpenItem& a, const OpenItem& b) { return a.nummer < b.nummer; });
    showSelection();
}

void TOpAusbuchen::showSelection()
{
    fillItems(otherGrid_, others_);
    fillItems(selectedGrid_, selected_);
    // The open sum covers the round's own item and every item added to it. For example, a payment
    // of 500.00 against items open 300.00 and 150.00 shows 450.00 open and 50.00 credit.
    Amount sum;
    for (const OpenItem& i : selected_)
        sum += i.offen;
    listOpen_->setText(money(sum));
    credit_->setText(money(round_.amount - sum));
}

SettlementOptions TOpAusbuchen::options() const
{
    SettlementOptions o;
    o.choice = SettlementChoice(choices_->checkedId());
    // Starts at 1 because index 0 is always the round's own item, which the round settles anyway.
    for (int k = 1; k < selected_.size(); ++k)
        o.furtherItems.append(selected_[k].nummer);
    // The row left current in the account's item list is passed on as the follow-up item, if there
    // is one.
    const int other = otherGrid_->currentRow();
    if (other >= 0 && other < others_.size())
        o.followUpItem = others_[other].nummer;
    // No current row, or a row without an item, leaves the account unset.
    const int acc = accounts_->currentRow();
    if (acc >= 0 && accounts_->item(acc, 0))
        o.account = accounts_->item(acc, 0)->data(Qt::UserRole).toLongLong();
    // The days are always reported, even when the spin box is disabled for the chosen option.
    o.extensionDays = days_->value();
    return o;
}

bool runSettlementWindow(const PostingWindowsContext& ctx, QWidget* parent, StoreRequest& request)
{
    // Without a picked open item there is nothing to settle, and the request goes to the store
    // unchanged.
    if (request.pickedOpenItem <= 0)
        return true;
    // The rounds need the payment as the check leaves it (gross amount in
    // the book currency), so the window is shown from inside the store.
    const PostingWindowsContext* context = &ctx;
    // ctx is captured by address, so it must still exist whenever the engine calls the callback.
    // The QPointer turns null if the parent window is deleted first, and the dialog then opens
    // without a parent.
    QPointer<QWidget> owner(parent);
    request.chooseSettlement = [context, owner](const SettlementRound& round) -> std::optional<SettlementOptions> {
        TOpAusbuchen w(*context, round, owner.data());
        // Closing or cancelling the dialog gives no options. The store treats that as the user
        // cancelling the round.
        if (w.exec() != QDialog::Accepted)
            return std::nullopt;
        return w.options();
    };
    return true;
}

} // namespace kx::gui
