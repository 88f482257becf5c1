#pragma once
#include "common/connectedwindow.h"
#include "accountwindowscontext.h"


#include <QDialog>

class QLineEdit;

namespace kx::gui {

class AccountSearchGrid;

// TKonten_suche ("Konto suchen"): picks an account by number or name.
class TKonten_suche : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    TKonten_suche(const AccountWindowsContext& context, QWidget* parent = nullptr);

    // The chosen account number as text, or empty.
    static QString run(const AccountWindowsContext& context, QWidget* parent = nullptr);
    const QString& chosen() const { return chosen_; }

private:
    void choose();
    void newAccount();
    void listAll();

    AccountWindowsContext ctx_;
    AccountSearchGrid* grid_ = nullptr;
    QLineEdit* search_ = nullptr;
    QString chosen_;
};

} // namespace kx::gui
