/*
 * Shows the company's fiscal years, read from its directory, with the open year marked, and lets
 * the user pick one to switch to. Pressing "&Auswählen" or double-clicking a cell stores the
 * selected year and closes the dialog only when a year is selected.
 */
#include "tbu_jahr.h"

#include "books/companystate.h"
#include "yearlistwidget.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

TBu_jahr::TBu_jahr(const CompanyState& state, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TBu_jahr"));
    setWindowTitle(QStringLiteral("Buchungsjahr wechseln"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("vorhandene Buchungsperioden"), this));
    years_ = new YearListWidget(this);
    years_->setObjectName(QStringLiteral("Tbl_Buchungsjahre"));
    years_->setYears(listFiscalYears(state.Mandantverzeichnis), state.AktJahr);
    layout->addWidget(years_);

    auto* buttons = new QDialogButtonBox(this);
    auto* choose = buttons->addButton(QStringLiteral("&Auswählen"), QDialogButtonBox::AcceptRole);
    choose->setObjectName(QStringLiteral("SP_Auswaehlen"));
    choose->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("SP_Abbruch"));
    layout->addWidget(buttons);
    connect(choose, &QPushButton::clicked, this, [this] {
        // A missing selection yields 0 or less and keeps the dialog open, so chosenYear() only
        // holds a real year after an accept.
        chosen_ = years_->selectedYear();
        if (chosen_ > 0)
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click presses the button, so it passes through the same selection check.
    connect(years_, &QTableWidget::cellDoubleClicked, choose, &QPushButton::click);
    resize(340, 300);
}

} // namespace kx::gui
