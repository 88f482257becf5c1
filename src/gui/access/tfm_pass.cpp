/*
 * Runs the modal sign-on dialog, which holds a role list, a password field and two buttons. ask()
 * stores the company's passwords, clears the previous result and the field, then blocks in exec().
 * Each click on "Anmelden" goes to anmelden(), which checks the role and text through SignOn. A
 * success stores the result and accepts the dialog; a failure warns and keeps it open for another
 * try. Cancel rejects the dialog with the result still empty.
 */
#include "tfm_pass.h"

#include "common/userquestions.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

TFM_Pass::TFM_Pass(SignOn& signOn, UserQuestions& ui, QWidget* parent)
    : QDialog(parent), signOn_(signOn), ui_(ui), role_(new QComboBox), password_(new QLineEdit)
{
    setObjectName(QStringLiteral("TFM_Pass"));
    setWindowTitle(QStringLiteral("Benutzeranmeldung"));
    setModal(true);

    role_->setObjectName(QStringLiteral("CB_Rolle"));
    // The combo index is later cast to SignOnRole, so this list must stay in the enum's order,
    // with index 0 as the preselected role.
    role_->addItems(signOnRoleNames());
    role_->setCurrentIndex(0);
    password_->setObjectName(QStringLiteral("ED_Passwort"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMinimumWidth(220);

    auto* intro = new QLabel(QStringLiteral("Dieser Mandant ist durch ein Passwort geschützt."));
    intro->setObjectName(QStringLiteral("LB_Hinweis"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Anmelden als:"), role_);
    form->addRow(QStringLiteral("Passwort:"), password_);

    auto* ok = new QPushButton(QStringLiteral("Anmelden"));
    ok->setObjectName(QStringLiteral("BB_Anmelden"));
    auto* cancel = new QPushButton(QStringLiteral("&Abbruch"));
    cancel->setObjectName(QStringLiteral("BB_Abbruch"));
    // Enter in the password field confirms through the default button.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFM_Pass::anmelden);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(intro);
    box->addLayout(form);
    box->addSpacing(6);
    box->addLayout(buttons);
    setTabOrder(role_, password_);
    setTabOrder(password_, ok);
    setTabOrder(ok, cancel);
}

std::optional<SignOnResult> TFM_Pass::ask(const SignOnPasswords& passwords)
{
    passwords_ = passwords;
    // Cleared so that cancelling after an earlier successful showing returns nothing instead of
    // the old sign-on.
    result_.reset();
    password_->clear();
    password_->setFocus();
    exec();
    // The entered text does not stay in the window.
    password_->clear();
    return result_;
}

void TFM_Pass::anmelden()
{
    // The position in the list is taken as the role, for example index 1 for the second name in
    // signOnRoleNames().
    const auto role = static_cast<SignOnRole>(role_->currentIndex());
    // result_ is overwritten on every attempt, so a failed try leaves it empty and a later cancel
    // returns nothing.
    result_ = signOn_.signOn(role, password_->text(), passwords_);
    if (result_) {
        accept();
        return;
    }
    ui_.warning(kWrongPasswordText);
    password_->setFocus();
    // Selecting the wrong entry lets the next keystrokes replace it.
    password_->selectAll();
}

} // namespace kx::gui
