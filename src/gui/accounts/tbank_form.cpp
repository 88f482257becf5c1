/*
 * Shows the bank data of the caller's account record in a modal dialog and writes them back. save
 * copies the account, lets the BankFields panel fill the copy and stores it; only on success does
 * the caller's record take the copy and the dialog accept. discard replaces the caller's record
 * with the stored one when it can be read, then rejects.
 */
#include "tbank_form.h"

#include "bankfields.h"

#include "accounts/addresses.h"
#include "common/userquestions.h"
#include "common/enterasnext.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

TBank_form::TBank_form(const QString& yearDir, AccountContact& account, UserQuestions& ui, QWidget* parent)
    : ConnectedWindow(yearDir, Database::Mode::CreateIfMissing, parent), account_(account), ui_(ui), bank_(new BankFields(this))
{
    setObjectName(QStringLiteral("TBank_form"));
    setWindowTitle(QStringLiteral("Bankverbindung"));
    setModal(true);

    auto* speichern = new QPushButton(QStringLiteral("&Speichern"), this);
    speichern->setObjectName(QStringLiteral("BB_Speichern"));
    auto* verwerfen = new QPushButton(QStringLiteral("&Verwerfen"), this);
    verwerfen->setObjectName(QStringLiteral("BB_Verwerfen"));
    // Enter in a field moves on; on a focused button it presses it, else "Speichern".
    speichern->setDefault(true);
    connect(speichern, &QPushButton::clicked, this, &TBank_form::save);
    connect(verwerfen, &QPushButton::clicked, this, &TBank_form::discard);

    auto* v = new QVBoxLayout(this);
    v->addWidget(bank_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(speichern);
    buttons->addWidget(verwerfen);
    v->addLayout(buttons);
    EnterAsNext::install(this);
    // The panel shows the record as the caller holds it, so changes not yet stored elsewhere
    // appear too.
    bank_->show(account_);
    resize(420, sizeHint().height());
}

void TBank_form::save()
{
    AccountContact changed = account_;
    bank_->takeInto(changed);
    QString problem;
    // On failure the problem is shown, and the dialog stays open with the edits kept.
    if (!storeAccountContact(database(), changed, &problem)) {
        ui_.error(problem);
        return;
    }
    account_ = changed;
    accept();
}

void TBank_form::discard()
{
    // If the stored record can't be read, the caller's record stays as it was.
    if (const auto stored = readAccountContact(database(), account_.Kontonummer))
        account_ = *stored;
    reject();
}

} // namespace kx::gui
