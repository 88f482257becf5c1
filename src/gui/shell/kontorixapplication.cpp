/*
 * Every event goes through notify, so an AmountOverflow thrown while one is handled is reported
 * instead of leaving the event loop.
 */
#include "kontorixapplication.h"

#include "common/amount.h"
#include "common/userquestions.h"

#include <QMessageBox>

namespace kx::gui {

KontorixApplication::KontorixApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KontorixApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AmountOverflow& overflow) {
        reportOverflow(overflow.message());
        // Returning true marks the event as handled; the failed action just ends.
        return true;
    }
}

void KontorixApplication::reportOverflow(const QString& message)
{
    if (ui_)
        ui_->error(message);
    else
        QMessageBox::critical(activeWindow(), QStringLiteral("Fehler"), message);
}

} // namespace kx::gui
