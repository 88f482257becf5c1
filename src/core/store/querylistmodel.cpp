#include "querylistmodel.h"

#include "database.h"

#include <QSqlQuery>

namespace kx {

QueryListModel::QueryListModel(QObject* parent) : QSqlQueryModel(parent) {}

bool QueryListModel::show(Database& db, const QString& statement, const QVariantList& binds, QString* error)
{
    auto fail = [&](const QSqlError& failure) {
        clear();
        if (error)
            *error = db.describe(failure);
        return false;
    };
    if (!db.isOpen()) {
        clear();
        if (error)
            *error = db.lastError();
        return false;
    }
    // Not forward-only: the grid moves back and forth through its rows.
    QSqlQuery q(db.sql());
    if (!q.prepare(statement))
        return fail(q.lastError());
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        return fail(q.lastError());
    setQuery(std::move(q));
    while (canFetchMore())
        fetchMore();
    // A damaged page ends the rows with an error, never with a short list.
    if (const QSqlError stepped = query().lastError(); stepped.isValid())
        return fail(stepped);
    return true;
}

void QueryListModel::showNothing()
{
    clear();
}

} // namespace kx
