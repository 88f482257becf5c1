#pragma once
#include <QString>
#include <memory>
#include <optional>

namespace kx {

class Database;

// Record locks shared by every process that works on one data root: table
// SPERREN in the lock directory P/BDE, one row per locked record, keyed by
// (database directory, table, record key) and naming the process and host
// that hold it. A record is changed only while its lock is held.
class RecordLocks {
public:
    explicit RecordLocks(const QString& programDir);
    ~RecordLocks();
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;

    static QString lockDirectory(const QString& programDir);

    bool isOpen() const;
    // One attempt; false when another holder has the record or on error.
    bool tryLock(const QString& databaseDir, const QString& table, const QString& key);
    void unlock(const QString& databaseDir, const QString& table, const QString& key);
    // Removes the locks of processes of this host that no longer run (a
    // crashed run); returns how many.
    int removeStale();
    // Who holds the record: "pid@host", empty when free, the German error
    // when the lock table cannot be read.
    QString holder(const QString& databaseDir, const QString& table, const QString& key);

private:
    std::unique_ptr<Database> db_;
};

// A held lock, released when it goes out of scope.
class RecordLock {
public:
    RecordLock(RecordLocks& locks, QString databaseDir, QString table, QString key);
    RecordLock(RecordLock&& other) noexcept;
    RecordLock& operator=(RecordLock&&) = delete;
    RecordLock(const RecordLock&) = delete;
    ~RecordLock();
    void release();

private:
    RecordLocks* locks_;
    QString dir_, table_, key_;
};

// Datensatz sperren: ten immediate attempts; nullopt when the record stays
// held by someone else, and the caller skips it.
std::optional<RecordLock> lockRecord(RecordLocks& locks, const QString& databaseDir, const QString& table,
                                     const QString& key);

} // namespace kx
