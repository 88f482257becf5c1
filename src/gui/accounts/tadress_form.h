#pragma once
#include "common/connectedwindow.h"
#include "accounts/addresses.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace kx {
class UserQuestions;
} // namespace kx

namespace kx::gui {

class BankFields;

// TAdress_form ("Adressverwaltung"): the address of a customer or supplier
// account and the account's bank data. exec() gives 1 when the address was
// stored, 0 when it was discarded. The account editor hands over the account
// it holds in edit; with storeAccount the account's changes are stored too,
// otherwise they stay pending in that record for the editor to store.
class TAdress_form : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    TAdress_form(const QString& yearDir, AccountContact& account, bool storeAccount, UserQuestions& ui,
                 QWidget* parent = nullptr);

    const Address& address() const { return address_; }

private:
    QGroupBox* buildAnschrift();
    QGroupBox* buildSteuerdaten();
    QLineEdit* field(const QString& name, int maxLength);
    void showAddress();
    void save();
    void discard();

    AccountContact& account_;
    bool storeAccount_;
    UserQuestions& ui_;
    Address address_;
    QHash<QString, QLineEdit*> edits_;
    QCheckBox* nichtMahnen_ = nullptr;
    QPlainTextEdit* bemerkung_ = nullptr;
    BankFields* bank_ = nullptr;
};

} // namespace kx::gui
