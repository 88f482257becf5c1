/*
 * Shows the classification outline on the left and, on the right, an editable grid of the accounts
 * filed under the selected node. The right side also has tools to set BWA lines, edit an account's
 * address or bank data, and print the list. Selecting an outline item runs nodeChanged, which
 * filters the model, makes the first row current and lets rowChanged choose the special function
 * and the visible panels for that row. Each action that writes by another route first submits the
 * grid's pending edits with submitAll, then rereads the model and returns to the same account
 * through reopenOn. The tree read once in the constructor feeds the outline, the model filter, the
 * path label and the print statement.
 */
#include "tkontoansicht.h"

#include "outlinetree.h"
#include "tadress_form.h"
#include "tbank_form.h"

#include "accounts/accountlistrules.h"
#include "accounts/classifiedaccountsmodel.h"
#include "accounts/accountpanels.h"
#include "accounts/addresses.h"
#include "accounts/specialfunctions.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlRecord>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kx::gui {

namespace {

// Builds a captioned button parented to parent, so Qt deletes it with that widget, and tags it
// with the given object name.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// The window opens its own connection on the year directory; the classification tree is read once
// here and is not rebuilt while the window lives.
TKontoansicht::TKontoansicht(const AccountWindowsContext& context, QWidget* parent)
    : ConnectedWindow(context.yearDir, Database::Mode::ExistingOnly, parent), ctx_(context)
{
    setObjectName(QStringLiteral("TKontoansicht"));
    setWindowTitle(QStringLiteral("Kontoansicht"));
    // Closing the window destroys it, and with it the model and every widget parented to it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The tree must exist before fillOutline and before the model filters by it, since outline
    // items and model nodes both refer to this one tree_.
    tree_ = ClassificationTree::build(database(), ClassificationTree::Form::Outline);

    auto* left = new QWidget(this);
    outline_ = new QTreeWidget(left);
    outline_->setObjectName(QStringLiteral("TV_Zuordnung"));
    outline_->setHeaderHidden(true);
    // fillOutline makes the items from tree_, and outlineNode later maps an item back to a node
    // index of the same tree.
    fillOutline(outline_, tree_);
    auto* up = button(QStringLiteral("SP_Up"), QStringLiteral("Up"), left);
    auto* down = button(QStringLiteral("SP_Down"), QStringLiteral("Down"), left);
    auto* expand = button(QStringLiteral("SP_Aufklappen"), QStringLiteral("Baumansicht aufklappen"), left);
    // Up and Down move the current item through the visible rows, which in turn refilters the
    // grid.
    connect(up, &QPushButton::clicked, this, [this] { moveSelection(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelection(1); });
    connect(expand, &QPushButton::clicked, outline_, &QTreeWidget::expandAll);
    // Every change of the current outline item refilters the grid; setting the first item at the
    // end of the constructor fires this once so the window starts filled.
    connect(outline_, &QTreeWidget::currentItemChanged, this, &TKontoansicht::nodeChanged);
    auto* treeButtons = new QHBoxLayout;
    treeButtons->addWidget(up);
    treeButtons->addWidget(down);
    treeButtons->addWidget(expand);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(new QLabel(QStringLiteral("Zuordnung:"), left));
    leftLayout->addWidget(outline_, 1);
    leftLayout->addLayout(treeButtons);

    auto* right = new QWidget(this);
    path_ = new QLabel(right);
    path_->setObjectName(QStringLiteral("LB_Zuordnung"));
    path_->setWordWrap(true);
    // The model reads through this window's connection and is given the context's UserQuestions,
    // so ctx_.ui must not be null here.
    model_ = new ClassifiedAccountsModel(database(), *ctx_.ui, this);
    grid_ = new QTableView(right);
    grid_->setObjectName(QStringLiteral("DBGrid_Konten"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->setWordWrap(false);
    grid_->setColumnWidth(model_->fieldIndex(QStringLiteral("Kontonummer")), 95);
    grid_->setColumnWidth(model_->fieldIndex(QStringLiteral("Kontobezeichnung")), 300);
    // Balances belong to the balance update; the list shows them read-only elsewhere.
    for (const char* hidden : {"Soll", "Haben", "Saldo", "ASaldo", "B_Soll", "B_Haben", "B_Saldo", "B_VSaldo", "Anfangsbestand",
                               "Ebene0", "Ebene1", "Ebene2", "Ebene3", "Funktion"})
        grid_->setColumnHidden(model_->fieldIndex(QLatin1String(hidden)), true);
    // Column titles in a bookkeeper's words rather than the field names.
    for (const auto& [field, title] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Steuersatz", "Steuerschlüssel"}, {"UST Automatik", "USt-Automatik"}, {"UST-POS", "USt-Pos"},
             {"BWA", "BWA-Zeile"}, {"EAR", "EÜR-Zeile"}, {"Geld", "Währung"}, {"Adresse", "Adresse"},
             {"Buchungstext", "Buchungstext"}, {"Belegnummer", "Belegnummernkreis"}})
        if (const int column = model_->fieldIndex(QLatin1String(field)); column >= 0) {
            // fromUtf8 keeps the umlauts of the titles. The new width is the larger of the current
            // width and the title's text width plus 24, so a 60-pixel column under an 80-pixel
            // title becomes 104 pixels, while a 150-pixel column stays as it is.
            const QString text = QString::fromUtf8(title);
            model_->setHeaderData(column, Qt::Horizontal, text);
            // The title stays readable.
            grid_->setColumnWidth(column, std::max(grid_->columnWidth(column),
                                                   grid_->fontMetrics().horizontalAdvance(text) + 24));
        }
    // The selection model exists only once a model is set, so this connect must follow setModel;
    // each new current row refreshes the panels.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TKontoansicht::rowChanged);

    taxPanel_ = new QGroupBox(QStringLiteral("Steuer"), right);
    taxPanel_->setObjectName(QStringLiteral("PA_Steuer"));
    function_ = new QComboBox(taxPanel_);
    function_->setObjectName(QStringLiteral("CB_Sonderfunktion"));
    // The order of these texts gives each combo index its meaning: rowChanged sets the index from
    // the row's Funktion value, and the model reads it back through the callback below.
    function_->addItems(specialFunctionTexts(ctx_.fiscalYear));
    // The model pulls the combo's current index through this callback instead of holding the combo
    // itself.
    model_->setFunctionChoice([this] { return function_->currentIndex(); });
    auto* taxLayout = new QHBoxLayout(taxPanel_);
    taxLayout->addWidget(new QLabel(QStringLiteral("Sonderfunktion:"), taxPanel_));
    taxLayout->addWidget(function_, 1);
    address_ = button(QStringLiteral("BB_Anschrift"), QStringLiteral("Anschrift"), right);
    bank_ = button(QStringLiteral("BB_Bankverbindung"), QStringLiteral("Bankverbindung"), right);
    connect(address_, &QPushButton::clicked, this, &TKontoansicht::editAddress);
    connect(bank_, &QPushButton::clicked, this, &TKontoansicht::editBank);

    bwaAll_ = new QLineEdit(right);
    bwaAll_->setObjectName(QStringLiteral("ED_BWA_Alle"));
    // Only whole numbers from 0 to 9999 can be typed, but an empty field still passes the
    // validator, which is why both BWA setters test for empty text.
    bwaAll_->setValidator(new QIntValidator(0, 9999, bwaAll_));
    bwaOne_ = new QLineEdit(right);
    bwaOne_->setObjectName(QStringLiteral("ED_BWA_Einzeln"));
    bwaOne_->setValidator(new QIntValidator(0, 9999, bwaOne_));
    auto* bwaSet = button(QStringLiteral("BWASet"), QStringLiteral("alle BWASet"), right);
    auto* bwa2 = button(QStringLiteral("BWA2"), QStringLiteral("nur dieses BWA2"), right);
    connect(bwaSet, &QPushButton::clicked, this, &TKontoansicht::setBwaForAll);
    connect(bwa2, &QPushButton::clicked, this, &TKontoansicht::setBwaForCurrent);
    // The column designer comes with the grid layout keeper.
    auto* print = button(QStringLiteral("SP_Drucken"), QStringLiteral("Drucken"), right);
    auto* designer = button(QStringLiteral("SP_Spaltendesigner"), QStringLiteral("Spaltendesigner"), right);
    // Without a print callback in the context the button stays disabled, so printAccounts is only
    // reached when ctx_.print is set.
    print->setEnabled(bool(ctx_.print));
    connect(print, &QPushButton::clicked, this, &TKontoansicht::printAccounts);
    designer->setEnabled(false);

    auto* tools = new QHBoxLayout;
    tools->addWidget(bwaAll_);
    tools->addWidget(bwaSet);
    tools->addSpacing(12);
    tools->addWidget(bwaOne_);
    tools->addWidget(bwa2);
    tools->addStretch();
    tools->addWidget(print);
    tools->addWidget(designer);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(path_);
    rightLayout->addWidget(grid_, 1);
    rightLayout->addWidget(taxPanel_);
    auto* panels = new QHBoxLayout;
    panels->addWidget(address_);
    panels->addWidget(bank_);
    panels->addStretch();
    rightLayout->addLayout(panels);
    rightLayout->addLayout(tools);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    // The outline starts at 260 and the grid side at 620 pixels; the stretch factor gives any
    // extra width to the grid side.
    splitter->setSizes({260, 620});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    resize(900, 560);

    // Selecting the first top-level item triggers nodeChanged before the window is shown; with an
    // empty tree, topLevelItem returns null and no item is selected.
    outline_->setCurrentItem(outline_->topLevelItem(0));
}

// The model's queries go before the window's connection closes.

void TKontoansicht::nodeChanged()
{
    // A negative node means there is no usable item. The path label is then cleared, and showNode
    // still receives the negative node.
    const int node = outlineNode(outline_->currentItem());
    // The path entries are joined with " / ", so the entries A and B read "A / B".
    path_->setText(node >= 0 ? tree_.path(node).join(QStringLiteral(" / ")) : QString());
    model_->showNode(&tree_, node);
    // The first row becomes current in the Kontonummer column. rowChanged is then called directly,
    // because setCurrentIndex only signals a change and an empty result must still hide the
    // panels.
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(0, model_->fieldIndex(QStringLiteral("Kontonummer"))));
    rowChanged();
}

// Only the sign of step counts: negative moves to the visible item above, zero or positive to the
// one below. Nothing happens at either end or without a current item.
void TKontoansicht::moveSelection(int step)
{
    QTreeWidgetItem* item = outline_->currentItem();
    if (!item)
        return;
    QTreeWidgetItem* next = step < 0 ? outline_->itemAbove(item) : outline_->itemBelow(item);
    if (next)
        outline_->setCurrentItem(next);
}

void TKontoansicht::printAccounts()
{
    // The accounts the grid lists: the chosen node's filter, bound, in the
    // grid's order.
    QVariantList binds;
    // accountListStatement fills binds with the values for the statement's placeholders, and the
    // report receives the year directory, the statement and binds under KONTEN.LST.
    const QString statement = accountListStatement(tree_, outlineNode(outline_->currentItem()), &binds);
    ctx_.print(this, printkind::Account, QStringLiteral("KONTEN.LST"), {ctx_.yearDir, statement, binds});
}

// Gives the account number of the grid's current row, or 0 without one; the callers treat any
// value up to 0 as no account.
qint64 TKontoansicht::currentAccount() const
{
    const QModelIndex current = grid_->currentIndex();
    return current.isValid() ? model_->accountAt(current.row()) : 0;
}

void TKontoansicht::rowChanged()
{
    const QModelIndex current = grid_->currentIndex();
    // Without a current row, the tax panel and both buttons are hidden.
    if (!current.isValid()) {
        taxPanel_->setVisible(false);
        address_->setVisible(false);
        bank_->setVisible(false);
        return;
    }
    const QSqlRecord r = model_->record(current.row());
    // qBound keeps the index in range. With 5 entries, a Funktion of 7 selects index 4, while a
    // negative or non-numeric value (toInt gives 0) selects index 0.
    function_->setCurrentIndex(qBound(0, r.value(QStringLiteral("Funktion")).toInt(), function_->count() - 1));
    const AccountPanels panels =
        accountListPanels(r.value(QStringLiteral("Ebene0")).toInt(), r.value(QStringLiteral("Ebene2")).toInt());
    taxPanel_->setVisible(panels.tax);
    address_->setVisible(panels.address);
    bank_->setVisible(panels.bank);
}

// Rereads the model so that writes made outside it appear, then makes the given account current
// again; when rowOf finds no row, the current index is left alone.
void TKontoansicht::reopenOn(qint64 kontonummer)
{
    model_->reread();
    const int row = model_->rowOf(kontonummer);
    if (row >= 0)
        grid_->setCurrentIndex(model_->index(row, model_->fieldIndex(QStringLiteral("Kontonummer"))));
}

void TKontoansicht::setBwaForAll()
{
    // The validator lets an empty field through, so an empty field stops here.
    if (bwaAll_->text().isEmpty())
        return;
    // The current account is remembered before the write so reopenOn can return to it.
    const qint64 current = currentAccount();
    // Pending grid edits are stored before setBwaLineForNode changes the rows directly and the
    // model is read again.
    model_->submitAll();
    // Every account under the selected outline node gets the typed BWA line.
    setBwaLineForNode(database(), tree_, outlineNode(outline_->currentItem()), bwaAll_->text().toInt());
    reopenOn(current);
}

void TKontoansicht::setBwaForCurrent()
{
    const qint64 current = currentAccount();
    // Nothing happens with an empty field or without a current account.
    if (bwaOne_->text().isEmpty() || current <= 0)
        return;
    model_->submitAll();
    setBwaLineForAccount(database(), current, bwaOne_->text().toInt());
    reopenOn(current);
}

// The dialogs store the account on their own connection: the grid's edits go
// first, and the grid is read again on the same account afterwards.
void TKontoansicht::editAddress()
{
    const qint64 current = currentAccount();
    if (current <= 0)
        return;
    model_->submitAll();
    // When readAccountContact finds no contact for the account, no dialog opens.
    std::optional<AccountContact> contact = readAccountContact(database(), current);
    if (!contact)
        return;
    // TAdress_form receives true here, whereas the wizard passes false for its not-yet-stored
    // contact.
    TAdress_form form(ctx_.yearDir, *contact, true, *ctx_.ui, this);
    form.exec();
    reopenOn(current);
}

void TKontoansicht::editBank()
{
    // Same order as editAddress: submit, read the contact, run the dialog, then reread on the same
    // account.
    const qint64 current = currentAccount();
    if (current <= 0)
        return;
    model_->submitAll();
    std::optional<AccountContact> contact = readAccountContact(database(), current);
    if (!contact)
        return;
    TBank_form form(ctx_.yearDir, *contact, *ctx_.ui, this);
    form.exec();
    reopenOn(current);
}

} // namespace kx::gui
