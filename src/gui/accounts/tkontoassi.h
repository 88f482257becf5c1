#pragma once
#include "common/connectedwindow.h"
#include "accountwindowscontext.h"

#include "accounts/accountrecord.h"
#include "accounts/addresses.h"
#include "accounts/classification.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QWidget;

namespace kx::gui {

// TKontoAssi ("Konto - Assistent"): a new account in three pages, number and
// name ("Grunddaten"), its place in the classification ("Einteilung") and
// currency and tax settings ("Steuer").
class TKontoAssi : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    TKontoAssi(const AccountWindowsContext& context, const QString& presetNumber, QWidget* parent = nullptr);

    // Runs the wizard; the new account's number, or empty when cancelled.
    static QString run(const AccountWindowsContext& context, const QString& presetNumber, QWidget* parent = nullptr);

    int currentPage() const;
    const QString& createdNumber() const { return created_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The state of the typed number, elided to the label's width (whole as hint).
    void showNumberState(const QString& text);
    QWidget* makeBasePage();
    QWidget* makeClassPage();
    QWidget* makeTaxPage();
    void numberOrNameChanged();
    void next();
    void back();
    void create();
    void treeSelectionChanged();
    void showPage(int page);
    void editAddress();
    void editBank();
    void chooseVatKey();
    AccountContact& pendingContact();

    AccountWindowsContext ctx_;
    ClassificationTree tree_;
    AccountRecord record_;
    // Address link and bank data stay pending here until the account is created.
    AccountContact contact_;
    QString created_;

    QStackedWidget* pages_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* numberState_ = nullptr;
    QTreeWidget* outline_ = nullptr;
    QComboBox* currency_ = nullptr;
    QFormLayout* form_ = nullptr;
    QComboBox* vatKey_ = nullptr;
    QWidget* vatKeyRow_ = nullptr; // the key list with its selector button
    QLineEdit* vatLine_ = nullptr;
    QCheckBox* automatic_ = nullptr;
    QPushButton* address_ = nullptr;
    QPushButton* bank_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* create_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace kx::gui
