#pragma once
#include "accounts/accountgroups.h"

#include <QTableView>

namespace kx {
class Database;
class QueryListModel;
}

namespace kx::gui {

// The grid of account numbers and names that the editor's overview and the
// account search share; it reruns its query on every change of the search.
class AccountSearchGrid : public QTableView {
    Q_OBJECT
public:
    AccountSearchGrid(Database& db, QWidget* parent = nullptr);

    void search(AccountGroup group, AccountSearchMode mode, const QString& text);
    // The number of the selected row; 0 when nothing is selected.
    qint64 currentNumber() const;
    // Selects the row of the number, if listed.
    void selectNumber(qint64 number);
    int rowCount() const;

private:
    void selectIndex(int row);

    Database& db_;
    QueryListModel* model_;
};

} // namespace kx::gui
