/*
 * List model of account numbers (column 0) and names (column 1), re-read from the database
 * whenever the database, filter or order changes. Without a database it shows nothing. nearestRow
 * uses these columns to find a type-ahead position, and mimeData to drag an account number as
 * plain text.
 */
#include "accountlistmodel.h"

#include <QMimeData>

namespace kx::gui {

AccountListModel::AccountListModel(QObject* parent) : QueryListModel(parent) {}

void AccountListModel::setDatabase(Database* db)
{
    db_ = db;
    refresh();
}

void AccountListModel::setFilter(const SqlFragment& filter)
{
    filter_ = filter;
    refresh();
}

void AccountListModel::setOrder(AccountListOrder order)
{
    // Skips the re-query when the order is unchanged; setDatabase and setFilter always refresh.
    if (order_ == order)
        return;
    order_ = order;
    refresh();
}

void AccountListModel::refresh()
{
    // Cleared on every refresh, so readError_ holds only the latest read's error.
    readError_.clear();
    if (!db_) {
        showNothing();
        return;
    }
    showAccountList(*this, *db_, order_, filter_, &readError_);
    setHeaderData(0, Qt::Horizontal, QStringLiteral("Kontonummer"));
    setHeaderData(1, Qt::Horizontal, QStringLiteral("Kontobezeichnung"));
}

qint64 AccountListModel::accountNumber(int row) const
{
    return data(index(row, 0)).toLongLong();
}

QString AccountListModel::accountName(int row) const
{
    return data(index(row, 1)).toString();
}

// Returns the first row at or past the key, relying on rows sorted in the current order. Example:
// numbers 1000, 1200, 1400 and text "1300" give row 2; a key beyond all rows gives the last row;
// an empty list gives -1.
int AccountListModel::nearestRow(const QString& text)
{
    const int n = rowCount();
    if (n == 0)
        return -1;
    const QString key = text.trimmed();
    if (order_ == AccountListOrder::ByNumber) {
        const qint64 wanted = searchTextNumber(key);
        for (int r = 0; r < n; ++r)
            if (accountNumber(r) >= wanted)
                return r;
        return n - 1;
    }
    for (int r = 0; r < n; ++r)
        if (QString::compare(accountName(r), key, Qt::CaseInsensitive) >= 0)
            return r;
    return n - 1;
}

Qt::ItemFlags AccountListModel::flags(const QModelIndex& index) const
{
    return QueryListModel::flags(index) | Qt::ItemIsDragEnabled;
}

QStringList AccountListModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData* AccountListModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto* m = new QMimeData;
    // Only the first index's account number is exported.
    m->setText(QString::number(accountNumber(indexes.first().row())));
    return m;
}

} // namespace kx::gui
