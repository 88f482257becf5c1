/*
 * Converts wheel events on an item view's viewport into a single Up or Down key press sent to the
 * view, and swallows them so the view does not scroll itself.
 */
#include "wheelfilter.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace kx::gui {

bool WheelToCursorKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto* viewport = qobject_cast<QWidget*>(watched);
    auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    // Only a watched object that is the viewport of its parent item view is handled; all other
    // events pass through unchanged.
    if (!view || view->viewport() != viewport)
        return false;
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    // Sends one key press per wheel event whatever the size of the delta; a positive delta gives
    // Up.
    const int key = delta > 0 ? Qt::Key_Up : Qt::Key_Down;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    return true;
}

} // namespace kx::gui
