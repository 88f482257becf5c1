#pragma once
#include "accounts/classification.h"
#include "shell/accountlistsearch.h"

#include <QWidget>
#include <functional>

class QAction;
class QLineEdit;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kx {
class Database;
}

namespace kx::gui {

class AccountListModel;

// AP_Kontenmanager ("Kontenmanager"): the classification tree
// ("Kontenaufbau", AdvPanelGroup1) above the account list ("Kontenliste",
// AdvPanelGroup2) with its search field and the two order buttons.
class AccountManager : public QWidget {
    Q_OBJECT
public:
    AccountManager(const std::function<QAction*(const QString&)>& findAction, QWidget* parent = nullptr);

    // The classification tree built from the open year, and the year's database.
    void setTree(const ClassificationTree& tree);
    void setDatabase(Database* db);

    void expandTree();
    void collapseTree();
    void chooseOrder(AccountListOrder order);
    // Follows an account typed elsewhere (the posting window): the text goes
    // into the search field, which orders and positions the list.
    void followAccount(const QString& typed);

    void setTreeVisible(bool on);
    void setListVisible(bool on);

    AccountListModel* listModel() const { return model_; }

private:
    QWidget* makeTreePart(const std::function<QAction*(const QString&)>& findAction);
    QWidget* makeListPart();
    void addNodes(QTreeWidgetItem* parent, int node);
    void treeSelectionChanged();
    void searchTextChanged(const QString& text);
    void positionAtSearchText();
    void showOrderButtons();

    QTreeWidget* tree_;
    QTableView* list_;
    QLineEdit* searchField_;
    QWidget* treePart_;
    QWidget* listPart_;
    AccountListModel* model_;
    QAction* orderByNumber_;
    QAction* orderByName_;
    AccountSearchState search_;
    ClassificationTree classification_;
};

} // namespace kx::gui
