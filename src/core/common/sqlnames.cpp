/*
 * Wraps a name in double quotes, doubling each quote inside it (a"b becomes "a""b").
 */
#include "sqlnames.h"

namespace kx {

QString quoteName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace kx
