#pragma once
#include <QMainWindow>

class QMdiArea;

namespace kx::gui {

// THauptfenster: the frame in which the user works.
class THauptfenster : public QMainWindow {
    Q_OBJECT
public:
    explicit THauptfenster(QWidget* parent = nullptr);

    QMdiArea* documentArea() const { return mdi_; }

private:
    QMdiArea* mdi_;
};

} // namespace kx::gui
