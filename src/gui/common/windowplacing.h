#pragma once
#include "shell/windowplacement.h"

#include <QRect>

class QWidget;

namespace kx::gui {

// The rectangle a window frame takes in a room of the given size: the wanted
// size cut to the room but never below the minimum its layout needs, and the
// wanted position moved back so the whole frame lies inside the room (at the
// room's top left when even the minimum does not fit).
QRect fittedGeometry(const QRect& wanted, const QSize& minimum, const QSize& room);

// The widget that carries a window's placement: its frame in the document
// area, or the window itself when it stands on its own.
QWidget* placementFrame(QWidget* window);

// Places a window by its stored placement. A document window is placed when
// it is first shown in the document area: maximised, or at the stored
// geometry fitted into the area's visible part and never smaller than its
// layout needs, so no button or caption is cut off. A window standing on its
// own takes the stored size (at least its layout's minimum) and position at
// once and opens maximised when the placement says so.
void placeWindow(QWidget* window, const WindowPlacement& placement);

// Whether placeWindow was called for the window.
bool hasPlacement(const QWidget* window);

// Fits a shown window that is not maximised into its room again.
void fitWindowIntoRoom(QWidget* window);

// How the window stands now, for writing its placement on close; the order
// is the caller's.
WindowPlacement currentPlacement(QWidget* window, const QString& sort = {});

} // namespace kx::gui
