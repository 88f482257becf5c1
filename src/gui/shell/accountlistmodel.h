#pragma once
#include "shell/accountlistquery.h"
#include "store/querylistmodel.h"

namespace kx {
class Database;
}

namespace kx::gui {

// The account list (TBL_Konto) of the account manager: number and name of
// the open year's KONTEN, in number or name order, filtered by the tree.
// Rows can be dragged into the posting windows as the account number.
class AccountListModel : public QueryListModel {
    Q_OBJECT
public:
    explicit AccountListModel(QObject* parent = nullptr);

    // The open year's database; null shows an empty list.
    void setDatabase(Database* db);
    // The text of the last read that failed (the list is empty then).
    const QString& readError() const { return readError_; }
    void setFilter(const SqlFragment& filter);
    void setOrder(AccountListOrder order);
    AccountListOrder order() const { return order_; }

    // The row whose key equals the search text in the current order, else the
    // nearest one following it (the last row when none follows); -1 when empty.
    int nearestRow(const QString& text);

    qint64 accountNumber(int row) const;
    QString accountName(int row) const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    void refresh();

    Database* db_ = nullptr;
    QString readError_;
    SqlFragment filter_;
    AccountListOrder order_ = AccountListOrder::ByNumber;
};

} // namespace kx::gui
