#pragma once
#include <QIcon>

namespace kx::gui {

// The program's own icon. installApplicationIcon() gives it to the
// application, so that the main window, its document windows and every
// dialog carry it, and names the desktop file the desktop knows it by.
QIcon applicationIcon();
void installApplicationIcon();

} // namespace kx::gui
