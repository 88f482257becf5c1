/*
 * Fills a QTreeWidget from a ClassificationTree, starting at the root and adding children
 * recursively in their stored order. Each item keeps its node index under Qt::UserRole, and
 * outlineNode() reads that index back.
 */
#include "outlinetree.h"

#include <QTreeWidget>

namespace kx::gui {

namespace {

void addChildren(QTreeWidgetItem* parent, const ClassificationTree& tree, int node)
{
    for (int child : tree.node(node).children) {
        auto* item = new QTreeWidgetItem(parent, QStringList{tree.node(child).text});
        item->setData(0, Qt::UserRole, child);
        addChildren(item, tree, child);
    }
}

} // namespace

void fillOutline(QTreeWidget* view, const ClassificationTree& tree)
{
    view->clear();
    // An empty tree leaves the view cleared, with no root item.
    if (tree.nodes().isEmpty())
        return;
    auto* root = new QTreeWidgetItem(view, QStringList{tree.node(ClassificationTree::root()).text});
    root->setData(0, Qt::UserRole, ClassificationTree::root());
    addChildren(root, tree, ClassificationTree::root());
    // Only the root item is expanded, and only when the tree asks for it.
    if (tree.expandsFirstLevel())
        root->setExpanded(true);
}

int outlineNode(const QTreeWidgetItem* item)
{
    // -1 stands for no item, the same value showNode() treats as no node.
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

} // namespace kx::gui
