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

} // namespace
} // namespace kx::gui
