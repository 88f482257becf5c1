#pragma once
#include "accounts/accountwindowscontext.h"
#include "reports/accountstatements.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kx {
struct CompanyState;
class SettingsStore;
class UserQuestions;
} // namespace kx

namespace kx::gui {

class TDruckerausgabe;

// TKontowahl ("Kontenauszüge ausgeben"): chooses the accounts, the postings,
// the period, the order and the options of the account statements, and
// prints them through the "Druckerausgabe" engine. Modal.
class TKontowahl : public QDialog {
    Q_OBJECT
public:
    // selection: 0 all accounts, 1 general ledger, 2 debtors, 3 creditors.
    TKontowahl(const CompanyState& state, UserQuestions& ui, SettingsStore& settings,
               const AccountWindowsContext& accounts, int selection, QWidget* parent = nullptr);

    // The statements of the current choice (also used by the buttons);
    // nothing when the period is wrong, the range is no pair of account
    // numbers or the data cannot be read (the message has been shown).
    std::optional<StatementsResult> prepare();
    // The request the current choice makes.
    std::optional<StatementRequest> request(QString* problem) const;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void selectionChanged();
    void periodChanged();
    void pickAccount(QLineEdit* target);
    void print(bool preview);
    void setUpPrinter();
    // The print dialog of the statement project with the job of the statements.
    TDruckerausgabe* printDialog(const StatementsResult& statements, const QString& periodText);

    const CompanyState& state_;
    UserQuestions& ui_;
    SettingsStore& settings_;
    AccountWindowsContext accounts_;
    DateRange fiscalYear_;

    QButtonGroup* selection_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QPushButton* fromSearch_ = nullptr;
    QPushButton* toSearch_ = nullptr;
    QButtonGroup* scope_ = nullptr;
    QButtonGroup* period_ = nullptr;
    QComboBox* month_ = nullptr;
    QComboBox* quarter_ = nullptr;
    QDateEdit* periodFrom_ = nullptr;
    QDateEdit* periodTo_ = nullptr;
    QButtonGroup* order_ = nullptr;
    QCheckBox* newPage_ = nullptr;
    QCheckBox* zeroAccounts_ = nullptr;
    QCheckBox* vatSeparate_ = nullptr;
};

} // namespace kx::gui
