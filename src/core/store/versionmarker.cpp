/*
 * Keeps a directory's structure version in its marker file. Reading looks through the "name=value"
 * lines for the first DBV line; writing replaces the whole file with that one line.
 */
#include "versionmarker.h"
#include "common/numbers.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kx {

std::optional<double> readStructureVersion(const QString& dir)
{
    QFile f(QDir(dir).filePath(kVersionMarkerFile));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        // eq > 0 skips lines that have nothing before "=". The name is trimmed and compared
        // case-insensitively.
        if (eq > 0 && line.left(eq).trimmed().compare(QLatin1String("DBV"), Qt::CaseInsensitive) == 0)
            return readNumber(line.mid(eq + 1));
    }
    return std::nullopt;
}

bool writeStructureVersion(const QString& dir, double version)
{
    QSaveFile f(QDir(dir).filePath(kVersionMarkerFile));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    f.write(QStringLiteral("DBV=%1\n").arg(version, 0, 'f', 2).toLatin1());
    // QSaveFile replaces the old marker only when commit succeeds, so a failed write leaves the
    // previous file as it was.
    return f.commit();
}

} // namespace kx
