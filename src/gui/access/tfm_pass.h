#pragma once
#include "access/signon.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;

namespace kx {
class UserQuestions;
}

namespace kx::gui {

// TFM_Pass ("Benutzeranmeldung"): the role list "Benutzer" / "Betriebsprüfer",
// the password field and "Anmelden" / "&Abbruch". Made once and kept for
// the run; the password field is emptied on every showing.
class TFM_Pass : public QDialog {
    Q_OBJECT
public:
    TFM_Pass(SignOn& signOn, UserQuestions& ui, QWidget* parent = nullptr);

    // Shows the window modally for a company's passwords. The sign-on that
    // succeeded, or nothing after "&Abbruch".
    std::optional<SignOnResult> ask(const SignOnPasswords& passwords);

private:
    void anmelden();

    SignOn& signOn_;
    UserQuestions& ui_;
    SignOnPasswords passwords_;
    std::optional<SignOnResult> result_;
    QComboBox* role_;
    QLineEdit* password_;
};

} // namespace kx::gui
