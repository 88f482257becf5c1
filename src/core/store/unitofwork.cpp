/*
 * Runs a UnitOfWork's lifetime. The constructor opens the connection, attaches each listed
 * database, and only then begins the transaction. The destructor rolls back an uncommitted
 * transaction and detaches what was attached.
 */
#include "unitofwork.h"

namespace kx {

UnitOfWork::UnitOfWork(const QString& dir, const QList<Attachment>& attachments)
    : db_(dir, Database::Mode::ExistingOnly)
{
    if (!db_.isOpen())
        return;
    // ATTACH is refused inside a transaction: attach first, then begin.
    for (const Attachment& a : attachments) {
        if (!attachDatabase(db_, a.dir, a.schema, a.mode, &error_))
            return;
        attached_.append(a.schema);
    }
    active_ = db_.transaction();
}

const QString& UnitOfWork::error() const
{
    // A message from attaching takes precedence over the connection's last error.
    return error_.isEmpty() ? db_.lastError() : error_;
}

UnitOfWork::~UnitOfWork()
{
    if (active_)
        db_.rollback();
    for (const QString& schema : attached_)
        db_.exec(QStringLiteral("DETACH DATABASE ") + quoteName(schema));
}

bool UnitOfWork::commit()
{
    if (!active_)
        return false;
    // The flag is cleared first, so the destructor never rolls back after a commit attempt.
    active_ = false;
    if (db_.commit())
        return true;
    db_.rollback();
    return false;
}

} // namespace kx
