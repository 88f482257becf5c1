#pragma once
#include "evaluationperiod.h"
#include "statementdata.h"

#include "reportdata/printjob.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

// The delivered list project that lays out the balance sheet, the profit
// and loss and the cash-basis result as report pages: the company and the
// period in the page header, one record per statement line with its text
// indented by level and its amount right-aligned in German form.
inline const QString kStatementReportProject = QStringLiteral("ABSCHLUSS.LST");

enum class StatementReportKind { BalanceSheet, ProfitAndLoss, CashBasis };

// The printed title: "Bilanz", "Gewinn- und Verlustrechnung",
// "Einnahme-Überschuss-Rechnung".
QString statementReportTitle(StatementReportKind kind);

// What the result of a period is called: "Jahresüberschuss/Jahresfehlbetrag"
// for the fiscal year, "Monatsergebnis" for one calendar month (also as a
// free range), "Periodenergebnis" for any other part of the year.
QString periodResultHeading(const EvaluationPeriod& period);

struct StatementReportRequest {
    StatementReportKind kind = StatementReportKind::ProfitAndLoss;
    EvaluationPeriod period;
    StatementOptions options;
};

// The print job of a statement over the data the window or the command
// computed: the balance sheet's two sides each with its total, the profit
// and loss (on a cash basis with the VAT accounts that feed a return line)
// with the result as its last line. The job's variables are the company's
// names, "ZEITRAUM" (the balance sheet always covers the year),
// "TEXT.TITEL" and "ANZAHL".
std::optional<PrintJob> buildStatementReportJob(const ReportContext& context, const StatementData& data,
                                                const StatementReportRequest& request, QString* error);

// A caption split at blanks into lines of at most width characters (a word
// longer than that is split itself), so that no caption is cut off.
QStringList wrappedCaption(const QString& text, int width);

} // namespace kx
