/*
 * Builds the master-password dialog with one password edit for the user and one for the auditor,
 * and a save and a cancel button that accept or reject it. The caller reads userEdit() and
 * auditorEdit() after the dialog closes. Each returns the field's modified flag with its text. The
 * fields start empty, so a field the user never touched reports unmodified, while one typed into
 * and cleared again reports modified with empty text.
 */
#include "tfm_mainpass.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// The edit is created without a parent and is reparented when the constructor's layout is
// installed on the dialog. Its text is never set here, so isModified() stays false until the user
// types.
QLineEdit* passwordField(const QString& name, const QString& stored)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    e->setMinimumWidth(220);
    // Never the password or its hash: a set one shows as a row of dots.
    if (!stored.isEmpty())
        e->setPlaceholderText(QStringLiteral("••••••••"));
    return e;
}

PasswordFieldEdit editOf(const QLineEdit* e)
{
    // isModified() turns true only through user input, which lets the caller tell an untouched
    // field from one deliberately changed.
    return {e->isModified(), e->text()};
}

} // namespace

// user_ is declared before auditor_, so the initialisers run in the order written.
TFM_MainPass::TFM_MainPass(const QString& userMaster, const QString& auditorMaster, QWidget* parent)
    : QDialog(parent),
      user_(passwordField(QStringLiteral("ED_Hauptbenutzer"), userMaster)),
      auditor_(passwordField(QStringLiteral("ED_Betriebspruefer"), auditorMaster))
{
    setObjectName(QStringLiteral("TFM_MainPass"));
    setWindowTitle(QStringLiteral("Hauptpasswortschutz"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Hauptbenutzerpasswort (für alle Mandanten)"), user_);
    form->addRow(QStringLiteral("Betriebsprüferpasswort (für alle Mandanten)"), auditor_);

    auto* save = new QPushButton(QStringLiteral("Speichern"));
    save->setObjectName(QStringLiteral("BB_Speichern"));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Abbruch"));
    cancel->setObjectName(QStringLiteral("BB_Abbruch"));
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addSpacing(6);
    box->addLayout(buttons);
    // The tab order runs through the two fields first, then to save and cancel.
    setTabOrder(user_, auditor_);
    setTabOrder(auditor_, save);
    setTabOrder(save, cancel);
    user_->setFocus();
}

PasswordFieldEdit TFM_MainPass::userEdit() const
{
    return editOf(user_);
}

PasswordFieldEdit TFM_MainPass::auditorEdit() const
{
    return editOf(auditor_);
}

} // namespace kx::gui
