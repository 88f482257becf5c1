/*
 * Builds one length-limited line edit per entry of bankFieldNames(), each named after its field
 * and kept in a hash under that name. show() and takeInto() copy every field between an
 * AccountContact and its edit through bankField() and setBankField().
 */
#include "bankfields.h"

#include "accounts/addresses.h"

#include <QFormLayout>
#include <QLineEdit>

namespace kx::gui {

BankFields::BankFields(QWidget* parent) : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // labels and sizes run parallel to bankFieldNames(), and the loop reads both with at(i), so
    // both lists must be at least as long as the field list.
    const QStringList labels = {QStringLiteral("Bank"), QStringLiteral("Bankleitzahl"), QStringLiteral("Kontonummer"),
                                QStringLiteral("BIC"), QStringLiteral("IBAN")};
    const QList<int> sizes = {60, 20, 30, 11, 34};
    for (int i = 0; i < bankFieldNames().size(); ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(bankFieldNames().at(i));
        e->setMaxLength(sizes.at(i));
        // Keyed by field name so that show(), takeInto() and edit() can find each edit.
        edits_.insert(bankFieldNames().at(i), e);
        form->addRow(labels.at(i), e);
    }
}

void BankFields::show(const AccountContact& account)
{
    for (const QString& field : bankFieldNames())
        edits_.value(field)->setText(bankField(account, field));
}

void BankFields::takeInto(AccountContact& account) const
{
    for (const QString& field : bankFieldNames())
        setBankField(account, field, edits_.value(field)->text());
}

} // namespace kx::gui
