/*
 * Lets the user take a discount off an amount. The dialog shows the original amount and a
 * percentage, and recomputes the discounted result into a label each time either field's text
 * changes. result() parses both fields afresh on each call, so after accept() the caller gets the
 * value for whatever was last typed, not the amount passed in.
 */
#include "skontorechner.h"

#include "posting/entrymask.h"
#include "posting/postingamounts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

Skontorechner::Skontorechner(Amount original, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Skontorechner"));
    setWindowTitle(QStringLiteral("Skontorechner"));
    // The passed amount is rounded to two places before it is shown; from here on only the field's
    // text counts.
    original_ = new QLineEdit(fieldAmountText(original.round(2), 2), this);
    original_->setObjectName(QStringLiteral("ED_Original"));
    original_->setToolTip(QStringLiteral("Geldbetrag"));
    percent_ = new QLineEdit(QStringLiteral("3"), this);
    percent_->setObjectName(QStringLiteral("ED_Skonto"));
    percent_->setToolTip(QStringLiteral("Skonto, Rabatt in %"));
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("LB_Ergebnis"));
    for (QWidget* w : {static_cast<QWidget*>(original_), static_cast<QWidget*>(percent_)})
        w->setMinimumWidth(140);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Originalbetrag:"), original_);
    form->addRow(QStringLiteral("Skonto in %:"), percent_);
    form->addRow(QStringLiteral("Ergebnis:"), result_);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BT_OK"));
    ok->setToolTip(QStringLiteral("Betrag übernehmen"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Abbruch"), this);
    cancel->setObjectName(QStringLiteral("BT_Abbruch"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    setTabOrder(original_, percent_);
    setTabOrder(percent_, ok);
    setTabOrder(ok, cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(original_, &QLineEdit::textChanged, this, &Skontorechner::recompute);
    connect(percent_, &QLineEdit::textChanged, this, &Skontorechner::recompute);
    // Runs once by hand because textChanged fires only on later edits, so the label is filled for
    // the starting values.
    recompute();
    percent_->setFocus();
    // The percentage starts at 3 and is selected with focus, so the first keystroke replaces it.
    percent_->selectAll();
}

Amount Skontorechner::result() const
{
    // Both texts are parsed with Amount::fromText on every call and handed to discountedAmount,
    // which does the arithmetic.
    return discountedAmount(Amount::fromText(original_->text()), Amount::fromText(percent_->text()));
}

void Skontorechner::recompute()
{
    result_->setText(fieldAmountText(result(), 2));
}

} // namespace kx::gui
