#include "fileops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <sys/stat.h>

namespace kx {

bool isDirectoryWritable(const QString& dir)
{
    if (!QFileInfo(dir).isDir())
        return false;
    // A unique name created exclusively: a name planted by someone else (a
    // link into their files) is never opened, and two processes testing the
    // same directory never remove each other's probe.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral("DIRTST-XXXXXX.TST")));
    if (!probe.open())
        return false;
    const bool written = probe.write("0", 1) == 1 && probe.flush();
    const QString name = probe.fileName();
    const bool exists = QFileInfo::exists(name);
    probe.close();
    const bool removed = probe.remove();
    return written && exists && removed;
}

namespace {

QString cannotWrite(const QString& path, const QString& why)
{
    return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
        .arg(QDir::toNativeSeparators(path), why);
}

} // namespace

QString outputFileProblem(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("Es ist keine Datei angegeben.");
    const QFileInfo target(path);
    if (target.isDir())
        return cannotWrite(path, QStringLiteral("Unter diesem Namen steht ein Verzeichnis."));
    const QString dir = target.absolutePath();
    if (!QFileInfo(dir).isDir())
        return cannotWrite(path, QStringLiteral("Das Verzeichnis \"%1\" gibt es nicht.").arg(QDir::toNativeSeparators(dir)));
    // The writers put the file beside its place and rename it over the old
    // one, which they refuse for a write-protected file.
    if (target.exists() && !target.isWritable())
        return cannotWrite(path, QStringLiteral("Die Datei ist schreibgeschützt."));
    if (!isDirectoryWritable(dir))
        return cannotWrite(path, QStringLiteral("Im Verzeichnis \"%1\" darf keine Datei angelegt werden.")
                                     .arg(QDir::toNativeSeparators(dir)));
    return {};
}

QString outputDirectoryProblem(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("Es ist kein Verzeichnis angegeben.");
    const auto cannotWriteDir = [&](const QString& why) {
        return QStringLiteral("In das Verzeichnis \"%1\" kann nicht geschrieben werden: %2")
            .arg(QDir::toNativeSeparators(path), why);
    };
    QFileInfo existing(QFileInfo(path).absoluteFilePath());
    if (existing.exists() && !existing.isDir())
        return cannotWriteDir(QStringLiteral("Unter diesem Namen steht eine Datei."));
    while (!existing.exists()) {
        const QString parent = existing.absolutePath();
        if (parent == existing.absoluteFilePath())
            break;
        existing = QFileInfo(parent);
    }
    if (!existing.isDir())
        return cannotWriteDir(QStringLiteral("\"%1\" ist kein Verzeichnis.").arg(QDir::toNativeSeparators(existing.absoluteFilePath())));
    if (!isDirectoryWritable(existing.absoluteFilePath()))
        return cannotWriteDir(QStringLiteral("Im Verzeichnis \"%1\" darf nichts angelegt werden.")
                                  .arg(QDir::toNativeSeparators(existing.absoluteFilePath())));
    return {};
}

void restrictNewFilesToOwnerAndGroup()
{
    // Whatever the user's mask allows the owner and the group stays; others
    // get nothing. SQLite, QSaveFile and mkpath all create through the mask.
    const mode_t current = ::umask(0);
    ::umask(current | S_IRWXO);
}

bool createDirectory(const QString& dir)
{
    QDir().mkpath(dir);
    return isDirectoryWritable(dir);
}

void createDirectoryQuietly(const QString& dir)
{
    QDir().mkpath(dir);
}

bool copyFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Written beside the target and renamed over it: another process that
    // opens the target meanwhile finds the old file or the whole new one.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(chunk) != chunk.size())
            return false;
    }
    return out.commit();
}

bool copyDirectory(const QString& source, const QString& target)
{
    bool ok = true;
    const QFileInfoList files = QDir(source).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : files)
        ok = copyFile(f.filePath(), QDir(target).filePath(f.fileName())) && ok;
    return ok;
}

void deleteFiles(const QString& dir, const QString& mask)
{
    QDir d(dir);
    d.setNameFilters({mask});
    d.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : d.entryInfoList()) {
        // A read-only file is made writable first, as the archive attribute did.
        QFile::setPermissions(f.filePath(), QFile::permissions(f.filePath()) | QFileDevice::WriteOwner);
        QFile::remove(f.filePath());
    }
}

bool deleteFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    return QFile::remove(path);
}

QStringList listFiles(const QString& dir, const QString& mask)
{
    QDir d(dir);
    d.setNameFilters({mask});
    d.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    d.setSorting(QDir::Name);
    QStringList out;
    for (const QFileInfo& f : d.entryInfoList())
        out.append(f.filePath());
    return out;
}

QString removeTrailingSeparator(const QString& path)
{
    if (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        return path.left(path.size() - 1);
    return path;
}

} // namespace kx
