#include "datastore/paths.h"
#include "shell/hauptfenster.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    kx::gui::THauptfenster w;
    w.showMaximized();
    return app.exec();
}
