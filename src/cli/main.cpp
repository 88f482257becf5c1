#include "cliapp.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    // Reports are painted (PDF, page images), which needs a graphical
    // application; the command line never shows a window, so it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return kx::cli::run(app.arguments());
}
