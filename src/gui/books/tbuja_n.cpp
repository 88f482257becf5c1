/*
 * Dialog for creating a new fiscal year. It lists the existing years from the company directory
 * and offers the creatable years, with the proposed one preselected. "&Anlegen" hands the chosen
 * year to createFiscalYear along with the caller's question and progress objects. The dialog
 * closes only when that call reports ok; otherwise it stays open for another try or "&Abbruch".
 */
#include "tbuja_n.h"

#include "books/companystate.h"
#include "books/fiscalyears.h"
#include "common/userquestions.h"
#include "yearlistwidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

// The state, question and progress objects are held by reference, so the caller must keep them
// alive as long as the dialog.
TBuja_n::TBuja_n(const CompanyState& state, UserQuestions& ui, Progress& progress, const Clock& clock, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), progress_(progress)
{
    setObjectName(QStringLiteral("TBuja_n"));
    setWindowTitle(QStringLiteral("neues Buchungsjahr anlegen"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("vorhandene Buchungsperioden"), this));
    QString error;
    const QList<FiscalYear> existing = listFiscalYears(state.Mandantverzeichnis, &error);
    // A listing error is reported, but the dialog still opens with whatever list came back.
    if (!error.isEmpty())
        ui_.error(error);
    years_ = new YearListWidget(this);
    years_->setObjectName(QStringLiteral("Tbl_Buchungsjahre"));
    years_->setYears(existing, state.AktJahr);
    // The list is for information only; without focus, Tab moves only between the year combo and
    // the buttons.
    years_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(years_);

    auto* form = new QFormLayout;
    year_ = new QComboBox(this);
    year_->setObjectName(QStringLiteral("CB_Jahr"));
    const int proposed = proposedNewYear(existing);
    year_->addItems(creatableYears(clock, proposed));
    // If the proposed year is not among the creatable years, findText gives -1, the combo has no
    // current item, and create() then passes year 0.
    year_->setCurrentIndex(int(year_->findText(QString::number(proposed))));
    form->addRow(QStringLiteral("neues Buchungsjahr:"), year_);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    auto* create = buttons->addButton(QStringLiteral("&Anlegen"), QDialogButtonBox::AcceptRole);
    create->setObjectName(QStringLiteral("SP_Anlegen"));
    create->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("SP_Abbruch"));
    layout->addWidget(buttons);
    connect(create, &QPushButton::clicked, this, &TBuja_n::create);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(year_, create);
    setTabOrder(create, cancel);
    year_->setFocus();
    resize(340, 320);
}

void TBuja_n::create()
{
    // An empty selection becomes 0 instead of parsing empty text; a current text of "2025" gives
    // 2025.
    const int year = year_->currentIndex() < 0 ? 0 : year_->currentText().toInt();
    if (createFiscalYear(state_, year, ui_, progress_).ok)
        accept();
}

} // namespace kx::gui
