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
    const auto data = compute(std::nullopt, QStringLiteral("Gesamtjahr %1").arg(s.AktJahr));
    if (!data)
        return;
    const BalanceSheet sheet = buildBalanceSheet(
        *data, options(), statementTemplate(context_.values, s.Programmverzeichnis, kBalanceSheetTemplate));
    showLines(sheet.lines);
    total_->setText(QStringLiteral("Bilanzsumme: ") + totalText(sheet.assets));
}

void TBilanz_Form::print()
{
    const QStringList lines = lines_;
    const ReportContext report = reportContext();
    context_.print(this, printkind::Company, kTextStatementProject, [report, lines](QString* error) {
        return buildTextStatementJob(report, QStringLiteral("Bilanz"), lines, error);
    });
}

} // namespace kx::gui
