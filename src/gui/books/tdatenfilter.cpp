/*
 * Dialog for editing a filter expression in a plain-text memo, prefilled with the current filter.
 * OK accepts without checking the text; the caller reads filter() afterwards and decides from the
 * exec result.
 */
#include "tdatenfilter.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

TDatenfilter::TDatenfilter(const QString& filter, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDatenfilter"));
    setWindowTitle(QStringLiteral("Datenfilter festlegen"));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("z.B. Kontonummer >= 10000 AND (Ebene0 = 4 OR Kontobezeichnung = 'Kasse')"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    memo_ = new QPlainTextEdit(filter, this);
    memo_->setObjectName(QStringLiteral("ED_Filter"));
    // Tab moves focus instead of inserting a tab character, so the keyboard can reach the buttons.
    memo_->setTabChangesFocus(true);
    layout->addWidget(memo_);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("SP_OK"));
    auto* cancel = buttons->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("SP_Abbruch"));
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    memo_->setFocus();
    resize(420, 220);
}

QString TDatenfilter::filter() const
{
    // Trimming makes whitespace-only input an empty string.
    return memo_->toPlainText().trimmed();
}

} // namespace kx::gui
