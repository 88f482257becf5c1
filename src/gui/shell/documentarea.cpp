#include "documentarea.h"

#include "common/windowplacing.h"

#include <QMdiSubWindow>
#include <QTimer>
#include <QPaintEvent>
#include <QPainter>

namespace kx::gui {

DocumentArea::DocumentArea(QWidget* parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("DocumentArea"));
    setBackground(QColor(0x6d, 0x7f, 0x92));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QMdiSubWindow* DocumentArea::addDocumentWindow(QWidget* window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    const bool sized = window->testAttribute(Qt::WA_Resized);
    const QSize wanted = window->size();
    QMdiSubWindow* sub = addSubWindow(window);
    // A window that closes itself takes its frame along: no empty frame stays
    // in the document area.
    connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
    sub->show();
    // A window with a stored placement places itself; any other is fitted
    // once the area has its place (the first window also brings the area
    // itself into view): its own size or size hint, cut to the area but
    // never below what its layout needs.
    if (!hasPlacement(window))
        QTimer::singleShot(0, sub, [sub, window, sized, wanted] {
            if (sized)
                sub->resize(wanted + (sub->size() - window->size()));
            fitWindowIntoRoom(window);
        });
    return sub;
}

void DocumentArea::setBackgroundOff(bool off)
{
    backgroundOff_ = off;
    viewport()->update();
}

namespace {
QList<QMdiSubWindow*> visibleWindows(const QMdiArea& area)
{
    QList<QMdiSubWindow*> out;
    for (QMdiSubWindow* w : area.subWindowList())
        if (w->isVisible())
            out.append(w);
    return out;
}
} // namespace

void DocumentArea::tileOneAboveAnother()
{
    const QList<QMdiSubWindow*> windows = visibleWindows(*this);
    const QRect r = viewport()->rect();
    for (int i = 0; i < windows.size(); ++i) {
        windows.at(i)->showNormal();
        const int top = r.height() * i / int(windows.size());
        const int bottom = r.height() * (i + 1) / int(windows.size());
        windows.at(i)->setGeometry(0, top, r.width(), bottom - top);
    }
}

void DocumentArea::tileSideBySide()
{
    const QList<QMdiSubWindow*> windows = visibleWindows(*this);
    const QRect r = viewport()->rect();
    for (int i = 0; i < windows.size(); ++i) {
        windows.at(i)->showNormal();
        const int left = r.width() * i / int(windows.size());
        const int right = r.width() * (i + 1) / int(windows.size());
        windows.at(i)->setGeometry(left, 0, right - left, r.height());
    }
}

void DocumentArea::minimiseAll()
{
    for (QMdiSubWindow* w : subWindowList())
        w->showMinimized();
}

void DocumentArea::paintEvent(QPaintEvent* e)
{
    QMdiArea::paintEvent(e);
    if (backgroundOff_ || !isEmpty())
        return;
    QPainter p(viewport());
    const QRect r = viewport()->rect();
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0xe9, 0xef, 0xf5));
    g.setColorAt(0.55, QColor(0xc9, 0xd6, 0xe3));
    g.setColorAt(1, QColor(0x9d, 0xb2, 0xc8));
    p.fillRect(r, g);

    // The logo: the program's name centred in the free area.
    p.setRenderHint(QPainter::Antialiasing);
    QFont big = font();
    big.setBold(true);
    big.setPixelSize(qBound(24, r.width() / 14, 72));
    QFont small = font();
    small.setPixelSize(qBound(12, r.width() / 50, 22));
    const int gap = QFontMetrics(big).height() / 2;
    p.setFont(big);
    p.setPen(QColor(0x2c, 0x4a, 0x6b, 150));
    p.drawText(r.adjusted(0, 0, 0, -gap), Qt::AlignCenter, QStringLiteral("ZEM-Kontorix"));
    p.setFont(small);
    p.setPen(QColor(0x2c, 0x4a, 0x6b, 130));
    p.drawText(r.adjusted(0, QFontMetrics(big).height() + gap / 2, 0, 0), Qt::AlignCenter,
               QStringLiteral("Finanzbuchhaltung 2009"));
}

} // namespace kx::gui
