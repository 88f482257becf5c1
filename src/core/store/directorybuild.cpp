/*
 * Builds a new directory under a unique work name, makes it durable and renames it into place
 * without ever replacing anything, holding a record lock keyed by the work name throughout. The
 * constructor locks and creates the work directory, placeAs writes the marker, syncs and renames,
 * and finish drops the marker; a build destroyed unfinished deletes what it made.
 * removeUnfinishedBuilds takes the same lock before touching a directory, so the build of a
 * running process is skipped.
 */
#include "directorybuild.h"

#include "recordlocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

const QString kLockTable = QStringLiteral("NEU");
const QString kWorkPrefix = QStringLiteral(".neu-");

QString readMarker(const QString& dir)
{
    QFile f(QDir(dir).filePath(kUnfinishedMarker));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

bool writeMarker(const QString& dir, const QString& key)
{
    QFile f(QDir(dir).filePath(kUnfinishedMarker));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(key.toUtf8()) == key.toUtf8().size() && f.flush();
}

bool syncPath(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Every file and directory of the tree on disk, before the rename makes it
// visible: after a power cut the new place never holds a half-written file.
bool syncTree(const QString& dir)
{
    bool ok = true;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        ok = (f.isDir() && !f.isSymLink() ? syncTree(f.filePath()) : syncPath(f.filePath())) && ok;
    return syncPath(dir) && ok;
}

// rename(2) replaces an empty target directory; a place that is taken must
// stay taken, whoever took it.
int renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS mean the flag or the call is not supported; any other error is the real
    // result.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: the check and the rename are two steps.
    if (QFileInfo::exists(to))
        return EEXIST;
    return ::rename(a.constData(), b.constData()) == 0 ? 0 : errno;
}

} // namespace

DirectoryBuild::DirectoryBuild(const QString& parent, const QString& name, RecordLocks& locks)
    : locks_(locks), parent_(QDir::cleanPath(parent))
{
    // Each attempt draws a new key: name "firma" and the random value 0x1a2b give
    // ".neu-firma-00001a2b".
    for (int attempt = 0; attempt < 20 && !valid_; ++attempt) {
        key_ = kWorkPrefix + name + QLatin1Char('-')
               + QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
        workDir_ = QDir(parent_).filePath(key_);
        // The lock first: the start of another process never takes this build for a leftover.
        if (!locks_.tryLock(parent_, kLockTable, key_))
            continue;
        // One mkdir, never an existing directory; nobody else gets in.
        if (::mkdir(QFile::encodeName(workDir_).constData(), 0770) == 0) {
            valid_ = true;
            break;
        }
        const int e = errno;
        locks_.unlock(parent_, kLockTable, key_);
        // EEXIST means the name is in use, so another key is tried; any other mkdir error ends the
        // attempts at once.
        if (e != EEXIST) {
            error_ = QStringLiteral("Fehler: Ich konnte folgendes Verzeichnis nicht anlegen:")
                     + QDir::toNativeSeparators(workDir_);
            return;
        }
    }
    if (!valid_ && error_.isEmpty())
        error_ = QStringLiteral("Das Arbeitsverzeichnis in ") + QDir::toNativeSeparators(parent_)
                 + QStringLiteral(" kann nicht gesperrt werden.");
}

DirectoryBuild::~DirectoryBuild()
{
    if (!valid_)
        return;
    if (!finished_) {
        // After a successful placeAs the work directory no longer exists under its old name, so
        // the placed one is removed instead.
        const QString made = placedDir_.isEmpty() ? workDir_ : placedDir_;
        QDir(made).removeRecursively();
    }
    locks_.unlock(parent_, kLockTable, key_);
}

DirectoryBuild::Placed DirectoryBuild::placeAs(const QString& name)
{
    // A second call after a successful placement fails; a build is placed at most once.
    if (!valid_ || !placedDir_.isEmpty())
        return Placed::Failed;
    // The marker, holding the lock key, goes in before the rename, so the placed directory is
    // recognisable as unfinished from its first moment under the new name.
    if (!writeMarker(workDir_, key_)) {
        error_ = QStringLiteral("Die Datei ") + QDir::toNativeSeparators(QDir(workDir_).filePath(kUnfinishedMarker))
                 + QStringLiteral(" konnte nicht geschrieben werden.");
        return Placed::Failed;
    }
    if (!syncTree(workDir_)) {
        error_ = QStringLiteral("Das Verzeichnis ") + QDir::toNativeSeparators(workDir_)
                 + QStringLiteral(" kann nicht auf die Platte geschrieben werden.");
        return Placed::Failed;
    }
    const QString target = QDir(parent_).filePath(name);
    const int e = renameNoReplace(workDir_, target);
    // ENOTEMPTY comes from renaming onto an existing non-empty directory; both mean the place is
    // taken, and placedDir_ stays empty so another name can be tried.
    if (e == EEXIST || e == ENOTEMPTY)
        return Placed::Taken;
    if (e != 0) {
        error_ = QStringLiteral("Fehler: Ich konnte folgendes Verzeichnis nicht anlegen:") + QDir::toNativeSeparators(target)
                 + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(e)) + QLatin1Char(')');
        return Placed::Failed;
    }
    placedDir_ = target;
    syncPath(parent_);
    return Placed::Done;
}

bool DirectoryBuild::finish()
{
    if (!valid_ || placedDir_.isEmpty())
        return false;
    // Set before the removal: even if the marker stays, the destructor no longer deletes the
    // placed directory.
    finished_ = true;
    // Should the marker stay, the next start sees the list row and removes it.
    return QFile::remove(QDir(placedDir_).filePath(kUnfinishedMarker));
}

QStringList removeUnfinishedBuilds(const QString& parent, RecordLocks& locks,
                                   const std::function<bool(const QString& name)>& isListed)
{
    QStringList removed;
    const QString p = QDir::cleanPath(parent);
    const QFileInfoList dirs = QDir(p).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& d : dirs) {
        const bool work = d.fileName().startsWith(kWorkPrefix);
        // A work directory's own name is its lock key; a placed one carries the key inside its
        // marker file.
        const QString key = work ? d.fileName() : readMarker(d.filePath());
        if (!work && !QFileInfo::exists(QDir(d.filePath()).filePath(kUnfinishedMarker)))
            continue;
        // A build whose process still runs holds its lock.
        if (!key.isEmpty() && !locks.tryLock(p, kLockTable, key))
            continue;
        if (!work && isListed(d.fileName()))
            QFile::remove(QDir(d.filePath()).filePath(kUnfinishedMarker));
        else if (QDir(d.filePath()).removeRecursively())
            removed.append(d.fileName());
        if (!key.isEmpty())
            locks.unlock(p, kLockTable, key);
    }
    return removed;
}

} // namespace kx
