/*
 * An event filter that turns Return or Enter in line edits and combo boxes into a Tab key press,
 * so focus moves along the tab chain.
 */
#include "enterasnext.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace kx::gui {

void EnterAsNext::install(QWidget* root)
{
    // Parented to root, the filter lives as long as root; only fields that exist at this call are
    // covered.
    auto* filter = new EnterAsNext(root);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(filter);
    }
}

bool EnterAsNext::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto* combo = qobject_cast<QComboBox*>(watched);
    // With the popup open, Enter must still pick the item, so it passes through.
    if (combo && combo->view()->isVisible())
        return false;
    // Tab is what the focus chain already understands.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(watched, &tab);
    // True consumes the Enter, so neither the field nor its dialog sees it.
    return true;
}

} // namespace kx::gui
