/*
 * Shows the balance sheet of the open fiscal year. evaluate() computes the statement data over the
 * whole year through the base form and keeps it with a fiscal-year period for printing. It then
 * builds the sheet from the stored template and fills the lines and the asset total. print() hands
 * the balance-sheet kind to the base form's printing.
 */
#include "tbilanz_form.h"

#include "books/companystate.h"
#include "reportdata/printkinds.h"
#include "reportdata/reportvalues.h"
#include "reports/balancesheet.h"
#include "reports/statementprint.h"
#include "reports/statementrun.h"

#include <QLabel>
#include <QPushButton>

namespace kx::gui {

TBilanz_Form::TBilanz_Form(const StatementWindowsContext& context, QWidget* parent)
    : StatementForm(context, QStringLiteral("TBilanz_Form"), parent)
{
    setWindowTitle(QStringLiteral("Bilanz"));
    print_->setText(QStringLiteral("Bilanz ausdrucken"));
}

void TBilanz_Form::evaluate()
{
    const CompanyState& s = context_.state;
    // The balance sheet always covers the whole year.
    const QString wholeYear = QStringLiteral("Gesamtjahr %1").arg(s.AktJahr);
    // No range asks compute for the whole year. An empty result returns at once and leaves data_,
    // period_ and the display as they were.
    const auto data = compute(std::nullopt, wholeYear);
    if (!data)
        return;
    // data_ and period_ feed print(), so they are replaced only after a successful computation.
    data_ = *data;
    period_ = EvaluationPeriod{EvaluationPeriod::Choice::FiscalYear, {}, wholeYear};
    const BalanceSheet sheet = buildBalanceSheet(
        *data, options(), statementTemplate(context_.values, s.Programmverzeichnis, kBalanceSheetTemplate));
    showLines(sheet.lines);
    // The displayed sum is the assets side of the sheet.
    total_->setText(QStringLiteral("Bilanzsumme: ") + totalText(sheet.assets));
}

void TBilanz_Form::print()
{
    printStatement(StatementReportKind::BalanceSheet);
}

} // namespace kx::gui
