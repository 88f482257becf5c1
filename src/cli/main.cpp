#include "cliapp.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return kx::cli::run(app.arguments());
}
