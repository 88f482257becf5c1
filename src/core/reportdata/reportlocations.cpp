/*
 * Resolves report files by name. A copy in the program directory wins, then the delivered
 * directory; otherwise the name is placed in the program directory. userProjectPath skips the
 * delivered copy.
 */
#include "reportlocations.h"

#include "store/paths.h"

#include <QDir>

namespace kx {

namespace {

// The file of that name in dir, whatever the case on disk.
QString fileIn(const QString& dir, const QString& file)
{
    const QDir d(dir);
    // The exact name is tried first. Otherwise the first regular file whose name matches
    // case-insensitively, in entryList order, is returned; the result is empty if nothing matches.
    if (d.exists(file))
        return d.filePath(file);
    for (const QString& name : d.entryList(QDir::Files))
        if (name.compare(file, Qt::CaseInsensitive) == 0)
            return d.filePath(name);
    return {};
}

} // namespace

QString deliveredReportDirectory() { return QDir(resolveShareDir()).filePath(QStringLiteral("reports")); }

QString reportProjectPath(const QString& programDirectory, const QString& file)
{
    if (QString own = fileIn(programDirectory, file); !own.isEmpty())
        return own;
    if (QString delivered = fileIn(deliveredReportDirectory(), file); !delivered.isEmpty())
        return delivered;
    return QDir(programDirectory).filePath(file);
}

QString userProjectPath(const QString& programDirectory, const QString& file)
{
    if (QString own = fileIn(programDirectory, file); !own.isEmpty())
        return own;
    return QDir(programDirectory).filePath(file);
}

} // namespace kx
