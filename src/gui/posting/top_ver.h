#pragma once
#include "postingwindowscontext.h"

#include "common/connectedwindow.h"
#include "posting/openitemlist.h"
#include "report/tdruckerausgabe.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace kx::gui {

// TOP_Ver "Offene Postenverwaltung": the personal accounts above, their open
// items below. Pick kinds return the item chosen with "Aus&wählen"; manage
// kinds dun and remove items.
class TOP_Ver : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    // account: the one account of PickOfAccount (0: all personal accounts).
    TOP_Ver(const PostingWindowsContext& ctx, OpenItemListKind kind, qint64 account = 0, QWidget* parent = nullptr);

    // The Nummer of the item "Aus&wählen" took; nullopt otherwise.
    std::optional<qint64> picked() const { return picked_; }
    // The items the lower grid shows, in its order.
    const QList<OpenItem>& shownItems() const { return items_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // How a letter or the list goes to the print dialog; tests look at the
    // job here instead of a modal dialog.
    using PrintRequest =
        std::function<void(int kind, const QString& project, const TDruckerausgabe::JobBuilder& build)>;
    void setPrintRequest(PrintRequest request) { printRequest_ = std::move(request); }

private:
    void loadAccounts();
    void loadItems();
    qint64 currentAccount() const;
    const OpenItem* currentItem() const;
    void searchAccount();
    void searchItem();
    void dun(int level);
    void removeItem();
    void pick();
    void printList();
    // The query of the items the lower grid shows now.
    SqlFragment shownItemsQuery() const;

    PostingWindowsContext ctx_;
    OpenItemListKind kind_;
    qint64 account_;
    QList<PersonalAccount> accounts_;
    QList<OpenItem> items_;
    std::optional<qint64> picked_;
    QWidget* accountPart_ = nullptr;
    QLabel* accountLabel_ = nullptr;
    QLineEdit* accountSearch_ = nullptr;
    QTableWidget* accountGrid_ = nullptr;
    QRadioButton* oneAccount_ = nullptr;
    QRadioButton* allItems_ = nullptr;
    QComboBox* sort_ = nullptr;
    QLineEdit* itemSearch_ = nullptr;
    QTableWidget* itemGrid_ = nullptr;
    QLabel* sum_ = nullptr;
    QWidget* dunning_ = nullptr;
    PrintRequest printRequest_;
};

// The pick of the posting window (leaving an account field, "OP-Ausgleich"):
// the open items of account, or all open items for account 0. Not shown at
// all when there is none. The Nummer of the item picked.
std::optional<qint64> pickOpenItem(const PostingWindowsContext& ctx, QWidget* parent, qint64 account);

} // namespace kx::gui
