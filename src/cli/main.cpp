#include "cliapp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    // Reports are painted (PDF, page images), which needs a graphical
    // application; the command line never shows a window, so it needs no
    // display. Evaluations printed with --pdf (also --pdf=FILE) paint too;
    // every other command keeps the plain application. elster paints its
    // preview and receipt.
    // A chart drawn with --png needs the widget application, since Qt Charts
    // paints with graphics widgets.
    bool paints = false;
    bool png = false;
    bool chart = false;
    for (int i = 1; i < argc; ++i) {
        paints = paints || std::strcmp(argv[i], "report") == 0 || std::strncmp(argv[i], "--pdf", 5) == 0
                 || std::strcmp(argv[i], "elster") == 0;
        png = png || std::strncmp(argv[i], "--png", 5) == 0;
        chart = chart || std::strcmp(argv[i], "chart") == 0;
    }
    std::unique_ptr<QCoreApplication> app;
    if (paints || png) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (chart && png)
            app = std::make_unique<QApplication>(argc, argv);
        else
            app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    return kx::cli::run(app->arguments());
}
