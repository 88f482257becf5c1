#pragma once
#include "attach.h"
#include "database.h"

#include <QList>
#include <QString>

namespace kx {

// The writes of one user action. It owns one connection to the database the
// action changes, with the databases it reads or also writes attached under
// a schema name ("comp", "cur"), and one BEGIN IMMEDIATE transaction that is committed once
// by commit() and rolled back when the unit goes without it, whatever failed.
//
// Invariant: while isActive(), every write through db() belongs to this one
// transaction; nothing is visible to other connections before commit().
//
// A commit is atomic per file only (WAL): an action that writes two files
// marks its completion in the file whose contents it changes, so that a run
// after a crash sees what was done, or it is idempotent.
class UnitOfWork {
public:
    struct Attachment {
        QString schema;
        QString dir;
        // Only what the action writes is attached writable: the transaction
        // takes the write lock of every writable file.
        AttachMode mode = AttachMode::ReadOnly;
    };
    explicit UnitOfWork(const QString& dir, const QList<Attachment>& attachments = {});
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    // Connection open, attachments made and the transaction started.
    bool isActive() const { return active_; }
    Database& db() { return db_; }
    // The German text of what failed (the connection's last error).
    const QString& error() const;

    // Commits and ends the unit; false (and error()) when the commit failed,
    // which leaves nothing of the unit stored.
    bool commit();

private:
    Database db_;
    QStringList attached_;
    QString error_;
    bool active_ = false;
};

} // namespace kx
