/*
 * A small modal dialog that asks for the VAT return line of one account. It shows the account,
 * preselects the field's 0, and on Ändern accepts only text that parseVatReturnLine takes;
 * otherwise it warns and stays open. ask runs it and returns the stored line on acceptance, or 0
 * otherwise.
 */
#include "tkontokorr.h"

#include "accounts/vatreturnline.h"
#include "common/userquestions.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

TKontoKorr::TKontoKorr(qint64 kontonummer, const QString& kontobezeichnung, UserQuestions& ui, QWidget* parent)
    : QDialog(parent), ui_(ui)
{
    setObjectName(QStringLiteral("TKontoKorr"));
    setWindowTitle(QStringLiteral("Kontokorrektur"));
    auto* group = new QGroupBox(QStringLiteral("USt-Pos für USt-Voranmeldung eintragen"), this);
    auto* account = new QLabel(vatLineAccountText(kontonummer, kontobezeichnung), group);
    account->setObjectName(QStringLiteral("LB_Konto"));
    edit_ = new QLineEdit(QStringLiteral("0"), group);
    edit_->setObjectName(QStringLiteral("ED_UST_POS"));
    // The text is selected, so the first keystroke replaces the 0.
    edit_->selectAll();
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Konto:"), account);
    form->addRow(QStringLiteral("USt-Pos:"), edit_);

    auto* change = new QPushButton(QStringLiteral("&Ändern"), this);
    change->setObjectName(QStringLiteral("BB_Aendern"));
    change->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbruch"), this);
    cancel->setObjectName(QStringLiteral("BB_Abbruch"));
    connect(change, &QPushButton::clicked, this, &TKontoKorr::change);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(change);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

int TKontoKorr::ask(qint64 kontonummer, const QString& kontobezeichnung, UserQuestions& ui, QWidget* parent)
{
    TKontoKorr dialog(kontonummer, kontobezeichnung, ui, parent);
    // A cancelled dialog also returns 0.
    return dialog.exec() == QDialog::Accepted ? dialog.line() : 0;
}

void TKontoKorr::change()
{
    // line_ is set only when parsing succeeds; on failure the focus goes back to the field for
    // another try.
    const auto line = parseVatReturnLine(edit_->text());
    if (!line) {
        ui_.warning(kVatLineRangeMessage);
        edit_->setFocus();
        return;
    }
    line_ = *line;
    accept();
}

} // namespace kx::gui
