/*
 * A QLayout that places visible items left to right and wraps to a new row when the width runs
 * out. Both setGeometry and heightForWidth go through arrange, one placing items and the other
 * only measuring, so the height reported for a width is the height actually used. Hidden items
 * take no space in any of the size calculations.
 */
#include "flowlayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace kx::gui {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout()
{
    // takeAt returns null once the list is empty, ending the loop; deleting a layout item leaves
    // its widget alive.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::insertWidget(int index, QWidget* widget)
{
    // Makes the widget a child of the layout's widget, as addWidget would.
    addChildWidget(widget);
    auto* item = new QWidgetItem(widget);
    if (index < 0 || index > items_.size())
        items_.append(item);
    else
        items_.insert(index, item);
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int FlowLayout::count() const
{
    return int(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // QList::value gives nullptr out of range, which is how QLayout callers detect the end.
    return items_.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item: every other item goes to a row of its own.
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // All items in one row.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    // Example: widths 50, 60 and 70 with gap 6 give 180 + 12 = 192 before margins.
    width += std::max(0, shown - 1) * gap();
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::gap() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget* owner = parentWidget();
    return owner ? owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner) : 6;
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int space = std::max(gap(), 0);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Example: hint 300, area 200, minimum 250 gives 250; the item may overrun a narrow area
        // rather than shrink below its minimum.
        const int width = std::max(std::min(hint.width(), area.width()), item->minimumSize().width());
        // QRect::right() is x + width - 1, hence the + 1, and the first item of a row never wraps.
        // Example: area x 0, width 100, items 60 wide, gap 6: the second item would end at 126, so
        // it starts a new row.
        if (x > area.x() && x + width > area.right() + 1) {
            x = area.x();
            y += rowHeight + space;
            rowHeight = 0;
        }
        const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : hint.height();
        if (apply)
            item->setGeometry(QRect(x, y, width, height));
        x += width + space;
        rowHeight = std::max(rowHeight, height);
    }
    const QMargins m = contentsMargins();
    // y already includes the top margin. Example: rect y 0, margins 4, two rows of 20, gap 6: 4 +
    // 26 + 20 + 4 = 54.
    return y + rowHeight - rect.y() + m.bottom();
}

} // namespace kx::gui
