#include "hauptfenster.h"

#include <QMdiArea>

namespace kx::gui {

THauptfenster::THauptfenster(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this))
{
    setObjectName(QStringLiteral("THauptfenster"));
    setWindowTitle(QStringLiteral("ZEM-Kontorix 2009 V5.02 "));
    setCentralWidget(mdi_);
}

} // namespace kx::gui
