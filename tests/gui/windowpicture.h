#pragma once
#include <QDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace kx::test {

// Saves a window as a picture into $KONTORIX_SCREENSHOT_DIR (docs/screenshots;
// the working directory when unset) after checking that it fits a 1280×800
// screen and that no named child is cut off.
inline void saveWindowPicture(QWidget& w, const QString& fileName, int settleMs = 50)
{
    const QString dir = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR", QDir::currentPath());
    w.show();
    QTest::qWait(settleMs);
    EXPECT_LE(w.width(), 1280);
    EXPECT_LE(w.height(), 800);
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (!c->isVisible() || c->objectName().isEmpty() || c->objectName().startsWith("qt_"))
            continue;
        const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(w.rect().contains(r)) << c->objectName().toStdString() << " is cut off";
    }
    EXPECT_TRUE(w.grab().toImage().save(QDir(dir).filePath(fileName)));
}

} // namespace kx::test
