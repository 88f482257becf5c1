#pragma once
#include <QObject>

namespace kx::gui {

// Turns a mouse-wheel turn over a list or grid into one cursor key per step,
// so that lists move their current row by one per step as the keyboard does.
class WheelToCursorKeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kx::gui
