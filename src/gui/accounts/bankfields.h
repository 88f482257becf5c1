#pragma once
#include <QHash>
#include <QWidget>

class QLineEdit;

namespace kx {
struct AccountContact;
}

namespace kx::gui {

// The bank fields of an account (Bank, Bankleitzahl, Bank_KontoNr, "BIC",
// "IBAN"), each edit named after its field; shared by the address and bank windows.
class BankFields : public QWidget {
    Q_OBJECT
public:
    explicit BankFields(QWidget* parent = nullptr);
    void show(const AccountContact& account);
    void takeInto(AccountContact& account) const;
    QLineEdit* edit(const QString& field) const { return edits_.value(field); }

private:
    QHash<QString, QLineEdit*> edits_;
};

} // namespace kx::gui
