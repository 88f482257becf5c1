#include "shell/documentarea.h"

#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace kx::gui {
namespace {

// A document window that asks for more room than a 1280x800 screen leaves
// beside the account manager.
class WideWindow : public QWidget {
public:
    WideWindow(QSize hint, QSize minimum) : hint_(hint) { setMinimumSize(minimum); }
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};

TEST(DocumentArea, AWindowWiderThanTheAreaIsReachedWithTheScrollBar)
{
    DocumentArea area;
    area.resize(800, 600);
    area.show();
    QMdiSubWindow* broad = area.addSubWindow(new WideWindow({1200, 300}, {1000, 250}));
    broad->show();
    QTest::qWait(20);
    EXPECT_GE(broad->widget()->width(), 1000);
    EXPECT_TRUE(area.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area.verticalScrollBar()->isVisible());
}

// An evaluation window asks for more room than its hint: it gets it up to
// the area's size; a window that asked for nothing keeps its hint.
TEST(DocumentArea, AWindowThatSetItsSizeGetsItAsFarAsTheAreaHasRoom)
{
    DocumentArea area;
    area.resize(900, 600);
    area.show();
    auto* large = new WideWindow({400, 300}, {200, 150});
    large->resize(1180, 500);
    QMdiSubWindow* sub = area.addDocumentWindow(large);
    QTest::qWait(20);
    EXPECT_EQ(sub->width(), area.viewport()->width());
    EXPECT_GE(large->height(), 500);
    EXPECT_TRUE(large->testAttribute(Qt::WA_DeleteOnClose));

    QMdiSubWindow* plain = area.addDocumentWindow(new WideWindow({400, 300}, {200, 150}));
    QTest::qWait(20);
    EXPECT_EQ(plain->widget()->size(), QSize(400, 300));

    large->close();
    QTest::qWait(20);
    EXPECT_EQ(area.subWindowList().size(), 1) << "the closed window's frame went with it";
}

} // namespace
} // namespace kx::gui
