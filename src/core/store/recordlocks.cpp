/*
 * Keeps record locks as rows of one database table in the BDE directory under the program
 * directory, shared by every process that uses it. tryLock inserts a row whose primary key of
 * directory, table and key refuses a second holder, and unlock deletes only a row of this process
 * on this host. removeStale clears the rows of dead processes on this host, holder names who holds
 * a row, and RecordLock with lockRecord releases a lock when its owner goes out of scope.
 */
#include "recordlocks.h"

#include "database.h"
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>
#include <cerrno>
#include <csignal>

namespace kx {

namespace {

// Keyed by the canonical path: a data root reached through a symbolic link
// or a relative path must find the locks taken under its real name.
QString normalisedDir(const QString& dir)
{
    return canonicalPath(dir);
}

bool processRuns(qint64 pid)
{
    // EPERM: it runs under another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString RecordLocks::lockDirectory(const QString& programDir)
{
    return QDir(programDir).filePath(QStringLiteral("BDE"));
}

RecordLocks::RecordLocks(const QString& programDir)
    : db_(std::make_unique<Database>(lockDirectory(programDir)))
{
    if (db_->isOpen())
        db_->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS SPERREN (Datenbank TEXT NOT NULL, Tabelle TEXT NOT NULL "
                                 "COLLATE NOCASE, Schluessel TEXT NOT NULL, Prozess INTEGER, Rechner TEXT, Seit TEXT, "
                                 "PRIMARY KEY (Datenbank, Tabelle, Schluessel))"));
}

RecordLocks::~RecordLocks() = default;

bool RecordLocks::isOpen() const
{
    return db_->isOpen();
}

bool RecordLocks::tryLock(const QString& databaseDir, const QString& table, const QString& key)
{
    if (!db_->isOpen())
        return false;
    // The primary key makes the insert fail while another holder has the row.
    // "Seit" is for whoever looks into the lock table; no rule reads it.
    return db_->exec(QStringLiteral("INSERT INTO SPERREN (Datenbank, Tabelle, Schluessel, Prozess, Rechner, Seit) "
                                    "VALUES (?, ?, ?, ?, ?, CURRENT_TIMESTAMP)"),
                     {normalisedDir(databaseDir), table, key, QCoreApplication::applicationPid(),
                      QSysInfo::machineHostName()});
}

void RecordLocks::unlock(const QString& databaseDir, const QString& table, const QString& key)
{
    // Matching the process and the host as well keeps this call from removing another holder's row
    // with the same key.
    db_->exec(QStringLiteral("DELETE FROM SPERREN WHERE Datenbank = ? AND Tabelle = ? AND Schluessel = ? "
                             "AND Prozess = ? AND Rechner = ?"),
              {normalisedDir(databaseDir), table, key, QCoreApplication::applicationPid(),
               QSysInfo::machineHostName()});
}

int RecordLocks::removeStale()
{
    if (!db_->isOpen())
        return 0;
    QList<qint64> dead;
    // Only rows of this host are checked, since the process test sees only local processes.
    if (!db_->forEachRow(QStringLiteral("SELECT DISTINCT Prozess FROM SPERREN WHERE Rechner = ?"),
                         {QSysInfo::machineHostName()}, [&](const QSqlQuery& q) {
                             const qint64 pid = q.value(0).toLongLong();
                             if (!processRuns(pid))
                                 dead.append(pid);
                         }))
        return 0;
    int removed = 0;
    for (qint64 pid : dead) {
        const QVariantList who{QSysInfo::machineHostName(), pid};
        // Counted before the delete, so the result is the number of rows removed.
        removed += db_->scalar(QStringLiteral("SELECT COUNT(*) FROM SPERREN WHERE Rechner = ? AND Prozess = ?"), who)
                       .toInt();
        db_->exec(QStringLiteral("DELETE FROM SPERREN WHERE Rechner = ? AND Prozess = ?"), who);
    }
    return removed;
}

QString RecordLocks::holder(const QString& databaseDir, const QString& table, const QString& key)
{
    QString who;
    const bool read = db_->forEachRow(
        QStringLiteral("SELECT Prozess, Rechner FROM SPERREN WHERE Datenbank = ? AND Tabelle = ? AND Schluessel = ?"),
        {normalisedDir(databaseDir), table, key}, [&](const QSqlQuery& q) {
            // Process 4711 on host box gives "4711@box"; the result stays empty when no row
            // matches.
            who = q.value(0).toString() + QLatin1Char('@') + q.value(1).toString();
            return false;
        });
    // A lock table that cannot be read is no proof that the record is free.
    if (!read)
        return db_->lastError();
    return who;
}

RecordLock::RecordLock(RecordLocks& locks, QString databaseDir, QString table, QString key)
    : locks_(&locks), dir_(std::move(databaseDir)), table_(std::move(table)), key_(std::move(key))
{
}

RecordLock::RecordLock(RecordLock&& other) noexcept
    : locks_(other.locks_), dir_(std::move(other.dir_)), table_(std::move(other.table_)), key_(std::move(other.key_))
{
    // The moved-from lock no longer releases anything; only the new owner does.
    other.locks_ = nullptr;
}

RecordLock::~RecordLock()
{
    release();
}

void RecordLock::release()
{
    if (locks_)
        locks_->unlock(dir_, table_, key_);
    // Cleared after the unlock, so a second release, or the destructor after a release, does
    // nothing.
    locks_ = nullptr;
}

std::optional<RecordLock> lockRecord(RecordLocks& locks, const QString& databaseDir, const QString& table,
                                     const QString& key)
{
    // Ten immediate attempts, with no wait between them.
    for (int attempt = 0; attempt < 10; ++attempt)
        if (locks.tryLock(databaseDir, table, key))
            return RecordLock(locks, databaseDir, table, key);
    return std::nullopt;
}

} // namespace kx
