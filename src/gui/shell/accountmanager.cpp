/*
 * Builds the account manager panel: a bold title over a vertical splitter that holds the
 * classification tree part above the account list part. Each part has a heading strip and a column
 * of buttons bound to main-window actions found by name. Selecting a tree node becomes an SQL
 * filter on the list model. Typing in the search field or choosing an order first updates the
 * search state, then the model's order, then the check marks of the two order actions, and last
 * selects and scrolls to the nearest row. setTree keeps its own copy of the tree and rebuilds the
 * widget items from it; setDatabase hands the year's database to the model.
 */
#include "accountmanager.h"

#include "accountlistmodel.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kx::gui {

namespace {
// Item data role under which each tree item stores its node index in classification_;
// treeSelectionChanged reads it back. The offset from Qt::UserRole keeps it apart from Qt's own
// roles.
constexpr int kNodeRole = Qt::UserRole + 1;

// The coloured caption strip shown above each part. setAutoFillBackground is what makes a QLabel
// paint its palette's Window colour, so without it the strip would have no background.
QLabel* partHeading(const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setContentsMargins(6, 3, 6, 3);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(0xd5, 0xdf, 0xea));
    l->setPalette(p);
    return l;
}

// A flat button that mirrors the action through setDefaultAction, so its text, icon, enabled state
// and checked state follow the action. It is named "SP_" plus the action's objectName. The
// expanding horizontal policy stretches it across the part. The action is dereferenced, so it must
// not be null.
QToolButton* actionButton(QAction* a, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("SP_") + a->objectName());
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}
} // namespace

// findAction must return non-null actions for both order names, because they are made checkable
// right away. The check marks set by showOrderButtons only show on checkable actions.
AccountManager::AccountManager(const std::function<QAction*(const QString&)>& findAction, QWidget* parent)
    : QWidget(parent), tree_(new QTreeWidget), list_(new QTableView), searchField_(new QLineEdit),
      model_(new AccountListModel(this)), orderByNumber_(findAction(QStringLiteral("Action_HTree_Order_Num"))),
      orderByName_(findAction(QStringLiteral("Action_HTree_Order_Bez")))
{
    setObjectName(QStringLiteral("AP_Kontenmanager"));
    setMinimumWidth(240);
    orderByNumber_->setCheckable(true);
    orderByName_->setCheckable(true);

    auto* title = new QLabel(QStringLiteral("Kontenmanager"), this);
    title->setObjectName(QStringLiteral("LB_Kontenmanager"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() + 1);
    title->setFont(tf);
    title->setContentsMargins(6, 4, 6, 4);

    // The parts are built only now because they use tree_, list_, searchField_, model_ and the
    // order actions, which the initialiser list has just created.
    treePart_ = makeTreePart(findAction);
    listPart_ = makeListPart();
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("SplitterKontenmanager"));
    split->setChildrenCollapsible(false);
    split->addWidget(treePart_);
    split->addWidget(listPart_);
    // The list is what is looked at most: two thirds of the height.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    // Starting pixel heights in the same 1:2 ratio as the stretch factors. Any later extra height
    // is then shared in that ratio.
    split->setSizes({200, 400});

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(title);
    box->addWidget(split, 1);
    // Shows the check marks for the order held by the initial search_ state, before the user has
    // chosen one.
    showOrderButtons();
}

QWidget* AccountManager::makeTreePart(const std::function<QAction*(const QString&)>& findAction)
{
    auto* part = new QWidget;
    part->setObjectName(QStringLiteral("AdvPanelGroup1"));
    tree_->setObjectName(QStringLiteral("TV_Kontenaufbau"));
    tree_->setHeaderHidden(true);
    tree_->setStatusTip(QStringLiteral("Kontenaufbau"));
    // The tree selection is the only thing that sets the list's filter.
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, &AccountManager::treeSelectionChanged);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(actionButton(findAction(QStringLiteral("Action_HTree_Expand")), part));
    buttons->addWidget(actionButton(findAction(QStringLiteral("Action_HTree_Close")), part));
    auto* box = new QVBoxLayout(part);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    box->addWidget(partHeading(QStringLiteral("Kontenaufbau"), part));
    box->addLayout(buttons);
    box->addWidget(tree_, 1);
    return part;
}

