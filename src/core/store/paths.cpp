/*
 * Path rules of the data layer: where the data root and the share directory are, one canonical
 * spelling of a path, and the conversion between stored paths (relative to the program directory
 * when inside it) and absolute ones.
 */
#include "paths.h"

#include <QCoreApplication>
#include "database.h"
#include "fileops.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kx {

QString resolveDataRoot(const QString& explicitRoot)
{
    QString root = explicitRoot;
    if (root.isEmpty())
        root = qEnvironmentVariable("KONTORIX_HOME");
    if (root.isEmpty())
        root = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("kontorix"));
    // The result is absolute and clean whichever source gave it; a relative value is resolved
    // against the working directory.
    return QDir::cleanPath(QDir(root).absolutePath());
}

bool isDataRoot(const QString& dir)
{
    return hasDatabase(dir) || !listFiles(dir, QStringLiteral("MANDANT.DB")).isEmpty();
}

bool isReadOnlyDirectory(const QString& dir)
{
    const QFileInfo info(dir);
    return info.isDir() && !info.isWritable();
}

QString resolveShareDir()
{
    const QString env = qEnvironmentVariable("KONTORIX_SHARE");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kontorix"));
}

QString canonicalPath(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(QDir::fromNativeSeparators(path)).absolutePath());
    QString existing = absolute;
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        // No part of the path exists, not even below the root, so the absolute spelling is all
        // there is.
        if (slash <= 0)
            return absolute;
        missing.prepend(existing.mid(slash + 1));
        existing = existing.left(slash);
    }
    // With /d/link a link to /srv/k and /d/link/new/x missing, this gives /srv/k, and the loop
    // below makes /srv/k/new/x.
    QString out = QFileInfo(existing).canonicalFilePath();
    if (out.isEmpty())
        return absolute;
    for (const QString& part : missing)
        out += QLatin1Char('/') + part;
    return QDir::cleanPath(out);
}

bool isInside(const QString& path, const QString& dir)
{
    const QString p = canonicalPath(path);
    const QString d = canonicalPath(dir);
    // The added slash keeps /a/bc from counting as inside /a/b; the root already ends with one.
    return p == d || p.startsWith(d.endsWith(QLatin1Char('/')) ? d : d + QLatin1Char('/'));
}

QString storedPathUnder(const QString& path, const QString& programDir)
{
    if (path.trimmed().isEmpty())
        return path;
    if (QDir::isRelativePath(QDir::fromNativeSeparators(path)))
        return QDir::cleanPath(QDir::fromNativeSeparators(path));
    if (!isInside(path, programDir))
        return QDir::cleanPath(path);
    return QDir(canonicalPath(programDir)).relativeFilePath(canonicalPath(path));
}

QString storedPathToAbsolute(const QString& stored, const QString& programDir)
{
    const QString s = QDir::fromNativeSeparators(stored.trimmed());
    if (s.isEmpty())
        return s;
    // Old files were written with absolute, possibly drive-letter, paths.
    if (!QDir::isRelativePath(s) || (s.size() > 1 && s.at(1) == QLatin1Char(':')))
        return QDir::cleanPath(s);
    return QDir::cleanPath(QDir(programDir).filePath(s));
}

} // namespace kx
