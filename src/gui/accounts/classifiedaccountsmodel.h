#pragma once
#include "accounts/classification.h"

#include <QSqlTableModel>
#include <functional>

namespace kx {
class UserQuestions;
}

namespace kx::gui {

// The KONTEN rows of the account list by classification. A row is stored on
// the node chosen in the tree: its levels go into Ebene0..3 and Funktion
// takes the window's Sonderfunktion choice; a node with entries below it
// refuses the row.
class ClassifiedAccountsModel : public QSqlTableModel {
    Q_OBJECT
public:
    ClassifiedAccountsModel(QSqlDatabase db, UserQuestions& ui, QObject* parent = nullptr);

    // Shows the accounts of the node (its deepest set level).
    void showNode(const ClassificationTree* tree, int node);
    void setFunctionChoice(std::function<int()> choice) { functionChoice_ = std::move(choice); }
    qint64 accountAt(int row) const;
    int rowOf(qint64 kontonummer) const;

protected:
    bool updateRowInTable(int row, const QSqlRecord& values) override;
    bool insertRowIntoTable(const QSqlRecord& values) override;
    bool deleteRowFromTable(int row) override;

private:
    UserQuestions& ui_;
    const ClassificationTree* tree_ = nullptr;
    int node_ = -1;
    std::function<int()> functionChoice_;
};

} // namespace kx::gui
