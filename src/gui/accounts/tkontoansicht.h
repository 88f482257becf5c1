/*
 * Declares the account view window: a ConnectedWindow widget whose private handlers react to the
 * outline, the grid and the tool buttons, and whose members hold the widgets and the model built
 * in its constructor.
 */
#pragma once
#include "common/connectedwindow.h"
#include "accountwindowscontext.h"

#include "accounts/classification.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;

namespace kx {
class ClassifiedAccountsModel;
}

namespace kx::gui {

// TKontoansicht ("Kontoansicht"): the classification outline on the left,
// the accounts of the chosen node on the right.
class TKontoansicht : public ConnectedWindow<QWidget> {
    Q_OBJECT
public:
    TKontoansicht(const AccountWindowsContext& context, QWidget* parent = nullptr);

    // The window is the model's Qt parent, so the pointer is valid only while the window exists.
    ClassifiedAccountsModel* model() const { return model_; }

private:
    void nodeChanged();
    void moveSelection(int step);
    void rowChanged();
    void setBwaForAll();
    void setBwaForCurrent();
    void reopenOn(qint64 kontonummer);
    void editAddress();
    void editBank();
    void printAccounts();
    qint64 currentAccount() const;

    // Held by value, so the window keeps its own copy of the context.
    AccountWindowsContext ctx_;
    // Built once in the constructor; the node indices taken from the outline refer to this tree.
    ClassificationTree tree_;
    ClassifiedAccountsModel* model_ = nullptr;
    QTreeWidget* outline_ = nullptr;
    QTableView* grid_ = nullptr;
    QLabel* path_ = nullptr;
    QWidget* taxPanel_ = nullptr;
    QComboBox* function_ = nullptr;
    QPushButton* address_ = nullptr;
    QPushButton* bank_ = nullptr;
    QLineEdit* bwaAll_ = nullptr;
    QLineEdit* bwaOne_ = nullptr;
};

} // namespace kx::gui
