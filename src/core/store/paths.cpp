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

} // namespace kx
