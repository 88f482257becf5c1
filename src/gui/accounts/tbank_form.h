#pragma once
#include "common/connectedwindow.h"

#include <QDialog>

namespace kx {
class UserQuestions;
struct AccountContact;
} // namespace kx

namespace kx::gui {

class BankFields;

// TBank_form ("Bankverbindung"): the bank data of the account record the
// caller holds. "&Speichern" stores them, "&Verwerfen" reads the stored
// record back and drops the change.
class TBank_form : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    TBank_form(const QString& yearDir, AccountContact& account, UserQuestions& ui, QWidget* parent = nullptr);

private:
    void save();
    void discard();

    AccountContact& account_;
    UserQuestions& ui_;
    BankFields* bank_;
};

} // namespace kx::gui
