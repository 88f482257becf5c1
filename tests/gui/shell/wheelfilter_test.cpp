/*
 * Checks that WheelToCursorKeys, installed on the whole application, turns wheel notches over a
 * table's viewport into current-row moves. The view starts on row 5. Each 120-unit notch moves one
 * row: a negative delta goes down and a positive delta goes up, so 5 becomes 6, then 8, then 7.
 */
#include "shell/wheelfilter.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace kx::gui {
namespace {

// One wheel step over a list moves its current row by one, like a cursor key.
TEST(WheelToCursorKeys, MovesTheCurrentRowOnePerStep)
{
    QStandardItemModel model(20, 2);
    QTableView view;
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    view.setCurrentIndex(model.index(5, 0));
    WheelToCursorKeys filter;
    // Installed on qApp, not on the view, so it sees the wheel events sent to the viewport; it is
    // removed at the end, before the stack object is destroyed.
    qApp->installEventFilter(&filter);

    const auto turn = [&view](int delta) {
        const QPointF at(10, 10);
        QWheelEvent e(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &e);
    };
    turn(-120);
    EXPECT_EQ(view.currentIndex().row(), 6);
    turn(-120);
    turn(-120);
    EXPECT_EQ(view.currentIndex().row(), 8);
    turn(120);
    EXPECT_EQ(view.currentIndex().row(), 7);
    qApp->removeEventFilter(&filter);
}

} // namespace
} // namespace kx::gui
