#include "windowplacing.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace kx::gui {

namespace {

const char* const kKeeperName = "kx_windowPlacement";
const char* const kScrollName = "kx_windowScroll";

// The size of the room a frame is placed in: the document area's visible
// part, or the screen's free area for a window of its own.
QSize roomOf(QWidget* frame)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
        return sub->mdiArea()->viewport()->size();
    if (frame->isWindow()) {
        QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry().size() : frame->size();
    }
    return frame->parentWidget() ? frame->parentWidget()->size() : frame->size();
}

QPoint roomOrigin(QWidget* frame)
{
    if (frame->isWindow()) {
        QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry().topLeft() : QPoint();
    }
    return {};
}

// What a frame needs at least: its window's layout minimum (a minimum set by
// hand on the window does not lower it, so captions are never cut) plus the
// frame's border and title bar.
QSize neededSize(QWidget* frame, QWidget* window)
{
    const QSize own = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (frame == window)
        return own;
    return own + (frame->size() - window->size());
}

// Moves the window's content into a scroll area when its layout needs more
// room than the area has: the window then fits and the user scrolls to the
// part out of view, where before its right edge with the closing button lay
// beyond the area, out of reach even maximised.
void scrollWhenLargerThan(QWidget* frame, QWidget* window, const QSize& room)
{
    const QSize needed = neededSize(frame, window);
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return;
    QLayout* content = window->layout();
    if (!content || window->findChild<QScrollArea*>(QLatin1String(kScrollName), Qt::FindDirectChildrenOnly))
        return;
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("kx_scrolledContent"));
    inner->setLayout(content); // takes the layout and its widgets from the window
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QLatin1String(kScrollName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    scroll->show();
    // The window's own minimum (a designed smallest size) no longer counts:
    // the scroll area holds what does not fit.
    window->setMinimumSize(0, 0);
}

void applyGeometry(QWidget* frame, QWidget* window, QRect wanted)
{
    if (qobject_cast<QMdiSubWindow*>(frame))
        scrollWhenLargerThan(frame, window, roomOf(frame));
    // A window of its own without a stored position starts where the system
    // put it (a dialog centred over its parent).
    if (frame->isWindow() && wanted.topLeft().isNull())
        wanted.moveTopLeft(frame->pos());
    const QPoint origin = roomOrigin(frame);
    const QRect fitted = fittedGeometry(wanted.translated(-origin), neededSize(frame, window), roomOf(frame));
    if (frame->isWindow()) {
        frame->resize(fitted.size());
        frame->move(fitted.topLeft() + origin);
    } else {
        frame->setGeometry(fitted);
    }
}

// Keeps the placement until the window is first shown. A window standing on
// its own takes its stored size and position at once (whoever shows it may
// still resize it) and opens maximised when shown; a document window is
// placed once the document area has laid its frame out.
class PlacementKeeper : public QObject {
public:
    PlacementKeeper(QWidget* window, const WindowPlacement& placement) : QObject(window), window_(window)
    {
        setObjectName(QLatin1String(kKeeperName));
        window->installEventFilter(this);
        setPlacement(placement);
    }

    void setPlacement(const WindowPlacement& placement)
    {
        placement_ = placement;
        if (!window_->isWindow())
            return;
        window_->resize(QSize(placement.width, placement.height).expandedTo(window_->minimumSizeHint()));
        if (placement.left != 0 || placement.top != 0)
            window_->move(placement.left, placement.top);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            if (!window_->isWindow())
                QTimer::singleShot(0, this, [this] { placeInArea(); });
            else if (placement_.maximised)
                window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
        }
        return false;
    }

private:
    void placeInArea()
    {
        QWidget* frame = placementFrame(window_);
        if (placement_.maximised) {
            scrollWhenLargerThan(frame, window_, roomOf(frame));
            frame->showMaximized();
        } else {
            applyGeometry(frame, window_, QRect(placement_.left, placement_.top, placement_.width, placement_.height));
        }
    }

    QWidget* window_;
    WindowPlacement placement_;
    bool shown_ = false;
};

} // namespace

QRect fittedGeometry(const QRect& wanted, const QSize& minimum, const QSize& room)
{
    const int width = std::max(std::min(wanted.width(), room.width()), minimum.width());
    const int height = std::max(std::min(wanted.height(), room.height()), minimum.height());
    const int left = std::clamp(wanted.left(), 0, std::max(0, room.width() - width));
    const int top = std::clamp(wanted.top(), 0, std::max(0, room.height() - height));
    return {left, top, width, height};
}

QWidget* placementFrame(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

void placeWindow(QWidget* window, const WindowPlacement& placement)
{
    // Only the keeper carries that name among the window's own children.
    if (QObject* keeper = window->findChild<QObject*>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly)) {
        static_cast<PlacementKeeper*>(keeper)->setPlacement(placement);
        return;
    }
    new PlacementKeeper(window, placement);
}

bool hasPlacement(const QWidget* window)
{
    return window->findChild<QObject*>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly) != nullptr;
}

void fitWindowIntoRoom(QWidget* window)
{
    QWidget* frame = placementFrame(window);
    if (frame->isMaximized() || frame->isMinimized())
        return;
    applyGeometry(frame, window, frame->isWindow() ? QRect(frame->pos(), frame->size()) : frame->geometry());
}

WindowPlacement currentPlacement(QWidget* window, const QString& sort)
{
    QWidget* frame = placementFrame(window);
    WindowPlacement p;
    p.maximised = frame->isMaximized();
    p.minimised = frame->isMinimized();
    const QRect g = frame->isWindow() ? QRect(frame->pos(), frame->size()) : frame->geometry();
    p.left = g.left();
    p.top = g.top();
    p.width = g.width();
    p.height = g.height();
    p.sort = sort;
    return p;
}

} // namespace kx::gui
