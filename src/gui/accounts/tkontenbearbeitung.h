/*
 * Declares the account editing dialog. It keeps the loaded account in record_ alongside the
 * widgets of both tabs; group_ and mode_ steer the overview search, and filling_ guards the level
 * lists while code fills them.
 */
#pragma once
#include "common/connectedwindow.h"
#include "accountwindowscontext.h"

#include "accounts/accountchoices.h"
#include "accounts/accountgroups.h"
#include "accounts/accountrecord.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace kx::gui {

class AccountSearchGrid;

// TKontenbearbeitung ("Kontenbearbeitung"): the overview of an account group
// with its search, and the edit page of one account.
class TKontenbearbeitung : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    TKontenbearbeitung(const AccountWindowsContext& context, AccountGroup group, QWidget* parent = nullptr);

    // The tab index: 0 for the overview, 1 for the edit page.
    int currentPage() const;
    // The account the edit page shows; 0 on the overview before any choice.
    qint64 currentAccount() const { return record_ ? record_->kontonummer : 0; }

private:
    QWidget* makeOverviewPage();
    QWidget* makeEditPage();
    void rerunSearch();
    void setMode(AccountSearchMode mode);
    void togglePage();
    void showEditPage();
    void showOverviewPage();
    void loadRecord(qint64 number);
    void fillLevel(int level, int parentCode, bool fromRecord);
    void kontoeinteilungChanged();
    void levelChanged(int level);
    void showPanels();
    bool save();
    void newAccount();
    void renumber();
    void remove();
    void editAddress();
    void editBank();

    AccountWindowsContext ctx_;
    // Passed to every search, which limits the grid to this account group.
    AccountGroup group_;
    AccountSearchMode mode_ = AccountSearchMode::ByNumber;
    // Empty until a load succeeds, and empty again after a failed load or a delete; save and the
    // tab change check it before storing anything.
    std::optional<AccountRecord> record_;
    // Both are read in the constructor, before the edit page is built from them.
    QList<Choice> vatKeys_;
    QList<Choice> currencies_;
    // True while code fills the lists, so their change handlers return at once.
    bool filling_ = false;

    QTabWidget* pages_ = nullptr;
    QPushButton* pageButton_ = nullptr;
    QLineEdit* search_ = nullptr;
    QRadioButton* byNumber_ = nullptr;
    QRadioButton* byName_ = nullptr;
    AccountSearchGrid* grid_ = nullptr;

    QLineEdit* number_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* kontoeinteilung_ = nullptr;
    // Entry i is level i + 1. levelShown_ records whether that level has entries and is visible,
    // and save treats a hidden level as having no code.
    QComboBox* levels_[3] = {};
    QLabel* levelLabels_[3] = {};
    bool levelShown_[3] = {};
    QWidget* taxPanel_ = nullptr;
    QComboBox* vatKey_ = nullptr;
    QLineEdit* vatLine_ = nullptr;
    QCheckBox* automatic_ = nullptr;
    QComboBox* function_ = nullptr;
    QLineEdit* bwa_ = nullptr;
    QLineEdit* ear_ = nullptr;
    QLineEdit* text_ = nullptr;
    QLineEdit* document_ = nullptr;
    QComboBox* currency_ = nullptr;
    QPushButton* address_ = nullptr;
    QPushButton* bank_ = nullptr;
};

} // namespace kx::gui
