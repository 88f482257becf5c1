/*
 * Loads the program icon from the Qt resources and sets it application-wide, together with the
 * desktop file name.
 */
#include "applicationicon.h"

#include <QApplication>

namespace kx::gui {

QIcon applicationIcon()
{
    return QIcon(QStringLiteral(":/icons/de.zemsoftware.kontorix.png"));
}

void installApplicationIcon()
{
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("de.zemsoftware.kontorix"));
}

} // namespace kx::gui
