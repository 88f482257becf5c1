#pragma once
#include <QIcon>
#include <QString>

namespace kx::gui {

// The image of an action: a coloured tile with a short sign drawn from its
// caption, so that tool bar and navigation buttons are told apart at a glance.
QIcon actionIcon(const QString& actionName, const QString& caption);

} // namespace kx::gui
