#pragma once
#include "accounts/classification.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace kx::gui {

// Fills a tree control with the outline form of the classification: every
// item carries its node index (Qt::UserRole); the first level is opened.
void fillOutline(QTreeWidget* view, const ClassificationTree& tree);
// The node index of an item, -1 for none.
int outlineNode(const QTreeWidgetItem* item);

} // namespace kx::gui