QWidget* AccountManager::makeListPart()
{
    auto* part = new QWidget;
    part->setObjectName(QStringLiteral("AdvPanelGroup2"));
    searchField_->setObjectName(QStringLiteral("ED_Suche"));
    searchField_->setPlaceholderText(QStringLiteral("Suche"));
    searchField_->setToolTip(QStringLiteral("Suche"));
    searchField_->setStatusTip(QStringLiteral("Suche"));
    searchField_->setClearButtonEnabled(true);
    // Every change of the search text runs through searchTextChanged, including text set by
    // followAccount.
    connect(searchField_, &QLineEdit::textChanged, this, &AccountManager::searchTextChanged);

    list_->setObjectName(QStringLiteral("TBL_Konto"));
    list_->setStatusTip(QStringLiteral("Kontenliste"));
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With DragOnly, rows can be dragged out but the list takes no drops. What a drag carries
    // comes from the model's flags and mimeData.
    list_->setDragEnabled(true);
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    list_->verticalHeader()->hide();
    // Rows are the font height plus 6 pixels; for example, a 14-pixel font gives 20-pixel rows.
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->setWordWrap(false);
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->setAlternatingRowColors(true);
    // Clicking a column title orders by that column.
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        (section == 0 ? orderByNumber_ : orderByName_)->trigger();
    });

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(actionButton(orderByNumber_, part));
    buttons->addWidget(actionButton(orderByName_, part));
    auto* box = new QVBoxLayout(part);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    box->addWidget(partHeading(QStringLiteral("Kontenliste"), part));
    box->addWidget(searchField_);
    box->addLayout(buttons);
    box->addWidget(list_, 1);
    return part;
}

// Stores a copy of the tree and rebuilds all widget items. With no nodes, the widget stays empty,
// because addNodes would otherwise look up the root in an empty tree. The list filter is not
// touched here; it only changes when the selection changes.
void AccountManager::setTree(const ClassificationTree& tree)
{
    classification_ = tree;
    tree_->clear();
    if (!classification_.nodes().isEmpty())
        addNodes(nullptr, ClassificationTree::root());
}

// Depth-first: each call adds one item, under parent or at top level when parent is null, and then
// recurses into the node's children in their stored order. Recursion depth equals the depth of the
// tree.
void AccountManager::addNodes(QTreeWidgetItem* parent, int node)
{
    const ClassificationTree::Node& n = classification_.node(node);
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, n.text);
    item->setToolTip(0, n.text);
    item->setData(0, kNodeRole, node);
    for (int child : n.children)
        addNodes(item, child);
}

void AccountManager::setDatabase(Database* db)
{
    model_->setDatabase(db);
    // The number column is fitted after the model has read the new database, so it matches the
    // widest account number of that year.
    list_->resizeColumnToContents(0);
}

// An empty selection, or a tree without nodes, clears the filter with an empty fragment so that
// every account shows. Otherwise the first selected item's stored node index picks the filter.
void AccountManager::treeSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    if (selected.isEmpty() || classification_.nodes().isEmpty()) {
        model_->setFilter({});
        return;
    }
    model_->setFilter(classification_.accountFilter(selected.first()->data(0, kNodeRole).toInt()));
}

void AccountManager::expandTree()
{
    tree_->expandAll();
}

void AccountManager::collapseTree()
{
    tree_->collapseAll();
}

// Order matters here. search_ is updated first because showOrderButtons reads it. The model is
// reordered before positionAtSearchText, so nearestRow searches in the new order.
void AccountManager::chooseOrder(AccountListOrder order)
{
    search_ = afterOrderChosen(order);
    model_->setOrder(order);
    showOrderButtons();
    positionAtSearchText();
}

// The new search state carries the order, which may change with the text. The model and the
// buttons therefore take the order from it before the list is positioned.
void AccountManager::searchTextChanged(const QString& text)
{
    search_ = afterSearchTextChanged(search_, text);
    model_->setOrder(search_.order);
    showOrderButtons();
    positionAtSearchText();
}

// Only the search field is changed here; ordering and positioning follow from its textChanged
// signal.
void AccountManager::followAccount(const QString& typed)
{
    searchField_->setText(typed);
}

// nearestRow returns -1 only for an empty list, and then the selection and scroll position stay as
// they were. Otherwise the row is selected and scrolled to the top of the view.
void AccountManager::positionAtSearchText()
{
    const int row = model_->nearestRow(searchField_->text());
    if (row < 0)
        return;
    list_->selectRow(row);
    list_->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
}

// The two actions are set from search_ and not from their own toggling, so the marks always
// reflect the order the model was given.
void AccountManager::showOrderButtons()
{
    orderByNumber_->setChecked(search_.order == AccountListOrder::ByNumber);
    orderByName_->setChecked(search_.order == AccountListOrder::ByName);
}

// Hiding one part lets the splitter give its space to the other part.
void AccountManager::setTreeVisible(bool on)
{
    treePart_->setVisible(on);
}

void AccountManager::setListVisible(bool on)
{
    listPart_->setVisible(on);
}

} // namespace kx::gui
