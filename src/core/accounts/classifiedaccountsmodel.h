#pragma once
#include "classification.h"

#include <QHash>
#include <QSqlTableModel>
#include <QVariantMap>
#include <functional>

namespace kx {

class Database;
class UserQuestions;

// The KONTEN rows of the account list by classification, as the list window
// shows and edits them. A changed row is stored through storeListedAccount
// (accountlistrules.h) on the node chosen in the tree: its levels go into
// Ebene0..3 and Funktion takes the window's Sonderfunktion choice; a node
// with entries below it, or a row another workstation changed meanwhile, is
// refused with a warning. The number and the balances cannot be edited here;
// rows are neither added nor removed.
class ClassifiedAccountsModel : public QSqlTableModel {
    Q_OBJECT
public:
    ClassifiedAccountsModel(Database& db, UserQuestions& ui, QObject* parent = nullptr);

    // Shows the accounts of the node (its deepest set level).
    void showNode(const ClassificationTree* tree, int node);
    // Reads the rows again (after another window stored an account).
    void reread();
    void setFunctionChoice(std::function<int()> choice) { functionChoice_ = std::move(choice); }
    qint64 accountAt(int row) const;
    int rowOf(qint64 kontonummer) const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool selectRow(int row) override;

protected:
    bool updateRowInTable(int row, const QSqlRecord& values) override;
    bool insertRowIntoTable(const QSqlRecord& values) override;
    bool deleteRowFromTable(int row) override;

private:
    // What the grid read of a row: a store compares it with the table.
    void rememberRow(int row);

    Database& db_;
    QHash<qint64, QVariantMap> shown_;
    UserQuestions& ui_;
    const ClassificationTree* tree_ = nullptr;
    int node_ = -1;
    std::function<int()> functionChoice_;
};

} // namespace kx
