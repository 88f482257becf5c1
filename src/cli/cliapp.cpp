#include "cliapp.h"

#include <QTextStream>

namespace kx::cli {

int run(const QStringList& arguments)
{
    QTextStream err(stderr);
    if (arguments.size() < 2) {
        err << "Aufruf: kontorix-cli [--data DIR] [--format text|json] [--answer TEXT=BUTTON]... BEFEHL ...\n";
        return Usage;
    }
    err << "Unbekannter Befehl: " << arguments.at(1) << "\n";
    return Usage;
}

} // namespace kx::cli
